/*
 * Holds one group in memory as a type and a list of raw fields, and converts it to and from its
 * text form. Indexed access passes one bounds check before the list is touched. Text is loaded
 * through DecoupeBufferSSV and written back in the same layout, the type first, then a marker
 * before each field and one at the end. The two debug listings, to a file and to a message box,
 * number fields with a counter passed by reference, so that numbering can run on from one group to
 * the next.
 */
#include "common/groupesv.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/interface_ssv.h"
#include "common/texte_ansi.h"
#include "common/profil.h"

#include <QFile>

namespace velorand {
namespace {

// Pads but never cuts: 7 on three digits gives "007", 1234 stays "1234".
QString numero(qint64 n, int chiffres) { return QString::number(n).rightJustified(chiffres, QLatin1Char('0')); }

}  // namespace

void GroupeSV::verifierIndice(int32_t index_base0, const char* texte) const {
  // The upper bound is tested first and raises the caller's text. In an empty group the limit is
  // -1, so index 0 is refused here and index -1 by the next test.
  if (index_base0 > NombreDeChamps() - 1) throw ErreurGroupeSV(QString::fromUtf8(texte));
  if (index_base0 < 0)
    throw Erreur(numeros::IndiceHorsLimites,
                 QStringLiteral("L'indice n'appartient pas à la sélection (champ %1)").arg(index_base0));
}

void GroupeSV::NombreDeChamps(int32_t valeur) {
  if (valeur < 0) throw ErreurGroupeSV(QStringLiteral("Tentative de définition d'un nombre de champ inférieur à zéro"));
  champs_.resize(valeur);
}

// The reference points into the list, so it must not be kept across a call that adds, removes or
// resizes fields.
const QByteArray& GroupeSV::Champ(int32_t index_base0) const {
  verifierIndice(index_base0, "Tentative de lecture d'un champ non défini");
  return champs_[index_base0];
}

void GroupeSV::Champ(int32_t index_base0, const QByteArray& valeur) {
  verifierIndice(index_base0, "Tentative de mise à jour d'un champ non défini");
  champs_[index_base0] = valeur;
}

void GroupeSV::SupprimerChamp(int32_t index_base0) {
  verifierIndice(index_base0, "Tentative de suppression d'un champ non défini");
  // The following fields move down one place, so several removals by index should go from the
  // highest to the lowest.
  champs_.removeAt(index_base0);
}

QByteArray GroupeSV::Buffer() const {
  // Zero is the initial type, and also what loading a text without a leading number gives.
  if (type_ == 0)
    throw ErreurGroupeSV(QStringLiteral("Tentative de lecture du buffer avec un type de structure non défini"));
  QByteArray texte = FormateTypeGroupe(type_);
  texte.reserve(Taillebuffer());
  for (const QByteArray& champ : champs_) {
    texte += kMarqueurChamp;
    texte += champ;
  }
  texte += kMarqueurChamp;
  return texte;
}

int32_t GroupeSV::Taillebuffer() const {
  // Must match the layout Buffer() writes: type 1 with the fields "AB" and "" counts 6 + 4, then 2
  // + 4 and 0 + 4, which makes 20.
  qsizetype taille = FormateTypeGroupe(type_).size() + kMarqueurChamp.size();
  for (const QByteArray& champ : champs_) taille += champ.size() + kMarqueurChamp.size();
  return static_cast<int32_t>(taille);
}

void GroupeSV::Buffer(const QByteArray& texte) {
  qsizetype debut = 0;
  qsizetype fin = texte.size();
  while (debut < fin && texte[debut] == ' ') ++debut;
  while (fin > debut && texte[fin - 1] == ' ') --fin;
  // The leading blanks have to go first, because the type is read from the first six characters
  // only.
  const SSVbloc bloc = DecoupeBufferSSV(texte.mid(debut, fin - debut));
  type_ = bloc.typegroupe;
  // A group without fields comes back with one empty placeholder and nbchamps at 0; cutting to
  // nbchamps drops it.
  champs_ = bloc.champ.mid(0, bloc.nbchamps);
}

void GroupeSV::ExporterPourDebug(const ContexteApplication& ctx, const QString& pLib, const QString& pFile,
                                 int32_t& numeroGlobalPremierChamp) const {
  const bool numeroter = numeroGlobalPremierChamp > 0;
  const bool afficherNumeros =
      numeroter && LireEntier(ctx.fichierinilocal, "FORCAGE_DEBUG", "export_pasdenum", 1) == 0;

  QByteArray lignes = versAnsi(pLib + QString::number(type_)) + "\r\n";
  for (int i = 0; i < champs_.size(); ++i) {
    QString tete = QStringLiteral("\t") + numero(i + 1, 3);
    if (afficherNumeros) tete += QStringLiteral(" / ") + numero(numeroGlobalPremierChamp, 5);
    // Only the program's own text is converted; the field's bytes are copied as they are.
    lignes += versAnsi(tete + QStringLiteral(" > ")) + champs_[i] +
              versAnsi(QStringLiteral(" [") + QString::number(champs_[i].size()) + QStringLiteral("]")) + "\r\n";
    if (numeroter) ++numeroGlobalPremierChamp;
  }

  QFile fichier(ctx.espace.chemin(pFile));
  if (!fichier.open(QIODevice::WriteOnly | QIODevice::Append) || fichier.write(lignes) != lignes.size())
    throw Erreur(numeros::AccesFichier, QStringLiteral("Erreur d'accès au fichier %1").arg(fichier.fileName()));
}

int GroupeSV::AfficherPourDebug(ContexteApplication& ctx, const QString& message, int& Boutons, QString& titre,
                                int32_t& numeroGlobalPremierChamp) const {
  QString texte = message + QStringLiteral(" [") + QString::number(type_) + QStringLiteral("]\r\n\r\n");
  for (int i = 0; i < champs_.size(); ++i) {
    const QByteArray& champ = champs_[i];
    // Beyond 300 bytes only the first and last 150 are shown, while the size in brackets stays
    // that of the whole field.
    QByteArray montre = champ.size() <= 300 ? champ : champ.left(150) + ".../..." + champ.right(150);
    montre.replace('\0', '_');
    texte += numero(i + 1, 3);
    if (numeroGlobalPremierChamp > 0) texte += QStringLiteral(" / ") + numero(numeroGlobalPremierChamp++, 5);
    texte += QStringLiteral(" > ") + depuisAnsi(montre) + QStringLiteral(" [") + QString::number(champ.size()) +
             QStringLiteral("]\r\n");
  }
  // Boutons and titre are references, so the defaults set here also reach the caller.
  if (Boutons == 0) Boutons = 64;
  if (titre.isEmpty()) titre = QStringLiteral("Affichage d'un GroupeSV");
  return ctx.dialogues.messageStyle(titre, texte, Boutons);
}

}  // namespace velorand
