/*
 * Maintains practitioner records: lists them, shows one in a form, validates and saves edits,
 * deletes rows and manages the substitutes tied to the card holder. The model declares the
 * controls, and the controller wires their events and starts from Load, which fills the list and
 * selects the current practitioner. The list index leads to an IdPS, afficherSelection copies that
 * row into the controls, and saisie turns the controls back into a plain structure for checking,
 * then saving. The nouveau_ flag decides between insert and update. Overseas tariff and
 * deactivation live in the workstation's local ini file, not in the database.
 */
#include "records/frmps.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "data/codes_praticien.h"
#include "data/praticiens.h"
#include "records/communs_dossiers.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

#include <algorithm>
#include <QSqlRecord>

namespace velorand::records {

namespace {

// Marks "no date" in the two installation date columns: a save writes it when the box is unticked,
// and the display reads it back as an unticked box. Both sides must use the same value.
const QDate kDateZero(1899, 12, 30);
const QString kListe = N(frmps::kPraticiens);

bool estDateSansBlancs(const QString& t) { return LireDateSaisie(t.trimmed()).isValid(); }
// Turns a database NULL into an empty string, so callers need a single isEmpty test for both
// cases.
QString texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Builds the ini key that holds the deactivation flag, such as 12345678desactivee for number
// 12345678. The flag follows the billing number, not IdPS. Callers keep the returned array in a
// local variable because constData points into it.
QByteArray cleDesactivee(const QString& noidentfac) { return versAnsi(noidentfac + QStringLiteral("desactivee")); }

// The card holder's name (field 5 of the identity group), when a card or a login gave one.
std::optional<QString> nomPorteur(const ContexteApplication& ctx) {
  const SSVbloc& b = ctx.cartes.cps.bloc1cps;
  // Index 5 needs at least six fields; a shorter or empty group means no holder is known, which
  // later hides the password box and the substitutes frame.
  if (b.champ.size() <= 5) return std::nullopt;
  return DonneesCPS::champ(b, 5);
}

// The order must match the entries of the overseas combo, since its index is used directly here: 0
// Antilles, 1 Guyanne - Réunion, 2 Mayotte.
const char* const kTerritoires[] = {"tarifantilles", "tarifguyanereunion", "tarifmayotte"};

}  // namespace

// ---------------------------------------------------------------- checks

bool VerifierFichePraticien(ContexteApplication& ctx, const SaisiePraticien& s, bool nouveau,
                            std::optional<qint32> selection) {
  // Shows the reason and yields false, so each check below is a single return. The first failing
  // rule ends the validation and the user sees one message at a time.
  auto refus = [&](const QString& t) {
    ctx.dialogues.message(kTitre, t);
    return false;
  };
  if (s.nomps.isEmpty()) return refus(N("Champ nom du praticien invalide"));
  if (s.prenomps.isEmpty()) return refus(N("Champ prénom du praticien invalide"));
  if (!estNombre(s.agrement1) || nombre(s.agrement1) > 6) return refus(N("Premier champ agrément invalide"));
  // The check needs the number and its key joined in that order; a result of 0 means they agree.
  if (ControleNumeroIdentification(s.noidentfac + s.cleidentfac) != 0)
    return refus(N("Champ identification ou cle invalide"));
  if (!estNombre(s.zonetarifaire)) return refus(N("Champ zone tarifaire invalide"));
  if (!estNombre(s.zoneik)) return refus(N("Champ zone ik invalide"));
  // Compared as text, so "1" is accepted while "01" or an empty box is refused.
  static const QStringList conventions{N("0"), N("1"), N("2"), N("3")};
  if (!conventions.contains(s.codconvention)) return refus(N("Champ code convention du praticien invalide"));
  if (!estNombre(s.specialite)) return refus(N("Le code spécialité doit être numérique"));
  // Converted after the numeric test above, then limited to 1 through 80 with 50 excluded: 49 and
  // 51 pass, 0 and 81 do not.
  const double specialite = nombre(s.specialite);
  if (specialite < 1 || specialite > 80) return refus(N("Le code spécialité doit être compris entre 1 et 80"));
  if (specialite == 50) return refus(N("La spécialité 50 (Pharmacie) est interdite"));
  // Duplicates are looked for on creation alone, since an update would find its own row. The same
  // name under another billing number is accepted. If the query fails, the save is refused rather
  // than risking a second row.
  if (nouveau) {
    try {
      // Text columns compare without regard to case on both engines; the values are bound.
      QSqlQuery q = ctx.bases->executer(
          N("select IdPS from praticien where nomps = ? and prenomps = ? and noidentfac = ?"),
          {s.nomps.toUpper(), s.prenomps.toUpper(), s.noidentfac});
      if (q.next()) return refus(N("Praticien déjà présent"));
    } catch (const Erreur& e) {
      return refus(N("La fiche du praticien n'a pas pu être vérifiée : ") + e.description());
    }
  }
  // A date matters only while its box is ticked; text left in a hidden date box does not block the
  // save.
  if ((s.check2 && !estDateSansBlancs(s.text1)) || (s.check3 && !estDateSansBlancs(s.text2)))
    return refus(N("Date installation invalide"));
  // Deactivation is refused when the selected row is the logged-in practitioner, who would
  // otherwise switch off their own record on this workstation.
  if (s.desactive && selection && *selection == ctx.cartes.praticien.idpscourant)
    return refus(N("Vous ne pouvez pas vous désactiver vous-même\r\nUtilisez éventuellement une autre situation "
                   "d'exercice"));
  return true;
}

// ---------------------------------------------------------------- save

ResultatFichePraticien EnregistrerFichePraticien(ContexteApplication& ctx, const SaisiePraticien& s, bool nouveau,
                                                 std::optional<qint32> selection,
                                                 const std::function<void()>& razParcours, qint32* idpsEnregistre) {
  data::BasesDonnees& b = *ctx.bases;
  PraticienCourant& p = ctx.cartes.praticien;
  // An update needs a row to aim at; without a selection nothing is written, and the caller
  // reloads its list as it does for a deleted row.
  if (!nouveau && !selection) {
    ctx.dialogues.message(kTitre, N("Choisissez un praticien à enregistrer"));
    return ResultatFichePraticien::Disparu;
  }
  // Trimmed as in the validation, so a date accepted with surrounding spaces is read the same way
  // here.
  const QDate prem = s.check2 ? LireDateSaisie(s.text1.trimmed()) : kDateZero;
  const QDate sm = s.check3 ? LireDateSaisie(s.text2.trimmed()) : kDateZero;
  // Column names and values are two parallel lists matched by position. Anything added to one must
  // be added to the other at the same place, here and in the branches below.
  QStringList colonnes{N("nomps"),         N("prenomps"),   N("codecivilite"), N("noidentfac"), N("cleidentfac"),
                       N("codconventionnel"), N("specialite"), N("zonetarifaire"), N("zoneik"),  N("agrement1"),
                       N("agrement2"),     N("agrement3"),  N("depcmu"),       N("referent"),   N("optioncoordination"),
                       N("datepreminstall"), N("dateinstallsm")};
  QVariantList valeurs{s.nomps,      s.prenomps,  s.codecivilite, s.noidentfac, s.cleidentfac,      s.codconvention,
                       s.specialite, s.zonetarifaire, s.zoneik,   s.agrement1,  s.agrement2,        s.agrement3,
                       s.depcmu ? 1 : 0, s.referent ? 1 : 0, s.check1 ? N("O") : N("N"), b.valeurDate(prem),
                       b.valeurDate(sm)};
  // Holds the selected row's number for an update; an insert replaces it with the number the
  // database returns.
  qint32 idps = selection.value_or(0);
  bool disparu = false;
  try {
    // The lambda works by reference, so idps and disparu keep their values after the transaction.
    // The existence test and the update run in the same transaction.
    b.enTransaction([&] {
      if (nouveau) {
        // A new row also gets a national identifier, seeded from the billing number and its key:
        // 12345678 with key 9 gives 123456789.
        colonnes << N("noidentnat") << N("cleidentnat") << N("typcarteps") << N("typidentnat");
        valeurs << s.noidentfac + s.cleidentfac << s.cleidentfac << N("0") << N("0");
        // Makes one question mark per column: the 17 common columns plus the 4 above give 21.
        // Column names are literals from this function, and what the user typed goes through bound
        // values.
        QSqlQuery q = b.executer(N("insert into praticien (%1) values (%2) returning IdPS")
                                     .arg(colonnes.join(u','), QStringList(colonnes.size(), N("?")).join(u',')),
                                 valeurs);
        // Throwing sends this case through the same catch as a database error, so the user gets
        // one kind of failure message.
        if (!q.next()) throw Erreur(0, N("Praticien non créé."));
        idps = q.value(0).toInt();
        q.finish();
        return;
      }
      QSqlQuery lu = b.executer(N("select noidentnat from praticien where IdPS = ?"), {idps});
      if (!lu.next()) {
        // The row was deleted after the list was loaded. This is recorded rather than thrown, so
        // that it can have its own message and result once the transaction is over.
        disparu = true;
        return;
      }
      // Must be read before finish releases the result.
      const bool sansIdentNat = texte(lu.value(0)).isEmpty();
      lu.finish();
      // A password changes only on the logged-in practitioner's own row, and only when one is typed.
      if (idps == p.idpscourant && !s.motpass.trimmed().isEmpty()) {
        colonnes << N("Password");
        valeurs << data::HacherMotDePasse(s.motpass);
      }
      // Fills in the national identifier when the row has none; one that is already stored is left
      // as it is.
      if (sansIdentNat) {
        colonnes << N("noidentnat") << N("cleidentnat") << N("typcarteps");
        valeurs << s.noidentfac + s.cleidentfac << s.cleidentfac << N("0");
      }
      QStringList affectations;
      for (const QString& c : colonnes) affectations << c + N(" = ?");
      // Must come after all the column values, because the placeholder of the where clause is the
      // last one in the statement.
      valeurs << idps;
      b.executer(N("update praticien set %1 where IdPS = ?").arg(affectations.join(N(", "))), valeurs);
    });
  } catch (const Erreur& e) {
    ctx.dialogues.message(kTitre, N("La fiche du praticien n'a pas été enregistrée : ") + e.description());
    return ResultatFichePraticien::Erreur;
  }
  if (disparu) {
    ctx.dialogues.message(kTitre, N("Ce praticien n'existe plus : il a été supprimé entre-temps. La liste est "
                                    "rechargée."));
    return ResultatFichePraticien::Disparu;
  }
  // Written only after a successful save, so a caller's variable keeps its former value on
  // failure.
  if (idpsEnregistre) *idpsEnregistre = idps;
  // The working copies are the current practitioner's: another's save leaves them.
  if (idps == p.idpscourant) {
    p.depcmupraticien = s.depcmu;
    p.referentpraticien = s.referent;
    // The working copy marks an unticked box with a space, whereas the column stores N.
    p.optioncoordinationpraticien = s.check1 ? N("O") : N(" ");
    p.datepreminstallpraticien = s.check2 ? s.text1 : QString();
    p.dateinstallsmpraticien = s.check3 ? s.text2 : QString();
  }
  if (razParcours) razParcours();

  const QString& ini = ctx.fichierinilocal;
  // All three territory keys go back to 0 first, so at most one is set afterwards. With index 1
  // chosen, tarifOM and tarifguyanereunion end at 1 and the other two at 0. These keys carry no
  // practitioner number: they apply to the workstation whichever record is saved.
  for (const char* cle : kTerritoires) EcrireTexte(ini, "general", cle, N("0"));
  // Overseas with no territory chosen, index -1, is stored as the mainland tariff.
  if (s.tarifOutremer && s.listom >= 0 && s.listom <= 2) {
    EcrireTexte(ini, "general", "tarifOM", N("1"));
    EcrireTexte(ini, "general", kTerritoires[s.listom], N("1"));
  } else {
    EcrireTexte(ini, "general", "tarifOM", N("0"));
  }
  const QByteArray cle = cleDesactivee(s.noidentfac);
  if (s.desactive) {
    EcrireTexte(ini, "general", cle.constData(), N("1"));
  } else if (LireEntier(ini, "general", cle.constData(), 0) == 1) {
    EcrireTexte(ini, "general", cle.constData(), N("0"));
  }
  return ResultatFichePraticien::Enregistre;
}

// Rebuilds the list from the table, with entries such as DUPONT (123456789), number and key run
// together. Each entry carries its IdPS as data.
void ChargerListePraticiens(ContexteApplication& ctx, ModeleFormulaire& m, const QString& liste) {
  m.viderListe(liste);
  QSqlQuery q = ctx.bases->executer(N("select IdPS, nomps, noidentfac, cleidentfac from praticien order by IdPS"));
  while (q.next()) {
    const QString nom = texte(q.value(1));
    // Rows without a name are skipped, so a list position does not give a row's rank in the table;
    // use the attached IdPS.
    if (nom.isEmpty()) continue;
    m.ajouterElement(liste, nom + N(" (") + texte(q.value(2)) + texte(q.value(3)) + N(")"), q.value(0).toInt());
  }
}

// ---------------------------------------------------------------- the form's model

ModeleFrmps::ModeleFrmps() : ModeleFormulaire({N("frmps")}) {
  using G = GenreControle;
  // Declares a text box, by default visible and inside the practitioner frame. A length of 0
  // leaves the length unlimited.
  auto texte = [this](const char* nom, int longueur, const QString& parent = N(frmps::kCadrePraticien), bool visible = true) {
    ajouter({N(nom), G::Texte, parent, {}, {}, {}, visible});
    if (longueur > 0) definirLongueurMax(N(nom), longueur);
  };
  auto etiquette = [this](const char* nom, const char* legende, const QString& parent = N(frmps::kCadrePraticien)) {
    ajouter({N(nom), G::Etiquette, parent, N(legende)});
  };
  ajouter({kListe, G::Liste});
  ajouter({N(frmps::kCadrePraticien), G::Cadre, {}, N("Praticien")});
  etiquette("Label1(0)", "Nom");
  texte("nomps", 0);
  etiquette("Label1(1)", "Prénom");
  texte("prenomps", 0);
  etiquette("Label1(2)", "Ident. facturation");
  texte("noidentfac", 8);
  etiquette("Label1(3)", "Clé");
  texte("cleidentfac", 1);
  etiquette("Label1(4)", "Code convention");
  texte("codconvention", 1);
  etiquette("Label1(5)", "Spécialité");
  texte("specialite", 2);
  etiquette(frmps::kLibelleSpecialite, "");
  etiquette("Label1(6)", "Zone tarifaire");
  texte("zonetarifaire", 2);
  etiquette("Label1(7)", "Zone IK");
  texte("zoneik", 2);
  etiquette("Label1(8)", "Codes agrément");
  texte("agrement1", 1);
  texte("agrement2", 1);
  texte("agrement3", 1);
  // Hidden from the user: it carries the stored value from the displayed row back to the save,
  // which would otherwise overwrite the column with an empty text.
  texte("codecivilite", 0, N(frmps::kCadrePraticien), false);
  ajouter({N("referent"), G::Case, N(frmps::kCadrePraticien), N("Référent")});
  ajouter({N("depcmu"), G::Case, N(frmps::kCadrePraticien), N("Dépassement sans exigence")});
  ajouter({N(frmps::kContratAccesSoins), G::Case, N(frmps::kCadrePraticien), N("J'ai signé le contrat d'accès aux soins")});
  ajouter({N(frmps::kNouvellementInstalle), G::Case, N(frmps::kCadrePraticien), N("Généraliste nouvellement installé. Date installation :")});
  // Hidden until its box is ticked; ten characters is the length of a dd/MM/yyyy date.
  texte(frmps::kDateInstallation, 10, N(frmps::kCadrePraticien), false);
  ajouter({N(frmps::kZoneSousMedicalisee), G::Case, N(frmps::kCadrePraticien), N("Installation en zone sous-médicalisée. Date installation :")});
  texte(frmps::kDateInstallationZone, 10, N(frmps::kCadrePraticien), false);
  ajouter({N(frmps::kCadreTarification), G::Cadre, N(frmps::kCadrePraticien), N("Tarification")});
  ajouter({N(frmps::kTarifMetropole), G::Option, N(frmps::kCadreTarification), N("Tarif métropole")});
  ajouter({N(frmps::kTarifOutremer), G::Option, N(frmps::kCadreTarification), N("Tarif outre-mer")});
  ajouter({N(frmps::kCadreOutremer), G::Cadre, N(frmps::kCadreTarification), N("Tarif outre-mer"), {}, {}, false});
  ajouter({N(frmps::kZoneOutremer), G::Combo, N(frmps::kCadreOutremer), {}, {}, {}, true,
           {N("Antilles"), N("Guyanne - Réunion"), N("Mayotte")}});
  ajouter({N(frmps::kDesactiveSurCePoste), G::Case, N(frmps::kCadrePraticien), N("Désactivé sur ce poste")});
  // The label and its box start hidden; afficherSelection reveals them on the logged-in
  // practitioner's own row.
  ajouter({N(frmps::kLegendeMotDePasse), G::Etiquette, N(frmps::kCadrePraticien), N("Mot de passe :"), {}, {}, false});
  texte("motpass", 8, N(frmps::kCadrePraticien), false);
  ajouter({N(frmps::kActiverActesSerie), G::Bouton, N(frmps::kCadrePraticien), N("Activer Actes série")});
  ajouter({N(frmps::kCadreRemplacants), G::Cadre, {}, N("Remplacant(s)"), {}, {}, false});
  ajouter({N(frmps::kRemplacants), G::Liste, N(frmps::kCadreRemplacants)});
  ajouter({N(frmps::kNouveauRemplacant), G::Bouton, N(frmps::kCadreRemplacants), N("Nouveau")});
  ajouter({N(frmps::kSupprimerRemplacant), G::Bouton, N(frmps::kCadreRemplacants), N("Supprimer")});
  ajouter({N(frmps::kNouveau), G::Bouton, {}, N("&Nouveau")});
  ajouter({N(frmps::kAppliquer), G::Bouton, {}, N("A&ppliquer")});
  ajouter({N(frmps::kSupprimer), G::Bouton, {}, N("&Supprimer")});
  ajouter({N(frmps::kOK), G::Bouton, {}, N("&Ok")});
  ajouter({N(frmps::kFermer), G::Bouton, {}, N("&Fermer")});
  activer(N("nomps"), false);  // locked until a selection or Nouveau
  // The codes read the French digit row; the installation dates step with + - m n y a too.
  for (const char* code : {"specialite", "zoneik", "zonetarifaire"}) definirSaisie(N(code), saisie::Chiffres);
  for (const char* date : {frmps::kDateInstallation, frmps::kDateInstallationZone}) definirSaisie(N(date), saisie::Date);
}

// ---------------------------------------------------------------- the controller

ControleurFrmps::ControleurFrmps(ContexteApplication& ctx, VoisinsFrmps voisins) : ctx_(ctx), v_(std::move(voisins)) {
  // The handlers capture this, so the controller must stay at the same address for as long as
  // events can fire.
  m_.brancher(kListe, Evenement::Click, [this] { afficherSelection(); });
  m_.brancher(N(frmps::kOK), Evenement::Click, [this] { ok(); });
  m_.brancher(N(frmps::kAppliquer), Evenement::Click, [this] { appliquer(); });
  m_.brancher(N(frmps::kNouveau), Evenement::Click, [this] { nouveau(); });
  m_.brancher(N(frmps::kSupprimer), Evenement::Click, [this] { supprimer(); });
  m_.brancher(N(frmps::kFermer), Evenement::Click, [this] {
    // Closes without saving. The flag is set before the optional callback runs, so the callback
    // already sees the form as closed.
    m_.ferme = true;
    if (fermer) fermer();
  });
  m_.brancher(N(frmps::kActiverActesSerie), Evenement::Click, [this] { activerActesSerie(); });
  m_.brancher(N(frmps::kNouveauRemplacant), Evenement::Click, [this] { nouveauRemplacant(); });
  m_.brancher(N(frmps::kSupprimerRemplacant), Evenement::Click, [this] { supprimerRemplacant(); });
  m_.brancher(N(frmps::kNouvellementInstalle), Evenement::Click, [this] { m_.montrer(N(frmps::kDateInstallation), m_.estCoche(N(frmps::kNouvellementInstalle))); });
  m_.brancher(N(frmps::kZoneSousMedicalisee), Evenement::Click, [this] { m_.montrer(N(frmps::kDateInstallationZone), m_.estCoche(N(frmps::kZoneSousMedicalisee))); });
  m_.brancher(N("Optiontarif"), Evenement::Click,
              [this] { m_.montrer(N(frmps::kCadreOutremer), m_.c(N(frmps::kTarifOutremer)).valeur == 1); });
  m_.brancher(N("specialite"), Evenement::Change, [this] {
    const QString t = m_.c(N("specialite")).texte;
    // Starts empty, so a code that is not a number, or a failed look-up, also wipes the label of
    // the previous code.
    QString libelle;
    if (estNombre(t)) {
      try {
        libelle = data::LibelleSpecialite(*ctx_.bases, static_cast<qint32>(nombre(t)));
      } catch (const Erreur&) {
        // The label is a help only: a failed look-up leaves it empty.
      }
    }
    m_.definirTexte(N(frmps::kLibelleSpecialite), libelle);
  });
  for (const char* date : {frmps::kDateInstallation, frmps::kDateInstallationZone}) {
    // Copied into the handler by value, since the loop variable is gone by the time the event
    // fires.
    const QString nom = N(date);
    m_.brancher(nom, Evenement::Change, [this, nom] {
      const QString t = m_.c(nom).texte;
      const QString f = FormateDateSaisie(t);
      // The nested call ends because the formatted text is expected to format to itself; the red
      // mark is then set by that inner call. A change to FormateDateSaisie that altered its own
      // output would recurse without end.
      if (f != t) m_.definirTexte(nom, f);  // runs this handler again on the formatted text
      else m_.definirRouge(nom, !estDateSansBlancs(t));
    });
  }
}

// Gives the IdPS attached to the chosen entry, or nothing when no entry is chosen or the index
// lies outside the data.
std::optional<qint32> ControleurFrmps::selection() const {
  const EtatControle& l = m_.c(kListe);
  if (l.index < 0 || l.index >= l.donnees.size()) return std::nullopt;
  return l.donnees[l.index].toInt();
}

void ControleurFrmps::message(const QString& texte) { ctx_.dialogues.message(kTitre, texte); }

// Takes one snapshot of the controls, so the validation and the save work on identical values.
// Nothing is checked or converted here; dates stay as typed.
SaisiePraticien ControleurFrmps::saisie() const {
  SaisiePraticien s;
  auto t = [this](const char* nom) { return m_.c(N(nom)).texte; };
  s.nomps = t("nomps");
  s.prenomps = t("prenomps");
  s.codecivilite = t("codecivilite");
  s.noidentfac = t("noidentfac");
  s.cleidentfac = t("cleidentfac");
  s.codconvention = t("codconvention");
  s.specialite = t("specialite");
  s.zonetarifaire = t("zonetarifaire");
  s.zoneik = t("zoneik");
  s.agrement1 = t("agrement1");
  s.agrement2 = t("agrement2");
  s.agrement3 = t("agrement3");
  s.depcmu = m_.estCoche(N("depcmu"));
  s.referent = m_.estCoche(N("referent"));
  s.check1 = m_.estCoche(N(frmps::kContratAccesSoins));
  s.check2 = m_.estCoche(N(frmps::kNouvellementInstalle));
  s.check3 = m_.estCoche(N(frmps::kZoneSousMedicalisee));
  s.text1 = t(frmps::kDateInstallation);
  s.text2 = t(frmps::kDateInstallationZone);
  s.tarifOutremer = m_.c(N(frmps::kTarifOutremer)).valeur == 1;
  s.listom = m_.c(N(frmps::kZoneOutremer)).index;
  s.desactive = m_.estCoche(N(frmps::kDesactiveSurCePoste));
  s.motpass = t("motpass");
  return s;
}

void ControleurFrmps::Load() {
  m_.largeur = 8775;
  m_.hauteur = 7230;
  // A workstation with no stored position opens the form at 0, 0.
  m_.haut = static_cast<int>(LireEntier(ctx_.fichierinilocal, "frmps", "top", 0));
  m_.gauche = static_cast<int>(LireEntier(ctx_.fichierinilocal, "frmps", "left", 0));
  nouveau_ = false;
  ChargerListePraticiens(ctx_, m_, kListe);
  const EtatControle& l = m_.c(kListe);
  // Looks for the logged-in practitioner by IdPS, which needs the list filled first. If that row
  // is absent, nothing is selected here.
  for (int i = 0; i < l.donnees.size(); ++i) {
    if (l.donnees[i].toInt() == ctx_.cartes.praticien.idpscourant) {
      m_.definirIndex(kListe, i);
      break;
    }
  }
  // Both buttons start disabled; displaying a selected row enables them again.
  m_.activer(N(frmps::kOK), false);
  m_.activer(N(frmps::kAppliquer), false);
  for (const char* c : {frmps::kContratAccesSoins, frmps::kNouvellementInstalle, frmps::kZoneSousMedicalisee}) m_.montrer(N(c), true);
  m_.montrer(N(frmps::kDateInstallation), false);
  m_.montrer(N(frmps::kDateInstallationZone), false);
  m_.montrer(N(frmps::kCadreRemplacants), false);
  m_.fond = v_.couleurFond;
  // In replacement mode the editing buttons start hidden. afficherSelection later brings back
  // Apply and OK when the row shown is the substitute's own.
  if (ctx_.cartes.praticien.moderemplacement != 0) {
    for (const char* c : {frmps::kNouveau, frmps::kAppliquer, frmps::kSupprimer, frmps::kOK}) m_.montrer(N(c), false);
  } else {
    afficherSelection();
  }
}

void ControleurFrmps::Unload(bool reduiteOuAgrandie) {
  // A minimised or maximised window does not have its normal coordinates, so the position stored
  // earlier is kept.
  if (reduiteOuAgrandie) return;
  EcrireTexte(ctx_.fichierinilocal, "frmps", "top", QString::number(m_.haut));
  EcrireTexte(ctx_.fichierinilocal, "frmps", "left", QString::number(m_.gauche));
}

void ControleurFrmps::afficherSelection() {
  const std::optional<qint32> idps = selection();
  if (!idps) return;
  m_.activer(N("nomps"), true);
  m_.activer(N(frmps::kOK), true);
  m_.activer(N(frmps::kAppliquer), true);
  QSqlQuery q = ctx_.bases->executer(N("select * from praticien where IdPS = ?"), {*idps});
  if (!q.next()) {
    m_.definirTexte(N(frmps::kCadrePraticien), N("Praticien"));
    return;
  }
  // The record keeps its own copy of the row, so the query can be released before the handlers and
  // chargeliste2 below run theirs.
  const QSqlRecord r = q.record();
  q.finish();
  auto col = [&r](const char* nom) { return texte(r.value(N(nom))); };
  m_.definirTexte(N(frmps::kCadrePraticien), N("Praticien ") + QString::number(*idps));
  for (const char* nom : {"nomps", "prenomps", "codecivilite", "noidentfac", "cleidentfac", "specialite",
                          "zonetarifaire", "zoneik", "agrement1", "agrement2", "agrement3"})
    m_.definirTexte(N(nom), col(nom));
  // Set apart from the loop because the control and the column have different names.
  m_.definirTexte(N("codconvention"), col("codconventionnel"));
  auto oui = [&r](const char* nom) { return NZEntier(r.value(N(nom))) != 0; };
  m_.definirValeur(N("depcmu"), oui("depcmu") ? 1 : 0);
  m_.definirValeur(N("referent"), oui("referent") ? 1 : 0);
  m_.definirValeur(N(frmps::kContratAccesSoins), col("optioncoordination") == QLatin1String("O") ? 1 : 0);
  // Ticks the box and fills the date for a real date, and unticks it for NULL or the zero date: 5
  // March 2020 shows as 05/03/2020, 30 December 1899 as nothing. The date box then follows the
  // tick.
  auto date = [&](const char* colonne, const char* caseACocher, const char* boite) {
    const QDate d = data::BasesDonnees::lireDate(r.value(N(colonne)));
    if (d.isValid() && d != kDateZero) {
      m_.definirValeur(N(caseACocher), 1);
      m_.definirTexte(N(boite), d.toString(N("dd/MM/yyyy")));
    } else {
      m_.definirValeur(N(caseACocher), 0);
    }
    m_.montrer(N(boite), m_.estCoche(N(caseACocher)));
  };
  date("datepreminstall", frmps::kNouvellementInstalle, frmps::kDateInstallation);
  date("dateinstallsm", frmps::kZoneSousMedicalisee, frmps::kDateInstallationZone);
  // Specialities for which the series button is hidden. A code that is not a number converts to 0,
  // which is not in the list, so the button stays visible.
  static const QList<int> sansSerie{18, 19, 21, 24, 26, 27, 28, 29, 36, 50};
  m_.montrer(N(frmps::kActiverActesSerie), !sansSerie.contains(col("specialite").trimmed().toInt()));

  const bool remplacement = ctx_.cartes.praticien.moderemplacement != 0;
  const std::optional<QString> porteur = nomPorteur(ctx_);
  // Compares the name just loaded with the card's, exactly and with regard to case, so it must
  // come after the text boxes are filled. Without a known holder it is false.
  const bool estPorteur = porteur && m_.c(N("nomps")).texte == *porteur;
  // The password box never shows the stored value (a hash); it is offered on
  // the logged-in practitioner's own row only, the one row whose password a save may change.
  const bool motDePasse = estPorteur && *idps == ctx_.cartes.praticien.idpscourant;
  // Also drops anything typed before the row changed; a blank box tells the save to leave the
  // password alone.
  m_.definirTexte(N("motpass"), QString());
  m_.montrer(N("motpass"), motDePasse);
  m_.montrer(N(frmps::kLegendeMotDePasse), motDePasse);
  m_.montrer(N(frmps::kCadreRemplacants), estPorteur && !remplacement);
  if (estPorteur && !remplacement) chargeliste2();

  if (!remplacement) {
    for (const char* c : {frmps::kNouveau, frmps::kAppliquer, frmps::kSupprimer, frmps::kOK}) m_.montrer(N(c), true);
  } else {
    m_.montrer(N(frmps::kNouveau), false);
    m_.montrer(N(frmps::kSupprimer), false);
    // A substitute may save one kind of row: the one whose billing number is their own. Creating
    // and deleting stay hidden in this mode.
    const bool propre = m_.c(N("noidentfac")).texte == ctx_.cartes.praticien.noidentfacremplacant;
    m_.montrer(N(frmps::kAppliquer), propre);
    m_.montrer(N(frmps::kOK), propre);
  }

  m_.montrer(N(frmps::kCadreTarification), true);
  const QString& ini = ctx_.fichierinilocal;
  // Read from the workstation's file, so the tariff shown is the same for whichever practitioner
  // is selected.
  if (LireEntier(ini, "general", "tarifOM", 0) == 1) {
    m_.definirValeur(N(frmps::kTarifOutremer), 1);
    for (int i = 0; i < 3; ++i)
      if (LireEntier(ini, "general", kTerritoires[i], 0) == 1) m_.definirIndex(N("listom"), i);
  } else {
    m_.definirValeur(N(frmps::kTarifMetropole), 1);
  }
  // Set after the option values above, since the frame's visibility is taken from them.
  m_.montrer(N(frmps::kCadreOutremer), m_.c(N(frmps::kTarifOutremer)).valeur == 1);
  const QByteArray cle = cleDesactivee(col("noidentfac"));
  m_.definirValeur(N("Checkdesactive"), LireEntier(ini, "general", cle.constData(), 0) == 1 ? 1 : 0);
}

// Runs the checks, then the save, and returns true only when the record was stored. If the row has
// vanished, the list is reloaded and both save buttons are disabled until another row is chosen.
bool ControleurFrmps::enregistrer() {
  const SaisiePraticien s = saisie();
  if (!VerifierFichePraticien(ctx_, s, nouveau_, selection())) return false;
  const ResultatFichePraticien r = EnregistrerFichePraticien(ctx_, s, nouveau_, selection(), v_.razParcours);
  if (r == ResultatFichePraticien::Disparu) {
    ChargerListePraticiens(ctx_, m_, kListe);
    m_.activer(N(frmps::kOK), false);
    m_.activer(N(frmps::kAppliquer), false);
  }
  return r == ResultatFichePraticien::Enregistre;
}

void ControleurFrmps::ok() {
  // A refused or failed save leaves the form open with what was typed, so the user can correct it.
  if (!enregistrer()) return;
  m_.ferme = true;
  if (fermer) fermer();
}

void ControleurFrmps::appliquer() {
  if (!selection()) return;
  if (!enregistrer()) return;
  // The reload picks up a changed name or number. Clearing nouveau_ makes the next save an update
  // again, and the buttons wait for a new selection.
  ChargerListePraticiens(ctx_, m_, kListe);
  nouveau_ = false;
  m_.activer(N(frmps::kOK), false);
  m_.activer(N(frmps::kAppliquer), false);
}

// Prepares an empty entry and makes the next save an insert. Nothing reaches the database until
// the user saves.
void ControleurFrmps::nouveau() {
  nouveau_ = true;
  m_.activer(N("nomps"), true);
  m_.activer(N(frmps::kOK), true);
  for (const char* nom : {"nomps", "prenomps", "codecivilite", "noidentfac", "cleidentfac", "codconvention",
                          "specialite", "zonetarifaire", "zoneik", "agrement1", "agrement2", "agrement3"})
    m_.definirTexte(N(nom), QString());
  m_.definirTexte(N(frmps::kLibelleSpecialite), QString());
}

void ControleurFrmps::supprimer() {
  const std::optional<qint32> idps = selection();
  if (!idps) {
    message(N("Choisissez un praticien à supprimer"));
    return;
  }
  // A plain refusal: the answer to the message is ignored and the row stays.
  if (*idps == ctx_.cartes.praticien.idpscourant) {
    ctx_.dialogues.message(kTitre, N("Vous ne pouvez pas vous supprimer vous-même !!!!"), Dialogues::Icone::Aucune,
                           Dialogues::Boutons::OkAnnuler);
    return;
  }
  data::BasesDonnees& b = *ctx_.bases;
  QSqlQuery q = b.executer(N("select nomps from praticien where IdPS = ?"), {*idps});
  // The name comes from the table rather than the text box, which may hold unsaved edits. If the
  // row is already gone the name is empty.
  const QString nom = q.next() ? texte(q.value(0)) : QString();
  q.finish();
  // The administrator is recognised by name alone, in upper or lower case.
  if (nom.toUpper() == QLatin1String("ADMINISTRATEUR")) {
    ctx_.dialogues.message(kTitre, N("Vous ne pouvez pas vous supprimer l'administrateur !!!!"),
                           Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler);
    return;
  }
  // His invoices not yet acknowledged nor cancelled would never go out in a lot without him.
  QSqlQuery f = b.executer(N("select count(*) from stockage_DES where SDES_CODE_PRATICIEN = ? "
                             "and coalesce(SDES_ARL, 0) = 0 and coalesce(SDES_ANNULEE, 0) = 0"),
                           {*idps});
  const int enCours = f.next() ? f.value(0).toInt() : 0;
  f.finish();
  if (enCours > 0) {
    message(N("Ce praticien a ") + QString::number(enCours) +
            N(" facture(s) ni acquittée(s) ni annulée(s) : il ne peut pas être supprimé."));
    return;
  }
  if (ctx_.dialogues.message(kTitre, N("Confirmez-vous la suppression de ce praticien ?"), Dialogues::Icone::Aucune,
                             Dialogues::Boutons::OkAnnuler) != Dialogues::Ok)
    return;
  // His substitutes' rows stay: the pairs are keyed by billing numbers, not by this row.
  b.executer(N("delete from praticien where IdPS = ?"), {*idps});
  ChargerListePraticiens(ctx_, m_, kListe);
}

void ControleurFrmps::activerActesSerie() {
  const QString t = m_.c(N("specialite")).texte;
  if (!estNombre(t)) {
    message(N("spécialité invalide)"));
    return;
  }
  if (ctx_.dialogues.message(kTitre, N("Confirmez-vous la mise en place de la saisie de la date de début des soins ?"),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return;
  const QString general = ctx_.parametres.fichierinigeneral;
  // Pads the code to two digits to form the section name: 1 gives specia01, 12 gives specia12.
  QString nn = QStringLiteral("%1").arg(static_cast<int>(nombre(t)), 2, 10, QLatin1Char('0'));
  const QString renvoi = LireTexte(general, versAnsi(N("specia") + nn).constData(), "specia");
  // A section may point to another one through its specia key. With specia05 there, the two
  // characters after the six-letter prefix give 05 and the settings go to that section. One such
  // step is followed, not a chain.
  if (renvoi.startsWith(QLatin1String("specia"))) nn = renvoi.mid(6, 2);
  const QByteArray section = versAnsi(N("specia") + nn);
  const std::pair<const char*, const char*> cles[] = {
      {"tit12", "Proposition des soins :"}, {"pan11", "1"},   {"pan12", "1"},  {"pan13", "0"},
      {"pan14", "0"},  {"top11", "20"},  {"gau11", "10"},  {"lar11", "0"},  {"top12", "100"},
      {"gau12", "10"}, {"hau12", "900"}, {"lar12", "620"}};
  // Overwrites whatever these keys held in the target section; its other keys are left alone.
  for (const auto& [cle, valeur] : cles) EcrireTexte(general, section.constData(), cle, N(valeur));
  message(N("Vous devrez relancer Velorand pour que les modifications soient prises en compte"));
}

// ---------------------------------------------------------------- substitutes

void ControleurFrmps::chargeliste2() {
  // Lists the substitutes of the billing number on display, for the situation read from the card.
  // The entry layout matters, because supprimerRemplacant cuts the values back out of the text.
  m_.viderListe(N(frmps::kRemplacants));
  QSqlQuery q = ctx_.bases->executer(
      N("select identremplacant, situationremplacant from remplacant where identremplace = ? and situationremplace = ? "
        "order by identremplacant, situationremplacant"),
      {m_.c(N("noidentfac")).texte, static_cast<int>(ctx_.cartes.cps.situec)});
  while (q.next()) m_.ajouterElement(N(frmps::kRemplacants), texte(q.value(0)) + N("  (") + texte(q.value(1)) + N(")"));
}

void ControleurFrmps::nouveauRemplacant() {
  // Without an input function from the caller there is no way to ask, so the button does nothing.
  if (!v_.saisir) return;
  // Number and key together, the same nine-character form the user is asked for, so the two can be
  // compared directly below.
  const QString propre = m_.c(N("noidentfac")).texte + m_.c(N("cleidentfac")).texte;
  QString ident;
  for (;;) {
    const std::optional<QString> r =
        v_.saisir(N("Entrez le numéro d'identification du remplacant"), N("Identification remplacant"), QString());
    // Cancelling and leaving the answer empty both give up; any other invalid answer asks again.
    if (!r || r->isEmpty()) return;
    ident = *r;
    // The digit test on every character also rules out signs, separators or spaces that a general
    // number test might accept.
    const bool chiffres = ident.size() == 9 && estNombre(ident) &&
                          std::all_of(ident.begin(), ident.end(), [](QChar c) { return c.isDigit(); });
    // Numbers starting with 10 skip the key check, but still need nine digits.
    if (!chiffres || (!ident.startsWith(QLatin1String("10")) && ControleNumeroIdentification(ident) != 0)) {
      message(N("identification invalide (9 caractères numériques avec la clé)"));
      continue;
    }
    if (ident == propre) {
      message(N("Vous ne pouvez vous remplacer vous meme"));
      continue;
    }
    break;
  }
  QString situation;
  for (;;) {
    const std::optional<QString> r = v_.saisir(
        N("Entrez le numéro de situation sur la carte CPS du remplacant (1 par défaut)"), N("Situation remplacant"),
        N("1"));
    if (!r || r->isEmpty()) return;
    // Exactly one digit is required, and the deletion relies on it by reading a single character
    // from the list entry.
    if (r->size() == 1 && r->at(0).isDigit()) {
      situation = *r;
      break;
    }
    message(N("numéro de situation invalide (1 caractère numérique)"));
  }
  // With no practitioner selected, 0 is stored in the idps column.
  const std::optional<qint32> idps = selection();
  // The unique index on the pair makes a pair already there a no-op, even one added meanwhile elsewhere.
  ctx_.bases->insererSiAbsent(
      N("remplacant"),
      {N("identremplacant"), N("identremplace"), N("situationremplacant"), N("situationremplace"), N("idps")},
      {ident, m_.c(N("noidentfac")).texte, situation.toInt(), static_cast<int>(ctx_.cartes.cps.situec),
       idps.value_or(0)});
  chargeliste2();
}

void ControleurFrmps::supprimerRemplacant() {
  const EtatControle& l = m_.c(N(frmps::kRemplacants));
  if (l.index < 0 || l.index >= l.elements.size()) return;
  // Copied before the reload at the end, which empties the list this reference points into.
  const QString entree = l.elements[l.index];
  // Cuts the entry by position. In "123456789  (1)" the first nine characters are the identifier,
  // two spaces and the bracket fill positions 9 to 11, and position 12 is the situation. Changing
  // the layout in chargeliste2 means changing these offsets too.
  ctx_.bases->executer(
      N("delete from remplacant where identremplace = ? and situationremplace = ? and identremplacant = ? "
        "and situationremplacant = ?"),
      {m_.c(N("noidentfac")).texte, static_cast<int>(ctx_.cartes.cps.situec), entree.left(9),
       entree.mid(12, 1).toInt()});
  chargeliste2();
}

}  // namespace velorand::records
