// The NGAP rows of the detailed entry: complement, count, reimbursement base,
// prior-agreement code, and the pricing of one act or of every act of the line.
#include "acts/detail/controleur_detail.h"
#include "acts/detail/garde.h"
#include "acts/detail/geometrie_detail.h"
#include "acts/detail_biologie.h"
#include "acts/feries.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "caresheet/references_actes.h"
#include "data/bases.h"
#include "data/codes_praticien.h"
#include "pricing/remboursements_feuille.h"
#include "rules/parcours/depassements.h"

#include <cmath>
#include <optional>

namespace velorand::acts {

namespace {

// The "Détail" column by speciality: its caption, whether it is typed into,
// its maximum length (-1: left as it is).
struct ColonneDetail {
  const char* titre;
  bool saisie;
  int longueur;
};
// The speciality is compared as a number, so surrounding blanks or a leading zero do not matter.
// Text that is not a number gets the locked "Détail" column.
ColonneDetail ColonnePourSpecialite(const QString& specialite) {
  bool nombre = false;
  const int s = specialite.trimmed().toInt(&nombre);
  if (nombre && (s == 19 || s == 36 || s == 18 || s == 1 || s == 45)) return {"Dent", true, 2};
  if (nombre && s == 37) return {"Détail", true, 0};
  if (nombre && s == 27) return {"Code LPP", true, 7};
  return {"Détail", false, -1};
}

// The item of a choice list ("D - Entente directe") whose letter is `lettre`; empty when none.
QString ElementDeLettre(const QStringList& elements, const QString& lettre) {
  // The match is case-sensitive, so callers raise the letter first: "D" finds "D - Entente
  // directe", "d" finds nothing. An empty letter is excluded, otherwise it would match an item
  // beginning with " - ".
  for (const QString& e : elements)
    if (!lettre.isEmpty() && e.startsWith(lettre + QLatin1String(" - "))) return e;
  return {};
}

// The letters of a choice list, as a sentence says them: "N, F ou U".
QString LettresDe(const QStringList& elements) {
  QStringList l;
  for (const QString& e : elements) l << e.left(1);
  // The last letter is taken out before the test, so an empty list here means that there were zero
  // or one letters, and no "ou" is needed.
  const QString dernier = l.isEmpty() ? QString() : l.takeLast();
  return l.isEmpty() ? dernier : l.join(QLatin1String(", ")) + QLatin1String(" ou ") + dernier;
}

// A letter typed in the column where it does not belong: what the column
// takes, and where the letter goes when the other column takes it.
QString LettreHorsColonne(const QString& lettre, const QString& colonne, const QString& genre,
                          const QStringList& elements, const QString& autreColonne, const QString& autreGenre,
                          const QStringList& autres) {
  // The four values are given to a single arg call, which substitutes them in one pass. A "%2"
  // typed by the user is therefore shown as it is and not replaced.
  QString t = QStringLiteral("« %1 » n'est pas un %2 : la colonne %3 prend %4.")
                  .arg(lettre, genre, colonne, LettresDe(elements));
  // The second sentence appears only when the other column's list holds the letter: "D" typed
  // under CP points to QD if the qualifiers contain an item starting with "D - ".
  const QString ailleurs = ElementDeLettre(autres, lettre);
  if (!ailleurs.isEmpty())
    t += QStringLiteral("\r\n« %1 » est un %2 : tapez-le dans la colonne %3.").arg(ailleurs, autreGenre, autreColonne);
  return t;
}

const QString kComplement = QStringLiteral("complément de prestation");
const QString kQualificatif = QStringLiteral("qualificatif de dépense");

// The codes are read from index 1, element 0 being skipped, and the loop stops at both the
// announced count and the real size. A "5" among them turns the row's plus red.
bool ForcageCinq(const sheet::ListeCodes& l) {
  for (int i = 1; i <= l.nb && i < l.elements.size(); ++i)
    if (l.elements.at(i).trimmed() == QLatin1String("5")) return true;
  return false;
}

}  // namespace

// Fills each visible row from the record at decalageNGAP_ + row, counted from 0. The record gives
// the amount, complement and agreement; the billed act in copie_ gives the base, rate, coefficient
// and quantity. Rows past the last record are hidden.
void ControleurDetailCCAM::afficherNGAP(bool defilement) {
  // A full redraw runs no field handler but the prior-agreement boxes'; after
  // a scroll each box whose text changes stores it again into the record its
  // row now shows (and the justification, complement and count price it).
  std::optional<Garde> remplissage;
  // The guard sits in an optional so that it can be left out after a scroll. Once set it holds
  // until the method returns, and recordNGAP then gives no record to the handlers fired by the
  // writes below.
  if (!defilement) remplissage.emplace(remplissageEnCours_);
  const auto& lignes = detail().lignesDetail;
  const ColonneDetail colonne = ColonnePourSpecialite(specialiteSituation());
  if (m_.existe(Indice("Label1", 1))) m_.definirTexte(Indice("Label1", 1), QString::fromUtf8(colonne.titre));
  bool appareil = false;
  for (int i = 0; i < m_.rangeesNGAP(); ++i) {
    const int n = decalageNGAP_ + i;
    const QString r = QString::number(i);
    const auto nom = [&r](const char* c) { return QString::fromLatin1(c) + u'(' + r + u')'; };
    if (n >= lignes.size() || !ouverture_.gestionNGAP) {
      for (const ChampRangee& c : ChampsNGAP()) m_.montrer(c.colonne + u'(' + r + u')', false);
      continue;
    }
    // l refers to the record itself, whereas p below is a copy of the billed act: pricing started
    // by a handler during this fill does not change the values written to the rest of the row.
    const lignedetailNGAP& l = lignes[n];
    // The line's own act slot, whatever CCAM acts come before it.
    const sheet::prestation_facturee p = copie_.emplacements.value(l.numprest);
    const QString a = p.presta.trimmed();
    for (const char* c : {"nomenc", "montant", "baseremb", "tauxremb", "plusngap", "just", "coefficient", "quantite",
                          "ep", "epdate", "presta"})
      m_.montrer(nom(c), true);
    m_.verrouiller(nom("baseremb"), a != QLatin1String("DVO") && a != QLatin1String("PA"));
    m_.definirRouge(nom("plusngap"), ForcageCinq(p.forcageacteNGAP));
    m_.montrer(nom("rmo"), false);
    m_.cadres.insert(nom("rmo"), QRectF(RectangleRmoAffiche(i)));
    // Travel allowances have no complement; a flat or per-kilometre one no count.
    const QString general = ctx_.bases ? caresheet::LireGroupeFonctGeneral(*ctx_.bases, a) : QString();
    // Without a database both groups are empty, and the row then shows its complement and its
    // count like an act that is not a travel allowance.
    const QString groupe = ctx_.bases ? caresheet::LireGroupeFonctDetail(*ctx_.bases, a) : QString();
    const bool deplacement = general == QLatin1String("ID");
    m_.montrer(nom("comp"), !deplacement);
    m_.montrer(nom("qd"), true);
    m_.montrer(nom("denombrement"),
               !deplacement || (groupe != QLatin1String("FORFAIT") && groupe != QLatin1String("KILOM")));
    m_.verrouiller(nom("nomenc"), !colonne.saisie);
    // The length is set only for a column that is typed into, so the -1 of the locked column is
    // not used as a length.
    if (colonne.saisie) {
      m_.definirLongueurMax(nom("nomenc"), colonne.longueur);
      m_.definirTexte(nom("nomenc"), l.detaildent.trimmed());
    }
    m_.definirTexte(nom("montant"), FormatMontant(l.montantpaye));
    m_.definirTexte(nom("baseremb"), FormatMontant(p.baseremb));
    m_.definirTexte(nom("tauxremb"), FormatMontant(Montant::DepuisCentimes(p.tauxremb * 100)));
    const QString coefficient = p.coefficient.reduit().texte();
    // A blank takes the place of the sign when the coefficient is not negative, so "-1" and " 1"
    // have the same width.
    m_.definirTexte(nom("coefficient"), p.coefficient.estNegatif() ? coefficient : u' ' + coefficient);
    m_.definirTexte(nom("quantite"), p.quantite.reduit().texte().replace(u'.', u','));
    m_.definirTexte(nom("presta"), a);
    m_.definirTexte(nom("comp"), l.complementp.trimmed());
    m_.definirTexte(nom("qd"), l.qualifdep.trimmed());
    // The date goes in before the code. epChange runs even during a redraw and fills an empty date
    // box with the prescription date, so writing the code first could replace the stored date.
    m_.definirTexte(nom("epdate"), l.datep.trimmed());
    m_.definirTexte(nom("ep"), l.ep.trimmed());
    m_.definirTexte(nom("denombrement"), QString::number(l.denombrement));
    // 999 is how the letter R is stored, and justChange does the reverse conversion.
    m_.definirTexte(nom("just"), l.codjustif == 999 ? QStringLiteral("R") : QString::number(l.codjustif));
    m_.definirValeur(nom("rmo"), l.rmo.trimmed() == QLatin1String("R") ? 1 : 0);
    // One such act among the rows shown is enough to ask for the device; records scrolled out of
    // view are not looked at.
    appareil = appareil || a == QLatin1String("ZN") || a == QLatin1String("Z") || a == QLatin1String("FTN") ||
               a == QLatin1String("FTR");
  }
  m_.ordreTab = NGAP_OrdreTabAffichage(m_.ordreTab, m_.rangeesNGAP());
  // An imaging act asks for its device: the practice's, the line's selected,
  // the only one selected.
  if (appareil) {
    const QString combo = QStringLiteral("radionbis");
    m_.montrer(QLatin1String(detailccam::kLegendeAppareilRI), true);
    m_.montrer(combo, true);
    // The list is loaded once, while it is still empty. A later redraw finds it filled and leaves
    // the user's choice alone.
    if (m_.c(combo).elements.isEmpty() && ctx_.bases) {
      QString texte;
      const QList<data::ElementListe> liste = RemplitListeAppareils(*ctx_.bases, copie_.ligne.appasaisi, texte);
      for (const data::ElementListe& e : liste) m_.ajouterElement(combo, e.libelle, e.donnee);
      // A single device is chosen outright. Otherwise the first label equal to the text returned
      // with the list is taken, and when none matches the index is left alone.
      int choisi = liste.size() == 1 ? 0 : -1;
      for (int j = 0; choisi < 0 && j < liste.size(); ++j)
        if (!texte.isEmpty() && liste.at(j).libelle == texte) choisi = j;
      if (choisi >= 0) m_.definirIndex(combo, choisi);
    }
  }
}

// The gate through which the field handlers reach their record. It gives null while boxes are
// being filled by the program, unless pendantAffichage is set, and for a row without a record. The
// pointer aims into the list itself, so handlers fetch it again after pricing.
lignedetailNGAP* ControleurDetailCCAM::recordNGAP(int rangee, bool pendantAffichage) {
  const int n = decalageNGAP_ + rangee;
  auto& lignes = detail().lignesDetail;
  return (remplissageEnCours_ && !pendantAffichage) || rangee < 0 || n >= lignes.size() ? nullptr : &lignes[n];
}

// Prices one record, k being counted from 1 over the whole list and not over the visible rows. The
// result lands in copie_, and the supplement found is left in majorationdetail, which
// SupplementNGAP reads straight afterwards.
void ControleurDetailCCAM::TarifierNGAP(int k) {
  SaisieDetaillee& d = detail();
  if (k < 1 || k > d.lignesDetail.size()) return;
  const qint32 slot = d.lignesDetail[k - 1].numprest;
  // The record's own position in the line: CCAM acts before it do not shift it.
  const sheet::lignesaisie& l = ctx_.feuille.saisiefse.at(static_cast<std::size_t>(d.lignesaisiedetail));
  int position = -1;
  for (std::size_t p = 0; p < l.prestfac.size(); ++p)
    if (l.prestfac[p] == slot) {
      position = static_cast<int>(p);
      break;
    }
  // Cleared before the early return, so that an act missing from the line cannot pass on the
  // supplement of the act priced before it.
  d.majorationdetail = Decimal();
  if (position < 0) return;
  pricing::CalculerRemboursementActeFeuille(ctx_, ouverture_.cases, d, k, d.lignesaisiedetail, position);
  // The priced values are kept in the work copy, which OK writes back.
  if (slot >= 0 && static_cast<std::size_t>(slot) < ctx_.feuille.facfse.prest.size()) {
    sheet::prestation_facturee& copie = copie_.emplacements[slot];
    // denombrementChange writes the count to the work copy and not to the sheet's act, so copying
    // the whole act over it would lose the count unless it is set aside.
    const qint16 denombrement = copie.denombrement;
    copie = ctx_.feuille.facfse.prest.at(static_cast<std::size_t>(slot));
    copie.denombrement = denombrement;
  }
}

void ControleurDetailCCAM::afficherMontantsNGAP(int rangee) {
  const lignedetailNGAP* l = recordNGAP(rangee);
  if (!l) return;
  // The record is fetched before this guard, since recordNGAP would return null under it. The
  // guard keeps the writes below from being taken for amounts typed by hand.
  Garde remplissage(remplissageEnCours_);
  const sheet::prestation_facturee p = copie_.emplacements.value(l->numprest);
  m_.definirTexte(Indice("montant", rangee), FormatMontant(l->montantpaye));
  m_.definirTexte(Indice("baseremb", rangee), FormatMontant(p.baseremb));
  // The base's own handler finds no record under the guard and cannot clear an earlier red mark,
  // so it is cleared here.
  colorer(Indice("baseremb", rangee), false);
  m_.definirTexte(Indice("tauxremb", rangee), FormatMontant(Montant::DepuisCentimes(p.tauxremb * 100)));
}

// Gives what a complement letter adds to the amount. For N and F it prices the act as it stands
// and keeps the larger of the supplement found and the sheet's fixed price; SFI acts take their
// own price without pricing. Other letters than N, F and U are worth zero.
Decimal ControleurDetailCCAM::SupplementNGAP(const QString& lettre, int rangee) {
  const sheet::EtatFeuille& f = ctx_.feuille;
  const bool sfi = m_.c(Indice("presta", rangee)).texte.trimmed() == QLatin1String("SFI");
  const int k = decalageNGAP_ + rangee + 1;
  if (lettre == QLatin1String("N")) {
    if (sfi) return f.prixnuitsfi;
    TarifierNGAP(k);
    return std::max(detail().majorationdetail, f.prixnuit);
  }
  if (lettre == QLatin1String("F")) {
    if (sfi) return f.prixferiesfi;
    TarifierNGAP(k);
    // Nurses' holiday supplement before 2009.
    const QDate date = dateSoin();
    // A positive number of days means strictly before the date: 31 December 2008 gives 1 and takes
    // the old price, 1 January 2009 gives 0 and takes the sheet's.
    const bool infirmierAvant2009 = specialiteSituation().trimmed() == QLatin1String("24") && date.isValid() &&
                                    date.daysTo(QDate(2009, 1, 1)) > 0;
    return std::max(detail().majorationdetail, infirmierAvant2009 ? Decimal(780, 2) : f.prixferie);
  }
  if (lettre == QLatin1String("U")) return f.prixurgence;
  return Decimal();
}

// Replaces the complement and moves the amount by the difference, so that an amount typed by hand
// keeps its own part. If the old letter is worth 9 and the new one 8, an amount of 34 goes to 25,
// then to 33. The letter is checked before anything is changed.
void ControleurDetailCCAM::compChange(int rangee) {
  lignedetailNGAP* l = recordNGAP(rangee);
  if (!l) return;
  const QString nom = Indice("comp", rangee);
  const QString t = m_.c(nom).texte.toUpper();
  // Only the letters of its list: any other would price the act without
  // its complement and with no base, in silence.
  const QStringList complements = m_.c(QLatin1String(detailccam::kListeComplements)).elements;
  // A blank text passes the check, which is how a complement is removed.
  if (!t.trimmed().isEmpty() && ElementDeLettre(complements, t).isEmpty()) {
    ctx_.dialogues.message(QStringLiteral("Velorand"),
                           LettreHorsColonne(t, QStringLiteral("CP"), kComplement, complements, QStringLiteral("QD"),
                                             kQualificatif,
                                             rules::parcours::RemplirListeQualificatifs(ctx_.cartes.praticien.categoriepraticien)),
                           Dialogues::Icone::Information);
    // The letter kept before comes back (none when it was no better).
    const QString ancien = l->complementp.trimmed();
    // Writing the old letter runs this handler again. A letter outside the list would bring the
    // same message back, so the box is emptied instead.
    m_.definirTexte(nom, ElementDeLettre(complements, ancien).isEmpty() ? QString() : ancien);
    return;
  }
  if (t == QLatin1String("F")) {
    FeriesReferenceSRT feries(ctx_);
    if (!EstFerieOuFinDeSemaine(ctx_, feries, QString(), dateSoin(), specialiteSituation())) {
      ctx_.dialogues.message(QStringLiteral("Velorand"),
                             QStringLiteral("Le complément F n'est autorisé que pour les jours fériés"),
                             Dialogues::Icone::Information);
      // The old letter comes back; its supplement is removed and added again.
      m_.definirTexte(nom, l->complementp.trimmed());
      return;
    }
  }
  const int k = decalageNGAP_ + rangee + 1;
  const QString ancien = l->complementp.trimmed();
  // Worked out while the record still holds the old letter, because the pricing inside
  // SupplementNGAP reads the record and not the argument.
  const Decimal retire = SupplementNGAP(ancien, rangee);
  l = &detail().lignesDetail[k - 1];
  l->montantpaye = Montant::ArrondiMontant(l->montantpaye.valeur() - retire);
  // The new letter must be in the record before the second call, so that the supplement added is
  // priced with it. The pointer is taken again after each call, since pricing works on the same
  // list.
  l->complementp = t;
  const Decimal ajoute = SupplementNGAP(t, rangee);
  l = &detail().lignesDetail[k - 1];
  l->montantpaye = Montant::ArrondiMontant(l->montantpaye.valeur() + ajoute);
  // The capital is written back under a guard; otherwise the change would run the handler again
  // and redo the exchange of supplements.
  if (m_.c(nom).texte != t) {
    Garde remplissage(remplissageEnCours_);
    m_.definirTexte(nom, t);
  }
  TarifierNGAP(k);
  afficherMontantsNGAP(rangee);
}

void ControleurDetailCCAM::denombrementChange(int rangee) {
  lignedetailNGAP* l = recordNGAP(rangee);
  if (!l) return;
  const QString nom = Indice("denombrement", rangee);
  QString texte = m_.c(nom).texte.trimmed();
  // An emptied box is taken as typing in progress: the stored count and the amount stay as they
  // were.
  if (texte.isEmpty()) return;
  bool nombre = false;
  double valeur = QString(texte).replace(u',', u'.').toDouble(&nombre);
  // Text that is not a number becomes 1, written under a guard so that this run carries on with
  // the value instead of starting a second one.
  if (!nombre) {
    Garde remplissage(remplissageEnCours_);
    m_.definirTexte(nom, QStringLiteral("1"));
    valeur = 1;
  }
  // A count is stored on 16 bits and divides the amount later: 1 to 32767.
  const double arrondi = std::nearbyint(valeur);  // halves to even
  // The rounded value is the one tested, so 0.5 becomes 0 and is refused. The box turns red and
  // the record keeps its former count.
  if (arrondi < 1 || arrondi > 32767) {
    colorer(nom, true);
    return;
  }
  colorer(nom, false);
  const int k = decalageNGAP_ + rangee + 1;
  const sheet::prestation_facturee& s = copie_.emplacements[l->numprest];
  // A stored count below 1 is read as 1, since it divides the amount further down.
  const double ancien = l->denombrement < 1 ? 1 : l->denombrement;
  const double diviseur = s.diviseur.estNul() ? 1 : s.diviseur.versDouble();
  // The amount the act should have at the old count, used to recognise one typed by hand. With a
  // quantity of 1, a price of 20, a coefficient of 1 and a count of 2 it is 40. If the amount is
  // 40, a new count of 3 makes it 3 × 40 / 2 = 60; if it is 45, it stays.
  const Montant theorique = ArrondiMontant(s.quantite.versDouble() * s.prixunitaire.versDouble() *
                                           s.coefficient.versDouble() * ancien / diviseur);
  // An amount typed by hand stays.
  if (theorique == l->montantpaye) l->montantpaye = ArrondiMontant(valeur * l->montantpaye.versDouble() / ancien);
  l->denombrement = static_cast<qint16>(arrondi);
  // The copy gets the count before pricing, because TarifierNGAP saves the copy's count and puts
  // it back.
  copie_.emplacements[l->numprest].denombrement = l->denombrement;
  TarifierNGAP(k);
  afficherMontantsNGAP(rangee);
}

void ControleurDetailCCAM::baserembChange(int rangee) {
  lignedetailNGAP* l = recordNGAP(rangee);
  if (!l) return;
  const QString nom = Indice("baseremb", rangee);
  QString texte = m_.c(nom).texte;
  // Only the last period becomes a comma, and a period still left makes the text unreadable:
  // "12.5" gives 12,5, while "1.234.5" turns into "1.234,5" and is shown red.
  const int point = texte.lastIndexOf(u'.');
  if (point >= 0) texte[point] = u',';
  std::optional<Montant> base;
  if (!texte.contains(u'.')) base = LireMontantChamp(texte);
  colorer(nom, !base);
  if (!base) return;
  copie_.emplacements[l->numprest].baseremb = *base;
  // The base goes into the sheet's act as well, because TarifierNGAP copies that act over the work
  // copy and a base kept in the copy alone would be overwritten. A negative slot becomes a huge
  // unsigned number and fails the bounds test.
  const auto slot = static_cast<std::size_t>(l->numprest);
  if (slot < ctx_.feuille.facfse.prest.size()) ctx_.feuille.facfse.prest.at(slot).baseremb = *base;
}

void ControleurDetailCCAM::epChange(int rangee) {
  // Also while the rows are shown: a stored code without a date takes the
  // prescription date as soon as its row appears.
  lignedetailNGAP* l = recordNGAP(rangee, true);
  if (!l) return;
  const QString nom = Indice("ep", rangee);
  const QString code = m_.c(nom).texte;
  const QString date = Indice("epdate", rangee);
  // The date is filled in only if its box is empty, a code is present, the local option is 1 (it
  // counts as 0 when absent) and the prescription date is valid. A date already typed is kept.
  if (m_.c(date).texte.trimmed().isEmpty() && !code.trimmed().isEmpty() &&
      LireEntier(ctx_.fichierinilocal, "options", "dateepcommeprescription", 0) == 1 &&
      LireDateSaisie(ouverture_.datePrescription).isValid()) {
    m_.definirTexte(date, ouverture_.datePrescription.trimmed());
    // Writing the date may run other handlers on the same records, so the pointer is taken again
    // before the code is stored.
    l = recordNGAP(rangee, true);
  }
  l->ep = sheet::Fixe(code, 1);
}

void ControleurDetailCCAM::justChange(int rangee) {
  lignedetailNGAP* l = recordNGAP(rangee);
  if (!l) return;
  const QString nom = Indice("just", rangee);
  // A number is the code, "R" is 999, anything else is 0 shown as "0".
  const QString t = m_.c(nom).texte.trimmed();
  bool nombre = false;
  const int code = t.toInt(&nombre);
  // 999 typed as a number gives the same code as the letter R and is shown as "R" in the end. 1000
  // or a negative number falls through to 0.
  if (nombre && code >= 0 && code <= 999) {
    l->codjustif = static_cast<qint16>(code);
  } else if (t.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0) {
    l->codjustif = 999;
  } else {
    l->codjustif = 0;
    // This write runs the handler again, this time with a valid number, and that inner run stores
    // and prices.
    if (m_.c(nom).texte != QLatin1String("0")) m_.definirTexte(nom, QStringLiteral("0"));
    return;  // the run with "0" priced the act
  }
  TarifierNGAP(decalageNGAP_ + rangee + 1);
  afficherMontantsNGAP(rangee);
  // Fetched after pricing, which may have touched the record, and before the guard, under which no
  // record would be returned. The text is then rewritten from the stored code, so "007" shows as
  // "7".
  l = recordNGAP(rangee);
  Garde remplissage(remplissageEnCours_);
  m_.definirTexte(nom, l->codjustif == 999 ? QStringLiteral("R") : QString::number(l->codjustif));
}

void ControleurDetailCCAM::qdChange(int rangee) {
  // The save's check warns again about an overrun qualifier once one changed.
  ctx_.feuille.reponsescontrolefacture.depassementincompatibleaccepte = 0;
  if (!recordNGAP(rangee)) return;
  const QString nom = Indice("qd", rangee);
  // A speciality that is not a number reads as 0, which matches none of the cases below.
  const int specialite = specialiteSituation().trimmed().toInt();
  if (m_.c(nom).texte.toUpper() == QLatin1String("D") &&
      (specialite == 24 || (specialite >= 26 && specialite <= 29))) {
    ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Pas d'entente directe pour votre spécialité"),
                           Dialogues::Icone::Information);
    // Emptying the box runs the handler again for the empty text. This run then goes on and reads
    // the box anew, so it too works with no qualifier.
    m_.definirTexte(nom, QString());
  }
  const QString t = m_.c(nom).texte.toUpper();
  // The list depends on the practitioner's category, so a letter accepted for one may be refused
  // for another.
  const QStringList qualificatifs =
      rules::parcours::RemplirListeQualificatifs(ctx_.cartes.praticien.categoriepraticien);
  if (!t.trimmed().isEmpty() && ElementDeLettre(qualificatifs, t).isEmpty()) {
    ctx_.dialogues.message(QStringLiteral("Velorand"),
                           LettreHorsColonne(t, QStringLiteral("QD"), kQualificatif, qualificatifs, QStringLiteral("CP"),
                                             kComplement, m_.c(QLatin1String(detailccam::kListeComplements)).elements),
                           Dialogues::Icone::Information);
    // As for the complement, the former letter returns only if the list holds it; otherwise the
    // box is emptied so that the message does not come straight back.
    const QString ancien = recordNGAP(rangee)->qualifdep.trimmed();
    m_.definirTexte(nom, ElementDeLettre(qualificatifs, ancien).isEmpty() ? QString() : ancien);
    return;
  }
  // No guard here: the capital letter runs the handler a second time, which stores it, and this
  // run then stores the same letter again. The record is therefore fetched after this line.
  if (m_.c(nom).texte != t) m_.definirTexte(nom, t);
  lignedetailNGAP* l = recordNGAP(rangee);
  l->qualifdep = t;
  // G sets the amount to zero before pricing, and the row then shows the result.
  if (t == QLatin1String("G")) {
    l->montantpaye = Montant();
    TarifierNGAP(decalageNGAP_ + rangee + 1);
    afficherMontantsNGAP(rangee);
  }
  // For speciality 21 or category A, F also ticks the travel box, provided the form has one and it
  // is not already ticked.
  if (t == QLatin1String("F") &&
      (specialite == 21 || ctx_.cartes.praticien.categoriepraticien == QLatin1String("A")) &&
      m_.existe(QLatin1String(detailccam::kEnDeplacement)) && m_.c(QLatin1String(detailccam::kEnDeplacement)).valeur != 1)
    m_.definirValeur(QLatin1String(detailccam::kEnDeplacement), 1);
}

// Text that cannot be read, an empty box included, turns red and leaves the stored amount alone.
// An amount typed here usually differs from the theoretical one, which is how denombrementChange
// knows to keep it.
void ControleurDetailCCAM::montantChange(int rangee) {
  lignedetailNGAP* l = recordNGAP(rangee);
  if (!l) return;
  const QString nom = Indice("montant", rangee);
  // A period serves as the decimal separator; the act is not priced again.
  const std::optional<Montant> montant = LireMontantChamp(m_.c(nom).texte);
  colorer(nom, !montant);
  if (montant) l->montantpaye = *montant;
}

void ControleurDetailCCAM::nomencChange(int rangee) {
  lignedetailNGAP* l = recordNGAP(rangee);
  if (!l) return;
  const QString nom = Indice("nomenc", rangee);
  const QString texte = m_.c(nom).texte;
  bool nombre = false;
  const int specialite = specialiteSituation().trimmed().toInt(&nombre);
  // The meaning of the column depends on the speciality, so without a number nothing is stored.
  if (!nombre) return;
  // The row's own act, whatever CCAM acts come before it.
  const QString acte = copie_.emplacements.value(l->numprest).presta.trimmed();
  if (specialite == 19 || specialite == 36 || specialite == 18 || specialite == 45 ||
      (specialite == 1 && acte == QLatin1String("SCM"))) {
    // A tooth number: anything else shows red and the act keeps its tooth.
    bool dent = !texte.trimmed().isEmpty();
    // The flag starts false for an empty text, so clearing the box is refused like "1a": it turns
    // red and the former tooth stays in the record.
    for (QChar c : texte.trimmed()) dent = dent && c.isDigit();
    colorer(nom, !dent);
    if (dent) l->detaildent = texte;
  } else if (specialite == 37) {
    // Biology codes are kept even when refused, shown red.
    l->detaildent = texte;
    colorer(nom, !DET_DecouperListePlus(ctx_, specialite, texte));
  } else if (specialite == 27) {
    l->detaildent = texte;
    colorer(nom, false);
  }
}

// Prices all the records, including those scrolled out of view, then refreshes the justification
// and the rate of the visible rows. The amounts are not rewritten here.
void ControleurDetailCCAM::TarifierToutNGAP() {
  for (int k = 1; k <= detail().lignesDetail.size(); ++k) TarifierNGAP(k);
  // Under this guard the justification boxes can be written without justChange pricing each act a
  // second time.
  Garde remplissage(remplissageEnCours_);
  for (int r = 0; r < m_.rangeesNGAP(); ++r) {
    const int n = decalageNGAP_ + r;
    if (n >= detail().lignesDetail.size()) break;
    const lignedetailNGAP& l = detail().lignesDetail[n];
    m_.definirTexte(Indice("just", r), QString::number(l.codjustif));
    m_.definirTexte(Indice("tauxremb", r),
                    FormatMontant(Montant::DepuisCentimes(copie_.emplacements.value(l.numprest).tauxremb * 100)));
  }
}

// Connects each column's event to its handler by the name without its index; the row is taken from
// the full name when the event fires, so one connection serves all the rows.
void ControleurDetailCCAM::brancherNGAP() {
  const auto rangee = [](const QString& n) { return ModeleFormulaire::Tableau(n).second; };
  m_.brancher(QStringLiteral("comp"), Evenement::Change, [this, rangee](const QString& n) { compChange(rangee(n)); });
  m_.brancher(QStringLiteral("denombrement"), Evenement::Change,
              [this, rangee](const QString& n) { denombrementChange(rangee(n)); });
  m_.brancher(QStringLiteral("baseremb"), Evenement::Change,
              [this, rangee](const QString& n) { baserembChange(rangee(n)); });
  m_.brancher(QStringLiteral("ep"), Evenement::Change, [this, rangee](const QString& n) { epChange(rangee(n)); });
  m_.brancher(QStringLiteral("just"), Evenement::Change, [this, rangee](const QString& n) { justChange(rangee(n)); });
  m_.brancher(QStringLiteral("qd"), Evenement::Change, [this, rangee](const QString& n) { qdChange(rangee(n)); });
  m_.brancher(QStringLiteral("nomenc"), Evenement::Change,
              [this, rangee](const QString& n) { nomencChange(rangee(n)); });
  m_.brancher(QStringLiteral("rmo"), Evenement::Click, [this, rangee](const QString& n) {
    // The box is turned into the stored letter, "R" when ticked and nothing otherwise. A click on
    // a row without a record is ignored.
    if (lignedetailNGAP* l = recordNGAP(rangee(n))) l->rmo = m_.estCoche(n) ? QStringLiteral("R") : QString();
  });
  // The four choice lists share one handler and are told apart by the name each connection
  // captures by value, since the loop variable is gone when a click comes.
  for (const char* l : {detailccam::kListeJustificatifs, detailccam::kListeComplements, detailccam::kListeQualificatifs, detailccam::kListeEntentes})
    m_.brancher(QString::fromLatin1(l), Evenement::Click, [this, l] { CliquerListeNGAP(QString::fromLatin1(l)); });
  m_.brancher(QStringLiteral("montant"), Evenement::Change,
              [this, rangee](const QString& n) { montantChange(rangee(n)); });
  brancherEntetesNGAP();
}

}  // namespace velorand::acts
