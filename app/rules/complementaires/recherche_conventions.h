#pragma once
// The searches of the convention that applies to a complementary contract:
// by the beneficiary's compulsory-insurance body for a contract routed "RO",
// by the AMC number and the criteria text otherwise; a single answer taken
// silently, several offered in the convention choice window.

#include <QString>

#include <optional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::rules::complementaires {

struct EntreeRecherche {
  QString contrat;  // the AMC contract number typed ("Contrat"), trailing blanks removed
  QString regime, caisse, centre;
  QString routage;
  QString numeroAMC2;  // a second AMC number (only its first 10 characters count)
  QString criteres;    // "1" + type + code, "2" + two types + four codes, or empty
  QString amcCarte;    // the card's AMC number at the care date (RO search only)
  // The practitioner's speciality (SpecialiteCourante of the card): none, no convention.
  std::optional<int> specialite;
};

// The "RO" search. `noamc` in and out: the "No AMC" field, then the number
// found through mutcorresp. `numeroconvention` in and out. `origine` is set
// to 1 once the search decides. True: decided (the number may still be 0).
bool RechercherConventionsRO(ContexteApplication& ctx, const EntreeRecherche& e, QString& noamc,
                             qint32& numeroconvention, int& origine);

// The AMC search, `e.contrat` being the AMC number. `contratsortie`: the
// contract number of the convention taken. `origine` set to 2.
bool RechercherConventionsAMC(ContexteApplication& ctx, const EntreeRecherche& e, QString& contratsortie,
                              qint32& numeroconvention, int& origine);

// The DRE rectification and cancellation: the AMC number alone, for the
// practitioner's speciality.
bool RechercherConventionsAMC(ContexteApplication& ctx, const QString& numeroAMC, std::optional<int> specialite,
                              QString& contratsortie, qint32& numeroconvention);

}  // namespace velorand::rules::complementaires
