/*
 * Lets the user list, add, edit and delete the devices stored in the table appareils.
 * ControleurFapprad ties the window's events to its methods; a save goes from saisie through
 * ControlerAppareil to EnregistrerAppareil, and the list is then read again. The flag nouvel_
 * decides between insert and update: nouveau sets it, while choisir, Load and a successful save by
 * the Enregistrer button clear it. Control names double as column names, so renaming one means
 * changing the model, the reads and the SQL together.
 */
#include "records/fapprad.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "common/outils_texte.h"
#include "common/pliage.h"
#include "common/touches_saisie.h"
#include "data/bases.h"
#include "data/codes_praticien.h"
#include "records/communs_dossiers.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::records {

// Each character other than A to Z and 0 to 9 becomes a space, accented capitals included: "rp-2"
// gives "RP 2" and "Île" gives " LE".
QString CapitalesEtChiffres(const QString& texte) {
  QString r = texte.toUpper();
  for (QChar& c : r)
    if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) c = u' ';
  return r;
}

// Stops at the first rule broken, shows its message and returns false. Nothing is written here, so
// the caller must run it before EnregistrerAppareil, which does not repeat these rules.
bool ControlerAppareil(ContexteApplication& ctx, const SaisieAppareil& s, bool nouvelappareil,
                       const QDateTime& maintenant) {
  auto refus = [&](const QString& t) {
    ctx.dialogues.message(kTitre, t);
    return false;
  };
  if (s.libelle.isEmpty()) return refus(N("Champ nom de l'appareil invalide"));
  // Only a new device is looked up by name: one being edited would find its own row and be
  // refused.
  if (nouvelappareil) {
    try {
      // The stored names are folded: the typed one is compared folded too, and bound.
      QSqlQuery q = ctx.bases->executer(N("select ident from appareils where libelle = ?"),
                                        {MajusculeSansAccent(s.libelle)});
      if (q.next()) return refus(N("Cet appareil a déjà été créé"));
    } catch (const Erreur& e) {
      // A lookup that fails refuses the save, rather than let a possible duplicate through.
      return refus(N("L'appareil n'a pas pu être vérifié : ") + e.description());
    }
  }
  if (s.identification.isEmpty()) return refus(N("Identification de l'appareil invalide"));
  if (!EstNumerique(s.identification)) return refus(N("Identification de l'appareil invalide (champ numérique)"));
  // Separators are refused on their own, so that "12.5" or "12,5" does not pass even where it
  // reads as a number.
  if (s.identification.contains(u'/') || s.identification.contains(u'.') || s.identification.contains(u','))
    return refus(N("Identification appareil invalide (pas de / ni de , ni de . dans le numéro)"));
  const QString& d = s.discipline;
  if (!d.isEmpty() && d != QLatin1String("753") && d != QLatin1String("035"))
    return refus(N("Champ discipline invalide (indiquer 035 ou 753 ou vide)"));
  // An empty discipline ends the check: the scanner fields that follow are then neither required
  // nor verified, though they are still saved as typed.
  if (d.isEmpty()) return true;
  if (!EstNumerique(s.Puissance)) return refus(N("Champ classe/puissance invalide (doit être numérique)"));
  // The range from 1 to 6 holds for 035 only. With 753, 40 passes; with 035 it is refused.
  if (d == QLatin1String("035") && (nombre(s.Puissance) < 1 || nombre(s.Puissance) > 6))
    return refus(N("Champ classe invalide (doit être compris entre 1 et 6)"));
  static const QStringList zones{N("PROVINCE"), N("RP"), N("PARIS")};
  // The match is exact, capitals included; the Change handler of the box turns a typed "paris"
  // into "PARIS".
  if (!zones.contains(s.zoneimplantation))
    return refus(N("Zone d'implantation invalide (indiquer PARIS, RP ou PROVINCE)"));
  if (s.modetraitement != QLatin1String("19")) return refus(N("Champ mode de traitement invalide (indiquer 19)"));
  const QDate date = LireDateSaisie(s.Dateinstallation.trimmed());
  // Midnight of the typed day is compared with the present moment, so today is accepted and
  // tomorrow refused.
  if (!date.isValid() || date.startOfDay() > maintenant) return refus(N("Date d'installation invalide"));
  return true;
}

ResultatAppareil EnregistrerAppareil(ContexteApplication& ctx, const SaisieAppareil& s, bool nouvelappareil,
                                     std::optional<qint32> ident) {
  // An update needs a row to aim at. This test is also what allows *ident to be read further down
  // without another check.
  if (!nouvelappareil && !ident) {
    ctx.dialogues.message(kTitre, N("Choisissez dans la liste l'appareil à enregistrer"));
    return ResultatAppareil::Disparu;
  }
  data::BasesDonnees& b = *ctx.bases;
  const QDate date = LireDateSaisie(s.Dateinstallation.trimmed());
  // The order must match that of valeurs below, since values are bound to the "?" marks by
  // position.
  const QStringList colonnes{N("libelle"),        N("discipline"), N("modetraitement"),   N("identification"),
                             N("Dateinstallation"), N("Puissance"), N("zoneimplantation"), N("numeroordre")};
  // Name and identification are stored folded, which is the form the duplicate lookup compares
  // with. An invalid date becomes a null, and an order number that is not numeric becomes 0.
  QVariantList valeurs{MajusculeSansAccent(s.libelle),
                       s.discipline,
                       s.modetraitement,
                       MajusculeSansAccent(s.identification),
                       date.isValid() ? b.valeurDate(date) : QVariant(QMetaType(QMetaType::QString)),
                       s.Puissance,
                       s.zoneimplantation,
                       EstNumerique(s.numeroordre) ? static_cast<qint32>(nombre(s.numeroordre)) : 0};
  bool disparu = false;
  try {
    b.enTransaction([&] {
      if (nouvelappareil) {
        // One "?" is made per column, so adding a column to the list, with its value, extends both
        // statements.
        b.executer(N("insert into appareils (%1) values (%2)")
                       .arg(colonnes.join(u','), QStringList(colonnes.size(), N("?")).join(u',')),
                   valeurs);
        return;
      }
      QStringList affectations;
      for (const QString& c : colonnes) affectations << c + N(" = ?");
      // The identifier goes last because the "where" mark comes after those of the assignments.
      valeurs << *ident;
      QSqlQuery q =
          b.executer(N("update appareils set %1 where ident = ?").arg(affectations.join(N(", "))), valeurs);
      // No row touched means the device was deleted after the list was read. The flag is carried
      // out of the transaction so that the message is shown once it has ended.
      disparu = q.numRowsAffected() == 0;
    });
  } catch (const Erreur& e) {
    ctx.dialogues.message(kTitre, N("L'appareil n'a pas été enregistré : ") + e.description());
    return ResultatAppareil::Erreur;
  }
  // Said, though nothing else is: an edit that reached no row would
  // otherwise look saved.
  if (disparu) {
    ctx.dialogues.message(kTitre, N("Cet appareil n'existe plus : il a été supprimé entre-temps. Rien n'a été "
                                    "enregistré."));
    return ResultatAppareil::Disparu;
  }
  return ResultatAppareil::Enregistre;
}

// ---------------------------------------------------------------- the window's model

ModeleFapprad::ModeleFapprad() : ModeleFormulaire({N("fapprad")}) {
  using G = GenreControle;
  ajouter({N(fapprad::kAppareils), G::Liste});
  // Makes a label and a text box as a pair, the label being named "Label" plus the box's name. A
  // length of 0 sets no limit.
  auto boite = [this](const char* nom, const char* etiquette, const char* bulle, int longueur,
                      const QString& parent = {}) {
    ajouter({N("Label") + N(nom), G::Etiquette, parent, N(etiquette)});
    ajouter({N(nom), G::Texte, parent, {}, N(bulle)});
    if (longueur > 0) definirLongueurMax(N(nom), longueur);
  };
  boite("libelle", "Nom ", "Nom de l'appareil (choix dans la lisre)", 0);
  boite("identification", "Identification",
        "Numéro identification ou d'agrément de l'appareil (saisi sur la feuille de soin)", 17);
  ajouter({N(fapprad::kCadreScannerIRM), G::Cadre, {}, N("Scanner/IRM")});
  boite("discipline", "Discipline prestations", "Vide ou 035 ou 753", 0, N(fapprad::kCadreScannerIRM));
  boite("modetraitement", "Mode traitement", "Vide ou 19", 0, N(fapprad::kCadreScannerIRM));
  boite("Dateinstallation", "Date d'installation", "Vide ou date d'installation de l'appareil", 0, N(fapprad::kCadreScannerIRM));
  boite("Puissance", "Puissance/classe", "Vide ou puissance ou classe de l'appareil", 17, N(fapprad::kCadreScannerIRM));
  boite("zoneimplantation", "Zone d'implantation", "ZONE IMPLANTATION : PARIS ou RP ou PROVINCE", 17, N(fapprad::kCadreScannerIRM));
  // Has no label: its text is set by choisir and nouveau, and travels with the other fields
  // through saisie to the save.
  ajouter({N("numeroordre"), G::Texte, {}, {}, {}, {}, false});
  definirLongueurMax(N("numeroordre"), 17);
  ajouter({N(fapprad::kNouveau), G::Bouton, {}, N("&Nouveau")});
  ajouter({N(fapprad::kSupprimer), G::Bouton, {}, N("&Supprimer")});
  ajouter({N(fapprad::kEnregistrer), G::Bouton, {}, N("&Enregistrer")});
  ajouter({N("btok"), G::Bouton, {}, N("&Ok")});
  ajouter({N("btannuler"), G::Bouton, {}, N("&Fermer")});
}

// ---------------------------------------------------------------- the controller

ControleurFapprad::ControleurFapprad(ContexteApplication& ctx) : ctx_(ctx) {
  m_.brancher(N(fapprad::kAppareils), Evenement::Click, [this] { choisir(); });
  m_.brancher(N(fapprad::kNouveau), Evenement::Click, [this] { nouveau(); });
  m_.brancher(N(fapprad::kSupprimer), Evenement::Click, [this] { supprimer(); });
  // Saves and leaves the window open. Both save buttons then go off, because the list has been
  // read again and the next update needs a device to be chosen; choisir turns them back on.
  m_.brancher(N(fapprad::kEnregistrer), Evenement::Click, [this] {
    if (!enregistrer()) return;
    nouvel_ = false;
    m_.activer(N("btok"), false);
    m_.activer(N(fapprad::kEnregistrer), false);
  });
  m_.brancher(N("btok"), Evenement::Click, [this] {
    // Closes only after a successful save, so a refused entry stays on screen to be corrected.
    if (enregistrer() && fermer) fermer();
  });
  m_.brancher(N("btannuler"), Evenement::Click, [this] {
    if (fermer) fermer();
  });
  for (const char* nom : {"Puissance", "zoneimplantation"}) {
    const QString n = N(nom);
    // Rewriting the text from its own Change event settles at once: a text already converted comes
    // out the same.
    m_.brancher(n, Evenement::Change, [this, n] { m_.definirTexte(n, CapitalesEtChiffres(m_.c(n).texte)); });
  }
}

// The list is emptied first, so it can be read again after each save or deletion without doubling
// entries. Each entry carries the identifier that selection gives back.
void ControleurFapprad::charger() {
  m_.viderListe(N(fapprad::kAppareils));
  for (const data::ElementListe& e : data::ChargeListeAppareils(*ctx_.bases))
    m_.ajouterElement(N(fapprad::kAppareils), e.libelle, e.donnee);
}

void ControleurFapprad::Load() {
  m_.largeur = 6495;
  m_.hauteur = 4740;
  m_.haut = m_.gauche = 0;
  nouvel_ = false;
  charger();
  // Nothing is chosen yet, so there is nothing to save.
  m_.activer(N("btok"), false);
  m_.activer(N(fapprad::kEnregistrer), false);
}

// Returns no value when no line is chosen or the index has no data behind it. Callers must test it
// before using the identifier.
std::optional<qint32> ControleurFapprad::selection() const {
  const EtatControle& l = m_.c(N(fapprad::kAppareils));
  if (l.index < 0 || l.index >= l.donnees.size()) return std::nullopt;
  return l.donnees[l.index].toInt();
}

SaisieAppareil ControleurFapprad::saisie() const {
  auto t = [this](const char* nom) { return m_.c(N(nom)).texte; };
  // The values fill SaisieAppareil by position. All are text, so two swapped entries would compile
  // and send values to the wrong columns.
  return {t("libelle"),   t("discipline"),       t("modetraitement"), t("identification"), t("Dateinstallation"),
          t("Puissance"), t("zoneimplantation"), t("numeroordre")};
}

void ControleurFapprad::choisir() {
  m_.activer(N("btok"), true);
  m_.activer(N(fapprad::kEnregistrer), true);
  // Choosing a listed device ends the typing of a new one: its save updates the device chosen.
  nouvel_ = false;
  const std::optional<qint32> ident = selection();
  if (!ident) return;
  QSqlQuery q = ctx_.bases->executer(N("select * from appareils where ident = ?"), {*ident});
  if (!q.next()) return;
  const QSqlRecord r = q.record();
  // The record is a copy, so the query can be released before the boxes are filled and their
  // handlers run.
  q.finish();
  m_.definirTexte(N("libelle"), NZChaine(r.value(N("libelle"))));
  for (const char* nom : {"discipline", "modetraitement", "identification", "Puissance", "zoneimplantation"})
    m_.definirTexte(N(nom), NZChaine(r.value(N(nom))));
  const QDate d = data::BasesDonnees::lireDate(r.value(N("Dateinstallation")));
  // Shown as day, month, year; a null or unreadable date leaves the box empty.
  m_.definirTexte(N("Dateinstallation"), d.isValid() ? d.toString(N("dd/MM/yyyy")) : QString());
  m_.definirTexte(N("numeroordre"), QString::number(NZEntier(r.value(N("numeroordre")))));
}

void ControleurFapprad::nouveau() {
  // The line chosen in the list is not cleared here. This flag alone makes the save an insert, and
  // the identifier still selected is then ignored.
  nouvel_ = true;
  m_.activer(N("btok"), true);
  for (const char* nom :
       {"discipline", "modetraitement", "identification", "Dateinstallation", "Puissance", "zoneimplantation", "libelle"})
    m_.definirTexte(N(nom), QString());
  // A new device has no order number of its own yet (the previous device's would reach its invoices).
  m_.definirTexte(N("numeroordre"), N("0"));
}

void ControleurFapprad::supprimer() {
  const std::optional<qint32> ident = selection();
  if (!ident) {
    ctx_.dialogues.message(kTitre, N("Choisissez un appareil à supprimer"));
    return;
  }
  // Anything but OK leaves the device in place.
  if (ctx_.dialogues.message(kTitre, N("Confirmez-vous la suppression de cet appareil ?"), Dialogues::Icone::Aucune,
                             Dialogues::Boutons::OkAnnuler) != Dialogues::Ok)
    return;
  ctx_.bases->executer(N("delete from appareils where ident = ?"), {*ident});
  // Read again so that the deleted identifier can no longer be chosen.
  charger();
}

// Returns true only when the row was written; both save buttons rely on this.
bool ControleurFapprad::enregistrer() {
  const SaisieAppareil s = saisie();
  if (!ControlerAppareil(ctx_, s, nouvel_, maintenant())) return false;
  // The selection has to be read before charger empties the list.
  const ResultatAppareil r = EnregistrerAppareil(ctx_, s, nouvel_, selection());
  // On a database error the list is left as it is, selection included, so the user can try again.
  if (r == ResultatAppareil::Erreur) return false;
  charger();
  // The list just read no longer shows a vanished device; the save buttons go off until another is
  // chosen.
  if (r == ResultatAppareil::Disparu) {
    m_.activer(N("btok"), false);
    m_.activer(N(fapprad::kEnregistrer), false);
    return false;
  }
  return true;
}

// Rebuilds the date box from its text and the key, then returns the key code as ModifierDateTouche
// leaves it, for the caller to go on with.
int ControleurFapprad::ToucheDate(int code) {
  int touche = code;
  const QString t = ModifierDateTouche(m_.c(N("Dateinstallation")).texte, touche);
  m_.definirTexte(N("Dateinstallation"), t);
  return touche;
}

}  // namespace velorand::records
