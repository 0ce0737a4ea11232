// The NGAP rows of the detailed entry: the tooth chart, the act's extra data
// (frmInfosCompPresta), the column headers' clicks, the qualifier list from
// the care pathway and the lists hidden when their box loses the focus.
#include "acts/detail/controleur_detail.h"
#include "acts/detail/geometrie_detail.h"

#include "caresheet/formsoin/infos_presta.h"
#include "common/contexte.h"
#include "rules/parcours/depassements.h"

namespace velorand::acts {

namespace {

// The list each NGAP box opens.
const char* ListeDeColonne(const QString& colonne) {
  if (colonne == QLatin1String("just")) return detailccam::kListeJustificatifs;
  if (colonne == QLatin1String("comp")) return detailccam::kListeComplements;
  if (colonne == QLatin1String("qd")) return detailccam::kListeQualificatifs;
  if (colonne == QLatin1String("ep")) return detailccam::kListeEntentes;
  return nullptr;
}

}  // namespace

bool ControleurDetailCCAM::dentsPourRangee(int rangee) {
  const int n = decalageNGAP_ + rangee;
  const auto& lignes = detail().lignesDetail;
  if (rangee < 0 || n >= lignes.size()) return false;
  bool nombre = false;
  const int specialite = specialiteSituation().trimmed().toInt(&nombre);
  if (!nombre) return false;
  // The row's own act, whatever CCAM acts come before it in the line.
  const QString acte = copie_.emplacements.value(lignes.at(n).numprest).presta.trimmed();
  return specialite == 19 || specialite == 36 || specialite == 18 || specialite == 45 ||
         (specialite == 1 && acte == QLatin1String("SCM"));
}

void ControleurDetailCCAM::SchemaDentsNGAP(int rangee) {
  if (!dentsPourRangee(rangee)) return;
  rangeeListeNGAP_ = rangee;
  const std::optional<QString> dent = fenetres_->ChoisirDent();
  // The tooth goes through nomenc's own check, which records it.
  if (dent && rangeeListeNGAP_ >= 0) m_.definirTexte(Indice("nomenc", rangeeListeNGAP_), *dent);
}

void ControleurDetailCCAM::CliquerPlusNGAP(int rangee) {
  lignedetailNGAP* l = recordNGAP(rangee);
  if (!l) return;
  const qint32 slot = l->numprest;
  auto& prest = ctx_.feuille.facfse.prest;
  if (slot < 0 || static_cast<std::size_t>(slot) >= prest.size()) return;
  // The window works on a copy of the slots holding the entry's own act.
  sheet::facture f = ctx_.feuille.facfse;
  f.prest.at(static_cast<std::size_t>(slot)) = copie_.emplacements.value(slot);
  caresheet::LigneDetailNGAP ligne{slot, l->montantpaye};
  if (fenetres_->InfosCompPrestaNGAP(ctx_, f, ligne)) {
    const sheet::prestation_facturee& n = f.prest.at(static_cast<std::size_t>(slot));
    sheet::prestation_facturee& feuille = prest.at(static_cast<std::size_t>(slot));
    // The work copy for OK; the sheet's slot for the pricing the entry runs.
    for (sheet::prestation_facturee* p : {&copie_.emplacements[slot], &feuille}) {
      p->rembamo = n.rembamo;
      p->forcagePAV = n.forcagePAV;
      p->forcageacteNGAP = n.forcageacteNGAP;
    }
  }
  m_.definirRouge(Indice("plusngap", rangee),
                  copie_.emplacements.value(slot).forcageacteNGAP.contient(QStringLiteral("5")));
}

void ControleurDetailCCAM::RemplirListeQualificatifs() {
  const QString liste = QLatin1String(detailccam::kListeQualificatifs);
  m_.viderListe(liste);
  const QStringList lignes = rules::parcours::RemplirListeQualificatifs(ctx_.cartes.praticien.categoriepraticien);
  for (const QString& t : lignes) m_.ajouterElement(liste, t, 0);
  const QRectF place = m_.cadres.value(liste);
  m_.cadres.insert(liste, QRectF(place.left(), place.top(), 4300, 200.0 * lignes.size() + 20));
}

void ControleurDetailCCAM::CliquerEnteteNGAP(int j) {
  const QString comp = Indice("comp", 0);
  if (!m_.existe(comp) || !m_.c(comp).visible) return;
  if (j == 1) {
    SchemaDentsNGAP(0);
  } else if (j == 8) {
    ouvrirListeNGAP(QLatin1String(detailccam::kListeComplements), 0);
  } else if (j == 11) {
    RemplirListeQualificatifs();
    ouvrirListeNGAP(QLatin1String(detailccam::kListeQualificatifs), 0);
  }
}

void ControleurDetailCCAM::brancherEntetesNGAP() {
  m_.brancher(QStringLiteral("plusngap"), Evenement::Click,
              [this](const QString& n) { CliquerPlusNGAP(ModeleFormulaire::Tableau(n).second); });
  m_.brancher(QStringLiteral("Label1"), Evenement::Click,
              [this](const QString& n) { CliquerEnteteNGAP(ModeleFormulaire::Tableau(n).second); });
  // A box that loses the focus hides its list; a pick in the list, which
  // takes no focus, reaches the box first.
  for (const char* c : {"just", "comp", "qd", "ep"})
    m_.brancher(QString::fromLatin1(c), Evenement::LostFocus, [this](const QString& n) {
      if (const char* liste = ListeDeColonne(ModeleFormulaire::Tableau(n).first))
        m_.montrer(QString::fromLatin1(liste), false);
    });
}

}  // namespace velorand::acts
