// Opening the detailed entry on one entry line: the fixed lists, the
// practitioner's defaults, the work lines, the executant and complementary
// frames and their handlers.
#include "acts/detail/controleur_detail.h"
#include "acts/detail/garde.h"

#include "acts/controles_ccam.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/touches_saisie.h"
#include "acts/detail/geometrie_detail.h"
#include "acts/detail/texte_detail.h"
#include "data/bases.h"

#include <QLocale>
#include <stdexcept>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::acts {

// Takes ownership of the windows object and connects the form. The handlers set by brancher
// capture this, so the model must not raise events once the controller is gone.
ControleurDetailCCAM::ControleurDetailCCAM(ContexteApplication& ctx, ModeleDetailCCAM& modele,
                                           OuvertureDetail ouverture, std::unique_ptr<FenetresDetail> fenetres)
    : ctx_(ctx), m_(modele), ouverture_(std::move(ouverture)), fenetres_(std::move(fenetres)) {
  // Tests the member, because the parameter has already been moved from and is null at this point.
  if (!fenetres_) throw std::logic_error("ControleurDetailCCAM : aucune fenêtre");
  recherche_ = std::make_unique<ListeRechercheCCAM>(ctx_, *this, m_);
  brancher();
}

// The lines being worked on live in the application context, so the controls and pricing functions
// that receive ctx_ see the same data.
SaisieDetaillee& ControleurDetailCCAM::detail() { return ctx_.actes.saisiedetail; }

// Read from the box on every call, so an edited date counts at once. The result can be invalid,
// and callers have to allow for that.
QDate ControleurDetailCCAM::dateSoin() const { return LireDateSaisie(m_.c(Indice("datprest", 0)).texte); }

// w counts from 1 and must not exceed the number of CCAM lines. The reference holds only until
// lines are added or removed.
lignetravailCCAM& ControleurDetailCCAM::ligneW(int w) { return ctx_.actes.saisiedetail.lignesCCAM[w - 1]; }

// Loads the form in a fixed order: lists first, then the practitioner's defaults and the number of
// rows, and last the sheet line that is displayed with them.
void ControleurDetailCCAM::Charger() {
  // Both guards stay in scope until the method returns, so they cover all the filling below.
  Garde remplissage(remplissageEnCours_);
  Garde chargement(ctx_.actes.chargementencours);
  m_.montrer(QLatin1String(detailccam::kReinitialiserSaisieCCAM), ouverture_.gestionCCAM);
  DET_ChargementInitial();
  DET_ValeursParDefautPraticien();
  definirRangeesCCAM(5);
  EnregistrerInfosPraticienCCAM();
  DET_ChargementDetail();
  // The RMO column is not used.
  m_.montrer(Indice("Label1", 9), false);
  m_.montrer(Indice("rmo", 0), false);
}

// Gives the sheet back the values it had at opening. Does nothing when no entry is open, so a call
// after AppliquerChargementALaFeuille leaves the stored result alone.
void ControleurDetailCCAM::Annuler() {
  if (!ouvert_) return;
  sheet::lignesaisie& l = ctx_.feuille.saisiefse.at(static_cast<std::size_t>(detail().lignesaisiedetail));
  // wald and wlieuexec are written on the sheet during the entry, so they need restoring. The
  // typed text was cut only in the copy and is still whole on the sheet.
  l.wald = waldAvant_;
  l.wlieuexec = wlieuexecAvant_;
  // A cancelled entry bills nothing new: the slots the rows based and priced
  // go back to what the sheet held at opening.
  for (auto it = emplacementsAvant_.cbegin(); it != emplacementsAvant_.cend(); ++it)
    ctx_.feuille.facfse.prest.at(static_cast<std::size_t>(it.key())) = *it;
  // The next loading skips a slot that is already in this map, so the old images have to go once
  // they are restored.
  emplacementsAvant_.clear();
  ouvert_ = false;
}

// Carries over from the copy only what loading changed: the shortened typed text and the counts
// raised from 0 to 1. Clearing ouvert_ then makes a later Annuler do nothing.
void ControleurDetailCCAM::AppliquerChargementALaFeuille() {
  if (!ouvert_) return;
  sheet::lignesaisie& l = ctx_.feuille.saisiefse.at(static_cast<std::size_t>(detail().lignesaisiedetail));
  l.prestasaisie = copie_.ligne.prestasaisie;
  for (auto it = copie_.emplacements.cbegin(); it != copie_.emplacements.cend(); ++it)
    ctx_.feuille.facfse.prest.at(static_cast<std::size_t>(it.key())).denombrement = it->denombrement;
  ouvert_ = false;
}

// Fills the lists that do not depend on the entry line. Each list is emptied first, so a second
// loading adds no duplicates.
void ControleurDetailCCAM::DET_ChargementInitial() {
  // identfacExecutants_ is filled in step with the list: position i in one is position i in the
  // other. DET_AffichageExecutant relies on this, so a row must not be skipped in only one of
  // them.
  if (ouverture_.gestionExecutant) {
    m_.viderListe(QLatin1String(detailccam::kExecutants));
    identfacExecutants_.clear();
    QSqlQuery q = ctx_.bases->executer(QStringLiteral("select * from executants order by nomexecutant"));
    const QSqlRecord r = q.record();
    const int nom = r.indexOf(QStringLiteral("nomexecutant")), ident = r.indexOf(QStringLiteral("ident")),
              fac = r.indexOf(QStringLiteral("identfac"));
    while (q.next()) {
      m_.ajouterElement(QLatin1String(detailccam::kExecutants), NZChaine(q.value(nom)), q.value(ident));
      identfacExecutants_ << NZChaine(q.value(fac)).trimmed();
    }
  }
  m_.viderListe(QLatin1String(detailccam::kListeJustificatifs));
  // A pick writes the first character of the label into the row, so each label has to begin with
  // its code: "4 - Soins relatifs aux ALD" gives 4.
  const struct {
    const char* texte;
    int code;
  } justifs[] = {{"0 - Pas d'exonération", 0},
                 {"3 - Soins particuliers exonérés", 3},
                 {"4 - Soins relatifs aux ALD", 4},
                 {"5 - Assuré ou bénéficiaire exonéré", 5},
                 {"6 - Régimes spéciaux", 6},
                 {"7 - Dispositif prévention en maladie", 7},
                 {"9 - FSV", 9}};
  for (const auto& j : justifs) m_.ajouterElement(QLatin1String(detailccam::kListeJustificatifs), L(j.texte), j.code);
  m_.viderListe(QLatin1String(detailccam::kListeComplements));
  for (const char* t : {"N - nuit", "F - Dimanche Jour férié", "U - Urgence"})
    m_.ajouterElement(QLatin1String(detailccam::kListeComplements), L(t), 0);
  // The qualifiers the form holds until the care pathway's list refills it.
  m_.viderListe(QLatin1String(detailccam::kListeQualificatifs));
  for (const char* t : {"D - Entente directe", "E - Exigence particulière", "F - Déplacement non prescrit",
                        "G - Acte gratuit", "N - Non remboursable"})
    m_.ajouterElement(QLatin1String(detailccam::kListeQualificatifs), L(t), 0);
  // Here a pick writes the attached number instead of the first character, so text and number must
  // agree.
  m_.viderListe(QLatin1String(detailccam::kListeEntentes));
  for (const auto& [t, v] : {std::pair{"0 - Délai passé sans réponse", 0}, std::pair{"4 - Réponse favorable obtenue", 4},
                             std::pair{"5 - Soins d'urgence manifeste", 5}})
    m_.ajouterElement(QLatin1String(detailccam::kListeEntentes), L(t), v);
  if (ouverture_.gestionCCAM) recherche_->RECH_InitialiserListeRecherche();
}

// Reads the practitioner's search options and default codes. With no row for the practitioner the
// defaults are button 3, frame 2, two letters, activity 1 and phase 0.
void ControleurDetailCCAM::DET_ValeursParDefautPraticien() {
  QSqlQuery q = ctx_.bases->executer(QStringLiteral("select * from praticien where idps = ?"),
                                     {ctx_.cartes.praticien.idpscourant});
  const bool ligne = q.next();
  // Gives a null value both for a missing row and for a missing column, so the callers have a
  // single case to handle.
  auto champ = [&](const char* nom) -> QVariant {
    if (!ligne) return {};
    const int i = q.record().indexOf(QString::fromLatin1(nom));
    return i < 0 ? QVariant() : q.value(i);
  };
  const QVariant option = champ("detailOptionRechCCAM");
  // A stored value outside the four buttons gives the default button too.
  int bouton = option.isNull() ? 3 : NZEntier(option);
  // A stored 0 or 7 gives button 3, while 1 to 4 are kept.
  if (bouton < 1 || bouton > 4) bouton = 3;
  const QVariant cadre = champ("detailCadreRechCCAM");
  cadreRecherche_ = cadre.isNull() ? 2 : NZEntier(cadre);
  const QVariant lettres = champ("detailMinLettresRechCCAM");
  // A stored 0 is kept as zero letters; only a null or negative value gives 2.
  nbMinLettres_ = lettres.isNull() || NZEntier(lettres) < 0 ? 2 : NZEntier(lettres);
  const QString activite = NZChaine(champ("defautCodeActivite")).trimmed();
  activiteDefaut_ = activite.isEmpty() ? QStringLiteral("1") : activite;
  const QString phase = NZChaine(champ("defautCodePhase")).trimmed();
  phaseDefaut_ = phase.isEmpty() ? QStringLiteral("0") : phase;
  m_.definirValeur(Indice("Optionrccam", bouton), 1);
}

// Shows the line chosen at opening. Its number goes into the detail before DET_ChargementTravail
// runs, because that method finds the sheet line through it, and the displays come after since
// they need the work lines.
void ControleurDetailCCAM::DET_ChargementDetail() {
  decalageNGAP_ = 0;
  derniererangeeNGAP_ = 10;
  SaisieDetaillee& d = detail();
  d.lignesaisiedetail = ouverture_.ligne;
  const sheet::lignesaisie& l = ctx_.feuille.saisiefse.at(static_cast<std::size_t>(ouverture_.ligne));
  m_.definirTexte(Indice("datprest", 0), l.datesaisie);
  // The date goes both into the box, which dateSoin reads, and into the detail, which the rate
  // calculation uses.
  d.datprest = l.datesaisie;
  // The box shows the full typed text, taken from the sheet before the work copy is shortened.
  m_.definirTexte(Indice("saisie", 0), l.prestasaisie);
  m_.definirBulle(Indice("saisie", 0), l.prestasaisie);
  const QDate date = LireDateSaisie(l.datesaisie);
  // An unreadable date leaves the title without its date part.
  m_.titre = L("Détail de la saisie des prestations du ") +
             (date.isValid() ? QLocale(QLocale::French).toString(date, QStringLiteral("dd MMMM yyyy")) : QString());
  DET_ChargementTravail();
  afficherNGAP();
  DETCCAM_AfficherScrollbar();
  // The copy button is useful only with NGAP lines, so it depends on the lists just built.
  m_.montrer(QLatin1String(detailccam::kCopierEntenteEtJustificatif), !d.lignesDetail.isEmpty());
}

// Turns the slots of the sheet line into work lines, CCAM on one side and NGAP on the other. It
// also prepares the two sets of images: copie_ for storing the entry, emplacementsAvant_ for
// cancelling it.
void ControleurDetailCCAM::DET_ChargementTravail() {
  SaisieDetaillee& d = detail();
  d.lignesDetail.clear();
  d.lignesCCAM.clear();
  sheet::lignesaisie& feuille = ctx_.feuille.saisiefse.at(static_cast<std::size_t>(d.lignesaisiedetail));
  // The sheet's line stays as it is until the entry is stored: the typed text
  // is cut and the counts set in the copy, so that Cancel loses no typed
  // code; wald, which the pricing reads on the sheet, is given back by Cancel.
  copie_ = {};
  copie_.ligne = feuille;
  sheet::lignesaisie& l = copie_.ligne;
  // Saved before wald is overwritten below; later, the value from before the opening would be
  // lost.
  waldAvant_ = feuille.wald;
  wlieuexecAvant_ = feuille.wlieuexec;
  ouvert_ = true;
  // The errors of an earlier entry or of another check are not this entry's.
  ctx_.actes.erreursCCAM.clear();

  // Only the first entry error is used. Its text moves to the search box, and the copy keeps what
  // stands before it.
  const QList<sheet::ErreurSaisie>& erreurs = ctx_.feuille.saisieactes.ErreursSaisie;
  if (!erreurs.isEmpty()) {
    const sheet::ErreurSaisie& e = erreurs.first();
    const int debut = e.debut;
    // debut counts from 1 and fin is used as a length. For "C+ABCD" with debut 3 and fin 4, the
    // search box gets ABCD and the copy keeps "C+", then "C" once the trailing plus is removed. A
    // debut of 0 moves nothing.
    if (debut >= 1) m_.definirTexte(QStringLiteral("selCCAM"), l.prestasaisie.mid(debut - 1, e.fin));
    if (debut > 0) l.prestasaisie = l.prestasaisie.left(debut - 1);
    while (l.prestasaisie.endsWith(u'+')) l.prestasaisie.chop(1);
  }
  // wald restarts from ald on the sheet as well as in the copy, so both agree when the entry
  // opens.
  feuille.wald = feuille.ald;
  l.wald = l.ald;

  for (qint16 slot : l.prestfac) {
    // Slot 0 marks the end of the list; entries after it are not read.
    if (slot == 0) break;
    // A copy of the slot, so the correction of the count below does not reach the sheet yet.
    sheet::prestation_facturee p = ctx_.feuille.facfse.prest.at(static_cast<std::size_t>(slot));
    if (p.prestaCCAM) {
      lignetravailCCAM w;
      w.presta = p.presta;
      // Ties the work line to its slot on the sheet. Lines added by hand carry 0 here instead.
      w.numprest = slot;
      w.complementp = p.complementp;
      w.qualifdep = p.qualifdep;
      w.montantpaye = p.montantpaye;
      w.codjustifCCAM = p.codjustifCCAM;
      w.rmo = p.rmo;
      w.ep = p.ep;
      w.datep = p.datep;
      w.detaildent = p.detaildent;
      w.modCCAM = p.modCCAM;
      w.extensionCCAM = p.extensionCCAM;
      w.activiteCCAM = p.activiteCCAM;
      w.phasetraitementCCAM = p.phasetraitementCCAM;
      w.associationCCAM = p.associationCCAM;
      w.remboursementexceptionnelCCAM = p.remboursementexceptionnelCCAM;
      w.supplementchargeCCAM = p.supplementchargeCCAM;
      w.DonneesCCAM = p.DonneesCCAM;
      w.regroupementCCAM = p.regroupementCCAM;
      // The unit price is rounded on loading; the other amounts are taken as they stand.
      w.prixunitaire = Montant::ArrondiMontant(p.prixunitaire);
      w.montantpersonnelpresta = p.montantpersonnelpresta;
      w.donneeforcee = p.donneeforcee;
      w.baseremb = p.baseremb;
      w.baserembthAMO = p.baserembthAMO;
      w.baserembhorsforfait = p.baserembhorsforfait;
      w.tauxremb = p.tauxremb;
      w.rembamo = p.rembamo;
      // Appended before the control table is built, because that call finds the line by its
      // number, which is the new size of the list.
      d.lignesCCAM.append(w);
      CTRLCCAM_InitTableControles(ctx_, static_cast<qint32>(d.lignesCCAM.size()), false);
      lignetravailCCAM& n = d.lignesCCAM.last();
      // Puts back the controls already forced on the slot, matched by code, so it needs the table
      // built just above. The codes start at index 1: with nb = 2, elements 1 and 2 are read. The
      // second test stops the loop if nb exceeds the array.
      for (int j = 1; j <= p.forcageCCAM.nb && j < p.forcageCCAM.elements.size(); ++j)
        for (int k = 0; k < DernierControleCCAM; ++k)
          if (n.controles[static_cast<std::size_t>(k)].code == p.forcageCCAM.elements.at(j))
            n.controles[static_cast<std::size_t>(k)].force = true;
    } else {
      // A count of 0 is worked on as 1. p is changed before it is copied, so the work line and the
      // image in copie_ get the same count.
      if (p.denombrement == 0) p.denombrement = 1;
      lignedetailNGAP n;
      n.numprest = slot;
      n.complementp = p.complementp;
      n.qualifdep = p.qualifdep;
      n.montantpaye = p.montantpaye;
      n.codjustif = p.codjustif;
      n.rmo = p.rmo;
      n.ep = p.ep;
      n.datep = p.datep;
      n.detaildent = p.detaildent;
      n.denombrement = p.denombrement;
      d.lignesDetail.append(n);
    }
    copie_.emplacements.insert(slot, p);
    // Taken from the sheet, not from p, whose count may have been changed. The first image of a
    // slot is kept, so a repeated slot cannot replace it.
    if (!emplacementsAvant_.contains(slot))
      emplacementsAvant_.insert(slot, ctx_.feuille.facfse.prest.at(static_cast<std::size_t>(slot)));
  }
  // The number of CCAM lines at opening, before anything is added or removed.
  d.nblignesCCAMinitial = static_cast<qint32>(d.lignesCCAM.size());
}

// Fills the executant frame from the copy, then looks for the matching name in the list. A blank
// identifier leaves the frame as it is, and without a match only the list's text stays unset.
void ControleurDetailCCAM::DET_AffichageExecutant() {
  const sheet::executant& e = copie_.ligne.executantligne;
  if (e.numident.trimmed().isEmpty()) return;
  m_.definirTexte(QLatin1String(detailccam::kIdentifiantFacturation), e.numident + e.cleident);
  m_.definirTexte(QLatin1String(detailccam::kSpecialite), e.specia);
  m_.definirTexte(QLatin1String(detailccam::kZoneTarifaire), e.zonetarif);
  m_.definirTexte(QLatin1String(detailccam::kConditionExercice), e.condexer);
  m_.definirTexte(QLatin1String(detailccam::kCodeConvention), e.codeconv);
  // Matched on the row's identfac, where the executants table keeps the
  // billing number: its ident is a row counter, and matched on it the list
  // would show another executant.
  const QString numident = e.numident.trimmed();
  for (int i = 0; i < identfacExecutants_.size(); ++i) {
    bool ok = false;
    // A numeric billing number is padded to 8 digits before comparing: 123456 becomes 00123456.
    // One that is not a number is compared as it is.
    const qint64 n = identfacExecutants_.at(i).toLongLong(&ok);
    const QString cle = ok ? QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')) : identfacExecutants_.at(i);
    if (cle == numident) {
      // Uses the shared position of identfacExecutants_ and the list; the first match wins.
      m_.definirTexte(QLatin1String(detailccam::kExecutants), m_.c(QLatin1String(detailccam::kExecutants)).elements.at(i));
      break;
    }
  }
}

// Fills the complementary frame: ald, place of care, common prevention and the two identifiers.
// Most values come from the copy, but ald is read from wald on the sheet.
void ControleurDetailCCAM::DET_Affichagecomplementaire() {
  const sheet::lignesaisie& l = copie_.ligne;
  const sheet::lignesaisie& feuille =
      ctx_.feuille.saisiefse.at(static_cast<std::size_t>(detail().lignesaisiedetail));
  QString code;
  // Without a beneficiary, or without a codeALD function, the code stays empty and the ald box is
  // hidden.
  if (ctx_.cartes.benec != 0 && ouverture_.codeALD) code = ouverture_.codeALD(LireDateSaisie(l.datesaisie));
  const bool ald = code == QLatin1String("1") || code == QLatin1String("2") || code == QLatin1String("3");
  // The box is set only when it will be shown; otherwise its value is left alone.
  if (ald) m_.definirValeur(QStringLiteral("ald"), feuille.wald == QLatin1String("O") ? 1 : 0);
  m_.montrer(QStringLiteral("ald"), ald);
  m_.montrer(Indice("Label1", 15), ald);

  m_.montrer(QLatin1String(detailccam::kEnDeplacement), true);
  m_.montrer(QLatin1String(detailccam::kAuCabinet), true);
  m_.definirValeur(l.lieuexec != 0 ? QLatin1String(detailccam::kEnDeplacement) : QLatin1String(detailccam::kAuCabinet), 1);
  // Selecting runs the Click only on a change: the work copy follows what is shown.
  ctx_.feuille.saisiefse.at(static_cast<std::size_t>(detail().lignesaisiedetail)).wlieuexec = l.lieuexec != 0 ? 1 : 0;

  m_.montrer(QStringLiteral("preventioncommune"), true);
  m_.definirValeur(QStringLiteral("preventioncommune"), l.preventioncommune ? 1 : 0);
  // The prevention code is shown only with its box ticked. When it is not, the text is emptied so
  // that no old code stays in the hidden field.
  m_.definirTexte(QStringLiteral("cprevc"), l.preventioncommune ? l.cpreventionc : QString());
  m_.montrer(QStringLiteral("cprevc"), l.preventioncommune);

  for (const char* n : {"labelNoFINESS", "NoFINESS", "LabelIdFiliere", "IdFiliere"})
    m_.montrer(QString::fromLatin1(n), true);
  m_.definirTexte(QStringLiteral("NoFINESS"), l.executantligne.lieuexercice);
  m_.definirTexte(QStringLiteral("IdFiliere"), l.executantligne.identreseau);
}

// Connects the form's events to this controller, once, from the constructor. The smaller groups
// have their own methods.
void ControleurDetailCCAM::brancher() {
  // The sheet line is looked up at each click, so the handler follows the line open at that moment
  // and not the one known when it was connected.
  auto lieu = [this](int v) {
    ctx_.feuille.saisiefse.at(static_cast<std::size_t>(detail().lignesaisiedetail)).wlieuexec = static_cast<qint16>(v);
  };
  m_.brancher(QLatin1String(detailccam::kEnDeplacement), Evenement::Click, [lieu] { lieu(1); });
  m_.brancher(QLatin1String(detailccam::kAuCabinet), Evenement::Click, [lieu] { lieu(0); });
  // A click only shows or hides the code box; its text is kept.
  m_.brancher(QStringLiteral("preventioncommune"), Evenement::Click, [this] {
    m_.montrer(QStringLiteral("cprevc"), m_.estCoche(QStringLiteral("preventioncommune")));
  });
  m_.brancher(QStringLiteral("ald"), Evenement::Click, [this] { aldClick(); });
  m_.brancher(QLatin1String(detailccam::kReinitialiserSaisieCCAM), Evenement::Click, [this] { DETCCAM_ReinitialiserSaisie(); });
  m_.brancher(QStringLiteral("btnRecopAssoc"), Evenement::Click, [this] { btnRecopAssoc(); });
  brancherGrille();
  brancherTouches();
  brancherRecherche();
  brancherCommandes();
}

// Sets three layers of key handling: the characters a box accepts, the keys typed in coded and
// amount boxes, and the key-down moves of the CCAM rows.
void ControleurDetailCCAM::brancherTouches() {
  // The digit row, capitals and date stepping of the boxes that have no
  // other key handling; the keypad minus is recorded by the date boxes.
  m_.definirSaisie(QStringLiteral("ccam"), saisie::Chiffres | saisie::Majuscules);
  m_.definirSaisie(QStringLiteral("dentccam"), saisie::Majuscules);
  m_.definirSaisie(QStringLiteral("epdateccam"), saisie::Date);
  m_.definirSaisie(QStringLiteral("epdate"), saisie::Date);
  m_.definirSaisie(QStringLiteral("montant"), saisie::Chiffres);
  m_.definirSaisie(QStringLiteral("NoFINESS"), saisie::Chiffres);
  m_.definirSaisie(QStringLiteral("selCCAM"), saisie::Majuscules);
  // KeyPress of the boxes whose "+" opens a list, and of the amounts typed by hand.
  for (const char* c : {"RE", "SC", "act", "ph", "mod1", "mod2", "mod3", "mod4", "just1", "qdccam", "epccam", "caccam",
                        "crccam", "comp", "ep", "qd", "just"})
    m_.brancherTouche(QString::fromLatin1(c), [this](const QString& n, int& touche) {
      // One handler serves every row of a column, so column and row are taken back out of the
      // box's name. The key is then replaced by the value returned.
      const auto [colonne, rangee] = ModeleFormulaire::Tableau(n);
      touche = ToucheCodee(colonne, rangee, touche);
    });
  for (const char* c : {"puccam", "mtccam", "brccam"})
    m_.brancherTouche(QString::fromLatin1(c), [this](const QString& n, int& touche) {
      const auto [colonne, rangee] = ModeleFormulaire::Tableau(n);
      touche = ToucheSaisie(colonne, rangee, touche);
    });
  // KeyDown of every CCAM row box: Delete and the grid's moves.
  for (const QString& c : ColonnesCCAM())
    m_.brancherToucheBas(c, [this](const QString& n, int& touche) {
      const auto [colonne, rangee] = ModeleFormulaire::Tableau(n);
      ToucheBas(colonne, rangee, touche);
    });
}

// Returns the key to put in the box, converted or in capitals, or 0 when it opened a list instead.
// Columns with their own rules return early, and the last part is shared by the remaining CCAM
// columns.
int ControleurDetailCCAM::ToucheCodee(const QString& colonne, int rangee, int touche) {
  if (colonne == QLatin1String("NoFINESS")) return ConvertirToucheChiffre(touche, false);
  if (colonne == QLatin1String("epdateccam")) {
    // The date boxes pass on whether the minus came from the keypad; the other columns pass false.
    touche = ConvertirToucheChiffre(touche, moinsPave_);
    const QString nom = Indice("epdateccam", rangee);
    const QString texte = ModifierDateTouche(m_.c(nom).texte, touche);
    m_.definirTexte(nom, texte);
    return touche;
  }
  // The NGAP rows: "+" opens the complement's, qualifier's, agreement code's
  // or exoneration's list.
  if (colonne == QLatin1String("comp") || colonne == QLatin1String("ep") || colonne == QLatin1String("qd") ||
      colonne == QLatin1String("just")) {
    // Converted before the test for "+", so the test sees the converted key.
    if (colonne == QLatin1String("ep")) touche = ConvertirToucheChiffre(touche, false);
    if (touche != '+') return touche;
    ouvrirListeNGAP(colonne == QLatin1String("comp") ? QLatin1String(detailccam::kListeComplements)
                    : colonne == QLatin1String("ep") ? QLatin1String(detailccam::kListeEntentes)
                    : colonne == QLatin1String("qd") ? QLatin1String(detailccam::kListeQualificatifs)
                                                     : QLatin1String(detailccam::kListeJustificatifs),
                    rangee);
    // The "+" has opened the list and must not also be typed in the box.
    return 0;
  }
  if (colonne == QLatin1String("epdate")) {
    touche = ConvertirToucheChiffre(touche, moinsPave_);
    const QString nom = Indice("epdate", rangee);
    const QString texte = ModifierDateTouche(m_.c(nom).texte, touche);
    // Written back only if the key changed the text.
    if (texte != m_.c(nom).texte) m_.definirTexte(nom, texte);
    return touche;
  }
  if (colonne == QLatin1String("dentccam")) return QChar(touche).toUpper().unicode();
  if (colonne == QLatin1String("ccam")) return QChar(ConvertirToucheChiffre(touche, false)).toUpper().unicode();
  // Only these four columns convert the digit row. Capitals apply to all the columns that get this
  // far.
  const bool chiffres = colonne == QLatin1String("act") || colonne == QLatin1String("epccam") ||
                        colonne == QLatin1String("ph") || colonne == QLatin1String("mod1");
  if (chiffres) touche = ConvertirToucheChiffre(touche, false);
  touche = QChar(touche).toUpper().unicode();
  if (touche == '+') {
    // The list depends on the act and activity typed on the same row. The box's name goes along
    // with them to say where the request came from.
    const QString ccam = m_.c(N("ccam", rangee)).texte, act = m_.c(N("act", rangee)).texte;
    DET_AfficherListeChoix(ccam, act, Indice(colonne.toLatin1().constData(), rangee), rangee, false);
    return 0;
  }
  return touche;
}

// Shows one of the four lists under the box of the given row. All four are hidden first, so two
// are not open together.
void ControleurDetailCCAM::ouvrirListeNGAP(const QString& liste, int rangee) {
  for (const char* l : {detailccam::kListeJustificatifs, detailccam::kListeComplements, detailccam::kListeQualificatifs, detailccam::kListeEntentes}) m_.montrer(QString::fromLatin1(l), false);
  // Under the box: the frame's place plus the box's.
  const QString colonne = liste == QLatin1String(detailccam::kListeComplements)   ? QStringLiteral("comp")
                          : liste == QLatin1String(detailccam::kListeEntentes) ? QStringLiteral("ep")
                          : liste == QLatin1String(detailccam::kListeQualificatifs) ? QStringLiteral("qd")
                                                            : QStringLiteral("just");
  // The box's place is relative to its frame, so both are added. With a frame at left 100, top 200
  // and a box at left 30, top 40, height 20, the list opens at left 130, top 260 and keeps its
  // size.
  const QRect boite = RectangleChamp(colonne, rangee);
  const QRectF cadre = m_.cadres.value(QStringLiteral("FrameNGAP"));
  const QRectF avant = m_.cadres.value(liste);
  m_.cadres.insert(liste, QRectF(cadre.left() + boite.left(), boite.top() + boite.height() + cadre.top(),
                                 avant.width(), avant.height()));
  // No item chosen yet: a pick of the item chosen last time counts again.
  if (m_.c(liste).index >= 0) m_.definirIndex(liste, -1);
  m_.montrer(liste, true);
  // Remembered for CliquerListeNGAP, which receives only the name of the list.
  rangeeListeNGAP_ = rangee;
}

// Opens the list of a coded box with any mouse button. The tooth chart and the calendar need
// button 2.
void ControleurDetailCCAM::SourisNGAP(const QString& colonne, int rangee, int bouton) {
  if (colonne == QLatin1String("comp")) ouvrirListeNGAP(QLatin1String(detailccam::kListeComplements), rangee);
  else if (colonne == QLatin1String("ep")) ouvrirListeNGAP(QLatin1String(detailccam::kListeEntentes), rangee);
  else if (colonne == QLatin1String("just")) ouvrirListeNGAP(QLatin1String(detailccam::kListeJustificatifs), rangee);
  else if (colonne == QLatin1String("qd")) {
    // Refilled before opening, since opening clears the chosen item of the list as it then stands.
    RemplirListeQualificatifs();
    ouvrirListeNGAP(QLatin1String(detailccam::kListeQualificatifs), rangee);
  } else if (colonne == QLatin1String("nomenc") && bouton == 2) SchemaDentsNGAP(rangee);
  else if (colonne == QLatin1String("epdate") && bouton == 2) CalendrierDateEP(rangee, QStringLiteral("epdate"));
}

// Writes the chosen item into the row that opened the list, and closes the list whether or not
// something was chosen.
void ControleurDetailCCAM::CliquerListeNGAP(const QString& liste) {
  const EtatControle& l = m_.c(liste);
  const int rangee = rangeeListeNGAP_;
  const int index = l.index;
  // Text and value are read before the list is hidden. An index of -1 gives an empty text, and the
  // method then stops without writing.
  const QString texte = index >= 0 && index < l.elements.size() ? l.elements.at(index) : QString();
  const QVariant valeur = l.donnees.value(index);
  m_.montrer(liste, false);
  if (texte.isEmpty() || rangee < 0) return;
  if (liste == QLatin1String(detailccam::kListeEntentes)) {
    // "5 - Soins d'urgence manifeste" writes 5, from the number attached to the item.
    m_.definirTexte(Indice("ep", rangee), QString::number(valeur.toInt()));
    return;
  }
  const char* colonne = liste == QLatin1String(detailccam::kListeJustificatifs) ? "just" : liste == QLatin1String(detailccam::kListeComplements) ? "comp" : "qd";
  // The first character is the code: "U - Urgence" writes U.
  m_.definirTexte(Indice(colonne, rangee), texte.left(1));
}

// Opens the calendar on the date in the box, or on today if that text is not a date. Closing it
// without a choice leaves the box unchanged.
void ControleurDetailCCAM::CalendrierDateEP(int rangee, const QString& colonne) {
  const QString nom = Indice(colonne.toLatin1().constData(), rangee);
  const QDate depart = LireDateSaisie(m_.c(nom).texte);
  if (const std::optional<QDate> d = fenetres_->AfficheCalendrier(depart.isValid() ? depart : QDate::currentDate()))
    m_.definirTexte(nom, d->toString(QStringLiteral("dd/MM/yyyy")));
}

}  // namespace velorand::acts
