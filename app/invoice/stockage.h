#pragma once
// Stored invoices and drafts: a header row (<base>_DES) and one row per
// SESAM-Vitale group (<base>_FSE), on the base "stockage" (billing) or
// "brouillon" (drafts). Every operation runs inside a unit of work: the
// caller's when one is open (a failure then raises and the caller's unit
// rolls back whole), else one of its own, rolled back on failure, with the
// error box shown after the rollback and the failure result returned.

#include "common/erreur.h"
#include "common/interface_ssv.h"
#include "data/bases.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace velorand {
class Dialogues;
}

namespace velorand::invoice {

enum class BaseStockage { Stockage, Brouillon };

// "stockage" or "brouillon": the only names table names are built from.
QString NomBase(BaseStockage base);

// The header of a stored invoice as the builders describe it.
struct EnteteStockage {
  QDate datfse;
  qint32 nopatient = 0;
  QString nompatient, prenompatient, nosecu;             // 27, 27, 13
  QString aldfse, accfse, tpamo, tpcomp;                 // 1 each
  qint16 lieuexec = 0;
  QString carnetm, atnbjours, atdatefin, datpres, idprescripteur, idprescription;  // 1, 3, 12, 12, 8, 15
  qint32 nofseann = 0;
  QDate datefseann;                                      // null: the zero date
  QString nomprescript;                                  // 27
  qint32 codepraticien = 0;
  bool fsesignee = false;
  QString typefse;                                       // 1
  QString identps, cleidentps;
  qint16 nositu = 0;
  QString noemetteur, nomprat, raisonsociale, centreinfo;
  QString typeidentstructure, identstructure, cleidentstructure, typefacture, emplacementfacture;  // 2, 14, 1, 1, 3
  qint32 nofactureassociee = 0, nofseassociee = 0, nodreassociee = 0;
  QString idremplacant, typeflux;                        // 8, 1
  qint16 etattla = 0;
  qint32 nofacttla = 0;
  QString noserietla;
  qint16 nbchargtla = 0;
  QString tribordereau, naissbenef;                      // 3, 10
};

// A value at its fixed width: cut, or padded on the right with blanks.
QString SurLargeur(const QString& valeur, int largeur);

// The largest invoice number: the groups carry it on nine digits.
constexpr qint64 NumeroFactureMaximum = 999999999;

// A failure to report once the unit of work is rolled back: a box of its own
// (titre, icone) or, when titre is empty, the run-time error box with
// contexte.
class ErreurStockage : public Erreur {
 public:
  ErreurStockage(const QString& titre, const QString& texte, int icone)
      : Erreur(data::numeros::ErreurMoteur, texte), titre_(titre), icone_(icone) {}
  const QString& titre() const { return titre_; }
  int icone() const { return icone_; }

 private:
  QString titre_;
  int icone_;
};

// The states of a stored invoice, computed from its flags in one place.
enum class EtatFacture {
  NonSignee,
  Signee,  // pre-signed for type "D"
  Transmise,
  Acceptee,
  Refusee,
  ATraiterMain,
  TraiteeMain,
  Autre  // a combination no list shows (cancelled without hand processing...)
};
struct DrapeauxFacture {
  bool annulee = false, signee = false, transmise = false, arl = false, acceptee = false;
  bool atraiterman = false, traiteman = false;
};
EtatFacture EtatDe(const DrapeauxFacture& d);
// The flags as the header row holds them.
DrapeauxFacture DrapeauxDe(const QSqlRecord& enregistrement);

// The text of a failure of the bases themselves (a lost or stopped server,
// a full disk, an I/O error), empty for any other (a value the base refused,
// a check): what stops a save without anything wrong in its sheet.
QString EchecDesBases(const Erreur& e);

class Stockage {
 public:
  // journal: the event-log line writer (SupprimerStockage writes one).
  Stockage(data::BasesDonnees& bases, Dialogues& dialogues, std::function<void(const QString&)> journal = {});

  // Adds the header row; its SDES_CODE, or 0 (no row kept) when the row
  // cannot be added or the number would exceed NumeroFactureMaximum.
  // numero: a number ReserverNumero gave (base "stockage"); 0 takes the next
  // from the counter row (table numfacture) inside the unit that stores the
  // header: a unit rolled back, or cut by a crash, spends no number, and on
  // a server another workstation's header waits for this unit's end.
  qint32 CreerStockage(BaseStockage base, const EnteteStockage& entete, qint32 numero = 0);
  // Takes the next invoice number of base "stockage" from the counter row
  // and commits that at once (a unit of its own when none is open): no
  // header of any workstation gets it but the one CreerStockage creates with
  // it. A number never used stays a gap in the numbering. 0, after its box,
  // when none can be taken (the limit included).
  qint32 ReserverNumero();
  // The number the next header would take, read without taking it (another
  // workstation may take it first). 0, after its box, when none is left.
  qint32 ProchainNumero();
  // The digest of the care-sheet file the next headers of base "stockage"
  // come from (SDES_EMPREINTE_XML), empty for a sheet of no file.
  void OrigineXML(const QString& empreinte) { origineXML_ = empreinte; }
  // Adds one unsigned row per group, from the first up to the first group
  // numbered 0 (the end marker) or the end of the array. True on success.
  bool Stocker(BaseStockage base, qint32 code, const std::vector<SSVbloc>& groupes);
  // Every group row of the invoice, signed or not, in SFSE_CODE order, then
  // an end marker (group number 0). True on success.
  bool RecupererStockage(BaseStockage base, qint32 code, std::vector<SSVbloc>& groupes);
  // The header row and every group row; the event-log line first. True on success.
  bool SupprimerStockage(BaseStockage base, qint32 code);
  // The group rows whose signed flag is `signes`, all of them for type 0,
  // else those of that group number. Raises on a database error.
  void SupprimerBlocsStockage(BaseStockage base, qint32 code, bool signes, qint32 type);
  // A copy of the header (55 columns; the rest take the table's defaults)
  // and of the group rows asked for, under a new number; 0 when the source
  // does not exist (after its box). Base "stockage" only. Raises on a
  // database error, inside the caller's unit as outside.
  qint32 DupliquerStockage(qint32 code, bool nonSignes, bool signes);

  // What this object wrote of an invoice of base "stockage", as the signing
  // reads it back: the header's two type letters and the unsigned groups'
  // texts, in order. Kept only while Retenir(true), for the save's own
  // signing (no read-back); its caller asks only once its unit committed.
  struct Ecrit {
    QString typefse, typefacture;
    QList<QByteArray> groupes;
  };
  void Retenir(bool retenir) {
    retenir_ = retenir;
    ecrits_.clear();
  }
  // Null when nothing of `code` was kept (or its unit is still open).
  const Ecrit* Ecrits(qint32 code) const;
  void OublierEcrits() { ecrits_.clear(); }

  data::BasesDonnees& bases() { return bases_; }
  Dialogues& dialogues() { return dialogues_; }
  // Shows the box of a failure (ErreurStockage: its own; another Erreur:
  // the run-time error box with contexte).
  void signaler(const QString& contexte, const Erreur& e);
  // The last failure of the bases themselves this object reported
  // (EchecDesBases), empty when none.
  const QString& echecBase() const { return echecBase_; }

 private:
  template <typename R, typename F>
  R dansUnite(BaseStockage base, const QString& contexte, R echec, F&& travail);
  // The header's row of `base` with `valeurs`; its number: `numero` when
  // given (reserved), else the counter's next (base "stockage") or the one
  // the base gives (drafts).
  qint32 inserer(BaseStockage base, const QVariantList& valeurs, qint32 numero);
  // The counter row of the invoice numbers moved to the next number, inside
  // the open unit; raises past NumeroFactureMaximum.
  qint32 prendreNumero();
  // The number the counter would give next, read without taking it.
  qint64 prochain();

  data::BasesDonnees& bases_;
  Dialogues& dialogues_;
  std::function<void(const QString&)> journal_;
  bool retenir_ = false;
  QString echecBase_;
  QString origineXML_;
  std::map<qint32, Ecrit> ecrits_;
};

}  // namespace velorand::invoice
