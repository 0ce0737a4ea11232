#include "xmlimport/controles_xml.h"

#include "cards/rights/fenetres_droits.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "data/bases.h"
#include "xmlimport/analyse_xml.h"
#include "xmlimport/titre_xml.h"

#include <QSqlQuery>

#include <cmath>

namespace velorand::xmlimport {

namespace {

constexpr int kPieceCarteVitale = 3;

// A number written on `chiffres` digits when it reads as a whole number;
// any other text as it is.
QString Formate(const QString& texte, int chiffres) {
  const auto n = NombreRegional(texte);
  if (!n || std::abs(*n) > 1e9) return texte;
  return QString::number(static_cast<qint64>(std::nearbyint(*n))).rightJustified(chiffres, u'0');
}

}  // namespace

void SignalerAnomalieXML(ContexteApplication& ctx, const QString& texte) {
  EcrireJournal(ctx, texte);
  ctx.dialogues.message(kTitreImportXml, texte);
}

int ControlerSituationSansVitale(ContexteApplication& ctx, cards::rights::FormulaireDroits& cases) {
  const DonneesXML& x = ctx.importxml.donnees;
  // The coverage of a sheet without card has one home, the one the no-card
  // dialog fills and the pricing reads: the dialog is skipped for a numeric
  // situation, so the file's code must land there.
  QString& situation = ctx.cartes.codecouverturesaisi;
  if (!x.IDFSESITUATIONSSVITALE.isEmpty()) {
    if (!NombreRegional(x.IDFSESITUATIONSSVITALE)) {
      ctx.dialogues.message(kTitreImportXml, QStringLiteral("Situation invalide en mode sans VITALE"));
      return -1;
    }
    situation = x.IDFSESITUATIONSSVITALE;
  } else {
    // The label is a bound value: an apostrophe in it is only a character.
    QSqlQuery q = ctx.bases->executer(QStringLiteral("select couvertequiv from libellevitale where libelle = ?"),
                                      {x.IDFSELIBELLEVITALEVITALE.trimmed()});
    if (!q.next()) {
      ctx.dialogues.message(kTitreImportXml, QStringLiteral(" libellé vitale inconnu en mode sans VITALE"));
      return -1;
    }
    const QString equivalent = q.value(0).isNull() ? QString() : q.value(0).toString();
    if (equivalent.isEmpty()) {
      situation = QStringLiteral("00100");
    } else {
      const QString c = Formate(equivalent, 5);
      const AssureVitale& a = ctx.cartes.vitale.assure;
      const QString regime = a.champs.size() > 3 ? a.champs[3] : a.regime;
      situation = c.left(1) + Formate(regime, 2) + c.right(2);
    }
  }
  if (!x.IDFSEATTCMU) cases.choisirPieceJustificative(kPieceCarteVitale);
  return 0;
}

int ControlerIdentFSEXML(ContexteApplication& ctx) {
  DonneesXML& x = ctx.importxml.donnees;
  const bool sansVitale = x.IDFSEFORCERMODE == 2;
  if (sansVitale && x.IDFSETPCOMP == u"O") {
    if (!DateRegionale(x.IDFSEDEBVALIDCOMP))
      SignalerAnomalieXML(ctx, QStringLiteral("Date début de validité complémentaire invalide ") + x.IDFSEDEBVALIDCOMP);
    if (!DateRegionale(x.IDFSEFINVALIDCOMP))
      SignalerAnomalieXML(ctx, QStringLiteral("Date fin de validité complémentaire invalide ") + x.IDFSEFINVALIDCOMP);
  }
  const rules::EtatComplementaires& comp = ctx.complementaires;
  if (!x.IDFSECONTRATCOMP.isEmpty() &&
      (x.IDFSECONTRATCOMP == comp.numcontratcmubis || x.IDFSECONTRATCOMP == comp.numcontratcmu))
    x.IDFSEROUTAGECOMP = QStringLiteral("RO");
  if ((x.IDFSETPCOMP == u"O" || x.IDFSEDRE) && x.IDFSEROUTAGECOMP.isEmpty())
    SignalerAnomalieXML(ctx, QStringLiteral("Routage complémentaire absent "));
  // A missing or non-numeric situation ends the checks: the pathway and the
  // act dates are not looked at (the save's own check refuses a bad date).
  if (sansVitale) {
    const QString situation = x.IDFSESITUATIONSSVITALE;
    if (situation.trimmed().isEmpty()) {
      SignalerAnomalieXML(ctx, QStringLiteral("situation absente en sans vitale "));
      return 0;
    }
    if (!NombreRegional(situation)) {
      SignalerAnomalieXML(ctx, QStringLiteral("situation invalide en sans vitale ") + situation);
      return 0;
    }
    if (situation.startsWith(u'0') && x.IDFSEALDFSE == u"O") {
      SignalerAnomalieXML(ctx, QStringLiteral("situation invalide si ALD en sans vitale ") + situation + u' ');
    }
  }
  const QChar ips = x.IDFSEPARCOURSIPS.isEmpty() ? QChar(u' ') : x.IDFSEPARCOURSIPS[0];
  if (ips == u'O' || ips == u'D' || ips == u'R') {
    if (!x.IDFSEPARCOURSAUTMT)
      SignalerAnomalieXML(ctx, QStringLiteral("Indicateur de parcours de soin invalide (pas de MT) : ") + ips);
  } else if (ips != u' ' && ips != QChar(u'\0') && ips != u'S' && ips != u'H') {
    SignalerAnomalieXML(ctx, QStringLiteral("Indicateur de parcours de soin invalide : ") + ips);
  }
  for (int i = 1; i <= x.nblignesacte && i < x.lignesacte.size(); ++i) {
    const QString& date = x.lignesacte[i].DATEACTES;
    if (!DateRegionale(date)) {
      SignalerAnomalieXML(ctx, QStringLiteral("Date de soin non numérique ... abandon ") + date);
      return -1;
    }
  }
  return 0;
}

}  // namespace velorand::xmlimport
