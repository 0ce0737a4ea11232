#pragma once
// Pick lists filled from the billing base (specialities, prescribers, devices,
// banks), the additions typed on the care sheet, the codes and act prices of
// the current practitioner's situation, and the print settings of the options
// dialog.

#include "data/carte_ps.h"
#include "data/bases.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace velorand::data {

// One entry of a pick list: its text and its item data.
struct ElementListe {
  QString libelle;
  QVariant donnee;
  bool operator==(const ElementListe&) const = default;
};

// Field 13 of the current situation on two digits ("1" gives "01"; empty stays empty).
QString CodeSpecialitePS(const DonneesCPS& carte);
// The tariff category digit of the current practitioner ("0" in health-centre mode).
QString TypePSTarif(const DonneesCPS& carte, bool modecentresante);
// The libelle of speciality `code`; empty when there is none.
QString LibelleSpecialite(BasesDonnees& base, qint32 code);

// The agreed price in cents of act `prestation` for the current situation's
// speciality, tariff zone and convention, from the tariff valid on
// `dateActe` (the latest that started by then and has not ended); when this
// profile has none, the act's price for any profile; `defaut` when no tariff
// has the act. The table is prixprest + suffixeeuro.
QString PrixPrestation(BasesDonnees& base, const DonneesCPS& carte, const QString& suffixeeuro,
                       const QString& prestation, const QString& defaut, const QDate& dateActe);
// The act's price in cents for any profile (the latest tariff in force on
// `dateActe`); `defaut` when no tariff has the act.
QString PrixPrestationTousProfils(BasesDonnees& base, const QString& suffixeeuro, const QString& prestation,
                                  const QString& defaut, const QDate& dateActe);

struct ListesSpecialites {
  QList<ElementListe> specialites;    // speciaprescrip: libelle, code
  QList<ElementListe> prescripteurs;  // combosaiprescripteur: nompresc, identpresc
};
ListesSpecialites ChargeListesSpecialites(BasesDonnees& base);
// The banks of the care sheet's list. With main INI [general] lienlb2035 = 1
// they come from the accounting program (banquesLb2035) and banque is not read.
QStringList ChargeListeBanques(BasesDonnees& base, const QString& fichierinilocal,
                               const std::function<QStringList()>& banquesLb2035 = {});
// Adds the prescriber typed (name, and the leading number of the identifier
// box) when that pair is new; returns the refilled list.
QList<ElementListe> AjoutePrescripteur(BasesDonnees& base, const QString& nomTape, const QString& identTape);
// Adds the bank typed when it is new; returns the refilled list (table order).
QStringList AjouteBanque(BasesDonnees& base, const QString& nomTape);
// The devices (libelle, ident), in table order.
QList<ElementListe> ChargeListeAppareils(BasesDonnees& base);
// The devices by libelle; `texte` receives the libelle of device `appasaisi` (else unchanged).
QList<ElementListe> RemplitListeAppareils(BasesDonnees& base, const QVariant& appasaisi, QString& texte);

// The print settings of frmOptions: frames "Impression assuré(e)" (recto) and "Impression actes" (verso).
struct OptionsImpression {
  struct Cadre {
    bool portrait = true;  // Option9 / Option11
    QString margeHaut;     // Text10 / Text12
    QString margeGauche;   // Text11 / Text13
    QString police;        // Combo1 / Combo3
    bool gras = false;     // Check2 / SSCheck1
    QString taille;        // Combo2 / Combo4
  };
  Cadre recto, verso;
  bool msgpage = false;  // SSCheck2
};
void SauveOptionsImpression(const OptionsImpression& options, const QString& fichierinigeneral,
                            const QString& sectionrecto, const QString& sectionverso);

}  // namespace velorand::data
