#pragma once
// Express creation and update of an NGAP act (Formcreateacte): what the form
// loads for a code, its checks and its save over the five tables of the act
// (price, personal list, prestations, prestadiv, prestaqual) and the three
// forcing parameters, in one unit of work.

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::acts {

// The practitioner situation the price row is keyed by.
struct SituationCreation {
  int specialite = 0;   // the situation's speciality as a number ("01" gives 1)
  int zone = 0;         // tariff zone
  int convention = 0;   // convention code
  QString categorie;    // categoriepraticien
  QString suffixe;      // suffixeeuro: "" or "e"
};
// The current situation of the card (fields 13, 14 and 15). Raises Erreur without one.
SituationCreation SituationCreationCourante(const ContexteApplication& ctx);

// The act as the form shows it: texts as typed, boxes as ticked.
struct FicheActeNGAP {
  QString code, libelle, prix, djf, nuit, debut;
  QChar type = u'A';  // A, S, D or K
  QString typenomenclature, groupefonctgeneral, groupefonctdetail;
  bool codageaffine = false, nonsoumisemtm = false;
  // prestadiv's "O"/"N" columns: actnatass, actnatasm, actnatasat, inddepl, majnuit.
  QMap<QString, bool> divers;
  bool coefficient = false;
  QString coefmin, coefmax;
  bool prescription = false;
  QString tauxRGA, tauxCRPCEN;
  bool centPourCent = false;
  bool sdsmg = false, smg = false;
  // prestaqual's seventeen Boolean columns by name.
  QMap<QString, bool> qualites;
  QString ageminm, agemina, agemaxm, agemaxa;
};

// The columns of the boxes, in the order of the tables.
const QStringList& ColonnesDivers();
const QStringList& ColonnesQualites();

// The current price row of the code for the situation (latest start first).
struct PrixCourant {
  qint64 id = 0;
  QDate debut, fin;
};

// What a load finds for a code.
struct ActeNGAPCharge {
  FicheActeNGAP fiche;
  std::optional<PrixCourant> prix;
  bool prestation = false, prestadiv = false, prestaqual = false, saisie = false;
  QString forcage;         // prestations.forcage as stored
  bool typeInvalide = false;  // a stored Type other than A, S, D, K or empty
  QStringList nomenclatures, groupesGeneraux, groupesDetail;  // the three category lists
};

// Loads `code` (trimmed, in capitals); a code absent from a table gives that
// table's defaults. `precedente`: the boxes a missing row leaves as they were.
ActeNGAPCharge ChargerActeNGAP(data::BasesDonnees& b, const SituationCreation& s, const QString& code,
                               const QDate& aujourdhui, const FicheActeNGAP& precedente = {});

// The rates a category starts from: {general, CRPCEN}.
std::pair<QString, QString> TauxParDefaut(const QString& categorie);

// The thirteen checks in order, then the start against the current price row.
// Normalises the texts it checks (decimal comma, empty amounts to "0"). The
// first failure's message, or empty.
QString VerifierActeNGAP(FicheActeNGAP& f, const ActeNGAPCharge& charge, const QDate& aujourdhui);

// The change marks of the form.
struct MarquesCreation {
  bool modification = false, parcours = false, taux = false, smg = false;
};

// Writes the act in one unit of work (the rows re-read inside it); a failure
// writes nothing and raises Erreur naming the table. The fiche must have passed
// VerifierActeNGAP.
void EnregistrerActeNGAP(data::BasesDonnees& b, const SituationCreation& s, const FicheActeNGAP& f,
                         const MarquesCreation& marques, const QDate& aujourdhui);

}  // namespace velorand::acts
