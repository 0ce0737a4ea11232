/*
 * Answers, from one table built into the program, how a given window treats keys, focus and
 * message boxes. The rows hold plain literals, and the lists inside them are cut apart only when a
 * query needs them. A caller gets a row from ConventionsDe, then hands one of its lists to
 * NommeDans, or the whole row to IconeBoite, which turns the icon words into values through Icone.
 * Rows are filled by position and their fields all share one type, so a value put one place too
 * far still compiles and changes another behaviour.
 */
#include "common/conventions_fenetres.h"

#include <QHash>

#include <array>
#include <optional>

namespace velorand {

namespace {

// Short name for the rows whose Escape closes the window, such as "ftesttarifs". The binding
// compares the entry with this marker by its text, not by its address, and does so before it looks
// for a button of that name, so such a row never reaches the button search.
constexpr const char* F = kEchapFerme;

// window, default button, Escape, boxes' icons, combos typed into, boxes
// selected on entry, lists whose current row is the selected one, tab strips.
constexpr std::array kConventions{
    // Start-up and main window.
    ConventionsFenetre{"frmLogin", "cmdOK", "cmdCancel", "*=information", "", "", "", ""},
    ConventionsFenetre{"frmMain", "", "", "", "", "", "", ""},
    ConventionsFenetre{"fenetrelog", "", "", "", "", "", "", ""},
    // Card reading.
    ConventionsFenetre{"fcodepin", "Command1", "", "", "", "", "", ""},
    ConventionsFenetre{"fcodepin2", "Command1", "Command2", "", "", "", "", ""},
    ConventionsFenetre{"fcodepinFSE", "Command1", "Command2", "", "", "", "", ""},
    ConventionsFenetre{"choixsitucps", "Command1", "Command2", "", "", "", "List1", ""},
    ConventionsFenetre{"choixsitucps2", "Command1", "Command2", "", "", "", "List1", ""},
    ConventionsFenetre{"choixremplace", "", "", "", "", "", "ListView1", ""},
    ConventionsFenetre{"frmchoixssvitale", "Command2", "Command1", "", "Combo1", "", "", ""},
    ConventionsFenetre{"frmcmu", "Command1", "Command2", "", "", "", "", ""},
    ConventionsFenetre{"frmcompmanuel", "Command1", "Command2", "", "", "Text1 Text3 Text4 Text5 Text6 Text7 Text8 Text9 Text10", "",
                       "TabStrip1"},
    ConventionsFenetre{"frmservicesamo", "Command1", "", "", "", "", "", ""},
    // Care sheet.
    ConventionsFenetre{"Formsoin", "", "", "", "combosaiprescripteur nomoriente Combobanque radionobs Combotiers", "",
                       "", "optfds"},
    ConventionsFenetre{"choixat", "", "Command2", "", "", "", "", ""},
    ConventionsFenetre{"fdefpat", "Command1", "Command2", "", "", "", "", ""},
    ConventionsFenetre{"choixmodereg", "", "", "", "Comboreglement", "", "", ""},
    ConventionsFenetre{"Formdent", "", "", "", "", "", "", ""},
    ConventionsFenetre{"CCAMdetailChamp", "Command2", "Command2", "", "", "", "", ""},
    ConventionsFenetre{"formchoisspe", "", "Command2", "", "", "", "", ""},
    // Escape cancels: it never steps the forced amount ("+").
    ConventionsFenetre{"frmInfosCompPresta", "Command1", "Command2", "", "", "", "", ""},
    ConventionsFenetre{"frmchoixdegrade", "Command2", "Command1", "", "Combo1", "", "", ""},
    ConventionsFenetre{"MtCompManuel", "Command1", "Command2", "*=exclamation", "", "", "Lactes", ""},
    ConventionsFenetre{"calendar", "Command3", "Command4",
                       "Vous avez atteint le nombre maximum de boutons=information|Etes-vous sûr de vouloir supprimer ce "
                       "bouton=question",
                       "", "", "ListDates", ""},
    ConventionsFenetre{"newdelai", "Command1", "", "*=information", "", "", "", ""},
    ConventionsFenetre{"minical", "Command1", "Command1", "", "", "", "", ""},
    ConventionsFenetre{"fjourferie", "Command3", "Command3", "", "", "", "List1", ""},
    ConventionsFenetre{"freedit", "Command1", "Command2", "", "", "", "", ""},
    // Beneficiary choice.
    ConventionsFenetre{"choixbenvit", "", "", "", "", "Text1 Text3 Text4 Text5 Text6 Text7 Text8 Text9 Text10", "List1",
                       ""},
    // Detailed entry and CCAM reference.
    ConventionsFenetre{"frmdetailCCAM", "", "Command2", "Erreur d'ouverture de la base CCAM=critique", "Combo1 Combmc",
                       "epdateccam", "listrech", ""},
    ConventionsFenetre{"frmForcage", "Command1", "Command1", "", "", "", "", ""},
    ConventionsFenetre{"frmControleComplet", "Command1", "Command1", "", "", "", "", ""},
    ConventionsFenetre{"CCAMrecherche", "Command1", "Command2", "Vous avez apporté des modifications=question", "mc", "",
                       "MSFlexGrid1", ""},
    ConventionsFenetre{"CCAMdetail", "Command2", "Command2", "Le code Acte=exclamation", "", "", "grid", ""},
    ConventionsFenetre{"CCAMdonnees", "Command2", "Command2",
                       "Le numéro de caisse spécifié est invalide=exclamation|Confirmez-vous la suppression=question", "",
                       "", "grid", "TabStrip1"},
    ConventionsFenetre{"CCAMsaisieNumerique", "enreg", "Command1", "", "", "", "", ""},
    ConventionsFenetre{"CCAMsaisieRegroupement", "enreg", "Command1", "", "", "", "", ""},
    ConventionsFenetre{"CCAMnouveauRegroupement", "enreg", "Command1", "", "", "", "", ""},
    ConventionsFenetre{"CCAMreindex", "", "", "", "", "", "", ""},
    // Act lists and act creation.
    ConventionsFenetre{"ListeActes", "", "Command3", "Erreur d'ouverture de la base CCAM=critique", "", "",
                       "fgperso fgccam fgsaisies", "TabStrip1"},
    ConventionsFenetre{"paramListeActes", "", "Command1", "", "", "", "", ""},
    ConventionsFenetre{"Frecupperso", "", "", "", "", "", "", ""},
    ConventionsFenetre{"Formcreateacte", "", "", "", "Combonomenc Combogfg Combogfd", "", "", "SSTab1"},
    ConventionsFenetre{"FormCreateActeCCAM", "", "btnAnnuler",
                       "Etes-vous sûr de vouloir supprimer le code acte=question|Le code regroupement est "
                       "obligatoire=exclamation|Le prix unitaire=exclamation",
                       "cbCodeActe", "", "", ""},
    ConventionsFenetre{"CCAMhorscab", "", "", "Erreur d'ouverture de la base CCAM=critique", "", "", "", ""},
    // Escape closes: it never sets off a copy of tariffs.
    ConventionsFenetre{"ftesttarifs", "", F, "", "", "", "", ""},
    // Invoices.
    ConventionsFenetre{"frmmessage", "", "", "", "", "", "", ""},
    ConventionsFenetre{"frmSTS", "", "", "", "", "", "ListActes", "SSTab1"},
    ConventionsFenetre{"DRErectification", "", "Command2", "*=exclamation", "", "", "", ""},
    // Payments.
    ConventionsFenetre{"brouillons", "reprendre", "fermer", "", "", "", "liste", ""},
    ConventionsFenetre{"frmreg", "Command1", "Command1", "", "", "", "", ""},
    ConventionsFenetre{"FrmFrEu", "CmdCalcul", "", "", "", "", "", ""},
    ConventionsFenetre{"selreb", "", "Command4", "", "", "", "gridreb", ""},
    ConventionsFenetre{"ftiers", "", "Command2", "", "", "", "gridreb", ""},
    ConventionsFenetre{"FETATRECETTES", "", "Command2", "", "", "", "gridreb", ""},
    ConventionsFenetre{"fstatactes", "Command2", "Command2", "", "", "", "gridreb", ""},
    ConventionsFenetre{"fretours", "", "", "", "", "datdeb datfin", "gridreb", ""},
    ConventionsFenetre{"fretrsp", "Command2", "Command2", "", "", "", "gridreb", ""},
    // Printing.
    ConventionsFenetre{"frmchoiximprimante", "Command1", "", "", "", "", "List1", ""},
    ConventionsFenetre{"frmapercu", "", "", "", "", "", "", ""},
    ConventionsFenetre{"fenetreDocument", "Fermer", F, "", "", "", "", ""},
    // Patients, practitioners and devices.
    ConventionsFenetre{"frmpatient", "", "", "", "", "", "lispat", ""},
    ConventionsFenetre{"frmps", "", "Command4", "", "", "", "List1", ""},
    ConventionsFenetre{"fapprad", "btannuler", "btannuler", "", "", "", "List1", ""},
    ConventionsFenetre{"annuairecsv", "", "", "", "", "", "Gridreb", ""},
    // Complementary insurers, conventions and care pathway.
    ConventionsFenetre{"choixconvention", "Command1", "", "", "", "", "lv1", ""},
    ConventionsFenetre{"fmajcomp", "", "fermer", "", "Combo1", "", "ListView1", ""},
    ConventionsFenetre{"ParamImportConventions", "", "Command1", "", "", "", "", ""},
    ConventionsFenetre{"frmimptab", "", "Command3",
                       "La table des=aucune|*=question", "", "", "", ""},
    ConventionsFenetre{"Formoptps1", "Command1", "", "", "", "", "", ""},
    ConventionsFenetre{"frmparspecia", "", "", "", "", "", "List1", ""},
    ConventionsFenetre{"frmparexclusitu", "", "", "", "", "", "List1", ""},
    ConventionsFenetre{"frmparregroup", "", "", "", "", "", "", ""},
    ConventionsFenetre{"frmimpconf", "", "", "Importation terminée=information", "", "", "", ""},
    // Settings and reference tables.
    ConventionsFenetre{"frmOptions", "", "", "", "Combo1 Combo2 Combo3 Combo4", "", "List1 List2", "SSTab1"},
    ConventionsFenetre{"frmAbout", "cmdOK", "cmdOK", "", "", "", "", ""},
    ConventionsFenetre{"frmpartab", "", "", "", "", "", "", ""},
    ConventionsFenetre{"majref", "", "Command1", "", "", "", "", ""},
    ConventionsFenetre{"majtar", "", "", "", "", "", "List2", "SSTab1"},
    // Reader and portable terminal.
    ConventionsFenetre{"lecteur", "", "Command1", "", "", "", "listetla", "SSTab1"},
    ConventionsFenetre{"frmInfo", "Command1", "Command1", "", "", "", "", ""},
    // Preparation, transmission and mailboxes.
    ConventionsFenetre{"SignFSE", "bEnvoi", "", "", "", "", "listeFS", "TabStrip1"},
    ConventionsFenetre{"paramSelections", "Command2", "Command2", "Voulez-vous vraiment revenir au paramétrage=aucune", "",
                       "", "", ""},
    ConventionsFenetre{"fEnvoiAuto", "", "", "", "", "", "", ""},
    ConventionsFenetre{"ParamEnv", "", "", "ATTENTION !!!!=exclamation", "", "", "", ""},
    ConventionsFenetre{"pinternet", "", "Command1", "*=exclamation", "", "", "ListPrat", ""},
    ConventionsFenetre{"FrmAdvSMTP", "Command2", "Command2", "", "", "", "", ""},
    ConventionsFenetre{"OutBox", "", "btok", "*=question", "", "", "listeLot", ""},
    ConventionsFenetre{"InBox", "", "btok", "", "", "", "listeLot", ""},
    ConventionsFenetre{"ErreursTrans", "Command2", "Command2", "Etes-vous sûr de vouloir considérer=question", "", "",
                       "listeerreur", ""},
    ConventionsFenetre{"ErreurCorrection", "Command1", "Command2", "", "", "", "", ""},
    ConventionsFenetre{"visuarl", "Command1", "Command1", "*=information", "", "", "", ""},
    ConventionsFenetre{"Visionneuse", "", F, "", "", "", "", ""},
    ConventionsFenetre{"frmalerte", "", "", "", "", "", "", ""},
    // Invoice management lists.
    ConventionsFenetre{"gestionFSE", "", "btok", "Vous allez Imprimer=question|Voulez-vous exporter cette facture=aucune", "", "", "listeFS", ""},
    ConventionsFenetre{"Bordaccordo", "", "btok", "*=question", "", "", "listeFS", ""},
    ConventionsFenetre{"historiquefacturation", "", "", "", "", "", "Grid1", "TabStrip1"},
    ConventionsFenetre{"frmmotifordo", "", "", "", "Combo1", "", "", ""},
    // Maintenance.
    ConventionsFenetre{"AutoPurg", "Command2", "Command2", "Voulez vous purger=question|*=information", "", "", "", ""},
    ConventionsFenetre{"frmquestionpurge", "", "", "", "", "", "", ""},
    ConventionsFenetre{"FormDiag", "btnTestAll", "Command1",
                       "Désirez-vous inclure=question|Impossible de générer=critique|Le Dossier de "
                       "diagnostic=information",
                       "", "", "", ""},
};

// Cuts the name at its first parenthesis, so that one entry covers every element of a control
// array: "Text1(3)" gives "Text1". A name without a parenthesis comes back unchanged.
QString Base(const QString& controle) {
  const qsizetype i = controle.indexOf(u'(');
  return i < 0 ? controle : controle.left(i);
}

// Reads the word after the "=" of an entry. The match is exact, capitals and blanks included:
// "Question" or " question" falls through to the last line and gives no icon, with no error. A
// misspelt word in the table therefore shows up only as a box without its icon.
Dialogues::Icone Icone(QStringView mot) {
  if (mot == u"question") return Dialogues::Icone::Question;
  if (mot == u"exclamation") return Dialogues::Icone::Exclamation;
  if (mot == u"information") return Dialogues::Icone::Information;
  if (mot == u"critique") return Dialogues::Icone::Critique;
  return Dialogues::Icone::Aucune;
}

}  // namespace

// A view of the table, not a copy. The table lives as long as the program, so the span and the
// pointers taken from it stay valid.
std::span<const ConventionsFenetre> ConventionsFenetres() { return kConventions; }

// Finds a row by the exact name of the window, case included: "Formsoin" is found, "formsoin" is
// not. The binding asks this for widget after widget as it climbs from a control to its form, at
// key presses and focus changes, hence an index rather than a walk through the table.
const ConventionsFenetre* ConventionsDe(const QString& fenetre) {
  // Built once, at the first call, then only read. It stores addresses inside kConventions, which
  // never moves, so the rows themselves are not copied.
  static const QHash<QString, const ConventionsFenetre*> index = [] {
    QHash<QString, const ConventionsFenetre*> h;
    // Inserting a name that is already there replaces its row, so of two rows for one window the
    // later one would win without notice. Window names are read as Latin-1, which suits them as
    // long as they stay plain ASCII; the texts in `boites` have accents and are read as UTF-8
    // instead.
    for (const ConventionsFenetre& c : kConventions) h.insert(QString::fromLatin1(c.fenetre), &c);
    return h;
  }();
  // An unnamed widget has no row, and an unknown name gives the pointer's default value, null.
  // Callers must test the result before they use it.
  return fenetre.isEmpty() ? nullptr : index.value(fenetre);
}

// Only the blank separates names. Empty parts are dropped, so doubled blanks do no harm and ""
// gives an empty list rather than a list with one empty name, which would otherwise match a
// control without a name.
QStringList NomsConventions(const char* liste) {
  return QString::fromUtf8(liste).split(u' ', Qt::SkipEmptyParts);
}

// Compares whole names, not parts of them: with the list "Text1 Text3", the control "Text1(0)" is
// named, but "Text10" is not.
bool NommeDans(const char* liste, const QString& controle) {
  // Most rows leave most lists empty, so this answers before any text is converted or split. It
  // also keeps a null list from being read.
  if (!liste || !*liste || controle.isEmpty()) return false;
  return NomsConventions(liste).contains(Base(controle));
}

// Picks the icon by the start of the box's text. The first entry whose key begins the text wins at
// once; "*" serves only when no other entry matches, wherever it stands in the row. With "La table
// des=aucune|*=question", a text that starts with "La table des" gets no icon and any other text
// gets the question mark.
Dialogues::Icone IconeBoite(const ConventionsFenetre& f, const QString& texte) {
  // Blanks and line breaks before the message would keep startsWith from matching, so they go
  // first. The comparison still minds case and accents.
  const QString debut = texte.trimmed();
  // Holds the "*" icon until the loop is over, so that a more precise entry placed after it can
  // still win.
  std::optional<Dialogues::Icone> autre;
  for (const QString& entree : QString::fromUtf8(f.boites).split(u'|', Qt::SkipEmptyParts)) {
    // The last "=" is the separator, so a key may contain one itself: "a=b=question" has the key
    // "a=b". A "|" cannot appear in a key, since the entry would already be split there.
    const qsizetype egal = entree.lastIndexOf(u'=');
    const QString cle = entree.left(egal);
    // The view points into `entree`, which lives until the end of this turn of the loop; Icone
    // returns a plain value and keeps nothing of it.
    const Dialogues::Icone icone = Icone(QStringView(entree).mid(egal + 1));
    if (cle == u"*") autre = icone;
    else if (debut.startsWith(cle)) return icone;
  }
  // Reached when no key began the text: the "*" icon if the row has one, otherwise none. A row
  // with an empty `boites` arrives here without a single turn of the loop.
  return autre.value_or(Dialogues::Icone::Aucune);
}

}  // namespace velorand
