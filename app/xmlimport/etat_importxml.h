#pragma once
// The care-sheet XML import's part of the context (ctx.importxml): what the
// parser took from the last file, kept until the next parse. Every field
// bears the name of its element key; the import's steps read it, and give
// the sheet what it keeps of the file (ctx.feuille.xml).

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velorand {

// One act line of the file. Each list has entries 0 to its counter; entry 0
// is never filled: entry j is the j-th value of the act line, or of its j-th
// detailed line for the detailed-line lists.
struct LigneActeXML {
  QString DATEACTES, ACTES;
  qint32 APPAREIL = 0;
  QString ALD;
  bool FERIE = false, NUIT = false;
  QString CODEENTENTE, DATEENTENTE;
  QStringList DETAIL{QString()};
  QList<double> PRIX{0.0};
  QStringList QD{QString()}, CP{QString()};
  QList<double> QTE{0.0};
  QStringList JUST{QString()}, EP{QString()}, DATEP{QString()}, ACTCCAM{QString()}, PTCCAM{QString()},
      ASSCCAM{QString()}, RECCAM{QString()}, MODCCAM{QString()}, FORMULE{QString()};
  // The highest filled index of each list, and the detailed lines opened.
  qint16 nbDETAIL = 0, nbPRIX = 0, nbQD = 0, nbCP = 0, nbQTE = 0, nbJUST = 0, nbEP = 0, nbDATEP = 0,
         nbACTCCAM = 0, nbPTCCAM = 0, nbASSCCAM = 0, nbRECCAM = 0, nbMODCCAM = 0, nbFORMULE = 0;
  qint16 nbACTE = 0;
};

// The XML data record. A fresh one (InitDonneesXML) per parse.
struct DonneesXML {
  // PATIENT: the insured person and the beneficiary of the row to create, as written.
  QString PATIENTASSURENOM, PATIENTASSUREPRENOM, PATIENTASSUREADRESSE, PATIENTASSURECP, PATIENTASSUREVILLE,
      PATIENTASSURESECU, PATIENTASSURECLESECU, PATIENTASSUREREGIME, PATIENTASSURECAISSE, PATIENTASSURECENTRE,
      PATIENTASSUREGESTION, PATIENTASSUREMUTUELLE, PATIENTASSUREADHERENT, PATIENTASSUREFINDROITS;
  QString PATIENTBENEFICIAIRENOM, PATIENTBENEFICIAIREPRENOM, PATIENTBENEFICIAIREADRESSE, PATIENTBENEFICIAIRECP,
      PATIENTBENEFICIAIREVILLE, PATIENTBENEFICIAIREDATENAISSANCE, PATIENTBENEFICIAIREQUALITE,
      PATIENTBENEFICIAIRETYPEIMMAT, PATIENTBENEFICIAIRERANGGEM, PATIENTBENEFICIAIRELIBELLEVITALE;

  // BENEF: the beneficiary to bill.
  QString BENEFNOM, BENEFPRENOM, BENEFRG, BENEFDATNAIS, BENEFDATNAISC, BENEFSSASSURE;
  qint16 BENEFRANGSV = 0;

  // IDFSE: the identification of the care sheet.
  QDateTime IDFSEDATEFSE;
  QString IDFSEDATEPJ, IDFSEORIGPJ;
  qint16 IDFSENATUREPJ = 0;
  QString IDFSESITUATIONSSVITALE, IDFSELIBELLEVITALEVITALE;
  qint16 IDFSEFORCERMODE = 0, IDFSELIEUEXEC = 0;
  QString IDFSETPAMO = QStringLiteral("N"), IDFSETPCOMP = QStringLiteral("N"), IDFSEALDFSE = QStringLiteral("N"),
          IDFSEACCFSE = QStringLiteral("N"), IDFSEACCTFSE = QStringLiteral("N"), IDFSEMATFSE = QStringLiteral("N");
  QString IDFSEDATEACC;
  bool IDFSEACTSERIE = false;
  bool IDFSEATTCMU = false, IDFSEATTESTATIONCOMP = false, IDFSEENTDEFCOMP = false, IDFSEDRE = false,
       IDFSEDRESSFSE = false;
  bool IDFSEPARCOURSJEMT = false, IDFSEPARCOURSAUTMT = false, IDFSEPARCOURSPASMT = false;
  QString IDFSEPARCOURSIPS = QStringLiteral(" ");  // always one character
  QString IDFSECONTRATCOMP, IDFSEIDPRESCRIPTEUR, IDFSENOMPRESCRIPTEUR, IDFSEDATEPRESCRIPTION, IDFSEDATEENTENTE,
      IDFSECODEENTENTE, IDFSEADHCOMP, IDFSEROUTAGECOMP, IDFSEDOMAINECOMP, IDFSETRAITEMENTCOMP, IDFSEASSURECOMP,
      IDFSECODESTS, IDFSEDEBVALIDCOMP, IDFSEFINVALIDCOMP, IDFSESTSFORMULE, IDFSEPARCOURSNOM, IDFSEPARCOURSPRENOM;

  // The act lines: lignesacte[i] for i from 1 to nblignesacte; element 0 is never used.
  qint16 nblignesacte = 0;
  QList<LigneActeXML> lignesacte{LigneActeXML()};
};

struct EtatImportXml {
  DonneesXML donnees;
  // The file of the sheet taken, kept in xml/encours until the sheet is
  // stored (then deleted, ClasserFeuilleXML): a stop before that
  // takes it again. Empty when no file waits.
  QString fichierEnAttente, nomEnAttente, cheminEnAttente;
  // What tells later whether its sheet was stored, noted when its save
  // began (TemoinEnregistrement's text); empty when none could be read.
  QString temoinEnAttente;
  // The digest (SHA-256, hexadecimal) of that file's bytes: each invoice of
  // its sheet keeps it, written in the unit that stores it.
  QString empreinteEnAttente;
};

}  // namespace velorand
