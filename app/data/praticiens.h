#pragma once
// Practitioner records: the login by name and password, the practitioner row
// made from the practitioner card, its passwords kept as salted slow hashes.

#include "data/carte_ps.h"
#include "common/dialogues.h"
#include "data/fenetres_praticien.h"
#include "data/praticien_courant.h"
#include "data/bases.h"

#include <QSqlRecord>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace velorand::data {

// Passwords are compared without regard to case, as they always were: the
// hash is taken over the trimmed, case-folded text (Argon2id, libsodium).
QString HacherMotDePasse(const QString& motDePasse);
bool VerifierMotDePasse(const QString& empreinte, const QString& motDePasse);
// Whether a stored Password value is a hash (anything else is a clear password of an older base).
bool EstEmpreinte(const QString& valeur);

// Slows down repeated failed logins: no wait for the first three failures in a
// row, then 1 s doubling up to 30 s before each try. A good login starts again.
class LimiteurConnexions {
 public:
  using Attente = std::function<void(std::chrono::milliseconds)>;
  explicit LimiteurConnexions(Attente attente = {});
  std::chrono::milliseconds delai() const;
  void avantEssai();
  void echec() { ++echecs_; }
  void reussite() { echecs_ = 0; }
  int echecs() const { return echecs_; }

 private:
  Attente attente_;
  int echecs_ = 0;
};

// Whether any practitioner row has a password, so that the login can succeed.
bool PraticienAvecMotDePasse(BasesDonnees& base);

// The login: the IdPS of the first row (by IdPS) named `nomps` (trimmed,
// without regard to case) whose password is `password`, or -1. An empty or
// blank password never logs in. A clear password of an older base that
// matches is replaced by its hash. rsPraticien receives the row (empty on
// failure). A situation deactivated on this workstation (main INI [general]
// <noidentfac>desactivee = 1) is warned about and still logged in.
qint32 IdentifierPraticien(BasesDonnees& base, Dialogues& dialogues, const QString& fichierinilocal,
                           const QString& nomps, const QString& password, LimiteurConnexions& limiteur,
                           QSqlRecord& rsPraticien);

enum class ResultatPraticienCPS { Enregistre, Refuse };

// Makes sure the practitioner row of card situation `situation` exists and
// agrees with the card, and makes it current (globals of `praticien`,
// rsPraticien). A new card or situation on a workstation that forbids them
// (main INI [options] empechernouvellecps = 1, or health-centre mode) is
// refused after its message, and nothing is written. modecentresante: the
// workstation's health-centre mode (ctx.parametres).
ResultatPraticienCPS EnregistrerPraticienCPS(BasesDonnees& base, Dialogues& dialogues, FenetresPraticien& fenetres,
                                             const QString& fichierinilocal, const DonneesCPS& carte, int situation,
                                             bool modecentresante, PraticienCourant& praticien,
                                             QSqlRecord& rsPraticien);

// The card data after a login without the card: the identity group and
// situation n (0 to 5) of `carte` rebuilt from the practitioner's row, as a
// card reading gives them, situec set to n, and the working settings of
// `praticien` loaded from the row. Writes nothing into the base.
void PraticienDepuisCPS(const QSqlRecord& rsPraticien, int situation, DonneesCPS& carte, PraticienCourant& praticien);

// The practitioner's links to the outside programs: his practice-management
// INI (chefini) and his accounting program's command line (chelb); nullopt
// when no row has that key.
struct LiensPraticien {
  QString chefini, chelb;
};
std::optional<LiensPraticien> LireLiensPraticien(BasesDonnees& base, qint32 idps);

// The demo card cps-medecin as a read gives it: Dr Alice DEMOLIBRE, one
// situation (situec 1).
DonneesCPS CartePraticienDemo();
// The demo practitioner's fund number, as its billing number proposes it.
inline constexpr qint32 kCaisseDemo = 991;

// The demo practitioner of a new demo workspace: the row the demo card
// registers, so that reading that card later finds it, with the hash of
// `motdepasse` as its password, its options (none) and its fund
// (kCaisseDemo) answered. Runs inside the caller's transaction.
// Returns its IdPS.
qint32 CreerPraticienDemo(BasesDonnees& base, const QString& motdepasse);

// The standard complementary conventions (speciality 0 or none, no benefit
// type), and their copy for one speciality, field by field except numero
// (inside the caller's transaction).
QList<QSqlRecord> LireConventionsStandard(BasesDonnees& base);
void CopierConventionsStandard(BasesDonnees& base, const QList<QSqlRecord>& lignes, int specialite);

}  // namespace velorand::data
