/*
 * Turns INI values into delays and delays into dates. ChargerDelai writes the defaults into a
 * section without keys, then passes each stored value through LireValeurDelai and leaves out those
 * that do not parse. The editor works on the same keys from typed text: LireDelai fills an entry
 * from the file, and EcrireDelai writes one back once ControlerSaisieDelai finds nothing to
 * refuse. Nothing is cached here, so each call reads the file as it then stands.
 */
#include "caresheet/calendrier.h"

#include "common/conversions.h"
#include "caresheet/jours_feries.h"
#include "common/profil.h"
#include "velorand/ini.h"

#include <cmath>

namespace velorand::caresheet {

namespace {

struct DelaiParDefaut {
  const char* cle;
  const char* valeur;
};

// The values are in the stored format, so they are written as they stand and read back by the
// ordinary parser: "Il y a 1 semaine;-1;ww" gives the number -1 and the code "ww".
const DelaiParDefaut delaisParDefaut[] = {
    {"delai1", "Hier;-1;d"},          {"delai2", "Aujourd'hui;0;d"},     {"delai3", "Demain;1;d"},
    {"delai4", "Il y a 1 semaine;-1;ww"}, {"delai5", "Dans 1 semaine;1;ww"}, {"delai6", "Dans 2 semaines;2;ww"},
    {"delai7", "Dans 1 mois;1;m"},    {"delai8", "Dans 2 mois;2;m"},     {"delai9", "Dans 3 mois;3;m"},
};

QByteArray cle(int position) { return QByteArrayLiteral("delai") + QByteArray::number(position); }

QString valeurDelai(const QString& fichierIni, qint32 idps, int position) {
  return LireTexte(fichierIni, SectionDelais(idps).toLatin1().constData(), cle(position).constData(), QString(), 255);
}

// Blank text is refused here, whatever EstNumerique makes of it.
bool estNombre(const QString& texte) { return !texte.trimmed().isEmpty() && EstNumerique(QVariant(texte)); }

// The editor's key: the position as typed ("05" names delai05, not delai5),
// the one key its read and its write use.
QByteArray cleSaisie(const QString& noordre) { return QByteArrayLiteral("delai") + noordre.toUtf8(); }

}  // namespace

QString SectionDelais(qint32 idpscourant) { return QStringLiteral("Praticien") + QString::number(idpscourant); }

std::optional<Delai> LireValeurDelai(int position, const QString& valeur) {
  const int p1 = valeur.indexOf(u';');
  if (p1 < 0) return std::nullopt;
  const int p2 = valeur.indexOf(u';', p1 + 1);
  if (p2 < 0) return std::nullopt;
  Delai d;
  d.position = position;
  d.libelle = valeur.left(p1);
  d.nombre = NZEntier(QVariant(valeur.mid(p1 + 1, p2 - p1 - 1)));
  // Everything after the second semicolon is the interval: "a;1;d;x" gives "d;x", a code
  // AjouterDelai does not accept.
  d.intervalle = valeur.mid(p2 + 1);
  return d;
}

QList<Delai> ChargerDelai(const QString& fichierIni, qint32 idpscourant) {
  const std::string section = SectionDelais(idpscourant).toStdString();
  // Only a practitioner without any delay key gets the defaults: writing them
  // whenever delai1 is empty would overwrite his buttons 2 to 9 once he
  // deletes the first.
  bool aucune = true;
  // This lookup tells an absent key from an empty one, which a read with an empty default cannot
  // do. One key found is enough to end the search.
  for (int p = 1; p <= NombreMaxDelais && aucune; ++p)
    aucune = !ini::find(fichierIni.toStdString(), section, cle(p).toStdString()).has_value();
  if (aucune)
    for (const DelaiParDefaut& d : delaisParDefaut)
      EcrireTexte(fichierIni, section.c_str(), d.cle, QString::fromUtf8(d.valeur));
  QList<Delai> delais;
  // Positions without a usable value are skipped, so an index in the list is not a position: with
  // delai1 emptied, the first item can have position 2.
  for (int p = 1; p <= NombreMaxDelais; ++p)
    if (const auto d = LireValeurDelai(p, valeurDelai(fichierIni, idpscourant, p))) delais.append(*d);
  return delais;
}

std::optional<int> PremierePositionLibre(const QString& fichierIni, qint32 idpscourant) {
  // A value that is not empty counts as taken even if ChargerDelai cannot read it as a delay.
  for (int p = 1; p <= NombreMaxDelais; ++p)
    if (valeurDelai(fichierIni, idpscourant, p).isEmpty()) return p;
  return std::nullopt;
}

bool SupprimerDelai(const QString& fichierIni, qint32 idpscourant, int position) {
  return EcrireTexte(fichierIni, SectionDelais(idpscourant).toLatin1().constData(), cle(position).constData(),
                     QString());
}

std::optional<QDate> AjouterDelai(const QDate& depart, int nombre, const QString& intervalle) {
  // Stays invalid when no code matches, so the test at the end refuses an unknown interval as well
  // as an invalid departure date.
  QDate d;
  // Weeks become days in 64-bit arithmetic, so a large count cannot overflow an int: 2 "ww" from 5
  // March 2024 adds 14 days and gives 19 March.
  if (intervalle == QLatin1String("d"))
    d = depart.addDays(nombre);
  else if (intervalle == QLatin1String("ww"))
    d = depart.addDays(7LL * nombre);
  else if (intervalle == QLatin1String("m"))
    d = depart.addMonths(nombre);
  else if (intervalle == QLatin1String("yyyy"))
    d = depart.addYears(nombre);
  if (!d.isValid() || d.year() < 100 || d.year() > 9999) return std::nullopt;
  return d;
}

QString LigneDateCalendrier(const QDate& date, const QLocale& locale) {
  return locale.toString(date, QStringLiteral("dd MMMM yyyy")) + QStringLiteral(" (") +
         locale.toString(date, QStringLiteral("dddd")) + QStringLiteral(")");
}

QDate DateInitialeCalendrier(const QString& texte, const QDate& aujourdhui) {
  const QDate d = LireDateSaisie(texte);
  return d.isValid() ? d : aujourdhui;
}

QString NomIntervalle(const QString& code) {
  if (code == QLatin1String("ww")) return QStringLiteral("Semaines");
  if (code == QLatin1String("m")) return QStringLiteral("Mois");
  if (code == QLatin1String("yyyy")) return QStringLiteral("Années");
  return QStringLiteral("Jours");
}

QString CodeIntervalle(const QString& nom) {
  if (nom == QLatin1String("Semaines")) return QStringLiteral("ww");
  if (nom == QLatin1String("Mois")) return QStringLiteral("m");
  if (nom == QLatin1String("Années")) return QStringLiteral("yyyy");
  return QStringLiteral("d");
}

bool LireDelai(const QString& fichierIni, qint32 idpscourant, SaisieDelai& saisie) {
  const QString valeur = LireTexte(fichierIni, SectionDelais(idpscourant).toLatin1().constData(),
                                   cleSaisie(saisie.noordre).constData(), QString(), 255);
  // The position 0 is a filler: only the caption and the interval of this result are used.
  const auto d = LireValeurDelai(0, valeur);
  if (!d) {
    if (saisie.intervalle.isEmpty()) saisie.intervalle = QStringLiteral("Jours");
    return false;
  }
  saisie.libelle = d->libelle;
  const int p1 = valeur.indexOf(u';');
  // The number is taken from the text again as a double, because Delai holds an int and would lose
  // a fraction.
  saisie.nbre = QString::number(NZDouble(QVariant(valeur.mid(p1 + 1, valeur.indexOf(u';', p1 + 1) - p1 - 1))));
  saisie.intervalle = NomIntervalle(d->intervalle);
  return true;
}

// Stops at the first failure, so a later test can rely on the earlier ones: the range of noordre
// is tested on a text already known to be a whole number. "0" is refused by the lower bound, "30"
// passes and "31" is refused by the upper one.
std::optional<QString> ControlerSaisieDelai(const SaisieDelai& s) {
  // The position names a key: a fraction would write a key that no one reads.
  if (!estNombre(s.noordre) || NZDouble(QVariant(s.noordre)) != std::floor(NZDouble(QVariant(s.noordre))))
    return QStringLiteral("Le numéro d'ordre doit être numérique.");
  const double n = NZDouble(QVariant(s.noordre));
  if (n <= 0) return QStringLiteral("Le numéro d'ordre doit être supérieur à zéro.");
  if (n > NombreMaxDelais) return QStringLiteral("Le numéro d'ordre doit être inférieur ou égal à 30.");
  if (s.libelle.isEmpty()) return QStringLiteral("Le libellé doit être renseigné .");
  if (!estNombre(s.nbre)) return QStringLiteral("Le nombre est invalide.");
  const double nombre = NZDouble(QVariant(s.nbre));
  if (nombre < -1000 || nombre > 1000)
    return QStringLiteral("Le nombre doit être supérieur à -1000 et inférieur à 1000.");
  return std::nullopt;
}

bool EcrireDelai(const QString& fichierIni, qint32 idpscourant, const SaisieDelai& s) {
  // Checked here again, so no caller can write an unchecked entry; false therefore also means a
  // refused entry.
  if (ControlerSaisieDelai(s)) return false;
  // The number is stored as typed and the interval as its code: position 10 with "Dans 10 jours",
  // 10 and "Jours" gives delai10 the value "Dans 10 jours;10;d".
  return EcrireTexte(fichierIni, SectionDelais(idpscourant).toLatin1().constData(), cleSaisie(s.noordre).constData(),
                     s.libelle + QStringLiteral(";") + s.nbre + QStringLiteral(";") + CodeIntervalle(s.intervalle));
}

}  // namespace velorand::caresheet
