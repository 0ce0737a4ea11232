// The commands of the detailed entry: OK (check, store, the line's device
// and prevention, the care pathway, the recompute), Cancel, the copy of the
// first NGAP row's exoneration and prior agreement, the executant list and
// the executant's card.
#include "acts/detail/controleur_detail.h"
#include "acts/detail/geometrie_detail.h"

#include "acts/detail/garde.h"
#include "acts/detail/texte_detail.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/journal.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "data/bases.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::acts {

namespace {

// The leading number of a card field, 0 when it has none.
qint64 Valeur(const QString& champ) {
  QString chiffres;
  for (QChar c : champ.trimmed()) {
    if (!c.isDigit()) break;
    chiffres += c;
  }
  // Eighteen digits fit in a qint64, so the conversion cannot overflow; a longer run of digits
  // keeps its first 18. "12A4" gives 12, and "A12" leaves an empty string, which converts to 0.
  return chiffres.left(18).toLongLong();
}

}  // namespace

bool ControleurDetailCCAM::Command1Click() {
  // A search in progress ends first.
  recherche_->DemanderArret();
  if (!ouvert_) return false;
  // A non-zero setting skips the check but not the store. It is called here because on the normal
  // path CTRLCCAM_ControlerFacture stores the work itself as its last step.
  if (LireEntier(ctx_.fichierinilocal, "FORCAGE_DEBUG", "ControleDetailOK", 0) != 0) {
    EcrireJournal(ctx_, L("Saisie détaillée enregistrée sans contrôle ([FORCAGE_DEBUG] ControleDetailOK)."));
    if (!DET_StockageTravail()) return false;
  } else if (CTRLCCAM_ControlerFacture() != 1) {
    return false;
  }
  // The device and the prevention go to the line only after the store succeeded; a refusal has
  // already returned, with the entry still open.
  sheet::lignesaisie& l = ctx_.feuille.saisiefse.at(static_cast<std::size_t>(detail().lignesaisiedetail));
  // With no device selected the index is negative and the line keeps the device it had.
  const EtatControle& appareils = m_.c(QStringLiteral("radionbis"));
  if (appareils.index >= 0 && appareils.index < appareils.donnees.size())
    l.appasaisi = NZEntier(appareils.donnees.at(appareils.index));
  if (m_.estCoche(QStringLiteral("preventioncommune"))) {
    l.preventioncommune = true;
    l.cpreventionc = m_.c(QStringLiteral("cprevc")).texte;
  } else {
    // The code is cleared with the flag, so an unticked box leaves no prevention code on the line.
    l.preventioncommune = false;
    l.cpreventionc.clear();
  }
  // The entry counts as closed before the callbacks run, so a second OK raised by one of them
  // returns false. Each callback is optional, and the recompute comes after the care pathway.
  ouvert_ = false;
  if (ouverture_.finAnalyseInhibee) ouverture_.finAnalyseInhibee();
  if (ctx_.cartes.praticien.specialiteparcours && ouverture_.parcours) ouverture_.parcours();
  if (ouverture_.recalculer) ouverture_.recalculer();
  if (ouverture_.focaliserEnregistrement) ouverture_.focaliserEnregistrement();
  return true;
}

void ControleurDetailCCAM::Command2Click() {
  recherche_->DemanderArret();
  Annuler();
  if (ouverture_.finAnalyseInhibee) ouverture_.finAnalyseInhibee();
}

void ControleurDetailCCAM::Command3Click() {
  const auto texte = [this](const char* colonne, int i) { return m_.c(Indice(colonne, i)).texte; };
  // Row 0 is the source and is never written. The copy stops at the first row whose "just" box is
  // absent or hidden, so the visible rows must follow each other without a gap.
  for (int i = 1; i <= derniererangeeNGAP_; ++i) {
    const QString just = Indice("just", i);
    if (!m_.existe(just) || !m_.c(just).visible) break;
    const QString j0 = texte("just", 0);
    // "0" counts as not filled in: with "4" in row 0, a row at "0" becomes "4" while a row at "7"
    // stays as it is.
    if ((texte("just", i).isEmpty() || texte("just", i) == QLatin1String("0")) && !j0.isEmpty()) {
      m_.definirTexte(just, j0);
      QCoreApplication::processEvents();
    }
    // The agreement code and its date are copied independently, and only into an empty box, so
    // what the user typed in a row is kept.
    for (const char* c : {"ep", "epdate"}) {
      const QString nom = Indice(c, i);
      if (m_.existe(nom) && texte(c, i).isEmpty() && !texte(c, 0).isEmpty()) {
        m_.definirTexte(nom, texte(c, 0));
        QCoreApplication::processEvents();
      }
    }
  }
}

void ControleurDetailCCAM::Combo1Click() {
  const EtatControle& combo = m_.c(QLatin1String(detailccam::kExecutants));
  if (combo.index < 0) {
    for (int i = 1; i <= 5; ++i) m_.definirTexte(QStringLiteral("Text%1").arg(i), QString());
    return;
  }
  // An index without attached data gives 0, and 0 leaves the boxes as they are.
  const qint32 ident = combo.index < combo.donnees.size() ? NZEntier(combo.donnees.at(combo.index)) : 0;
  if (ident == 0) return;
  QSqlQuery q = ctx_.bases->executer(QStringLiteral("select * from executants where ident = ?"), {ident});
  if (!q.next()) return;
  const QSqlRecord r = q.record();
  const auto v = [&](const char* nom) { return q.value(r.indexOf(QString::fromLatin1(nom))); };
  const auto nombre = [&](const char* nom) { return QString::number(NZEntier(v(nom))); };
  // The key is appended to the number, so "12345678" with key 2 shows "123456782".
  // controlerExecutant takes the last character off again as the key.
  m_.definirTexte(QLatin1String(detailccam::kIdentifiantFacturation), NZChaine(v("identfac")) + QString::number(NZEntier(v("cleidentfac"))));
  m_.definirTexte(QLatin1String(detailccam::kSpecialite), nombre("specialite"));
  m_.definirTexte(QLatin1String(detailccam::kZoneTarifaire), nombre("zonetarif"));
  m_.definirTexte(QLatin1String(detailccam::kConditionExercice), NZChaine(v("modeexercice")));
  m_.definirTexte(QLatin1String(detailccam::kCodeConvention), nombre("codeconvention"));
}

void ControleurDetailCCAM::Command4Click() {
  if (!ouverture_.lireCPSExecutant) return;
  // The card must be read before cps2 is used, since the boxes are filled from what it then holds.
  ouverture_.lireCPSExecutant();
  const DonneesCPS& cps = ctx_.cartes.cps2;
  const auto champ = [](const SSVbloc& g, int i) {
    return i >= 0 && i < g.champ.size() ? DonneesCPS::champ(g, i) : QString();
  };
  // The name is written before the situation is tested: with a situation out of range, this box
  // alone changes.
  m_.definirTexte(QLatin1String(detailccam::kExecutants), champ(cps.bloc1cps, 5));
  if (cps.situec < 1 || cps.situec >= cps.situcps.size()) return;
  const SSVbloc& s = cps.situcps[cps.situec];
  const QString numero = champ(s, 8);
  const QString cle = QString::number(Valeur(champ(s, 9)));
  // A blank number starts as not numeric, so it is not turned into eight zeros.
  bool numerique = !numero.trimmed().isEmpty();
  for (QChar c : numero.trimmed()) numerique = numerique && c.isDigit();
  // A numeric identifier is padded to eight digits before its key: "1234567" with key 5 gives
  // "012345675". One holding other characters is kept as read.
  m_.definirTexte(QLatin1String(detailccam::kIdentifiantFacturation), (numerique ? QStringLiteral("%1").arg(Valeur(numero), 8, 10, QLatin1Char('0'))
                                                      : numero) +
                                               cle);
  m_.definirTexte(QLatin1String(detailccam::kSpecialite), QStringLiteral("%1").arg(Valeur(champ(s, 13)), 2, 10, QLatin1Char('0')));
  m_.definirTexte(QLatin1String(detailccam::kZoneTarifaire), QStringLiteral("%1").arg(Valeur(champ(s, 14)), 2, 10, QLatin1Char('0')));
  m_.definirTexte(QLatin1String(detailccam::kConditionExercice), champ(s, 1));
  m_.definirTexte(QLatin1String(detailccam::kCodeConvention), QString::number(Valeur(champ(s, 12))));
}

void ControleurDetailCCAM::brancherCommandes() {
  // The handlers wired here capture this, so none may fire once the controller is gone.
  m_.brancher(QStringLiteral("epdate"), Evenement::Change, [this](const QString& n) {
    // Runs while the rows are shown too, as the code box does.
    lignedetailNGAP* l = recordNGAP(ModeleFormulaire::Tableau(n).second, true);
    if (!l) return;
    // "ddmmyyyy" and "ddmmyy" become dates; what is not a date, an emptied
    // box too, shows red and the line keeps its date.
    const QString texte = m_.c(n).texte;
    const QString date = FormateDateSaisie(texte);
    // The box is rewritten only when the formatted date differs from what was typed, and a blank
    // result leaves the typed text visible for correction.
    if (date != texte.trimmed() && !date.trimmed().isEmpty()) m_.definirTexte(n, date);
    const bool valide = LireDateSaisie(date).isValid();
    colorer(n, !valide);
    if (valide) l->datep = sheet::Fixe(date, 10);
  });
  brancherNGAP();
  m_.brancher(QLatin1String(detailccam::kExecutants), Evenement::Click, [this] { Combo1Click(); });
  m_.brancher(QLatin1String(detailccam::kCopierEntenteEtJustificatif), Evenement::Click, [this] { Command3Click(); });
  m_.brancher(QLatin1String(detailccam::kLireCPS), Evenement::Click, [this] { Command4Click(); });
}

void ControleurDetailCCAM::CliquerFond() {
  // A list is hidden only if the form has it; the choice list goes last, through its own method.
  for (const char* l : {detailccam::kListeJustificatifs, detailccam::kListeComplements, detailccam::kListeQualificatifs, detailccam::kListeEntentes})
    if (m_.existe(QString::fromLatin1(l))) m_.montrer(QString::fromLatin1(l), false);
  DET_CacherListeChoix();
}

}  // namespace velorand::acts
