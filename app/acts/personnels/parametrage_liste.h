#pragma once
// The personal NGAP acts of the practitioner's speciality (and "ALL") as the
// personal act list and its settings (paramListeActes) show them, and the
// pasliste flag that keeps an act out of the list. The supplements FERIE,
// NUIT, FERIESFI and NUITSFI are never among them.

#include <QList>
#include <QString>

namespace velorand {

struct ContexteApplication;

namespace acts {

// One row of saisie_actes, by its key.
struct ActeListe {
  QString specialite;
  QString acteSaisi;
  QString acte;
  bool coefAutorise = true;  // Null counts as allowed
  double prix = 0;           // Null reads 0
};

// The practitioner's speciality as the personal acts are keyed: field 14 of
// the current situation, without leading zero.
QString SpecialiteListe(ContexteApplication& ctx);

// The rows whose pasliste is `pasliste` (pasliste false: the acts the list
// window shows), in acte_saisi order.
QList<ActeListe> ActesListe(ContexteApplication& ctx, bool pasliste);

// "V2\t(V à 25,00 €)": the code, a Tab, then the act and/or the price.
QString LigneParametrage(const ActeListe& a);
// "      25,00 €     ": the price text of the list window's first tab.
QString TextePrixListe(double prix);

// pasliste of each act set to `valeur`, in one unit of work.
void DefinirPasliste(ContexteApplication& ctx, const QList<ActeListe>& actes, bool valeur);

}  // namespace acts
}  // namespace velorand
