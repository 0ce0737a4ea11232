#pragma once
// The care sheet's state for the run (ctx.feuille): the one sheet in entry
// (facfse with its act slots, saisiefse with its entry lines), its totals,
// and the entry cursor the start-up loads. Plain data, below every area that
// reads or sets the sheet; the care-sheet area fills it and holds the
// operations (caresheet/donnees_feuille.h).

#include "common/interface_ssv.h"
#include "common/montant.h"
#include "sheet/etat_enregistrement.h"
#include "sheet/etat_formsoin.h"
#include "sheet/etat_saisie_actes.h"
#include "sheet/etat_sts.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>

namespace velorand::sheet {

// Slots 0 to 202 (1 to 201 bound), lines 0 to 201.
constexpr int DernierEmplacement = 202;
constexpr int DerniereLigne = 201;
constexpr int DernierEmplacementLibre = 201;  // the last slot a new act may take

// A list of codes whose elements start at 1; the count beside it is the only
// bound readers use (element 0 exists and is never read).
struct ListeCodes {
  int nb = 0;
  QStringList elements{QString()};
  // nb = 0 and one empty element.
  // A new sheet empties the lists of every slot, most of them empty already:
  // those are left as they are instead of made again. Looked at through const
  // access: a list shared with a kept copy (the pricing's reuse) stays shared.
  void vider() {
    if (nb == 0 && elements.size() == 1 && elements.constFirst().isNull()) return;
    nb = 0;
    elements = QStringList{QString()};
  }
  bool contient(const QString& code) const {
    for (int i = 1; i <= nb && i < elements.size(); ++i)
      if (elements[i] == code) return true;
    return false;
  }
  bool operator==(const ListeCodes&) const = default;
};

// A list of STS groups, elements 1 to nb.
struct ListeGroupes {
  int nb = 0;
  QList<SSVbloc> elements{SSVbloc()};
  void vider() {
    if (nb == 0 && elements.size() == 1) {
      const SSVbloc& g = elements.constFirst();
      if (g.typegroupe == 0 && g.nbchamps == 0 && g.champ.size() == 1 && g.champ.front().isNull()) return;
    }
    nb = 0;
    elements = QList<SSVbloc>{SSVbloc()};
  }
  bool operator==(const ListeGroupes&) const = default;
};

// A fixed-length text: an assignment pads with blanks or cuts.
inline QString Fixe(const QString& texte, int longueur) { return texte.leftJustified(longueur, u' ', true); }
inline QString Blancs(int n) { return QString(n, u' '); }

struct identfse {
  QString fsevalid;                    // "O"/"N"
  std::array<qint32, 11> nofse{};      // 1 to 10; element 0 stays 0
  bool operator==(const identfse&) const = default;
};

struct couverturefse {
  QString ald;
  QString situation;
  qint16 codeT153 = 0;
  bool operator==(const couverturefse&) const = default;
};

struct complemebtairemutuelle {
  qint16 modegestion = 0;
  QString typecontrat = Blancs(2);
  QString contrat = Blancs(10);
  QString contratEDI = Blancs(19);
  QString noamc = Blancs(10);
  QString noadherent = Blancs(8);
  QString identifiantassureAMC = Blancs(15);
  QString indictrt = Blancs(2);
  QString Routage = Blancs(2);
  QString hote = Blancs(3);
  QString domaine = Blancs(20);
  QString aiguillage = Blancs(1);
  QString typeservice = Blancs(10);
  QString service = Blancs(10);
  QString piecejustif = Blancs(1);
  QString nonaccordAMO = Blancs(1);
  QString typeconvention = Blancs(2);
  QString criteresecondaire = Blancs(9);
  QString normeretour = Blancs(3);
  bool desactivationSTS = false;
  QString referencejustif = Blancs(16);
  QString operateurreglement = Blancs(10);
  QString justifcomp = Blancs(1);
  bool operator==(const complemebtairemutuelle&) const = default;
};

struct tableaumodificateursCCAM {
  std::array<QString, 5> modAMO{Blancs(1), Blancs(1), Blancs(1), Blancs(1), Blancs(1)};  // 1 to 4
  std::array<QString, 5> modAMC{Blancs(1), Blancs(1), Blancs(1), Blancs(1), Blancs(1)};
  bool operator==(const tableaumodificateursCCAM&) const = default;
};

// One act slot. Amounts are Montant; quantities, coefficients, divisors and
// unit prices are exact decimals (a franc tariff converted keeps five places).
struct prestation_facturee {
  QString presta;                      // empty: a free slot
  QString complementp;
  Decimal quantite;
  Decimal coefficient;
  Decimal prixunitaire;
  QString qualifdep;
  QString naturemajo;
  Montant montantpaye;
  qint16 tauxremb = 0;                 // AMO rate in percent
  qint16 codjustif = 0;
  QString codjustifCCAM = Blancs(1);
  Montant baseremb;
  Montant rembamo;
  Montant rembcomp;
  bool rembcompforce = false;
  qint16 denombrement = 0;
  QString rmo;
  QString ep = Blancs(1);
  QString datep = Blancs(10);
  Decimal diviseur = Decimal::Entier(1);
  QString actedetail;
  QString detaildent;
  bool prestaCCAM = false;
  QString extensionCCAM = Blancs(1);
  QString activiteCCAM = Blancs(1);
  QString phasetraitementCCAM = Blancs(1);
  QString associationCCAM = Blancs(1);
  QString remboursementexceptionnelCCAM = Blancs(1);
  QString supplementchargeCCAM = Blancs(1);
  QString DonneesCCAM = Blancs(4);
  QString regroupementCCAM = Blancs(4);
  tableaumodificateursCCAM modCCAM;
  Montant baserembthAMO;
  Montant baserembhorsforfait;
  Montant montantpersonnelpresta;
  QString topexofacture = Blancs(1);
  ListeCodes forcageCCAM;
  ListeCodes forcageAMO;
  ListeCodes forcageAMC;
  ListeCodes forcageacteNGAP;
  SSVbloc FormuleSTSacte;
  SSVbloc DescFormuleSTSacte;
  SSVbloc LibFormuleSTSacte;
  ListeGroupes ChoixFormuleSTSacte;
  // Values not to recompute: (0) CCAM justification, (1) montantpaye,
  // (2) baseremb, (3) prixunitaire, (4) rembamo, (5) kept.
  std::array<bool, 6> donneeforcee{};
  // The AMO forcing mark (forcing "5", or element 4 for a CCAM act) was put
  // by the flat contribution: the pricing takes it back when the act no
  // longer bears it; a mark the user put is never taken back.
  bool forcagePAV = false;
  Montant mtm;
  Montant mtsmg;
  bool topsmg = false;
  qint16 codeT153 = 0;
  // The last pricing of the sheet read prixunitaire from the tariff without
  // looking at what the slot held: another value put here since is no input
  // of the next one.
  bool prixunitairelu = false;
  bool operator==(const prestation_facturee&) const = default;
};

struct executant {
  QString numident = Blancs(8);
  QString cleident = Blancs(1);
  QString specia = Blancs(2);
  QString zonetarif = Blancs(2);
  QString condexer = Blancs(1);
  QString codeconv = Blancs(1);
  QString numrpps = Blancs(11);
  QString numstructure = Blancs(14);
  QString lieuexercice;
  QString identreseau;
  bool operator==(const executant&) const = default;
};

// One entry line of the form.
struct lignesaisie {
  QString datesaisie;
  QString prestasaisie;                // empty: a line not in use
  QString complementp, ordo, prescri, mthono, depass, fraisid, fraisikn, fraisikm, totaldu;
  std::array<qint16, DerniereLigne + 1> prestfac{};  // slots of the line's acts; the first 0 ends them
  qint32 appasaisi = 0;
  QString ald;
  QString wald;
  couverturefse couvertureligne;
  executant executantligne;
  qint16 lieuexec = 0;
  qint16 wlieuexec = 0;
  bool preventioncommune = false;
  QString cpreventionc;
  bool operator==(const lignesaisie&) const = default;
};

struct facture {
  identfse ident;
  std::array<couverturefse, 11> couvfse{};
  qint32 nofseann = 0;
  QDate datefseann;
  qint16 natop = 0;
  QDate datfse;
  qint16 nbprest = 0;
  QString aldfse;
  QString prevention;
  QString matfse, accfse, acctfse;
  QString dateaccmat;
  QString noacc, cleacct;
  QString tpamo, tpcomp;
  qint16 lieuexecfse = 0;
  QString carnetm;
  QString atnbjours, atdatefin;
  QString datpres;
  QString idprescripteur;
  qint16 speciaprescripteur = 0;
  QString idprescription;
  QString nomprescrip;
  Montant mttotal;
  Montant mtdu;
  bool mutuelleforcee = false;
  bool fsesansvitale = false;
  bool pourletla = false;
  bool patientmedecinreferent = false;
  bool topcmu = false;
  bool tpcoordonne = false;
  bool abandonpatient = false;
  bool actenouveaune = false;
  bool actionprevention = false;
  bool acteexoneranthorsfact = false;
  complemebtairemutuelle cc;
  SSVbloc FormuleSTSfacture;
  SSVbloc DescFormuleSTSfacture;
  SSVbloc LibFormuleSTSfacture;
  ListeGroupes ChoixFormuleSTSfacture;
  QString STSidentModule;
  QString STSversionModule;
  ListeCodes forcageFACAMO;
  ListeCodes forcageFACAMC;
  QString topMT = Blancs(1);
  QString IPS = Blancs(1);
  bool majorationok = false;
  bool signalementmaj = false;
  bool depassementok = false;
  bool signalementdep = false;
  bool modulationtaux = false;
  QString nomorienteur;
  QString prenomorienteur;
  bool aideacquiscomp = false;
  bool prescripteursalarie = false;
  bool prescripteurbenevole = false;
  QString identstructureprescripteur;
  QString rppsprescripteur;
  QString smgfse = Blancs(1);
  Montant montantsmg;
  bool smgsanssgs = false;
  bool smgactesrembourses = false;
  bool smgactesnonrembourses = false;
  bool smgsdsmgrembourses = false;
  bool smgsdsmgnonrembourses = false;
  QDate smgdatenonrembourses;
  QDate smgdaterembourses;
  std::array<prestation_facturee, DernierEmplacement + 1> prest{};
  bool operator==(const facture&) const = default;
};

// One of the three lines offered for a copy to other dates (lignesacopier).
struct ChoixLigneCopie {
  bool coche = false;
  QString texte;  // the typed act text; empty: nothing to copy
};

// A copy of lines to other dates, as the calendar hands it back: the lines
// ticked, the dates picked, the supplement options.
struct DemandeCopie {
  std::array<ChoixLigneCopie, 3> lignes;  // the clicked line and the two below it
  QList<QDate> dates;                     // in the order picked; a date twice is copied twice
  bool supplementferie = false;           // Sunday and public-holiday supplement
  bool supplementsamedi = false;          // the same on a Saturday
};

// The invoice check's answers and one-time findings for the sheet in entry
// (0: not asked yet): they live as long as the sheet, which empties them.
// The answers kept per beneficiary are the invoice's (ReponsesControleBeneficiaire).
struct ReponsesControleFacture {
  int depassementincompatibleaccepte = 0;  // fee overrun code incompatible with the context
  int pavbaseforceeacceptee = 0;           // PAV and forced-base warning
  int ententeprealable = 0;                // "Une Entente préalable est elle nécessaire"
  int tiersdroitsechus = 0;                // third-party payment with rights ended
  int traitementSF = 0;                    // SF treatment of a pregnancy at home
  // The last STS answer held information 140518 (waives the convention's
  // "exclusively in tiers payant" test).
  bool informationSTS140518 = false;
};

// What the sheet taken from a care-sheet XML file keeps of that file: the
// contract and CMU attestation the complementary choice takes, the STS
// formulas the act groups take. The import writes it with each file it reads
// and empties it with a refused one, as it does its own record; a new sheet
// leaves it, since the import's cycle starts the sheet after reading the
// file. Read only while importxmlencours.
struct FeuilleXML {
  QString contratcompxml;      // IDFSECONTRATCOMP, trimmed
  bool attcmuxml = false;      // IDFSEATTCMU
  QString formulefacture;      // IDFSESTSFORMULE, trimmed
  // Per act line of the file, from 1 (element 0 empty): its FORMULE codes,
  // from 1 (element 0 empty).
  QList<QStringList> formulesactes{QStringList{QString()}};
};

// How every reader walks the entry lines (the billing, the checks, the
// care-pathway rules and the rights): a line with neither date nor act text
// ends the lines; a line without act text (a row clicked into takes a date)
// holds no act and is passed over, so the acts typed after it are read as
// they are priced.
// The line that ends the lines: neither date nor act text.
inline bool FinDesLignes(const lignesaisie& ligne) {
  return ligne.datesaisie.trimmed().isEmpty() && ligne.prestasaisie.isEmpty();
}

// The index of that line (DerniereLigne + 1 when none): the lines before it
// are the sheet's, a line among them without act text included.
inline int FinLignesSaisies(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse) {
  int n = 0;
  while (n <= DerniereLigne && !FinDesLignes(saisiefse[static_cast<std::size_t>(n)])) ++n;
  return n;
}

// Calls `visiter` with the index of every line with act text, in order, up
// to the line that ends them; `visiter` returns false to stop the walk.
// Returns false when the walk was stopped.
inline bool ParcourirLignes(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse,
                            const std::function<bool(int)>& visiter) {
  const int fin = FinLignesSaisies(saisiefse);
  for (int ligne = 0; ligne < fin; ++ligne)
    if (!saisiefse[static_cast<std::size_t>(ligne)].prestasaisie.isEmpty() && !visiter(ligne)) return false;
  return true;
}

struct EtatFeuille {
  QChar curseursaisie = QLatin1Char('_');     // main INI [options] caracterecurseur
  qint32 couleurcurseursaisie = 0xC0C0C0;     // [options] couleurcurseur

  // The sheet in entry.
  facture facfse;
  // The digest (SHA-256, hexadecimal) of the XML file the sheet was taken
  // from, empty for a sheet typed here: each of its invoices keeps it,
  // written in the unit that stores it.
  QString empreintexml;
  std::array<lignesaisie, DerniereLigne + 1> saisiefse{};
  // Results of the last CalculerTotauxFeuille, and the payments already
  // recorded for the sheet.
  Montant totalamo;
  Montant totalcomplementaire;
  Montant montantdejaregle;
  // A dental act is bound.
  bool presenceactedentaire = false;
  // The full CCAM control already warned, for this sheet, that the CCAM
  // reference failed to compute a base (C-Base) or a unit price (C-Pu).
  std::array<bool, 2> alertesccamvues{};
  // The prior agreements already reported for this sheet (reponsesententes):
  // the binding adds to it, the invoice check and the XML import empty it.
  QList<QPair<QString, float>> reponsesententes;  // act code, coefficient
  // The invoice check's answers for this sheet; the detailed entry asks again
  // after a changed overrun qualifier.
  ReponsesControleFacture reponsescontrolefacture;
  // The complementary tarification's last call for this sheet.
  EtatSTS sts;
  // The last copy to other dates: its supplement options stay for the next one.
  DemandeCopie copie;

  // The act-string parser's state, shared by every entry line.
  EtatSaisieActes saisieactes;
  // The personal act list of the current situation as the list box List1
  // shows it ("code<TAB>price E."), and the prices of the supplements.
  QStringList List1;
  Decimal prixnuit, prixferie, prixurgence, prixnuitsfi, prixferiesfi;
  // Act codes are numbers (specialities 50 and 38 to 40).
  bool SpecialiteCodesNumeriques = false;
  // The main window's "Table nationale de Biologie" entry was hidden.
  bool biologiemasquee = false;
  // The last key-down of a date field was the numeric keypad's minus.
  bool MoinsPaveNumerique = false;
  // The prescriber box was edited since the sheet began.
  bool prescripteurmodifie = false;
  // The form Formsoin: layout settings, act-grid scrolling and focus, its flags.
  EtatFormsoin formsoin;
  // The save: the remembered patient, its flags.
  EtatEnregistrement enregistrement;
  // The file of a sheet taken by the XML import.
  FeuilleXML xml;
};

}  // namespace velorand::sheet
