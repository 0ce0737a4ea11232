/*
 * Loads and saves the default patient values in one section of an ini file; reading pads the
 * numeric codes with zeros, while writing stores the strings exactly as given, so both directions
 * must use the same keys.
 */
#include "caresheet/formsoin/defauts_patient.h"

#include "common/dialogues.h"
#include "common/profil.h"

#include <algorithm>

namespace velorand::caresheet {

namespace {

constexpr const char* Section = "defpatient1";

QString nombre(const QString& fichier, const char* cle, long defaut, int chiffres) {
  // A negative entry becomes 0. The width is a minimum: with three digits 12 gives "012", but
  // 12345 keeps all five.
  const long v = std::max(0L, LireEntier(fichier, Section, cle, defaut));
  return QStringLiteral("%1").arg(v, chiffres, 10, QLatin1Char('0'));
}

// At most `longueur` characters, trimmed.
QString texte(const QString& fichier, const char* cle, const QString& defaut, int longueur) {
  return LireTexte(fichier, Section, cle, defaut, longueur + 1).trimmed();
}

}  // namespace

DefautsPatient LireDefautsPatient(const QString& fichierini) {
  DefautsPatient d;
  d.regime = nombre(fichierini, "regime", 1, 2);
  d.caisse = nombre(fichierini, "caisse", 999, 3);
  d.centre = nombre(fichierini, "centre", 9999, 4);
  // Read as text, so it gets no zero padding: a stored "1" stays "1", unlike the numeric codes.
  d.gestion = texte(fichierini, "gestion", QStringLiteral("00"), 2);
  d.qualite = nombre(fichierini, "qualite", 0, 2);
  d.cp = texte(fichierini, "cp", {}, 5);
  d.ville = texte(fichierini, "ville", {}, 49);
  return d;
}

bool EcrireDefautsPatient(const QString& fichierini, const DefautsPatient& v, Dialogues& dialogues) {
  const std::pair<const char*, const QString*> cles[] = {{"regime", &v.regime}, {"caisse", &v.caisse},
                                                         {"centre", &v.centre}, {"gestion", &v.gestion},
                                                         {"qualite", &v.qualite}, {"cp", &v.cp},
                                                         {"ville", &v.ville}};
  // Stops at the first key that fails, after one message naming it; keys earlier in the list stay
  // written, so false can leave a mix of new and old values.
  for (const auto& [cle, valeur] : cles) {
    if (EcrireTexte(fichierini, Section, cle, *valeur)) continue;
    dialogues.message(QStringLiteral("Velorand"),
                      QStringLiteral("Les valeurs par défaut patient n'ont pas pu être enregistrées dans le fichier ") +
                          fichierini + QStringLiteral(" (clé ") + QLatin1String(cle) + QStringLiteral(")."),
                      Dialogues::Icone::Critique);
    return false;
  }
  return true;
}

}  // namespace velorand::caresheet
