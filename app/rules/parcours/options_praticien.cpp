#include "rules/parcours/options_praticien.h"

#include "common/conversions.h"
#include "common/dialogues.h"
#include "common/outils_texte.h"
#include "common/touches_saisie.h"
#include "velorand/utf8_qt.h"

namespace velorand::parcours {

namespace {
using G = GenreControle;

constexpr int kHautContrat = 150, kHauteurContrat = 705, kHautInstalleDessin = 870, kHauteurInstalle = 915,
              kHautZoneDessin = 1800;

bool estDate(const QString& t) { return LireDateSaisie(t.trimmed()).isValid(); }
QString texteDate(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  return v.toString().trimmed();
}
}  // namespace

ModeleFormoptps1::ModeleFormoptps1() : ModeleReglages({QStringLiteral("Formoptps1")}) {
  // Wider than drawn: the zone's long caption showed cut.
  placer({N("Frame1"), G::Cadre, {}, N("Contrat d'accès aux soins"), {}, QRect(150, 150, 6645, 705)});
  placer({N("Check1"), G::Case, N("Frame1"), N("J'ai signé le contrat d'accès aux soins"), {}, QRect(120, 300, 6400, 255)});
  placer({N("Frame2"), G::Cadre, {}, N("Généraliste nouvellement installé"), {}, QRect(150, 870, 6645, 915)});
  placer({N("Check2"), G::Case, N("Frame2"), N("Je suis dans le cas de généraliste nouvellement installé"), {},
           QRect(120, 270, 6400, 255)});
  placer({N("Label1"), G::Etiquette, N("Frame2"), N("Date d'installation :"), {}, QRect(360, 585, 1600, 240)});
  placer({N("Text1"), G::Texte, N("Frame2"), {}, {}, QRect(2040, 540, 1485, 285)});
  placer({N("Frame3"), G::Cadre, {}, N("Médecin installé en zone sous-médicalisée"), {}, QRect(150, 1800, 6645, 915)});
  placer({N("Check3"), G::Case, N("Frame3"), N("Je suis dans le cas d'installation en zone sous-médicalisée"), {},
           QRect(120, 270, 6400, 255)});
  placer({N("Label2"), G::Etiquette, N("Frame3"), N("Date d'installation :"), {}, QRect(360, 585, 1600, 240)});
  placer({N("Text2"), G::Texte, N("Frame3"), {}, {}, QRect(2040, 540, 1485, 285)});
  placer({N("Command1"), G::Bouton, {}, N("OK"), {}, QRect(5490, 2790, 1335, 375)});
}

ControleurFormoptps1::ControleurFormoptps1(Dialogues& dialogues, const OptionsRowPraticien& row)
    : dialogues_(dialogues), hautInstalle_(kHautInstalleDessin), hautZone_(kHautZoneDessin) {
  m_.brancher(N("Check2"), Evenement::Click, [this] {
    const bool v = m_.estCoche(N("Check2"));
    m_.montrer(N("Text1"), v);
    m_.montrer(N("Label1"), v);
  });
  m_.brancher(N("Check3"), Evenement::Click, [this] {
    const bool v = m_.estCoche(N("Check3"));
    m_.montrer(N("Text2"), v);
    m_.montrer(N("Label2"), v);
  });
  m_.brancher(N("Text1"), Evenement::Change, [this] { dateChangee(N("Text1")); });
  m_.brancher(N("Text2"), Evenement::Change, [this] { dateChangee(N("Text2")); });
  m_.brancher(N("Command1"), Evenement::Click, [this] { ok(); });

  // Load.
  if (!row.optioncoordination.isNull() && row.optioncoordination.toString() == QLatin1String("O"))
    m_.definirValeur(N("Check1"), 1);
  caseDate(N("Check2"), N("Text1"), texteDate(row.datepreminstall));
  caseDate(N("Check3"), N("Text2"), texteDate(row.dateinstallsm));
  if (row.situation) {
    if (row.specialite == QLatin1String("01")) {
      m_.montrer(N("Frame2"), true);
      hautInstalle_ = kHautContrat + kHauteurContrat + 50;
      hautZone_ = hautInstalle_ + kHauteurInstalle + 50;
    } else {
      m_.montrer(N("Frame2"), false);
      hautZone_ = kHautContrat + kHauteurContrat + 50;
    }
  }
}

void ControleurFormoptps1::caseDate(const QString& caseNom, const QString& texte, const QString& date) {
  const QString label = caseNom == QLatin1String("Check2") ? N("Label1") : N("Label2");
  if (date.isEmpty()) {
    m_.montrer(texte, false);
    m_.montrer(label, false);
    return;
  }
  m_.definirValeur(caseNom, 1);
  m_.definirTexte(texte, date);
}

int ControleurFormoptps1::haut(const QString& cadre) const {
  if (cadre == QLatin1String("Frame2")) return hautInstalle_;
  if (cadre == QLatin1String("Frame3")) return hautZone_;
  return kHautContrat;
}

void ControleurFormoptps1::dateChangee(const QString& nom) {
  const QString t = FormateDateSaisie(QVariant(m_.c(nom).texte));
  if (t != m_.c(nom).texte) {
    m_.definirTexte(nom, t);  // runs this handler again on the formed text
    return;
  }
  m_.definirRouge(nom, !estDate(t));
}

void ControleurFormoptps1::touche(const QString& nom, int& code) {
  const QString t = ModifierDateTouche(m_.c(nom).texte, code);
  m_.definirTexte(nom, t);
}

void ControleurFormoptps1::ok() {
  const bool prem = m_.estCoche(N("Check2")), sm = m_.estCoche(N("Check3"));
  if ((prem && !estDate(m_.c(N("Text1")).texte)) || (sm && !estDate(m_.c(N("Text2")).texte))) {
    dialogues_.message(QStringLiteral("Velorand"), N("Date d'installation invalide"));
    return;
  }
  reponses_.optioncoordination = m_.estCoche(N("Check1")) ? N("O") : N("N");
  reponses_.datepreminstall = prem ? m_.c(N("Text1")).texte.trimmed().left(10) : QString();
  reponses_.dateinstallsm = sm ? m_.c(N("Text2")).texte.trimmed().left(10) : QString();
  valide_ = true;
  if (fermer) fermer();
}

void CopierReponses(const ReponsesOptionsPraticien& r, PraticienCourant& p) {
  p.optioncoordinationpraticien = r.optioncoordination;
  p.datepreminstallpraticien = r.datepreminstall;
  p.dateinstallsmpraticien = r.dateinstallsm;
}

}  // namespace velorand::parcours
