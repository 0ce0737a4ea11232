// calcul-feuille: prices a care sheet described in a JSON file on a
// workspace's reference tables and prints the result as JSON. The workspace
// is the one of --ini, else $VELORAND_WORKSPACE (or the default one).

#include "outils/calcul_feuille/feuille_json.h"
#include "velorand/workspace.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <iostream>

namespace {

void usage(std::ostream& sortie) {
  sortie << "Usage : calcul-feuille [--ini <vlsoin.ini>] <feuille.json | ->\n"
            "  Calcule les remboursements de la feuille de soins décrite dans le fichier JSON\n"
            "  (- : l'entrée standard) avec les tables de référence de l'espace de travail,\n"
            "  et écrit le résultat en JSON. Codes de sortie : 0 calculée, 1 espace de travail\n"
            "  ou bases inutilisables, 2 feuille invalide (JSON, champ inconnu, valeur).\n";
}

}  // namespace

int main(int argc, char** argv) {
  // arguments() reads from the application object, so it has to exist first; mid(1) then drops the
  // program's own name.
  QCoreApplication application(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  QString ini = QString::fromStdString(velorand::workspace::windowsFile("vlsoin.ini"));
  // The option is recognised only in first place and with a value after it: "--ini a.ini f.json"
  // leaves just "f.json", which the single-argument check below requires.
  if (args.size() >= 2 && args[0] == QLatin1String("--ini")) {
    ini = args[1];
    args = args.mid(2);
  }
  if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
    usage(std::cout);
    return 0;
  }
  if (args.size() != 1) {
    usage(std::cerr);
    return velorand::outils::sorties::EntreeInvalide;
  }
  QFile fichier;
  // The comma expression names the file before opening it, which lets one const flag cover both
  // branches; standard input has no name and is opened from its FILE handle.
  const bool lu = args[0] == QLatin1String("-") ? fichier.open(stdin, QIODevice::ReadOnly)
                                                 : (fichier.setFileName(args[0]), fichier.open(QIODevice::ReadOnly));
  if (!lu) {
    std::cerr << "calcul-feuille : le fichier " << args[0].toStdString() << " ne peut pas être lu.\n";
    return velorand::outils::sorties::EntreeInvalide;
  }
  QByteArray sortie;
  QString erreur;
  const int code = velorand::outils::CalculerFeuilleJSON(ini, fichier.readAll(), sortie, erreur);
  if (code != velorand::outils::sorties::Succes) {
    std::cerr << "calcul-feuille : " << erreur.toStdString() << "\n";
    return code;
  }
  // Only a successful calculation reaches standard output, errors having gone to standard error,
  // so a caller can parse the output whole. The explicit size writes the bytes as they are,
  // without relying on a terminator.
  std::fwrite(sortie.constData(), 1, static_cast<std::size_t>(sortie.size()), stdout);
  return 0;
}
