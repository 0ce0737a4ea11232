#pragma once
// The information report on the connected portable terminal: what it is
// and, for each practitioner stored in it, who that is here, what the
// practitioner may do with it and what it holds. The text is built from the
// identification groups alone; TLA_AfficherInformations reads them and
// shows the text in the window frmInfo.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

// The label of a functional type: 1 to 4 by their value, else the text itself.
QString TLA_LibelleTypeFonctionnel(const QString& type);

// One practitioner group of the identification.
struct PraticienRapportTLA {
  QStringList champs;          // the group's fields, as sent
  bool trouve = false;         // a praticien row has this invoicing number and key
  QString nomps, prenomps;
  int niveau = 0;              // TLA_PraticienAutorise for that row
};

// The report text (tabs and CR LF): `terminal` the fields of group 0; one
// entry per group 1..n, nullopt for a group that could not be fetched;
// typeConnecte the connected terminal's functional type (for level 2).
QString TexteRapportTLA(const QStringList& terminal, const QList<std::optional<PraticienRapportTLA>>& praticiens,
                        int typeConnecte);

// frmInfo's resize rule, in twips: at least 2000 by 2000; the text box and
// the OK button follow. Sizes of the form in, places out.
struct DispositionFrmInfo {
  int largeur, hauteur, texteLargeur, texteHauteur, okGauche, okHaut;
};
DispositionFrmInfo DispositionInfo(int largeur, int hauteur);

// TLA_AfficherInformations: identifies the terminal (a failure: its box and
// no report) and shows the report in frmInfo.
void TLA_AfficherInformations(ContexteApplication& ctx);

}  // namespace velorand::tla
