// The search list's loads: the timed restart, the reference and personal
// loads with their rows, the keyword list and the reference search button.
#include "acts/detail/liste_recherche.h"

#include "acts/actes_locaux.h"
#include "acts/controles_srt.h"
#include "acts/detail/controleur_detail.h"
#include "acts/detail/texte_detail.h"
#include "acts/lookups_srt.h"
#include "acts/personnels/tables_praticien.h"
#include "acts/question_srt.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/journal.h"
#include "common/liaison_orvosv32.h"
#include "data/bases.h"
#include "data/parametres.h"

#include <QCoreApplication>

namespace velorand::acts {

namespace {

// A speciality as "00".
QString Specialite2(const QString& s) {
  // A number is padded to two digits: "7" gives "07" and "12" stays "12". Text that is no number
  // comes back as it came, so two results can still be compared.
  bool ok = false;
  const int v = s.trimmed().toInt(&ok);
  return ok ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : s;
}

// Quotes of a typed criterion stand for blanks.
QString SansQuotes(QString s) {
  // Each quote gives way to one blank, so the length compared later with the minimum number of
  // letters does not change.
  s.replace(u'\'', u' ');
  s.replace(u'"', u' ');
  return s;
}

// The busy pointer while a load runs; every way out puts it back.
class Sablier {
 public:
  explicit Sablier(FenetresDetail& f) : f_(f) { f_.Sablier(true); }
  ~Sablier() { f_.Sablier(false); }
  // A copy would put the pointer back a second time when destroyed.
  Sablier(const Sablier&) = delete;
  Sablier& operator=(const Sablier&) = delete;

 private:
  FenetresDetail& f_;
};

}  // namespace

ListeRechercheCCAM::ListeRechercheCCAM(ContexteApplication& ctx, ControleurDetailCCAM& controleur,
                                       ModeleDetailCCAM& modele)
    : ctx_(ctx), c_(controleur), m_(modele) {
  timer_.setSingleShot(true);
  timer_.setInterval(1000);
  QObject::connect(&timer_, &QTimer::timeout, [this] { TimerRechCCAM_Timer(); });
  // Building the empty list reads the mode buttons through mode(), so the model must already be
  // usable when this object is constructed.
  RECH_InitialiserListeRecherche();
}

void ListeRechercheCCAM::brancher() {
  m_.brancher(QStringLiteral("selCCAM"), Evenement::Change, [this] { Relancer(); });
  m_.brancher(QStringLiteral("Combmc"), Evenement::Change, [this] { Relancer(); });
  m_.brancher(QStringLiteral("Combmc"), Evenement::Click, [this] { Relancer(); });
  m_.brancher(QLatin1String(detailccam::kRechercher), Evenement::Click, [this] { Command5_Click(); });
}

// Modes 1 and 2 load from the reference, 3 and 4 from the practitioner's own acts. The first
// ticked button wins; 0 means that none is ticked, and a load then leaves the rows as they are.
int ListeRechercheCCAM::mode() const {
  for (int i = 1; i <= 4; ++i)
    if (m_.estCoche(Indice("Optionrccam", i))) return i;
  return 0;
}

QDate ListeRechercheCCAM::dateSoin() const { return LireDateSaisie(m_.c(Indice("datprest", 0)).texte); }

void ListeRechercheCCAM::Relancer() {
  if (rognage_) return;
  // Only the timed load sets enCours_. A load started by a command is not flagged here; it gives
  // way when the timer's load raises generation_.
  if (enCours_) {
    interrompre_ = true;
    QCoreApplication::processEvents();
  }
  // Two changes 600 ms apart thus give a single load, 1000 ms after the second one.
  timer_.stop();
  timer_.start();
}

void ListeRechercheCCAM::OptionClick(int i) {
  // The usual caption is put back first, otherwise going from mode 4 to mode 3 would keep the
  // wording of mode 4.
  menu_.legendeModifier = L("Modifier votre montant personnel");
  menu_.modifierMontant = menu_.prixReferentiel = i >= 3;
  if (i == 4) menu_.legendeModifier = L("Modifier le montant de cet acte");
  Relancer();
}

void ListeRechercheCCAM::DemanderArret() {
  // The reference loop tests this flag after each act and keeps the rows already written. Unlike
  // Relancer, no new count is started.
  interrompre_ = true;
  QCoreApplication::processEvents();
}

void ListeRechercheCCAM::TimerRechCCAM_Timer() {
  timer_.stop();
  if (!c_.gestionCCAM()) return;
  enCours_ = true;
  QCoreApplication::processEvents();
  // No act is asked for, so no row gets selected and the list does not take the focus from the
  // criterion being typed.
  RECH_ChargerListeRecherche({}, {}, {}, {});
  enCours_ = false;
  interrompre_ = false;
  QCoreApplication::processEvents();
}

// Row 0 takes the headers and row 1 starts blank. The blank row is not counted in nbLignes_, which
// is why ajouterLigne fills it before it appends anything.
void ListeRechercheCCAM::RECH_InitialiserListeRecherche() {
  static const char* const entetes[] = {"Sp", "Pe", "Fr", "Code", "Act", "Ph", "Libellé", "Ref", "Montant", "",
                                        "NoMoreWar"};
  static const int largeurs[] = {300, 300, 300, 1200, 350, 300, 4930, 350, 900, 2000, 1000};
  QList<CelluleRecherche> tete, vide(GrilleRecherche::Colonnes);
  g_.largeurs.clear();
  for (int c = 0; c < GrilleRecherche::Colonnes; ++c) {
    tete.append({L(entetes[c]), 0, 3});
    g_.largeurs.append(largeurs[c]);
  }
  g_.lignes = {tete, vide};
  g_.ligne = g_.ligneSel = 0;
  g_.colonne = 0;
  g_.colonneSel = 10;
  nbLignes_ = 0;
  const int i = mode();
  // The column legend sits at index 1, for the blank or hint row; garderBulle replaces it as soon
  // as a first act is written there.
  infoBulles_ = {QString(), i == 1 || i == 2 ? L("Autorisé pour votre spécialité / Personnels / Fréquents / Code de "
                                                 "l'acte / Activité / Phase / Libellé acte / Modifié dans le "
                                                 "référentiel CCAM / Montant de l'acte")
                                             : L("Autorisé pour votre spécialité / Personnels / Fréquents / Code de "
                                                 "l'acte CCAM / Activité / Phase / Libellé acte / Modifié par rapport "
                                                 "au référentiel CCAM / Montant de l'acte")};
  dire();
}

// The row must already exist, since cellule() indexes without growing the list. The alignment is
// left alone: callers that want other than centred set it on the cell afterwards.
void ListeRechercheCCAM::marquer(int l, int c, const QString& texte, qint32 fond) {
  CelluleRecherche& x = cellule(l, c);
  x.texte = texte;
  x.fond = fond;
}

// The first act reuses blank row 1, so nbLignes_ is both the count of acts and the index of the
// last one: three acts make four rows with the header.
void ListeRechercheCCAM::ajouterLigne() {
  if (nbLignes_ > 0) g_.lignes.append(QList<CelluleRecherche>(GrilleRecherche::Colonnes));
  ++nbLignes_;
}

// The text goes to the row last added, so this must follow ajouterLigne; the loop pads the list
// until that index exists.
void ListeRechercheCCAM::garderBulle(const QString& texte) {
  while (infoBulles_.size() <= nbLignes_) infoBulles_.append(QString());
  infoBulles_[nbLignes_] = texte;
}

void ListeRechercheCCAM::RECH_ChargerListeRecherche(const QString& pSelectActe, Montant montant, const QString& act,
                                                    const QString& phase) {
  // This load wins over any load it interrupts; it starts with no stop request.
  const int generation = ++generation_;
  Sablier sablier(c_.fenetres());
  {
    // Trimming the criteria is no new criterion: it neither stops this load nor restarts the count.
    rognage_ = true;
    m_.definirTexte(QStringLiteral("selCCAM"), m_.c(QStringLiteral("selCCAM")).texte.trimmed());
    m_.definirTexte(QStringLiteral("Combmc"), m_.c(QStringLiteral("Combmc")).texte.trimmed());
    rognage_ = false;
  }
  interrompre_ = false;
  // The row to select once loaded. 0 can mean "none" because row 0 is the header.
  int m = 0;
  const int i = mode();
  if (i == 1 || i == 2) {
    chargerReference(generation, m, pSelectActe, montant);
    // A newer load has already rebuilt, drawn and selected its own rows; going on would redraw and
    // select on behalf of the older one.
    if (generation != generation_) return;
  } else if (i == 3 || i == 4) {
    chargerPersonnels(m, pSelectActe, montant, act, phase);
  }
  if (m > 0) {
    // The selection runs from column 0 to column 10, the whole row.
    g_.ligne = g_.ligneSel = m;
    g_.colonne = 0;
    g_.colonneSel = 10;
  }
  dire();
  if (m > 0) {
    if (focaliserListe) focaliserListe();
    RECH_MontrerSelection();
  }
}

void ListeRechercheCCAM::chargerReference(int generation, int& m, const QString& pSelectActe, Montant montant) {
  RECH_InitialiserListeRecherche();
  const QString code = SansQuotes(m_.c(QStringLiteral("selCCAM")).texte);
  const QString mot = SansQuotes(m_.c(QStringLiteral("Combmc")).texte);
  const int minimum = c_.nbMinLettres();
  // A keyword lifts the minimum: with a minimum of 3, "AB" alone brings the hint, "AB" with a
  // keyword starts a search. The hint is written in row 1 without raising nbLignes_, so it does
  // not count as an act.
  if (code.size() < minimum && mot.isEmpty()) {
    marquer(1, 6,
            L("(Saisissez le début d'un acte (%1 lettres min.) ou choisissez un mot-clé)").arg(minimum),
            RougeClairListe);
    cellule(1, 6).alignement = 3;
    dire();
    return;
  }
  const int cadre = c_.cadreRecherche();
  // The whole answer is read, however long.
  ReponseSRT r = PoserQuestionSRT(
      ctx_, {},
      [&](BibliothequeSV& sv) {
        // A keyword takes precedence over the typed code in the question asked. The code is not
        // lost: RECH_AjouterActeSiCompatible still uses it as the prefix each act must have.
        return mot.isEmpty() ? sv.ORVOSV_SRT_RechercherParFiltre(code.toUpper())
                             : sv.ORVOSV_SRT_RechercherParMotCle(mot, cadre);
      },
      TraitementCode::Journalise, false);
  // An answer beyond the usual buffers is read again with a buffer to its size.
  for (int taille = 1 << 20; r.valable && r.code == 0 && r.groupes.isEmpty() && taille <= 1 << 26; taille *= 8)
    RecupererStructures(ctx_.orvosv32, taille, r.groupes);
  // The second reading tries three sizes at most, 1 << 20, 1 << 23 and 1 << 26, and ends as soon
  // as groups arrive.
  if (!r.valable || r.type(0) != 3000) return;
  // Field 0 holds the number of acts and fields 1 to n their codes. A count that does not read as
  // a number gives 0 and the loop is skipped.
  const int n = static_cast<qint16>(Texte(r.champ(0, 0).value_or(QByteArray())).trimmed().toInt());
  const QString specialite = c_.specialitePraticien();
  for (int f = 1; f <= n; ++f) {
    const auto champ = r.champ(0, f);
    // A count larger than the fields received ends here.
    if (!champ) break;
    const QString acte = Texte(*champ).trimmed();
    Montant prix;
    // Mode 1 shows the acts of all specialities; otherwise those the practitioner's speciality may
    // not perform are dropped.
    const QString filtre = mode() == 1 ? QString() : specialite;
    // The code and the price must both match the act asked for. The row was just added, so
    // nbLignes_ is its index; if several match, the last one is kept.
    if (RECH_AjouterActeSiCompatible(acte, code, filtre, c_.activiteDefaut(), c_.phaseDefaut(), prix) &&
        !pSelectActe.isEmpty() && prix == montant && acte == pSelectActe)
      m = nbLignes_;
    // The first act shows at once, then the list is redrawn as it reaches 26, 51, 76 rows, rather
    // than at every act.
    if (nbLignes_ % 25 == 1) dire();
    if (apresActe) apresActe();
    QCoreApplication::processEvents();
    // Window events may have started another load, which now owns the rows and nbLignes_, so
    // nothing more may be written. On a plain stop request the caller does go on, and m at 0 keeps
    // it from selecting a row.
    if (generation != generation_ || interrompre_) {
      m = 0;
      return;
    }
  }
}

// Every refusal comes before ajouterLigne, so false means that no row was added and outMontant was
// not touched.
bool ListeRechercheCCAM::RECH_AjouterActeSiCompatible(const QString& act, const QString& racine,
                                                      const QString& speciaSel, const QString& activite,
                                                      const QString& phase, Montant& outMontant) {
  const QDate d = dateSoin();
  // Case does not count: "ab" accepts "ABCD001". An empty prefix accepts every act, as in a search
  // by keyword alone.
  if (act.left(racine.size()).toUpper() != racine.toUpper()) return false;
  const QString specialite = Specialite2(c_.specialitePraticien());
  std::optional<bool> executant;
  if (!speciaSel.isEmpty()) {
    // Both sides are brought to two digits, so "7" and "07" count as the same speciality and the
    // answer is reused for column 0 below.
    executant = CTRLCCAM_Executant(ctx_, d, Specialite2(speciaSel), act, activite);
    if (!*executant) return false;
    // The same question for the practitioner's own speciality is not asked twice.
    if (Specialite2(speciaSel) != specialite) executant.reset();
  }
  ajouterLigne();
  const int l = nbLignes_;
  if (executant ? *executant : CTRLCCAM_Executant(ctx_, d, specialite, act, activite))
    marquer(l, 0, QStringLiteral("+"), VertListe);
  bool modifie = false;
  // The price has to be known before the marks are read, because it is part of the key passed to
  // LireMarquesActePraticien.
  const Montant prix = CCAM_PrixUnitaireSRT(ctx_, act, activite, phase, d, modifie);
  outMontant = prix;
  const MarquesActePraticien marques =
      LireMarquesActePraticien(*ctx_.bases, {ctx_.cartes.praticien.idpscourant, act, prix, activite, phase});
  if (marques.perso) marquer(l, 1, QStringLiteral("+"), VertListe);
  if (marques.frequent) marquer(l, 2, QStringLiteral("+"), VertListe);
  marquer(l, 3, act, 0);
  marquer(l, 4, activite, 0);
  marquer(l, 5, phase, 0);
  marquer(l, 6, CCAM_LibelleSRT(ctx_, false, act), 0);
  cellule(l, 6).alignement = 0;
  if (modifie) marquer(l, 7, QStringLiteral("!"), RougeClairListe);
  marquer(l, 8, FormatMontant(prix), 0);
  cellule(l, 8).alignement = 6;
  garderBulle(CCAM_LibelleSRT(ctx_, true, act));
  return true;
}

void ListeRechercheCCAM::chargerPersonnels(int& m, const QString& pSelectActe, Montant montant, const QString& act,
                                           const QString& phase) {
  const qint32 idps = ctx_.cartes.praticien.idpscourant;
  // The rows are read whole before the loop, which may itself modify records and open a message
  // box.
  QList<ActePraticien> actes =
      ActesListeRecherche(*ctx_.bases, idps, m_.c(QStringLiteral("selCCAM")).texte,
                          m_.c(QStringLiteral("Combmc")).texte, mode() == 4);
  RECH_InitialiserListeRecherche();
  bool sansQuestion = false;
  QString nom = ctx_.cartes.cps.champSituation(8) + QStringLiteral("TARIFSSECU");
  const bool aligner = LireParametre(*ctx_.bases, nom, QStringLiteral("0")).trimmed() == QLatin1String("1");
  // Two dates are in play: an act's existence is checked as of today, its price and the right to
  // perform it as of the date of care.
  const QDate d = dateSoin(), jour = QDate::currentDate();
  const QString specialite = Specialite2(c_.specialitePraticien());
  for (ActePraticien& a : actes) {
    const bool existe = CCAM_ActeExisteSRT(ctx_, jour, a.code);
    bool modifie = false;
    const Montant prix = existe ? CCAM_PrixUnitaireSRT(ctx_, a.code, c_.activiteDefaut(), c_.phaseDefaut(), d, modifie)
                                : Montant();
    // With the parameter at "1", each known act whose stored amount differs from the reference
    // price brings a question. Cancel silences the rest of this load only, as the flag is local.
    if (aligner && !sansQuestion && existe && a.montant != prix) {
      QString ancien = FormatMontant(a.montant);
      // An amount below one unit loses its zero in the message: "0,50" becomes ",50".
      if (ancien.startsWith(QLatin1String("0,"))) ancien.remove(0, 1);
      const auto r = ctx_.dialogues.message(
          QStringLiteral("Velorand"),
          L("Le tarif de l'acte %1 a changé dans la CCAM. (de %2 à %3)\r\nVoulez-vous le modifier maintenant ?")
              .arg(a.code, ancien, CCAM_MontantTexte(prix).replace(u'.', u',')),
          Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNonAnnuler);
      if (r == Dialogues::Oui) {
        // The amount is changed before the row is written, so the row shows the new price and the
        // "=" sign.
        a.montant = prix;
        ctx_.bases->enTransaction([&] { ModifierActePraticien(*ctx_.bases, a); }, {QStringLiteral("ccam")});
      } else if (r == Dialogues::Annuler) {
        sansQuestion = true;
      }
    }
    ajouterLigne();
    const int l = nbLignes_;
    if (CTRLCCAM_Executant(ctx_, d, specialite, a.code, a.activite)) marquer(l, 0, QStringLiteral("+"), VertListe);
    if (a.acteperso) marquer(l, 1, QStringLiteral("+"), VertListe);
    if (a.frequence > 0) marquer(l, 2, QStringLiteral("+"), VertListe);
    marquer(l, 3, a.code, 0);
    // A row with the right code is only a candidate: activity, phase and amount below each put m
    // back to 0 when they differ. If rows 2 and 5 share the code but only row 5 has the phase, m
    // goes 2, 0, 5. The first full match stays.
    if (!pSelectActe.isEmpty() && m == 0 && a.code == pSelectActe) m = l;
    marquer(l, 4, a.activite, 0);
    if (m == l && act != a.activite) m = 0;
    marquer(l, 5, a.phase, 0);
    if (m == l && phase != a.phase) m = 0;
    marquer(l, 6, a.libelle.trimmed().isEmpty() ? CCAM_LibelleActe(ctx_, a.code) : a.libelle, 0);
    cellule(l, 6).alignement = 0;
    if (existe) {
      // The sign tells how the practitioner's amount stands against the reference: 20 against 25
      // gives "-", 30 against 25 gives "+". An act unknown to the reference gets "?" instead, as
      // it has no price to compare.
      const QString signe = a.montant == prix ? QStringLiteral("=") : prix > a.montant ? QStringLiteral("-")
                                                                                        : QStringLiteral("+");
      marquer(l, 7, signe + (modifie ? QStringLiteral("!") : QStringLiteral(" ")),
              a.montant == prix ? VertListe : RougeClairListe);
    } else {
      marquer(l, 7, QStringLiteral("?"), RougeListe);
    }
    marquer(l, 8, FormatMontant(a.montant), 0);
    cellule(l, 8).alignement = 6;
    if (m == l && a.montant != montant) m = 0;
    // The record's id travels with the row; the reference load leaves this column blank.
    marquer(l, 9, QString::number(a.id), 0);
    cellule(l, 9).alignement = 6;
    garderBulle(a.libelleLong);
  }
}

void ListeRechercheCCAM::RECH_MontrerSelection() {
  if (montrerSelection) montrerSelection();
}

void ListeRechercheCCAM::definirMotCle(const QString& texte) { m_.definirTexte(QStringLiteral("Combmc"), texte); }

void ListeRechercheCCAM::Combmc_DropDown() {
  const QString nom = QStringLiteral("Combmc");
  // Read before the list is emptied, since it is both the criterion and the text to put back at
  // the end.
  const QString texte = m_.c(nom).texte;
  m_.viderListe(nom);
  if (texte.isEmpty()) return;
  Sablier sablier(c_.fenetres());
  QStringList mots;
  try {
    mots = CCAM_ChargerMotsCles(ctx_, texte);
  } catch (const std::exception& e) {
    // A failure of the base leaves the list empty, without a box; the event log keeps it.
    mots.clear();
    EcrireJournal(ctx_, L("Liste des mots clés CCAM : %1").arg(QString::fromUtf8(e.what())));
  }
  for (const QString& mot : mots) m_.ajouterElement(nom, mot);
  // Written only if it changed: a needless write could raise Change and start the count for a
  // load.
  if (m_.c(nom).texte != texte) m_.definirTexte(nom, texte);
}

void ListeRechercheCCAM::Command5_Click() {
  RechercheCCAM r;
  r.fichierIni = ctx_.fichierinilocal;
  r.selection = true;
  r.edition = true;
  r.autresDonnees = true;
  r.activite = c_.activiteDefaut();
  r.phase = c_.phaseDefaut();
  r.caisse = QString::number(ctx_.cartes.praticien.caissepraticien).trimmed();
  r.date = dateSoin();
  r.specialite = c_.specialitePraticien();
  r.progression = false;
  r.codeActe = m_.c(QStringLiteral("selCCAM")).texte.trimmed();
  const ActeChoisiCCAM a = c_.fenetres().RechercherActeCCAM(ctx_, r);
  // No act came back from the search window: criteria, records and list stay as they were.
  if (a.acte.isEmpty()) return;
  m_.definirTexte(QStringLiteral("Combmc"), QString());
  m_.definirTexte(QStringLiteral("selCCAM"), QString());
  // Clearing the two criteria may raise Change, and so start the count; the stop must come after
  // them.
  timer_.stop();
  data::BasesDonnees& b = *ctx_.bases;
  const qint32 idps = ctx_.cartes.praticien.idpscourant;
  b.enTransaction(
      [&] {
        // The amount is part of the key. An act already recorded at this amount gets its labels
        // refreshed and becomes personal; otherwise a new record is added.
        if (auto present = TrouverActePraticien(b, {idps, a.acte, a.montant, a.activite, a.phase})) {
          present->libelle = a.libellecourt;
          present->libelleLong = a.libelle;
          present->acteperso = true;
          ModifierActePraticien(b, *present);
        } else {
          AjouterActePraticien(b, {0, idps, a.acte, a.activite, a.phase, a.libellecourt, a.libelle.trimmed(),
                                   a.montant, true, 0});
        }
      },
      {QStringLiteral("ccam")});
  const QString pers = Indice("Optionrccam", 3);
  // The list must be in mode 3 for the new act to be found in it. If the button is already ticked,
  // the controller is called directly instead of setting the value again.
  if (m_.estCoche(pers)) c_.RECH_ActualiserSelection(3);
  else m_.definirValeur(pers, 1);
  // The change of mode may have started the count again. A timed load asks for no act, so it would
  // rebuild the list without the selection made below.
  timer_.stop();
  RECH_ChargerListeRecherche(a.acte, a.montant, a.activite, a.phase);
}

}  // namespace velorand::acts
