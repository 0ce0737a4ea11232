#pragma once
// The personal act list as the tariff editor keeps it (saisie_actes,
// saisie_actesE): one row per speciality (its code without leading zero) or
// "ALL", and typed act code.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velorand::data {
class BasesDonnees;
}

namespace velorand::settings::tarifs {

inline const QString kToutesSpecialites = QStringLiteral("ALL");

struct ActePersonnel {
  QString specialite;
  QString acteSaisi, acte, acteEquiv, complement, qualif;
  bool coefAutorise = false, pasListe = false;
  std::optional<double> prix, ancienPrix;  // none: empty in the table
  QDate ancienPrixFin;                     // invalid: empty
};

// The typed code as it is stored and looked up: trimmed, in capitals, 10 characters at most.
QString CodeActeSaisi(const QString& texte);

// The row of the speciality, else the ALL row (specialite empty: the ALL row only).
std::optional<ActePersonnel> LireActePersonnel(data::BasesDonnees& b, const QString& suffixeeuro,
                                               const QString& specialite, const QString& acte);

// The speciality's own rows as the popup list shows them: "CS (C+MPC à 25)",
// or "K5 (12,5)" when the act is its own code.
QStringList ListeActesPersonnels(data::BasesDonnees& b, const QString& suffixeeuro, const QString& specialite);

// One row per speciality, inserted or replaced, in one unit of work;
// acte_equiv cut at 50 characters, coefficientb left as it is.
void EcrireActePersonnel(data::BasesDonnees& b, const QString& suffixeeuro, const QStringList& specialites,
                         const ActePersonnel& a);
// Every row of the act deleted, then the ALL row written, in one unit of work.
void EcrireActeToutesSpecialites(data::BasesDonnees& b, const QString& suffixeeuro, const ActePersonnel& a);
// The row of the speciality (or ALL); false when there is none.
bool SupprimerActePersonnel(data::BasesDonnees& b, const QString& suffixeeuro, const QString& specialite,
                            const QString& acte);

}  // namespace velorand::settings::tarifs
