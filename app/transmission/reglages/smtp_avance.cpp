/*
 * Reads and writes three on/off SMTP options in the [Internet] section of the INI file given by
 * the caller.
 */
#include "transmission/reglages/smtp_avance.h"

#include "common/dialogues.h"
#include "common/profil.h"

namespace velorand::transmission {

OptionsSmtpAvancees LireOptionsSmtpAvancees(const QString& ini) {
  OptionsSmtpAvancees o;
  // The default is 1, so an option never saved is on. Any value but 0 counts as on: a stored 2 is
  // written back as 1.
  o.ENVID = LireEntier(ini, "Internet", "ENVID", 1) != 0;
  o.NOTIFY = LireEntier(ini, "Internet", "NOTIFY", 1) != 0;
  o.EHLO = LireEntier(ini, "Internet", "EHLO", 1) != 0;
  return o;
}

bool EcrireOptionsSmtpAvancees(Dialogues& dialogues, const QString& ini, const OptionsSmtpAvancees& o) {
  const std::pair<const char*, bool> cles[] = {{"ENVID", o.ENVID}, {"NOTIFY", o.NOTIFY}, {"EHLO", o.EHLO}};
  for (const auto& [cle, valeur] : cles) {
    // Stops at the first failure: if NOTIFY fails, ENVID is already saved and EHLO is not tried.
    if (EcrireTexte(ini, "Internet", cle, valeur ? QStringLiteral("1") : QStringLiteral("0"))) continue;
    dialogues.message(QStringLiteral("Velorand"),
                      QStringLiteral("Le paramètre %1 n'a pas pu être enregistré dans le fichier %2 (section [Internet]) : "
                                     "ce paramètre et les suivants ne sont pas enregistrés.")
                          .arg(QString::fromLatin1(cle), ini),
                      Dialogues::Icone::Critique);
    return false;
  }
  return true;
}

}  // namespace velorand::transmission
