#pragma once
// The list of stored invoices of the preparation window: the filters, the
// query built from them with every user text bound (no pattern character
// keeping a meaning), the cells of a row, the title, the
// practitioner list, and the state of a lot.

#include "data/bases.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>

namespace velorand::transmission {

// The most rows the grid shows.
constexpr int LignesMaximum = 16351;

// What the filter panel holds when the list is built.
struct FiltresListe {
  bool tla = false;              // the TLA tab is selected
  qint32 idpsPraticien = 0;      // the practitioner chosen; 0: "(Tous)"
  QString patient, noss, nofse, nolot, datefse;
  bool modeRechercheLot = false;  // cNoLot holds a lot's ENV_CODE (set by the mailboxes)
  // Ckfs1 ("Toutes") to CkFS9, index 0 to 8.
  std::array<bool, 9> cases{};
};

struct RequeteListe {
  QString sql;
  QVariantList valeurs;
};

// A column of a list or invoice row, Null read as 0 or as an empty text.
// The column `nom` of a list row (no such column: an invalid value).
QVariant Valeur(const QSqlRecord& r, const char* nom);
bool Drapeau(const QSqlRecord& r, const char* nom);
qint64 Entier(const QSqlRecord& r, const char* nom);
QString Texte(const QSqlRecord& r, const char* nom);

// The number a text begins with, blanks ignored (0 without one).
qint64 NombreDebut(const QString& texte);

// The list query of LoadFS: conditions in the order of the filter panel,
// every user text a bound value.
RequeteListe ConstruireRequeteListe(const FiltresListe& f, data::Moteur moteur);

// What the reference, lot and state cells of a stored invoice are made of
// (stockage_DES and its lot's acknowledged numbers), Null read as 0 or "".
struct FactureListe {
  qint64 code = 0, noFactTla = 0, noFseAssociee = 0, noLot = 0, arlNoLot = 0, etatTla = 0, nbChargTla = 0;
  QString typeFacture, typeFse, typeFlux, regroupLot, arlNoLotDre;
  bool signee = false, transmise = false, transDemandee = false, arl = false, acceptee = false, annulee = false,
       atraiterman = false, traiteman = false;
};
// The invoice of a list row read by its columns' names.
FactureListe LireFactureListe(const QSqlRecord& r);

// The flow marker of an invoice: "T" (test) or "D" (demonstration) from its
// lot grouping key, else from its flow type; empty for a real flow.
QString MarqueurFlux(const FactureListe& f);
// "1234T/FSE77": the code, the marker, the kind and the invoice's number.
QString CelluleFacture(const FactureListe& f, const QString& marqueur);
// "12T/7": the lot, the marker and its acknowledged number; empty outside a lot.
QString CelluleLot(const FactureListe& f, const QString& marqueur);
// "Sécurisé / Signée", "TLA / Chargée", ...
QString LibelleTypeEtat(const FactureListe& f);

// The cells of columns 0 to 6 of a list row (its record from the list query).
std::array<QString, 7> CellulesLigne(const QSqlRecord& r, bool tla);

// "Préparation des factures [n facture(s)] - 14 décembre 2026", the month in the workstation's language.
QString TitreListe(int nombre, const QDate& jour);

struct ListeFS {
  QList<QSqlRecord> lignes;  // record n - 1 shows on grid row n
  bool tronquee = false;     // more than LignesMaximum matched: the title is left as it was
};

// Runs the list query; at most LignesMaximum rows.
ListeFS ChargerListe(data::BasesDonnees& bases, const FiltresListe& f);

// A practitioner of the list comboPrat (entry k >= 1 is practitioner k - 1).
struct PraticienListe {
  qint32 idps = 0;
  QString libelle;  // nomps prenomps (noidentfac)
};
// The practitioners in name order, and the entry to select: the one whose
// idps is `defaut` when that is not 0, else the current one; 0 ("(Tous)")
// when none matches.
QList<PraticienListe> ChargerPraticiens(data::BasesDonnees& bases, qint32 defaut, qint32 idpscourant, int& selection);

// ENV_ETAT of a lot, 0 to 7; 99 when no row, a state outside 0 to 7, or any error.
int EtatLot(data::BasesDonnees& bases, qint32 code);

}  // namespace velorand::transmission
