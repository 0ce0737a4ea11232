/*
 * Builds the main menu bar from a constant table, then lets the program switch, show, rename and
 * connect its entries by name. The constructor turns each row into a Qt menu or action and files
 * it under a key, and the later calls look the action up by that key. Whether an entry is wanted
 * active and whether a command is connected are kept as properties on the action itself; appliquer
 * combines them and alone sets the enabled state. Connecting and activating can therefore come in
 * either order with the same result. Shortcuts are set during construction, and the window's other
 * actions give theirs up when cederRaccourcis runs.
 */
#include "shell/fenetres/menu_principal.h"

#include <QKeySequence>
#include <QSet>
#include <QWidget>
#include <QMenu>
#include <QMenuBar>

#include <stdexcept>

namespace velorand::shell {

namespace {

// Bits added together in Definition::etats, so each value must stay a distinct power of two:
// recop200 carries Masque | Inactif, which is 3, and mnuViewToolbar carries Masque | Coche, which
// is 5. Zero means visible, wanted active and without a check mark.
enum E { Masque = 1, Inactif = 2, Coche = 4 };
// Kind of entry: a submenu, a separator, one that runs nothing (it does
// nothing, or it can never be chosen), or a command, which the window or an
// area connects (brancher); until then it shows greyed.
enum class C { SousMenu, Separateur, Aucune, Commande };

// One row of the table. Rows are in reading order: a submenu's row comes first and its content
// follows at once, one level deeper. The order of the rows is the only link between an entry and
// its parent, so moving a row can move it to another menu.
struct Definition {
  // May rise by at most one from a row to the next, and only just after a SousMenu row; it may
  // fall by several at once, as from aspoi (4) to majepp0 (2).
  int niveau;  // 0: top-level
  // The name callers pass to entree, activer, brancher and the rest; it is read as Latin-1 and
  // becomes the action's object name. Changing one here breaks the callers that use it, and most
  // of the methods ignore an unknown name without a word.
  const char* nom;
  // -1 for an entry that is alone under its name; 0 and up for entries that share one, such as the
  // three nenuclpb rows. Name and index together must be unique in the table.
  int index;
  // Read as UTF-8 because of the accents. An ampersand marks the letter that follows as the
  // keyboard mnemonic. The dash of a separator row is not used under a menu, where Qt draws the
  // line itself.
  const char* legende;
  // Key text as QKeySequence reads it, such as Ctrl+N or Shift+F11; an empty string gives the
  // entry no shortcut. It must not be null, since its first character is read without a check.
  const char* raccourci;
  // The starting state only: montrer can later override Masque, and activer can override Inactif.
  int etats;
  // Also decides what the constructor creates, and whether the entry must wait for a connected
  // command before it can be enabled.
  C commande;
};

// clang-format off
const Definition kMenu[] = {
    {0, "MnuFile", -1, "&Fichier", "", 0, C::SousMenu},
    {1, "mnuFileNew", -1, "&Nouvelle feuille pour le même patient", "Ctrl+N", 0, C::Commande},
    {1, "noufnoup", -1, "Nouvelle feuille pour nou&veau Patient", "", 0, C::Commande},
    {1, "mnuFileOpen", -1, "&Ouvrir", "Ctrl+O", E::Masque, C::Aucune},
    {1, "sep4", -1, "-", "", E::Masque, C::Separateur},
    {1, "patges", -1, "&Patients", "", 0, C::Commande},
    {1, "gprati", -1, "P&raticiens", "", 0, C::Commande},
    {1, "mnuFileClose", -1, "&Fermer", "", E::Masque, C::Aucune},
    {1, "mnuFileBar1", -1, "-", "", E::Masque, C::Separateur},
    {1, "brouillon_lire", -1, "Ouvrir &Brouillon", "", E::Masque, C::Commande},
    {1, "brouillon_enreg", -1, "Enregistrer dans le brouil&lon", "", E::Masque, C::Commande},
    {1, "mnuFileSave", -1, "Enregistrer", "Ctrl+S", E::Masque, C::Aucune},
    {1, "mnuFileSaveAs", -1, "Enregistrer &sous", "", E::Masque, C::Aucune},
    {1, "mnuFileSaveAll", -1, "Enregistret &Tout", "", E::Masque, C::Aucune},
    {1, "mnuFileBar2", -1, "-", "", 0, C::Separateur},
    {1, "mnuFileProperties", -1, "&Propriétés", "", E::Masque, C::Aucune},
    {1, "mnuFileBar3", -1, "-", "", E::Masque, C::Separateur},
    {1, "mnuFilePageSetup", -1, "&Mise en page...", "", E::Masque, C::Aucune},
    {1, "mnuFilePrintPreview", -1, "&Aperçu avant impression", "", E::Masque, C::Aucune},
    {1, "MnuFileprint", -1, "&Imprimer", "Ctrl+P", E::Masque, C::Aucune},
    {1, "MnuFileprintfac", -1, "Imprimer la facture", "", 0, C::Commande},
    {1, "mnuFileBar4", -1, "-", "", E::Masque, C::Separateur},
    {1, "mnuFileSend", -1, "En&voyer", "", E::Masque, C::Aucune},
    {1, "mnuFileBar5", -1, "-", "", E::Masque, C::Separateur},
    {1, "mnuFileMRU", 0, "", "", E::Masque, C::Aucune},
    {1, "mnuFileMRU", 1, "", "", E::Masque, C::Aucune},
    {1, "mnuFileMRU", 2, "", "", E::Masque, C::Aucune},
    {1, "printact", -1, "Imprimer actes ancienne feuille", "", 0, C::Commande},
    {1, "printassu", -1, "Imprimer assuré ancienne feuille", "", 0, C::Commande},
    {1, "printnou", -1, "Imprimer feuille", "", 0, C::Commande},
    {1, "mnubid", -1, "-", "", 0, C::Separateur},
    {1, "enregfse", -1, "&Enregistrer la feuille de soins", "", 0, C::Commande},
    {1, "enregregseul", -1, "Enregistrer le rè&glement seul", "", 0, C::Commande},
    {1, "mnuFileBar6", -1, "-", "", E::Masque, C::Separateur},
    {1, "mnuFileExit", -1, "&Quitter", "", 0, C::Commande},
    {0, "mnuEdit", -1, "&Edition", "", 0, C::SousMenu},
    {1, "nenuclpb", 0, "Copier", "Ctrl+C", 0, C::Commande},
    {1, "nenuclpb", 1, "Couper", "Ctrl+X", 0, C::Commande},
    {1, "nenuclpb", 2, "Coller", "Ctrl+V", 0, C::Commande},
    {1, "mnusepar887", -1, "-", "", 0, C::Separateur},
    {1, "mnuEditUndo", -1, "&Annuler", "Ctrl+Z", E::Masque, C::Aucune},
    {1, "mnuEditPasteSpecial", -1, "Paste &Special...", "", E::Masque, C::Aucune},
    {1, "mnuEditBar1", -1, "-", "", E::Masque, C::Separateur},
    {1, "recnow", -1, "Recopier prestation au&jourd'hui", "F5", 0, C::Commande},
    {1, "reclen", -1, "Recopier prestation le &lendemain", "F6", 0, C::Commande},
    {1, "recop200", -1, "Recopier prestation 99 fois", "", E::Masque | E::Inactif, C::Commande},
    {1, "premacte", -1, "Revenir au premier acte", "", 0, C::Commande},
    {1, "deract", -1, "Aller au dernier acte", "", 0, C::Commande},
    {0, "mnuView", -1, "F&onction", "", 0, C::SousMenu},
    {1, "mnuViewToolbar", -1, "Barre d'&outils", "", E::Masque | E::Coche, C::Aucune},
    {1, "mnuViewStatusBar", -1, "Barre d'&état", "", E::Masque | E::Coche, C::Aucune},
    {1, "entvitale", -1, "Lire carte Vitale", "F2", 0, C::Commande},
    {1, "entcps", -1, "Lire CPS", "F3", 0, C::Commande},
    {1, "mnuViewBar2", -1, "-", "", 0, C::Separateur},
    {1, "patgesOld", -1, "&Patients", "", E::Masque, C::Aucune},
    {1, "choipat", -1, "&Choisir patient", "F4", 0, C::Commande},
    {1, "mnuActesPersos", -1, "&Liste des actes personnels", "F7", E::Masque, C::Commande},
    {1, "saidetail", -1, "&Saisie détaillée", "F8", 0, C::Commande},
    {1, "mnuViewRefresh", -1, "&Reinitialiser", "", E::Masque, C::Aucune},
    {1, "affreg", -1, "&Règlements feuille", "F9", 0, C::Commande},
    {1, "mnuViewBar3", -1, "-", "", 0, C::Separateur},
    {1, "rendu", -1, "Rendu de monnaie", "Shift+F11", 0, C::Commande},
    {1, "mnuCB", -1, "Paiement Carte &Bancaire", "F11", 0, C::Commande},
    {1, "modreg", -1, "Mode de règlement", "", 0, C::SousMenu},
    {2, "modreg0", -1, "Espèces ", "Ctrl+F1", 0, C::Commande},
    {2, "modreg6", -1, "Chèque ", "Ctrl+F2", 0, C::Commande},
    {2, "modreg7", -1, "CB", "Ctrl+F3", 0, C::Commande},
    {0, "mnuTr", -1, "&Transmission", "", 0, C::SousMenu},
    {1, "trSign", -1, "&Préparation des feuilles de soins", "", 0, C::Commande},
    {1, "sep2", -1, "-", "", 0, C::Separateur},
    {1, "trDep", -1, "Corbeille &Départ", "", 0, C::Commande},
    {1, "mnuTransfert", -1, "&Transmettre maintenant", "", 0, C::Commande},
    {1, "trArr", -1, "Corbeille &Arrivée", "", 0, C::Commande},
    {1, "sep3", -1, "-", "", 0, C::Separateur},
    {1, "trErrTrans", -1, "E&rreurs de Traitement", "", 0, C::Commande},
    {0, "mnuGestion", -1, "&Gestion", "", 0, C::SousMenu},
    {1, "bonexam", -1, "&Bon d'examen", "", 0, C::Commande},
    {1, "mgbordord", -1, "Edition bordereau accompagnement des ordonnances", "", 0, C::Commande},
    {1, "teleAM", -1, "Accès aux téléservices Assurance Maladie", "", 0, C::Commande},
    {1, "mgeshri", -1, "Historique des remboursements", "", 0, C::Commande},
    {1, "mgesdmt", -1, "Déclaration médecin traitant", "", 0, C::Commande},
    {1, "mnucertif", -1, "Ententes préalables et autres états", "", 0, C::SousMenu},
    {2, "mnu12040", -1, "Entente préalable AM", "", 0, C::Commande},
    {2, "mnu12041", -1, "Entente préalable AT", "", 0, C::Commande},
    {1, "gtierspayants", -1, "&Tiers payants", "", 0, C::SousMenu},
    {2, "gtiersarecevoir", -1, "&Tiers payants à recevoir", "", 0, C::Commande},
    {2, "gretoursTP", -1, "&Gestion des retours / feuilles", "Ctrl+F", 0, C::Commande},
    {2, "gretoursreg", -1, "Gestion des retours / règlements", "Ctrl+R", 0, C::Commande},
    {1, "gactesmedicaux", -1, "&Actes médicaux", "", 0, C::SousMenu},
    {2, "gstatactes", -1, "&Statistiques actes médicaux", "", 0, C::Commande},
    {1, "greglements", -1, "&Règlements", "", 0, C::SousMenu},
    {2, "getatrecettes", -1, "&Etat des recettes", "", E::Inactif, C::Commande},
    {2, "gremiseenbanque", -1, "&Remise en banque", "", 0, C::Commande},
    {1, "gfds", -1, "&Feuilles de soins", "", 0, C::SousMenu},
    {2, "reeditfse", -1, "&Copie Feuille de soin", "Ctrl+W", 0, C::Commande},
    {2, "gesfds", -1, "&Gestion des feuilles de soins", "Ctrl+G", 0, C::Commande},
    {1, "mnuDRE", -1, "DRE", "", E::Masque, C::SousMenu},
    {2, "DRErecann", -1, "DRE de rectification ou d'annulation", "", 0, C::Commande},
    {1, "mnuderrecu", -1, "&Visualisation du dernier reçu", "", 0, C::Commande},
    {1, "mhistofac", -1, "Historique de facturation Velorand", "", 0, C::Commande},
    {0, "parametres", -1, "&Paramètres", "", 0, C::SousMenu},
    {1, "mnuViewOptions", -1, "&Options...", "", 0, C::Commande},
    {1, "sep27", -1, "-", "", 0, C::Separateur},
    {1, "paramtrans", -1, "&Transmission...", "", 0, C::Commande},
    {1, "loadlect", -1, "&Lecteur SESAM-Vitale...", "", 0, C::Commande},
    {1, "mnuSepar22", -1, "-", "", 0, C::Separateur},
    {1, "createacte", -1, "Création/Mise à jour express d'actes NGAP", "", 0, C::Commande},
    {1, "createacteccam", -1, "Création/Mise à jour express d'actes CCAM", "", 0, C::Commande},
    {1, "mnuparregroup", -1, "Paramètres codes regroupement CCAM (T1BIS, 4BIS, 7BIS)", "", 0, C::Commande},
    {1, "mnuCCAM", -1, "Référentiel CCAM...", "", 0, C::Commande},
    {1, "mnuWindowBar2", -1, "-", "", 0, C::Separateur},
    {1, "meffse", -1, "&Mise en forme FSE", "", E::Masque, C::Aucune},
    {1, "testTLB", -1, "Tests TLB", "", E::Masque, C::Aucune},
    {1, "apprad", -1, "&Appareils de radiologie/scanner/IRM...", "", 0, C::Commande},
    {1, "partabspe", -1, "&Spécialites ", "", 0, C::Commande},
    {1, "organis0", -1, "&Organismes destinataires", "", 0, C::SousMenu},
    {2, "organis", -1, "&Mise à jour des Organismes destinataires", "", 0, C::Commande},
    {2, "organisf", -1, "&Importation base de référence", "", 0, C::Commande},
    {2, "importorgadest", -1, "Importer table GIE orgadest.csv", "", 0, C::Commande},
    {2, "importtts", -1, "Télécharger la table lors de la prochaine télétransmission", "", 0, C::Commande},
    {2, "typd0", -1, "Types de destinataires", "", 0, C::SousMenu},
    {3, "majtypd", -1, "Mise à jour des types de destinataires", "", 0, C::Commande},
    {3, "importtypd", -1, "Importation base de référence", "", 0, C::Commande},
    {1, "partables", -1, "&Comptabilité", "", 0, C::SousMenu},
    {2, "modregl", -1, "&Modes règlement", "", 0, C::Commande},
    {2, "banqmed", -1, "&Banque médecin", "", 0, C::Commande},
    {2, "majbp", -1, "Banques &Patients", "", 0, C::Commande},
    {2, "correspLbc", -1, "Correspondance Lb2035", "", 0, C::Commande},
    {1, "majmutx", -1, "Conventions complémentaires / M&utuelles", "", 0, C::SousMenu},
    {2, "mnuConvDisplay", -1, "Procédures de mise à jour automatique des tables de conventions", "", 0, C::Commande},
    {2, "convconvmut", -1, "Conventions complémentaires", "", 0, C::SousMenu},
    {3, "majconv", -1, "Mise à jour table des conventions complémentaires", "", 0, C::Commande},
    {3, "majmut", -1, "Mise à jour table mutuelles et complémentaires", "", 0, C::Commande},
    {3, "impmut", -1, "Importation base de référence", "", 0, C::Commande},
    {3, "impcompgie", -1, "Importer table du GIE au format CSV", "", 0, C::Commande},
    {2, "majtrmut", -1, "Table des regroupements AMC", "", 0, C::SousMenu},
    {3, "majtrmutM", -1, "Mise à jour table des regroupements AMC", "", 0, C::Commande},
    {3, "majtrmuti", -1, "Importation base de référence", "", 0, C::Commande},
    {3, "impregroupgie", -1, "Importer table du GIE au format CSV", "", 0, C::Commande},
    {2, "majtcmut", -1, "Table de correspondance Mutuelles", "", 0, C::SousMenu},
    {3, "majtcmutM", -1, "Mise à jour table de correspondance Mutuelles", "", 0, C::Commande},
    {3, "majtcmuti", -1, "Importation base de référence", "", 0, C::Commande},
    {3, "impcorrespgie", -1, "Importer table du GIE au format CSV", "", 0, C::Commande},
    {2, "majtcs", -1, "Table des centres de service", "", E::Inactif, C::SousMenu},
    {3, "majtcsm", -1, "Mise à jour table des centres de service", "", 0, C::Commande},
    {3, "majtcsi", -1, "Importation base de référence", "", 0, C::Aucune},
    {3, "impcsgie", -1, "Importer table du GIE au format CSV", "", 0, C::Aucune},
    {1, "parc0", -1, "Parcours de soins", "", 0, C::SousMenu},
    {2, "parcoudimtau", -1, "Diminution de taux hors parcours (T14)", "", 0, C::Commande},
    {2, "parcprestaexcl", -1, "Prestations soumises à majoration T.M. (T14.1)", "", 0, C::Commande},
    {2, "parcspeexcl", -1, "Spécialités exclues et contextes particuliers (T15.1,T16.X,T18)", "", 0, C::Commande},
    {2, "parcsituexcl", -1, "Situations bénéficiaires exclues (T15.2)", "", 0, C::Commande},
    {2, "parcnatsoinexcl", -1, "Natures des soins exclues (T15.3)", "", 0, C::Commande},
    {2, "parcouads", -1, "Dépassements possibles selon le contexte (A0T2 T2BIS)", "", 0, C::Commande},
    {2, "parcouurg", -1, "Prestations contexte urgence (T5BIS)", "", 0, C::Commande},
    {2, "mnucompmajocoor", -1, "Compatibilité majorations coordination selon le contexte (T17)", "", 0, C::Commande},
    {1, "cpmaj", -1, "&Codes prestations", "", 0, C::SousMenu},
    {2, "majcp", -1, "Mise à jour Codes prestations (T1)", "", 0, C::Commande},
    {2, "majrefcp", -1, "Importation base de référence", "", 0, C::Commande},
    {2, "compcp", -1, "Compatiblités codes prestations (T4, T4BIS)", "", 0, C::SousMenu},
    {3, "majcomp", -1, "Mise à jour Compatiblités codes prestations", "", 0, C::Commande},
    {3, "impcompcp", -1, "Importation base de référence", "", 0, C::Commande},
    {2, "asp", -1, "Associations prestations (T12)", "", 0, C::SousMenu},
    {3, "aspo", -1, "Prestations obligatoirement associées", "", 0, C::SousMenu},
    {4, "aspom", -1, "Mise à jour Prestations obligatoirement associées", "", 0, C::Commande},
    {4, "aspoi", -1, "Importation base de référence", "", 0, C::Commande},
    {2, "majepp0", -1, "Ententes préalables/presta (T6)", "", 0, C::SousMenu},
    {3, "majepp", -1, "Mise à jour ententes préalables/presta", "", 0, C::Commande},
    {3, "majeppi", -1, "Importation base de référence", "", 0, C::Commande},
    {2, "coben", -1, "Compatibilité bénéficiaire prestations (T3)", "", 0, C::SousMenu},
    {3, "majcompben", -1, "Mise à jour Compatibilité bénéficiaire prestations", "", 0, C::Commande},
    {3, "impcoben", -1, "Importation base de référence", "", 0, C::Commande},
    {1, "partabdiv", -1, "Tables &Diverses", "", 0, C::SousMenu},
    {2, "jourferie", -1, "Jours Fériés", "", 0, C::Commande},
    {2, "mnu_numlot", -1, "&Numérotation des lots", "", 0, C::Commande},
    {2, "impconff", -1, "Importer une table de confreres", "", 0, C::Commande},
    {2, "tbdivmt", -1, "Médecins traitants", "", 0, C::Commande},
    {1, "obsoleterat", -1, "RisquesAT (T11.1)", "", E::Masque | E::Inactif, C::SousMenu},
    {2, "ratM", -1, "Mise à jour de la table des compatibilités AT", "", 0, C::Aucune},
    {2, "ratI", -1, "Importation base de référence", "", 0, C::Aucune},
    {1, "rcouvAT", -1, "Régimes couverts AT (T11.2,3,4)", "", 0, C::SousMenu},
    {2, "rcouvATM", -1, "Mise à jour de la table des régimes AT", "", 0, C::Commande},
    {2, "rcouvATI", -1, "Importation base de référence", "", 0, C::Commande},
    {1, "parmodele", -1, "Modèles", "", 0, C::SousMenu},
    {2, "parmodep", -1, "&Entente préalable ancienne", "", 0, C::Commande},
    {2, "parmodentam", -1, "Entente préalable AM", "", 0, C::Commande},
    {2, "parmodentAT", -1, "Entente préalable AT", "", 0, C::Commande},
    {2, "parmodrecu", -1, "&Reçus", "", 0, C::Commande},
    {2, "parmodbe", -1, "&Bons d'examens", "", 0, C::Commande},
    {1, "tarifsss", -1, "Tarifs S.S.", "", 0, C::SousMenu},
    {2, "majtarss", -1, "Mise à jour des Tarifs &S.S.", "", 0, C::Commande},
    {2, "imptarss", -1, "Importation base de référence", "", 0, C::Commande},
    {2, "taur", -1, "Taux remboursement SS (T8.X)", "", 0, C::SousMenu},
    {3, "majtaur", -1, "Mise à jour des taux remboursement", "", 0, C::Commande},
    {3, "importbref", -1, "Importation base de référence", "", 0, C::Commande},
    {2, "mnuspecncf", -1, "Spécialités utilisées dans les calculs SNCF (T20.X)", "", 0, C::Commande},
    {2, "mnuprestasncf", -1, "Prestations utilisées dans les calculs SNCF (T21.X)", "", 0, C::Commande},
    {1, "tarperso", -1, "Tarifs perso&nnels", "", 0, C::SousMenu},
    {2, "majtarperso", -1, "Mise à jour des Tarifs perso&nnels", "", 0, C::Commande},
    {2, "mnuparlistepreso", -1, "Paramétrage de la liste des actes personnels", "", 0, C::Commande},
    {2, "imptarperso", -1, "Importation base de référence", "", 0, C::Commande},
    {1, "tnatb", -1, "Table nationale de Biologie", "", 0, C::SousMenu},
    {2, "majtnb", -1, "Mise à jour de la table", "", 0, C::Commande},
    {2, "imptnb", -1, "Importation table nat. bio.", "", 0, C::Aucune},
    {2, "majtartnb", -1, "Regénération des tarifs", "", 0, C::Commande},
    {0, "mnuOutils", -1, "&Outils", "", 0, C::SousMenu},
    {1, "mnurechsv", -1, "Rechercher un correspondant SESAM-VITALE", "", 0, C::Commande},
    {1, "purgaut", -1, "&Purge...", "", 0, C::Commande},
    {1, "mnuSep18", -1, "-", "", 0, C::Separateur},
    {1, "visujournal", -1, "Visualiser le journal des événements", "", 0, C::Commande},
    {1, "forcer", -1, "Forcer le traitement des retours", "", 0, C::SousMenu},
    {2, "forcerARL", -1, "Forcer le traitement des ARL déjà traités", "", 0, C::Commande},
    {2, "ForcerRSP", -1, "Forcer le traitement des RSP déjà traités", "", 0, C::Commande},
    {1, "mnuSep17", -1, "-", "", 0, C::Separateur},
    {1, "assinst", -1, "Assistant d'&installation Velorand (VLinst)", "", 0, C::Commande},
    {1, "mnuorvomaj", -1, "Assistant de mise à jour Velorand (Orvomaj)", "", 0, C::Commande},
    {1, "mnuDiag", -1, "Outil de diagnostic", "", 0, C::Commande},
    {1, "mnuMaint", -1, "Outil de maintenance (VLmaint)", "", 0, C::Commande},
    {1, "mnuSep19", -1, "-", "", 0, C::Separateur},
    {1, "spe", -1, "Spécial", "", 0, C::SousMenu},
    {2, "mdecalage", -1, "Décalage numero de facture", "", 0, C::Commande},
    {2, "mnuvlini", -1, "Récupérer le dernier velorand.ini sauvegardé lors de l'installation", "", 0, C::Commande},
    {2, "mnuccamreindex", -1, "Réindexation du référentiel CCAM", "", 0, C::Commande},
    {2, "mnuexpfact", -1, "Exporter les groupes d'une facture", "", 0, C::Commande},
    {2, "mnuexpb2", -1, "Exporter les groupes B2 d'une facture", "", 0, C::Commande},
    {2, "mnuAnalyseMemoire", -1, "Vidage mémoire de la facture", "", 0, C::Commande},
    {2, "mnuVerifTarifsPersos", -1, "Vérifier les tarifs personnels (Addendum v2Bis)", "", 0, C::Commande},
    {1, "mnuDevEC", -1, "Développement en cours", "Shift+F12", 0, C::Aucune},
    {1, "testssv", -1, "Pour les tests SESAM-Vitale", "F12", E::Masque | E::Inactif, C::Aucune},
    {1, "instcnda", -1, "Installer l'environnement tests DAZE", "", 0, C::Aucune},
    {1, "testtarifs", -1, "Test des tarifs", "", 0, C::Commande},
    {1, "generertest", -1, "Générer une base de tests à partir d'une base réelle", "", E::Masque | E::Inactif, C::Commande},
    {0, "mnuWin", -1, "Fe&nêtre", "", 0, C::SousMenu},
    {1, "enregtaille", -1, "&Enregistrer la position des fenêtres", "", 0, C::Commande},
    {1, "menuReorgWindow", -1, "&Réorganiser les fenêtres", "", 0, C::Commande},
    {1, "mnuWinSepar1", -1, "-", "", 0, C::Separateur},
    {1, "mnureinitwin", -1, "Réinitialiser la position des fenêtres", "", 0, C::Commande},
    {0, "mnuHelp", -1, "&?", "", 0, C::SousMenu},
    {1, "mnuHelpContents", -1, "&Sommaire de l'aide", "F1", 0, C::Commande},
    {1, "mnuHelpSearch", -1, "&Rechercher...", "", E::Masque, C::Aucune},
    {1, "mnuHelpBar1", -1, "-", "", 0, C::Separateur},
    {1, "mnusiteorvo", -1, "Consulter le site internet ", "", 0, C::Commande},
    {1, "mnunews", -1, "Consulter les actualités", "", 0, C::Commande},
    {1, "mnuHelpAbout", -1, "&A propos de Velorand...", "", 0, C::Commande},
    {0, "versionvl", -1, "&v", "", 0, C::Commande},
};
// clang-format on

QString cleEntree(const QString& nom, int index) {
  // A negative index gives the bare name and any other adds it in brackets: mnuFileExit with -1
  // stays mnuFileExit, while nenuclpb with 1 becomes nenuclpb(1). Filing and lookup both go
  // through here, so the two forms cannot drift apart.
  return index < 0 ? nom : nom + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// Whether the program wants the entry active. It is kept apart from Qt's enabled flag so that a
// request made before the command is connected is not lost.
constexpr const char* kVoulu = "velorand_actif";
// Set to true by brancher and never set back here. Until then the property does not exist, and
// reading it as a boolean gives false.
constexpr const char* kBranche = "velorand_branche";
// The row's kind, a value of C stored as an int, so that the kind can be read from the action
// without going back to the table.
constexpr const char* kGenre = "velorand_genre";

}  // namespace

// Walks the table once, from top to bottom. barre must not be null. The menus and actions created
// here belong to Qt's parent tree under barre, so this object must not be used once the bar is
// gone.
MenuPrincipal::MenuPrincipal(QMenuBar* barre) {
  // Holds the path from the top-level menu down to the submenu being filled: while the rows under
  // aspo are read it contains parametres, cpmaj, asp and aspo.
  QList<QMenu*> pile;  // the open menu of each level
  for (const Definition& d : kMenu) {
    const QString nom = QString::fromLatin1(d.nom);
    const QString legende = QString::fromUtf8(d.legende);
    QAction* a = nullptr;
    if (d.niveau == 0) {
      // Starts a new path. Without this, Fichier would stay at the bottom of the list, and the
      // level 1 rows of the next menus would be added to it.
      pile.clear();
      if (d.commande == C::SousMenu) {
        QMenu* m = barre->addMenu(legende);
        m->setObjectName(nom);
        // A submenu is represented by the action that opens it, so it can be looked up, hidden or
        // disabled through the same calls as a plain entry.
        a = m->menuAction();
        pile.append(m);
      } else {
        // Reached only by versionvl, which sits on the bar itself and opens no menu. The path
        // stays empty after it, so a deeper row placed next would have no parent. A separator row
        // at this level would come out as an ordinary entry.
        a = barre->addAction(legende);
      }
      // Kept for activerHautNiveau, which switches the titles of the bar together.
      hautNiveau_.append(a);
    } else {
      while (pile.size() > d.niveau) pile.removeLast();
      // Needs a path that is not empty, which holds as long as every group of deeper rows comes
      // after a top-level SousMenu row.
      QMenu* parent = pile.last();
      if (d.commande == C::SousMenu) {
        QMenu* m = parent->addMenu(legende);
        m->setObjectName(nom);
        a = m->menuAction();
        // Opens the new submenu for the rows that follow. The parent was read before this, so the
        // submenu is never taken for its own parent.
        pile.append(m);
      } else if (d.commande == C::Separateur) {
        a = parent->addSeparator();
      } else {
        a = parent->addAction(legende);
      }
    }
    // Must come before the insertion below, which takes its key from the object name. For a
    // submenu, the QMenu has the bare name as well, but it is the action that gets filed.
    a->setObjectName(cleEntree(nom, d.index));
    // Hidden entries get their shortcut too, such as Ctrl+O on mnuFileOpen, and so cederRaccourcis
    // counts those keys as taken.
    if (d.raccourci[0]) a->setShortcut(QKeySequence(QString::fromLatin1(d.raccourci)));
    // The entry then has a check mark, set at the start, which Qt toggles each time it is chosen.
    if (d.etats & Coche) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    // Hiding a submenu's action puts its whole content out of reach, whatever the rows below say:
    // DRErecann has no Masque of its own but cannot be seen while mnuDRE is hidden.
    a->setVisible(!(d.etats & Masque));
    // This property and the next must be set before appliquer, which reads both. No command can be
    // connected yet, so every Commande entry comes out disabled here, even one without Inactif.
    a->setProperty(kVoulu, !(d.etats & Inactif));
    a->setProperty(kGenre, static_cast<int>(d.commande));
    appliquer(a);
    // The index that every lookup uses. If two rows had the same key, the earlier one would stay
    // in the menu but could no longer be reached by name.
    entrees_.insert(a->objectName(), a);
  }
}

// Gives null for an unknown key, which callers must check. The index has to match as well:
// nenuclpb without one finds nothing, because only nenuclpb(0) to nenuclpb(2) are filed.
QAction* MenuPrincipal::entree(const QString& nom, int index) const { return entrees_.value(cleEntree(nom, index)); }

// Takes away from the window's other actions the shortcuts that the menu uses. Qt treats a key
// shared by two active actions of a window as ambiguous and triggers neither. Only actions that
// exist at the time of the call are covered, so one added later with a menu key needs another
// call.
void MenuPrincipal::cederRaccourcis(QWidget* fenetre) const {
  if (!fenetre) return;
  // Filled from all entries, including hidden, disabled and not yet connected ones, so a key stays
  // reserved for the menu whatever the entry's present state.
  QSet<QKeySequence> pris;
  for (const QAction* a : entrees_)
    for (const QKeySequence& k : a->shortcuts()) pris.insert(k);
  // The search goes down through all descendants of the window, so it can also meet the menu's own
  // actions when the bar belongs to that window.
  for (QAction* a : fenetre->findChildren<QAction*>()) {
    // Leaves the menu's own entries alone, which would otherwise lose every shortcut. Comparing
    // the pointer and not just the name means that another action with the same name as an entry
    // still gives up its keys.
    if (entrees_.value(a->objectName()) == a) continue;
    QList<QKeySequence> restants = a->shortcuts();
    // Only the conflicting keys go: an action with F5 and Ctrl+B loses F5, used by recnow, and
    // keeps Ctrl+B. Actions without a conflict are not touched.
    if (restants.removeIf([&](const QKeySequence& k) { return pris.contains(k); }) > 0) a->setShortcuts(restants);
  }
}

// Works out the enabled state again from the stored properties; it must be called after each
// change to one of them.
void MenuPrincipal::appliquer(QAction* a) {
  // Only Commande entries wait for a connection. Submenus, separators and Aucune entries follow
  // the wanted state alone, so mnuDevEC is active from the start although it runs nothing.
  const bool attend = a->property(kGenre).toInt() == static_cast<int>(C::Commande);
  // For example, getatrecettes starts with Inactif: connecting its command leaves it grey until
  // activer asks for it. mnuFileNew is the reverse case, wanted from the start and grey until it
  // is connected.
  a->setEnabled(a->property(kVoulu).toBool() && (!attend || a->property(kBranche).toBool()));
}

// Records the wish even when it cannot take effect yet: a command without a connection stays grey,
// then becomes active as soon as brancher connects it. An unknown name does nothing.
void MenuPrincipal::activer(const QString& nom, bool actif, int index) {
  if (QAction* a = entree(nom, index)) {
    a->setProperty(kVoulu, actif);
    appliquer(a);
  }
}

// Answers what was asked for, not what is on screen: a command that is wanted but not connected
// gives true here while Qt shows it disabled. An unknown name gives false.
bool MenuPrincipal::actifVoulu(const QString& nom, int index) const {
  QAction* a = entree(nom, index);
  return a && a->property(kVoulu).toBool();
}

// Changes visibility only; the wanted state and the connection are kept, so an entry can be
// connected and activated while hidden and be ready when it is shown.
void MenuPrincipal::montrer(const QString& nom, bool visible, int index) {
  if (QAction* a = entree(nom, index)) a->setVisible(visible);
}

// Takes no index, so it reaches only entries filed under their bare name. An ampersand in texte
// becomes a mnemonic, as in the table; one meant to be read must be doubled.
void MenuPrincipal::legende(const QString& nom, const QString& texte) {
  if (QAction* a = entree(nom)) a->setText(texte);
}

// Connects a command to one entry and lets it become active. An unknown name is ignored, and the
// kind is not checked, unlike in the table form below. commande must hold something callable, as
// it is called without a test.
void MenuPrincipal::brancher(const QString& nom, std::function<void()> commande, int index) {
  QAction* a = entree(nom, index);
  if (!a) return;
  // The action is also the context object, so the connection ends with it. Nothing earlier is
  // disconnected: a second call for the same entry makes both commands run, in the order they were
  // connected.
  QObject::connect(a, &QAction::triggered, a, [commande = std::move(commande)] { commande(); });
  a->setProperty(kBranche, true);
  appliquer(a);
}

// Connects a whole list and is strict about it: a row that names no entry, or one that is not a
// Commande, throws std::logic_error with the key in its message. Rows before the faulty one are
// already connected by then.
void MenuPrincipal::brancher(const QList<CommandeMenu>& table) {
  for (const CommandeMenu& c : table) {
    QAction* a = entree(c.nom, c.index);
    // The kind is checked because a command tied to a separator or a submenu would never run as
    // meant, and an Aucune entry is declared as running nothing.
    if (!a || a->property(kGenre).toInt() != static_cast<int>(C::Commande))
      throw std::logic_error("menu principal : aucune entrée de commande " + cleEntree(c.nom, c.index).toStdString());
    brancher(c.nom, c.commande, c.index);
  }
}

// True once brancher has found the entry, whether or not it is active or visible. It gives false
// for an unknown name as well as for an entry still waiting.
bool MenuPrincipal::branche(const QString& nom, int index) const {
  QAction* a = entree(nom, index);
  return a && a->property(kBranche).toBool();
}

// True only for entries declared Aucune. A Commande not yet connected gives false, as do submenus,
// separators and unknown names, so false does not prove that the entry runs something.
bool MenuPrincipal::sansCommande(const QString& nom, int index) const {
  QAction* a = entree(nom, index);
  return a && a->property(kGenre).toInt() == static_cast<int>(C::Aucune);
}

// Switches the titles of the bar, and versionvl with them, without changing the wanted state of
// the entries inside the menus, which therefore come back as they were.
void MenuPrincipal::activerHautNiveau(bool actif) {
  for (QAction* a : hautNiveau_) {
    // Replaces any earlier activer choice for the same title. appliquer still applies its rule, so
    // versionvl stays grey until its command is connected, even when actif is true.
    a->setProperty(kVoulu, actif);
    appliquer(a);
  }
}

}  // namespace velorand::shell
