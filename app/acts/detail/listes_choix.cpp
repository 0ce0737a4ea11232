// The shared choice list of the coded CCAM fields: its fixed lists, those
// read from the CCAM reference, its size and place above the field, the
// current value ticked and a pick written back.
#include "acts/controles_tables.h"
#include "acts/detail/controleur_detail.h"
#include "acts/detail/geometrie_detail.h"
#include "acts/feries.h"
#include "acts/lookups_srt.h"
#include "acts/question_srt.h"
#include "common/contexte.h"

#include <QHash>

#include <algorithm>

namespace velorand::acts {

namespace {

// Texts are UTF-8 literals, converted when listesFixes adds them; valeur is what a pick writes
// into the field.
struct LigneFixe {
  const char* texte;
  const char* valeur;
};

// Every reference answer is read whole before the next question: each
// check below asks questions of its own.
struct CodeLibelle {
  QString code, libelle;
};
// Takes the first two fields of each group as code and label. A field that is absent gives an
// empty text, so there is one entry per group whatever it holds.
QList<CodeLibelle> CodesLibelles(const ReponseSRT& r) {
  QList<CodeLibelle> codes;
  for (int k = 0; k < r.groupes.size(); ++k)
    codes.append({Texte(r.champ(k, 0).value_or(QByteArray())), Texte(r.champ(k, 1).value_or(QByteArray()))});
  return codes;
}

}  // namespace

// The third text keeps the end of the label: from 100 characters, the last 77 after "...", 80 in
// all. A short label is kept whole but gets the dots too. choixpossible is stored with the line,
// so a refused value can be listed all the same.
void ControleurDetailCCAM::DET_ListeChoixAjouterLigne(const QString& lib, const QString& val, bool choixpossible) {
  liste_.elements.append({lib, val, QStringLiteral("...") + lib.right(77), choixpossible});
}

void ControleurDetailCCAM::DET_CacherListeChoix() {
  // Taken before the fields are cleared. A field name may remain without a visible list, when
  // DET_AfficherListeChoix found nothing to show; that also counts as a change.
  const bool change = liste_.visible || !liste_.champ.isEmpty();
  liste_.champ.clear();
  liste_.visible = false;
  if (change) signalerListe();
}

void ControleurDetailCCAM::listesFixes(const QString& nom, const QString& pActe) {
  auto ajouter = [this](std::initializer_list<LigneFixe> lignes) {
    for (const LigneFixe& l : lignes)
      DET_ListeChoixAjouterLigne(QString::fromUtf8(l.texte), QString::fromUtf8(l.valeur), true);
  };
  if (nom == QLatin1String("RE")) {
    // An act of type 3 must be answered with O or N and cannot take "(Aucun)"; for other types it
    // is the reverse. All three lines are listed either way, only the flag differs.
    const bool type3 = CTRLCCAM_TypeActe(ctx_, dateSoin(), pActe) == 3;
    DET_ListeChoixAjouterLigne(QStringLiteral("(Aucun)"), QStringLiteral(" "), !type3);
    DET_ListeChoixAjouterLigne(QStringLiteral("O - Oui"), QStringLiteral("O"), type3);
    DET_ListeChoixAjouterLigne(QStringLiteral("N - Non"), QStringLiteral("N"), type3);
  } else if (nom == QLatin1String("SC")) {
    ajouter({{"(Aucun)", ""}, {"C - Supplément de charges en cabinet", "C"}});
  } else if (nom == QLatin1String("JUST1")) {
    ajouter({{"0 - Pas d'exonération", "0"},
             {"3 - Soins particuliers exonérés", "3"},
             {"4 - Soins relatifs aux ALD", "4"},
             {"5 - Assuré ou bénéficiaire exonéré", "5"},
             {"6 - Exonération régimes spéciaux", "6"},
             {"7 - Soins exonérés dans le cadre d'un dispositif de prévention", "7"},
             {"8 - Réservé Régime Général", "8"},
             {"9 - FSV", "9"},
             {"C - Soins exonérés du fait de la nature de l'acte ou du dépassement du seuil", "C"}});
  } else if (nom == QLatin1String("QDCCAM")) {
    ajouter({{"(Aucun)", ""},
             {"D - Entente directe", "D"},
             {"E - Exigence particulière", "E"},
             {"F - Déplacement non prescrit", "F"},
             {"G - Acte gratuit", "G"},
             {"N - Acte non remboursable", "N"}});
    // These four are added only for category R, and before "L", because the list shows lines in
    // the order they are added.
    if (ctx_.cartes.praticien.categoriepraticien == QLatin1String("R"))
      ajouter({{"A - Dépassement autorisé", "A"},
               {"M - Dépassement maîtrisé", "M"},
               {"B - Dépassement autorisé et entente directe", "B"},
               {"C - Dépassement maîtrisé et exigence particulière", "C"}});
    ajouter({{"L - Prestation soumise à un accord de prise en charge SMG", "L"}});
  } else if (nom == QLatin1String("EPCCAM")) {
    ajouter({{"(Aucun)", ""},
             {"0 - Délai passé sans réponse", "0"},
             {"4 - Réponse favorable obtenue", "4"},
             {"5 - Soins d 'urgence manifeste", "5"}});
  }
}

// False means that the reference gave no valid answer, and the caller then shows no list.
// Activities refused by CTRLCCAM_ActiviteActe are still added, flagged as not selectable.
bool ControleurDetailCCAM::listeActivites(const QString& code) {
  const QDate date = dateSoin();
  const ReponseSRT r = ConsulterSRT(ctx_, QStringLiteral("CCAM-2"), date, {Groupe(3100, {code})},
                                    TraitementCode::Silencieux);
  if (!r.valable) return false;
  for (const CodeLibelle& a : CodesLibelles(r))
    DET_ListeChoixAjouterLigne(a.libelle, a.code, CTRLCCAM_ActiviteActe(ctx_, date, code, a.code));
  return true;
}

bool ControleurDetailCCAM::listePhases(const QString& code, const QString& activite) {
  const ReponseSRT r = ConsulterSRT(ctx_, QStringLiteral("CCAM-4a"), dateSoin(), {Groupe(3101, {code, activite})},
                                    TraitementCode::Silencieux);
  if (!r.valable) return false;
  // No group means no phase to offer: the list stays empty, and the caller keeps it hidden just as
  // for a failure.
  if (r.groupes.isEmpty()) return true;
  const int n = static_cast<int>(NombreTete(r.champ(0, 0).value_or(QByteArray())));
  // The answer gives a count and phases are numbered from 0: a count of 2 gives "0 - Phase 0" and
  // "1 - Phase 1". The one argument fills both places of the pattern.
  for (int p = 0; p < n; ++p) DET_ListeChoixAjouterLigne(QStringLiteral("%1 - Phase %1").arg(p), QString::number(p), true);
  return true;
}

bool ControleurDetailCCAM::listeModificateurs(const QString& pActe, const QString& pActivite, const QString& champ,
                                              int ind) {
  // Added before the question is asked. If that fails, the line stays in the list, but the false
  // returned keeps it from being shown.
  DET_ListeChoixAjouterLigne(QStringLiteral("(Aucun)"), QString(), true);
  const QDate date = dateSoin();
  const ReponseSRT r = ConsulterSRT(ctx_, QStringLiteral("TB11-3"), date, {}, TraitementCode::Affiche);
  if (!r.valable) return false;
  QList<CodeLibelle> codes = CodesLibelles(r);
  const QString colonne = ModeleFormulaire::Tableau(champ).first.toLower();
  QStringList autres;
  for (const char* m : {"mod1", "mod2", "mod3", "mod4"})
    if (colonne != QLatin1String(m)) autres << m_.c(Indice(m, ind)).texte;
  const QString specialite = ctx_.cartes.cps.champSituation(13);
  FeriesReferenceSRT feries(ctx_);
  // A code must agree with every modifier gathered above, then be accepted for the act and
  // activity. The loop stops at the first conflict.
  auto permis = [&](QString& code) {
    bool ok = true;
    for (int k = 0; ok && k < autres.size(); ++k) {
      QString autre = autres[k];
      ok = CCAM_ModificateursCompatibles(ctx_, code, autre, date);
    }
    if (ok) ok = CTRLCCAM_ModificateursActe(ctx_, date, pActe, pActivite, code);
    // F has one more condition, which depends on the date of care: a public holiday or the end of
    // the week.
    if (code == QLatin1String("F") && !EstFerieOuFinDeSemaine(ctx_, feries, QString(), date, specialite)) ok = false;
    return ok;
  };
  // Two passes put the permitted codes first and the refused ones after, each group in the order
  // of the reference. The price is that every code is checked twice.
  for (CodeLibelle& c : codes)
    if (permis(c.code)) DET_ListeChoixAjouterLigne(c.code + QStringLiteral(" - ") + c.libelle, c.code, true);
  for (CodeLibelle& c : codes)
    if (!permis(c.code)) DET_ListeChoixAjouterLigne(c.code + QStringLiteral(" - ") + c.libelle, c.code, false);
  return true;
}

bool ControleurDetailCCAM::listeRegroupements() {
  const ReponseSRT r = ConsulterSRT(ctx_, QStringLiteral("TB13-1"), dateSoin(), {}, TraitementCode::Affiche);
  if (!r.valable) return false;
  for (int k = 0; k < r.groupes.size(); ++k) {
    // Groups of this type are not offered as choices; the others give their code and label.
    if (r.type(k) == 3130) continue;
    const QString code = Texte(r.champ(k, 0).value_or(QByteArray()));
    DET_ListeChoixAjouterLigne(code + QStringLiteral(" - ") + Texte(r.champ(k, 1).value_or(QByteArray())), code, true);
  }
  return true;
}

bool ControleurDetailCCAM::listeAssociations() {
  // The value is one blank, not an empty text, so this line is ticked only when the field holds
  // exactly that blank.
  DET_ListeChoixAjouterLigne(QStringLiteral("(Aucune)"), QStringLiteral(" "), true);
  const QDate date = dateSoin();
  const ReponseSRT r = ConsulterSRT(ctx_, QStringLiteral("TB02-2"), date, {}, TraitementCode::Affiche);
  if (!r.valable) return false;
  QList<CodeLibelle> codes = CodesLibelles(r);
  if (ctx_.parametres.agrementencours != 0) {
    static const QHash<QString, QString> fixes{{QStringLiteral("1"), QStringLiteral("Mêmes voies d'abord")},
                                               {QStringLiteral("2"), QStringLiteral("Voies d'abord différentes")},
                                               {QStringLiteral("3"), QStringLiteral("Association de plus de 3 actes")},
                                               {QStringLiteral("4"), QStringLiteral("Activité d'anesthésie")}};
    // The labels of the reference are replaced by the fixed ones; a code other than 1 to 4 ends up
    // with an empty label.
    for (CodeLibelle& c : codes) c.libelle = fixes.value(c.code);
  }
  for (const CodeLibelle& c : codes) {
    const ReponseSRT t = ConsulterSRT(ctx_, QStringLiteral("TB02-1"), date, {Groupe(3122, {c.code})},
                                      TraitementCode::Affiche);
    // One failed rate gives up the whole list: lines already added remain in it, but the caller
    // does not show them.
    if (!t.valable) return false;
    QString texte = c.code + QStringLiteral(" - ") + c.libelle;
    // An answer without a group gives no rate rather than a stale one.
    const QString taux = Texte(t.champ(0, 0).value_or(QByteArray())).trimmed();
    if (!taux.isEmpty()) {
      bool ok = false;
      // The last digit is the decimal: "755" reads as 75.5% and "0500" as 50.0%. A single digit
      // leaves nothing before it, the conversion fails and 0 is used, so "5" gives 0.5%.
      const qint64 entier = taux.left(taux.size() - 1).toLongLong(&ok);
      texte += QStringLiteral(" (%1.%2%)").arg(ok ? entier : 0).arg(taux.right(1));
    }
    DET_ListeChoixAjouterLigne(texte, c.code, true);
  }
  return true;
}

// Starts from a hidden, empty list, fills it according to the column of the field, then places and
// shows it. The builders only add lines and report whether the reference answered; visibility and
// place are decided here.
void ControleurDetailCCAM::DET_AfficherListeChoix(const QString& pActe, const QString& pActivite, const QString& champ,
                                                  int ind, bool alignerDroite) {
  // The row kept for adding an act has no choice list; leaving this early also keeps a list
  // already open elsewhere untouched.
  if (ind == rangeeajoutCCAM_) return;
  liste_.visible = false;
  liste_.place.setWidth(3000);
  liste_.champ = champ;
  liste_.elements.clear();
  liste_.coche = -1;
  const QString nom = ModeleFormulaire::Tableau(champ).first.toUpper();
  // Left at 0 for a column without a choice list, which the test after the chain relies on.
  int largeur = 0;
  bool lue = true;
  if (nom == QLatin1String("RE")) largeur = 1500;
  else if (nom == QLatin1String("SC")) largeur = 3500;
  else if (nom == QLatin1String("JUST1")) largeur = 5600;
  else if (nom == QLatin1String("QDCCAM")) largeur = 4500;
  else if (nom == QLatin1String("EPCCAM")) largeur = 3000;
  if (largeur) {
    listesFixes(nom, pActe);
  } else if (nom == QLatin1String("ACT")) {
    largeur = 2500;
    lue = listeActivites(m_.c(Indice("ccam", ind)).texte);
  } else if (nom == QLatin1String("PH")) {
    largeur = 2500;
    lue = listePhases(m_.c(Indice("ccam", ind)).texte, m_.c(Indice("act", ind)).texte);
  } else if (nom.startsWith(QLatin1String("MOD")) && nom.size() == 4 && nom[3] >= u'1' && nom[3] <= u'4') {
    largeur = 6000;
    lue = listeModificateurs(pActe, pActivite, champ, ind);
  } else if (nom == QLatin1String("CRCCAM")) {
    largeur = 3000;
    lue = listeRegroupements();
  } else if (nom == QLatin1String("CACCAM")) {
    largeur = 6000;
    lue = listeAssociations();
  }
  // The window is told even when there is nothing to show, since the previous list was hidden
  // above. The field name stays set until DET_CacherListeChoix clears it.
  if (!largeur || !lue || liste_.elements.isEmpty()) {
    signalerListe();
    return;
  }
  const QRectF cadre = m_.cadres.value(QStringLiteral("FrameCCAM"));
  const QRect r = RectangleChamp(ModeleFormulaire::Tableau(champ).first, ind);
  // The field's rectangle is relative to the frame, hence the frame's left added. Aligned right,
  // both right edges meet: a field at 4000 of width 500 puts a list of width 3000 at 1500, ending
  // at 4500.
  const int gauche = static_cast<int>(cadre.left()) + (alignerDroite ? r.left() + r.width() - largeur : r.left());
  // The height is limited to ten lines; further elements remain in the list.
  const int n = std::min<int>(10, static_cast<int>(liste_.elements.size()));
  const int hauteur = (hauteurElementListe + 20) * n + 100;
  // Subtracting the height from the field's top makes the list end where the field begins, so it
  // opens upwards.
  liste_.place = QRect(gauche, r.top() - hauteur + static_cast<int>(cadre.top()), largeur, hauteur);
  liste_.largeurColonne = largeur - 300;
  // The first element whose value equals the field's text exactly is ticked. Without one, coche
  // stays at -1.
  const QString texte = m_.c(champ).texte;
  for (int k = 0; k < liste_.elements.size(); ++k)
    if (liste_.elements[k].valeur == texte) {
      liste_.coche = k;
      break;
    }
  liste_.visible = true;
  signalerListe();
}

void ControleurDetailCCAM::ChoisirListeChoix(int index) {
  // A copy is needed: writing the text may run handlers that close the list and clear
  // liste_.champ, while the focus still has to go to this field.
  const QString champ = liste_.champ;
  // An index outside the list, or a field that no longer exists, writes nothing; the list is
  // closed all the same.
  if (!champ.isEmpty() && m_.existe(champ) && index >= 0 && index < liste_.elements.size()) {
    m_.definirTexte(champ, liste_.elements[index].valeur);
    m_.donnerFocus(champ);
  }
  DET_CacherListeChoix();
}

}  // namespace velorand::acts
