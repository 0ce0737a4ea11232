#pragma once
// The least of the Vitale card data that the patient records and the key
// file read: the insured's fields, each beneficiary's fields and lists, by
// name. The card reading fills it; the layout it was read in is the one of
// the field positions (ctx.cartes.positions.dispositionvitale).

#include "common/erreur.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velorand {

struct AssureVitale {
  QString serie, typeimmat, nir, cle, regime, caisse, centre, codegestion, finvalidite;
  QString nature;
  int groupe = 0;      // 4, 40 or 101
  QStringList champs;  // the group as read (its field count: champs.size())
  bool operator==(const AssureVitale&) const = default;
};

struct PeriodeCouvertureCarte {  // group 106 entry
  QString debut, fin, codeald, codesitu;
  bool operator==(const PeriodeCouvertureCarte&) const = default;
};

struct BeneficiaireVitale {
  QString nomusuel, nompatronymique, prenom;
  QString adresse[5];  // lines 1 to 5; line 5 holds postcode and town
  QString nircertifie, clenircertifie, datecertification;
  QString naissance;  // yyyymmdd
  QString rang, qualite;
  QString codeservice, debutservice, finservice;
  QString mutuelle, garanties;  // layouts 0 and 1
  // The beneficiary rights at the care sheet's latest act date (the rights
  // routines' answers): ALD code, situation code, complementary rights open.
  QString codeALD = QStringLiteral("0");
  QString codeSituation = QStringLiteral("0100");
  QString droitsComplementaires = QStringLiteral("N");
  QList<PeriodeCouvertureCarte> percc;  // group 106
  QList<QStringList> mutuelles;         // group 107 entries, by field number
  QList<QStringList> perdmut;           // group 108 entries
  QList<QStringList> donneescomp;       // group 109 entries
  // The group as read (layout 40/41: with its counted lists from field 9).
  QStringList champs;
  bool donnees140 = false;              // a group 105 was met
  QList<QStringList> perdamo;           // group 105 entries: AMO rights periods
  int nbrufcomp = 0;                    // groups 111 met
  QStringList rufcomp;                  // the last one
  bool operator==(const BeneficiaireVitale&) const = default;
};

struct CarteVitale {
  AssureVitale assure;
  // The recipient body of the care sheets and its computer centre, derived
  // from the assured person's régime, caisse and centre (3 characters each).
  QString orgadest, centreinfo;
  QList<BeneficiaireVitale> benef;     // beneficiary b (1-based) at index b - 1
  QStringList amofamille;              // group 102: the family's AMO services
  QStringList accidenttravail;         // group 103: work accident
  bool operator==(const CarteVitale&) const = default;
  int nbbenef() const { return static_cast<int>(benef.size()) + 1; }
  // Beneficiary b (1-based); raises Erreur outside 1..count.
  const BeneficiaireVitale& beneficiaire(int b) const {
    if (b < 1 || b > benef.size())
      throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
    return benef[b - 1];
  }
  // Non-const access detaches the list: a copy of the card data never sees
  // what is written through this one.
  BeneficiaireVitale& beneficiaire(int b) {
    static_cast<const CarteVitale&>(*this).beneficiaire(b);  // the bounds check
    return benef[b - 1];
  }
};

}  // namespace velorand
