/*
 * Builds, loads, checks and saves the options dialog without a window. A table describes each
 * simple setting once: control, frame, INI key, default and the steps at which it is read and
 * written. ModeleOptions creates the controls from that table and adds by hand those that need
 * more, then ChargerOptions and EnregistrerOptions walk numbered steps, doing the table's keys of
 * a step first and its special work after. ControleOptions must have accepted the entries before a
 * save, since saving writes as it goes and takes nothing back.
 */
#include "settings/catalogue_options.h"

#include <QDir>
#include <tuple>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFileInfo>
#include <algorithm>

#include "cards/cps/lecture_cps.h"
#include "caresheet/formsoin/listes_paiement.h"
#include "caresheet/formsoin/parametres_feuille.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/montant.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "data/bases.h"
#include "data/parametres.h"
#include "payments/lb2035/ecriture_lb2035.h"
#include "data/codes_praticien.h"
#include "settings/aides_options.h"
#include "settings/sauvegardes_options.h"
#include "velorand/utf8_qt.h"

namespace velorand::settings {
namespace {

// For control and key names, which are plain ASCII. Accented captions go through QString::fromUtf8
// instead.
QString Nom(const char* c) { return QString::fromLatin1(c); }

// The value of one key as an integer: absent, empty or not a number reads as the default.
int LireNombre(const QString& ini, const char* section, const char* cle, int defaut) {
  return static_cast<int>(LireEntier(ini, section, cle, defaut));
}

// Turns a failed write into an error, so a save stops at the first key that cannot be written.
// What was written before it stays.
void Ecrire(const QString& ini, const char* section, const char* cle, const QString& valeur) {
  if (!EcrireTexte(ini, section, cle, valeur))
    throw Erreur(numeros::ErreurInattendue,
                 QStringLiteral("Le réglage %1 de la section [%2] n'a pas pu être écrit dans %3.")
                     .arg(Nom(cle), Nom(section), QDir::toNativeSeparators(ini)));
}

// Declared here because the steps call them long before their definitions, which stand in a later
// block of the same unnamed namespace.
void ChargerCouleurs(ContexteApplication& ctx, ModeleOptions& m);
void EnregistrerCouleurs(ContexteApplication& ctx, const ModeleOptions& m);

// Index of the first selected button among the first nombre of the group, -1 when none is
// selected.
int OptionChoisie(const ModeleFormulaire& m, const char* tableau, int nombre) {
  for (int i = 0; i < nombre; ++i)
    if (m.c(Indice(tableau, i)).valeur == 1) return i;
  return -1;
}

}  // namespace

// Proposed in the box TextTS when the user ticks CheckTS and the address is still blank.
const char* const AdresseTeleservices = "https://espacepro.ameli.fr";

// The load step and the save step of an entry are independent: Checkactsaisie is read at step 13
// and written at step 1. Within a step the order of this table holds, so an entry that depends on
// another through avec must come after it: corvomajDownload looks at the value corvomajVerif has
// just received.
const std::vector<GroupeOptions>& CatalogueOptions() {
  using G = GenreOption;
  // Static because DansLOrdre hands out pointers to the entries: the table must neither move nor
  // end while they are in use.
  static const std::vector<GroupeOptions> groupes{
      // Saving a care sheet and its receipt.
      {"Enregistrement et reçu",
       {
           {.controle = "opcmd",
            .genre = G::Case,
            .cadre = "Frame_Enregistrement",
            .section = "options",
            .cle = "opcmd",
            .etapeChargement = 6,
            .etapeEnregistrement = 5},
           {.controle = "opctou",
            .genre = G::Case,
            .cadre = "Frame_Enregistrement",
            .section = "options",
            .cle = "opctou",
            .etapeChargement = 6,
            .etapeEnregistrement = 5},
           {.controle = "opapfse",
            .genre = G::Case,
            .cadre = "Frame_Enregistrement",
            .section = "options",
            .cle = "opapfse",
            .etapeChargement = 6,
            .etapeEnregistrement = 5},
           {.controle = frmoptions::kModesRecu,
            .genre = G::Options,
            .cadre = "Frame_Recu",
            .section = "options",
            .cle = "oprecu",
            .defaut = 2,
            .nombre = 4,
            .horsBornes = 2,
            .etapeChargement = 6,
            .etapeEnregistrement = 5},
           {.controle = "optttx",
            .genre = G::Options,
            .cadre = "Frame_Ttx",
            .section = "options",
            .cle = "utittx",
            .nombre = 2,
            .etapeChargement = 6,
            .etapeEnregistrement = 5},
           {.controle = frmoptions::kImprimanteRecu,
            .genre = G::Imprimante,
            .cadre = "Frame_Recu",
            .section = "options",
            .cle = "printerrecu",
            .seulementSi = frmoptions::kModesRecu,
            .indexSi = 3,
            .longueur = 250,
            .etapeChargement = 8,
            .etapeEnregistrement = 5},
           {.controle = frmoptions::kControlerDoubleSaisie,
            .genre = G::Case,
            .cadre = "",
            .section = "options",
            .cle = "contds",
            .etapeChargement = 9,
            .etapeEnregistrement = 8},
           {.controle = frmoptions::kAbandonPatientApresEnregistrement,
            .genre = G::Case,
            .cadre = "Frame_Enregistrement",
            .section = "options",
            .cle = "noupatient",
            .etapeChargement = 9,
            .etapeEnregistrement = 8},
       }},
      // The workstation: start-up state, toolbar, teleservices, news, updates.
      {"Général",
       {
           {.controle = "CheckTS",
            .genre = G::Case,
            .cadre = "Frame_TS",
            .section = "general",
            .cle = "okTS",
            .etapeChargement = 3,
            .etapeEnregistrement = 3},
           {.controle = "TextTS",
            .genre = G::Texte,
            .cadre = "Frame_TS",
            .section = "general",
            .cle = "siteTS",
            .etapeChargement = 3,
            .etapeEnregistrement = 3},
           {.controle = "Checkactualites",
            .genre = G::Case,
            .cadre = "Frame_Actualites",
            .section = "actualites",
            .cle = "aucune",
            .etapeChargement = 3,
            .etapeEnregistrement = 3},
           {.controle = "opbouti",
            .genre = G::Case,
            .cadre = "Frame_Barre",
            .section = "options",
            .cle = "opbouti",
            .blanc = true,
            .etapeChargement = 5,
            .etapeEnregistrement = 9},
           {.controle = "opboutigi",
            .genre = G::Case,
            .cadre = "Frame_Barre",
            .section = "options",
            .cle = "opboutigi",
            .blanc = true,
            .etapeChargement = 5,
            .etapeEnregistrement = 9},
           {.controle = "opboutitx",
            .genre = G::Case,
            .cadre = "Frame_Barre",
            .section = "options",
            .cle = "opboutitx",
            .blanc = true,
            .etapeChargement = 5,
            .etapeEnregistrement = 9},
           {.controle = frmoptions::kEtatDemarrage,
            .genre = G::Options,
            .cadre = "Frame_Demarrage",
            .section = "general",
            .cle = "etatinit",
            .defaut = 2,
            .nombre = 3,
            .horsBornes = 2,
            .blanc = true,
            .etapeChargement = 8,
            .etapeEnregistrement = 7},
           {.controle = "corvomajVerif",
            .genre = G::Case,
            .cadre = "Frame_MAJ",
            .section = "Orvomaj",
            .cle = "Verif",
            .etapeChargement = 12,
            .etapeEnregistrement = 15},
           {.controle = frmoptions::kReferenceExportRSP,
            .genre = G::Options,
            .cadre = "Frame_RSP",
            .section = "general",
            .cle = "optionrsplb",
            .defaut = 1,
            .nombre = 5,
            .horsBornes = 1,
            .etapeChargement = 4,
            .etapeEnregistrement = 4},
           {.controle = "Checkactsaisie",
            .genre = G::Case,
            .cadre = "Frame_Transfert",
            .section = "options",
            .cle = "lbactsaisie",
            .etapeChargement = 13,
            .etapeEnregistrement = 1},
           {.controle = "Passauver",
            .genre = G::Case,
            .cadre = "Frame_Sortie",
            .section = "options",
            .cle = "passauver",
            .blanc = true,
            .etapeChargement = 7,
            .etapeEnregistrement = 6},
           {.controle = "corvomajDownload",
            .genre = G::Case,
            .cadre = "Frame_MAJ",
            .section = "Orvomaj",
            .cle = "Download",
            .avec = "corvomajVerif",
            .etapeChargement = 12,
            .etapeEnregistrement = 15},
       }},
      // The aids of the act entry.
      {"Aides à la saisie",
       {
           {.controle = "cbbtnsaisieactes",
            .genre = G::Combo,
            .cadre = "Frame_BoutonSaisie",
            .section = "options",
            .cle = "actionboutonacte",
            .nombre = 3,
            .etapeChargement = 13,
            .etapeEnregistrement = 16},
           {.controle = "Optionpav",
            .genre = G::Options,
            .cadre = "Frame_PAV",
            .section = "options",
            .cle = "niveauPAV",
            .defaut = 3,
            .nombre = 5,
            .horsBornes = 3,
            .etapeChargement = 13,
            .etapeEnregistrement = 2},
           {.controle = "carcurseur",
            .genre = G::Texte,
            .cadre = "Frame_Curseur",
            .section = "options",
            .cle = "caracterecurseur",
            .texteDefaut = "_",
            .brut = true,
            .longueur = 250,
            .etapeChargement = 13,
            .etapeEnregistrement = 17},
           {.controle = "chkcurseur",
            .genre = G::Case,
            .cadre = "Frame_Curseur",
            .section = "options",
            .cle = "curseurclignotant",
            .seulUn = true,
            .etapeChargement = 13,
            .etapeEnregistrement = 17},
           {.controle = frmoptions::kCouleurCurseur,
            .genre = G::Couleur,
            .cadre = "Frame_Curseur",
            .section = "options",
            .cle = "couleurcurseur",
            .defaut = 0xC0C0C0,
            .etapeChargement = 13,
            .etapeEnregistrement = 17},
           {.controle = "Optionclick",
            .genre = G::Options,
            .cadre = "Frame_Parcours",
            .section = "options",
            .cle = "choixorienteclick",
            .defaut = 1,
            .nombre = 2,
            .deuxBoutons = true,
            .inverse = true,
            .etapeChargement = 13,
            .etapeEnregistrement = 17},
           {.controle = "Checkatcv",
            .genre = G::Case,
            .cadre = "Frame_AT",
            .section = "options",
            .cle = "checkatcv",
            .etapeChargement = 13,
            .etapeEnregistrement = 17},
           {.controle = "Checkatcp",
            .genre = G::Case,
            .cadre = "Frame_AT",
            .section = "options",
            .cle = "checkatcp",
            .etapeChargement = 13,
            .etapeEnregistrement = 17},
       }},
      // What a new care sheet starts with and how it is billed.
      {"Défauts de facture",
       {
           {.controle = "okdesynchro",
            .genre = G::Case,
            .cadre = "Frame_Signature",
            .section = "general",
            .cle = "okdesynchro",
            .etapeChargement = 2,
            .etapeEnregistrement = 2},
           {.controle = "tpamo",
            .genre = G::Case,
            .cadre = "Frame_TP",
            .section = "options",
            .cle = "tpamo",
            .etapeChargement = 9,
            .etapeEnregistrement = 8},
           {.controle = "tpmut",
            .genre = G::Case,
            .cadre = "Frame_TP",
            .section = "options",
            .cle = "tpmut",
            .etapeChargement = 9,
            .etapeEnregistrement = 8},
           {.controle = "avecDRE",
            .genre = G::Case,
            .cadre = "Frame_TP",
            .section = "options",
            .cle = "avecDRE",
            .etapeChargement = 9,
            .etapeEnregistrement = 8},
           {.controle = frmoptions::kDefautActesEnSerie,
            .genre = G::Case,
            .cadre = "Frame_DefautsFacture",
            .section = "options",
            .cle = "che10",
            .etapeChargement = 9,
            .etapeEnregistrement = 8},
           {.controle = frmoptions::kDefautCarnetMedical,
            .genre = G::Case,
            .cadre = "Frame_DefautsFacture",
            .section = "options",
            .cle = "che11",
            .etapeChargement = 9,
            .etapeEnregistrement = 8},
           {.controle = frmoptions::kDefautAlsaceMoselle,
            .genre = G::Case,
            .cadre = "Frame_DefautsFacture",
            .section = "options",
            .cle = "che12",
            .etapeChargement = 9,
            .etapeEnregistrement = 8},
           {.controle = frmoptions::kDefautALD,
            .genre = G::Case,
            .cadre = "Frame_DefautsFacture",
            .section = "options",
            .cle = "che13",
            .etapeChargement = 9,
            .etapeEnregistrement = 8},
           {.controle = "actedefaut",
            .genre = G::Texte,
            .cadre = "Frame_DefautsFacture",
            .section = "general",
            .cle = "prestadefaut",
            .longueur = 250,
            .etapeChargement = 8,
            .etapeEnregistrement = 7},
           {.controle = "modefse140",
            .genre = G::Options,
            .cadre = "Frame_TypeFacture",
            .section = "options",
            .cle = "modefse140",
            .defaut = 1,
            .nombre = 4,
            .horsBornes = 1,
            .premier = 1,
            .etapeChargement = 9,
            .etapeEnregistrement = 8},
           {.controle = "signerfse140",
            .genre = G::Options,
            .cadre = "Frame_Signature",
            .section = "options",
            .cle = "signerfse140",
            .defaut = 1,
            .nombre = 3,
            .horsBornes = 1,
            .premier = 1,
            .etapeChargement = 9,
            .etapeEnregistrement = 8},
           {.controle = frmoptions::kLieuExercice,
            .genre = G::Options,
            .cadre = "Frame_Lieu",
            .section = "options",
            .cle = "lieuexec",
            .nombre = 2,
            .deuxBoutons = true,
            .etapeChargement = 9,
            .etapeEnregistrement = 8},
           {.controle = "opagsncf",
            .genre = G::Case,
            .cadre = "Frame_Praticien",
            .section = "options",
            .cle = "opagsncf",
            .etapeChargement = 9,
            .etapeEnregistrement = 10},
           {.controle = "opagratp",
            .genre = G::Case,
            .cadre = "Frame_Praticien",
            .section = "options",
            .cle = "opagratp",
            .etapeChargement = 9,
            .etapeEnregistrement = 10},
           {.controle = "opagmines",
            .genre = G::Case,
            .cadre = "Frame_Praticien",
            .section = "options",
            .cle = "opagmines",
            .etapeChargement = 9,
            .etapeEnregistrement = 10},
       }},
  };
  return groupes;
}

// Captions by control name, apart from the catalogue because frames and the practitioner's
// controls need them too. A button group or a combo lists its captions in the order of its
// choices. A control with no line here simply gets an empty caption.
const std::vector<LegendesOptions>& Legendes() {
  static const std::vector<LegendesOptions> l{
      {QStringLiteral("Frame_Enregistrement"), {QStringLiteral("Enregistrement")}},
      {QStringLiteral("Frame_Recu"), {QStringLiteral("Reçu")}},
      {QStringLiteral("Frame_Ttx"), {QStringLiteral("Traitement de texte")}},
      {QStringLiteral("Frame_Barre"), {QStringLiteral("Barre d'outils")}},
      {QStringLiteral("Frame_Demarrage"), {QStringLiteral("Ouverture au démarrage")}},
      {QStringLiteral("Frame_TS"), {QStringLiteral("Téléservices Assurance Maladie")}},
      {QStringLiteral("Frame_Actualites"), {QStringLiteral("Actualités")}},
      {QStringLiteral("Frame_MAJ"), {QStringLiteral("Téléchargement des mises à jour de Velorand")}},
      {QStringLiteral("opcmd"), {QStringLiteral("Confirmer si montants différents")}},
      {QStringLiteral("opctou"), {QStringLiteral("Confirmer toujours la Feuille de soins")}},
      {QStringLiteral("opapfse"), {QStringLiteral("Confirmer après enregistrement")}},
      {N(frmoptions::kAbandonPatientApresEnregistrement), {QStringLiteral("Abandon du patient après enregistrement")}},
      {N(frmoptions::kControlerDoubleSaisie), {QStringLiteral("Contrôler double saisie")}},
      {N(frmoptions::kModesRecu),
       {QStringLiteral("Editer toujours sur traitement texte"), QStringLiteral("Demander pour édition"),
        QStringLiteral("Ne jamais éditer"), QStringLiteral("Editer automatiquement sur :")}},
      {QStringLiteral("optttx"),
       {QStringLiteral("Utiliser Orvopad"), QStringLiteral("Utiliser le traitement de texte de la machine")}},
      {QStringLiteral("opbouti"), {QStringLiteral("Afficher la barre d'outils")}},
      {QStringLiteral("opboutigi"), {QStringLiteral("Avec de grandes icônes")}},
      {QStringLiteral("opboutitx"), {QStringLiteral("Avec du texte")}},
      {N(frmoptions::kEtatDemarrage), {QStringLiteral("Normal"), QStringLiteral("Minimisé"), QStringLiteral("Maximisé")}},
      {QStringLiteral("CheckTS"), {QStringLiteral("Permettre d'accéder aux téléservices directement à l'adresse")}},
      {QStringLiteral("Checkactualites"),
       {QStringLiteral("Ne pas afficher les actualites lors des télétransmissions")}},
      {QStringLiteral("corvomajVerif"),
       {QStringLiteral("M'avertir si des mises à jour sont disponibles sur Internet")}},
      {QStringLiteral("Frame_TP"), {QStringLiteral("Tiers payant")}},
      {QStringLiteral("Frame_DefautsFacture"), {QStringLiteral("Défauts facture")}},
      {QStringLiteral("Frame_TypeFacture"), {QStringLiteral("Type de Facture")}},
      {QStringLiteral("Frame_Signature"), {QStringLiteral("Signature")}},
      {QStringLiteral("Frame_Lieu"), {QStringLiteral("Lieu d'exécution")}},
      {QStringLiteral("Frame_BoutonSaisie"), {QStringLiteral("Bouton de saisie des actes")}},
      {QStringLiteral("Frame_Praticien"), {QStringLiteral("Praticien")}},
      {QStringLiteral("Frame_CCAM"), {QStringLiteral("CCAM : Classification Commune des Actes Médicaux")}},
      {QStringLiteral("Frame_NGAP"), {QStringLiteral("NGAP : Nomenclature Générale des Actes Prof.")}},
      {QStringLiteral("Frame_Executant"), {QStringLiteral("Exécutant")}},
      {QStringLiteral("Frame_STS"), {QStringLiteral("STS : Tarification de la part complémentaire")}},
      {QStringLiteral("Frame_Saisie"), {QStringLiteral("Saisie des actes")}},
      {QStringLiteral("Frame_Tarifs"), {QStringLiteral("Tarifs")}},
      {QStringLiteral("Frame_Parcours"), {QStringLiteral("Parcours de soins : choix orienté par")}},
      {QStringLiteral("Frame_Curseur"), {QStringLiteral("Curseur en saisie des actes")}},
      {QStringLiteral("Frame_PAV"), {QStringLiteral("Gestion Participation assuré en Ville")}},
      {QStringLiteral("Frame_AT"), {QStringLiteral("Options AT")}},
      {QStringLiteral("okdesynchro"), {QStringLiteral("Autoriser désynchro")}},
      {QStringLiteral("tpamo"), {QStringLiteral("Tiers payant AMO")}},
      {QStringLiteral("tpmut"), {QStringLiteral("Tiers payant Comp./Mut.")}},
      {QStringLiteral("avecDRE"), {QStringLiteral("Avec DRE")}},
      {N(frmoptions::kDefautActesEnSerie), {QStringLiteral("Actes en série")}},
      {N(frmoptions::kDefautCarnetMedical), {QStringLiteral("Carnet médical présenté")}},
      {N(frmoptions::kDefautAlsaceMoselle), {QStringLiteral("Régime Alsace-Moselle")}},
      {N(frmoptions::kDefautALD), {QStringLiteral("Concerne l'ALD")}},
      {QStringLiteral("modefse140"),
       {QStringLiteral("Sécurisée"), QStringLiteral("Dégradée"), QStringLiteral("Pour le TLA"),
        QStringLiteral("Sans Vitale")}},
      {QStringLiteral("signerfse140"),
       {QStringLiteral("Signée"), QStringLiteral("Non Signée"), QStringLiteral("Désynchronisée")}},
      {N(frmoptions::kLieuExercice), {QStringLiteral("Lieu d'exercice"), QStringLiteral("Déplacement")}},
      {QStringLiteral("opagsncf"), {QStringLiteral("Agréé SNCF")}},
      {QStringLiteral("opagratp"), {QStringLiteral("Agréé RATP")}},
      {QStringLiteral("opagmines"), {QStringLiteral("Partenaire du régime des mines")}},
      {QStringLiteral("cbbtnsaisieactes"),
       {QStringLiteral("Recopie d'actes"), QStringLiteral("Actes personnels"), QStringLiteral("Saisie détaillée")}},
      {QStringLiteral("Optionpav"),
       {QStringLiteral("Aucune gestion"), QStringLiteral("Contrôle présence forçage si PAV"),
        QStringLiteral("Contrôle si forcage et montant correct"),
        QStringLiteral("Forçage automatique montant avec confirmation"),
        QStringLiteral("Forçage automatique montant sans confirmation")}},
      {QStringLiteral("chkcurseur"), {QStringLiteral("Curseur clignotant")}},
      {N(frmoptions::kCouleurCurseur), {QString()}},
      {QStringLiteral("Optionclick"),
       {QStringLiteral("Choix sur click dans la liste"), QStringLiteral("Choix sur touche entrée")}},
      {QStringLiteral("Checkatcv"), {QStringLiteral("Ne pas chercher les AT sur la carte VITALE")}},
      {QStringLiteral("Checkatcp"), {QStringLiteral("Feuillet AT = caisse du patient par défaut")}},
      {QStringLiteral("wccam"), {QStringLiteral("Activer la saisie CCAM")}},
      {QStringLiteral("wngap"), {QStringLiteral("Activer la saisie NGAP")}},
      {QStringLiteral("wexec"), {QStringLiteral("Exécutant sur la saisie détaillée")}},
      {QStringLiteral("wsts"), {QStringLiteral("Activer les STS")}},
      {QStringLiteral("wstsauto"), {QStringLiteral("Assistance automatique")}},
      {QStringLiteral("wstsinfo"), {QStringLiteral("Messages d'information")}},
      {QStringLiteral("woptccam"),
       {QStringLiteral("Tous les actes"), QStringLiteral("Les actes de ma spécialité"),
        QStringLiteral("Mes actes personnels"), QStringLiteral("Mes actes les plus fréquents")}},
      {QStringLiteral("woptcadre"),
       {QStringLiteral("Tous les champs"), QStringLiteral("Libellé court"), QStringLiteral("Libellé long")}},
      {QStringLiteral("Frame_RSP"), {QStringLiteral("Option export RSP")}},
      {QStringLiteral("Frame_Transfert"), {QString()}},
      {N(frmoptions::kReferenceExportRSP),
       {QStringLiteral("Ref=FSE"), QStringLiteral("Ref=FSE+RSP"), QStringLiteral("Ref=RSP"), QStringLiteral("Ref=RSP+FSE"),
        QStringLiteral("FSE/RSP")}},
      {QStringLiteral("Checkactsaisie"), {QStringLiteral("Les actes sont regroupés par ligne de saisie lors du transfert")}},
      {QStringLiteral("Passauver"), {QStringLiteral("Ne plus me proposer de sauvegarder lorsque je quitte Velorand")}},
      {QStringLiteral("pascompress"), {QStringLiteral("Ne pas compresser (Windows 98, Me, NT, 2k)")}},
      {QStringLiteral("pascompressfc"), {QStringLiteral("Ne pas compresser (Windows XP, Vista, 7, 8)")}},
      {QStringLiteral("compressbak"), {QStringLiteral("Activer la compression CAB (Windows XP)")}},
      {QStringLiteral("compresszip"), {QStringLiteral("Activer la compression ZIP (Windows XP, Vista, 7, 8)")}},
      {QStringLiteral("tarifssecu"), {QStringLiteral("Aligner systématiquement les tarifs sur les tarifs de la CPAM")}},
      {QStringLiteral("corvomajDownload"),
       {QStringLiteral("Télécharger automatiquement les mises à jour et m'avertir quand elles sont prêtes à être "
                       "installées")}},
  };
  return l;
}

// The tab on which a frame is laid. An entry without a frame, such as the one on double entry,
// gets no tab.
QString OngletDuCadre(const QString& cadre) {
  if (cadre.isEmpty()) return {};
  static const std::vector<std::pair<const char*, std::vector<const char*>>> onglets{
      {"Facture",
       {"Frame_TP", "Frame_DefautsFacture", "Frame_TypeFacture", "Frame_ImpAssure", "Frame_ImpActes",
        "Frame_ImpPaiement", "Frame_Lieu", "Frame_Signature", "Frame_BoutonSaisie"}},
      {"Praticien",
       {"Frame_CCAM", "Frame_Praticien", "Frame_STS", "Frame_Executant", "Frame_Saisie", "Frame_NGAP", "Frame_Tarifs",
        "Frame_Parcours"}},
      {"Sauvegardes", {"Frame_Sortie", "Frame_Sauvegardes"}},
      {"Lien Lb2035", {"Frame_RSP", "Frame_Transfert"}},
      {"Divers",
       {"Frame_Prescripteurs", "Frame_Divers", "Frame_MAJ", "Frame_TS", "Frame_PAV", "Frame_AT", "Frame_Actualites"}},
  };
  for (const auto& [onglet, cadres] : onglets)
    for (const char* c : cadres)
      if (cadre == QLatin1String(c)) return QString::fromUtf8(onglet);
  // A frame named in no list goes to the general tab, so a new frame must be added above to appear
  // anywhere else.
  return QStringLiteral("Général");
}

namespace {

// Accepts either separator as an ending, so a Windows path read from the file is not given a
// second one. An empty text becomes the separator alone.
QString AvecSeparateur(QString dossier) {
  if (!dossier.endsWith(u'\\') && !dossier.endsWith(u'/')) dossier += QDir::separator();
  return dossier;
}

// The catalogue's entries in the order of one of the two runs.
std::vector<const EntreeOption*> DansLOrdre(bool chargement) {
  std::vector<const EntreeOption*> v;
  for (const GroupeOptions& g : CatalogueOptions())
    for (const EntreeOption& e : g.entrees) v.push_back(&e);
  // The sort has to be stable: entries of the same step keep their catalogue order, on which
  // corvomajDownload relies to come after corvomajVerif at load.
  std::stable_sort(v.begin(), v.end(), [chargement](const EntreeOption* a, const EntreeOption* b) {
    return chargement ? a->etapeChargement < b->etapeChargement : a->etapeEnregistrement < b->etapeEnregistrement;
  });
  return v;
}

}  // namespace

// The folder always ends with a separator, so a file name can be appended directly.
QString DossierBal(const QString& ini) {
  return AvecSeparateur(LireTexte(ini, "general", "balpath", QStringLiteral("C:\\Velorand\\bal\\")));
}

// Keeps what stands before the first "SESAM" of the path, in capitals or not: the default
// C:\Velorand\bd\sesam32.mdb gives C:\Velorand\bd\. A path without that word is taken whole as a
// folder.
QString DossierBaseFactu(const QString& ini) {
  QString base = LireTexte(ini, "general", "basefactu", QStringLiteral("C:\\Velorand\\bd\\sesam32.mdb"));
  const qsizetype i = base.toUpper().indexOf(QLatin1String("SESAM"));
  if (i >= 0) base = base.left(i);
  return AvecSeparateur(base);
}

// Creates the controls and connects their handlers, but reads no setting: the values arrive with
// ChargerOptions. The handlers capture this, so the model must stay where it was built for as long
// as they can run. Hooks such as bip, avertir and choisirCouleur are optional and are tested
// before each call.
ModeleOptions::ModeleOptions() : ModeleFormulaire({QStringLiteral("frmOptions")}) {
  // The caption number i of a control. A negative i counts as 0, and a number past the end gives
  // an empty text because value() checks the range.
  auto legende = [](const QString& nom, int i) {
    for (const LegendesOptions& l : Legendes())
      if (l.controle == nom) return l.legendes.value(std::max(i, 0));
    return QString();
  };
  // The frames first, the nested one inside its parent.
  for (const char* cadre :
       {"Frame_Curseur", "Frame_Barre", "Frame_Demarrage", "Frame_Recu", "Frame_Enregistrement", "Frame_TP",
        "Frame_DefautsFacture", "Frame_TypeFacture", "Frame_Lieu", "Frame_Signature", "Frame_BoutonSaisie",
        "Frame_CCAM", "Frame_Praticien", "Frame_STS", "Frame_Executant", "Frame_Saisie", "Frame_NGAP", "Frame_Tarifs",
        "Frame_Parcours", "Frame_TS", "Frame_PAV", "Frame_AT", "Frame_Actualites", "Frame_MAJ", "Frame_Sortie", "Frame_RSP", "Frame_Transfert"})
    ajouter({Nom(cadre), GenreControle::Cadre, {}, legende(Nom(cadre), 0)});
  // The labels before their boxes.
  for (const auto& [nom, cadre, texte] :
       {std::tuple{"lblactedefaut", "Frame_DefautsFacture", "Acte par défaut :"},
        std::tuple{"lblcarcurseur", "Frame_Curseur", "Forme :"}, std::tuple{frmoptions::kFlecheBoutonSaisie, "Frame_BoutonSaisie", "=>"}})
    ajouter({Nom(nom), GenreControle::Etiquette, Nom(cadre), QString::fromUtf8(texte)});
  ajouter({QStringLiteral("Frame_Ttx"), GenreControle::Cadre, QStringLiteral("Frame_Recu"),
           legende(QStringLiteral("Frame_Ttx"), 0)});
  for (const GroupeOptions& g : CatalogueOptions())
    for (const EntreeOption& e : g.entrees) {
      const QString nom = Nom(e.controle);
      // The kind of entry decides which controls are made; ChargerEntree and EnregistrerEntree
      // have the same cases, and a new kind needs all three.
      switch (e.genre) {
        case GenreOption::Case:
          ajouter({nom, GenreControle::Case, Nom(e.cadre), legende(nom, 0)});
          break;
        case GenreOption::Options:
          // Buttons are numbered from premier and captions from 0: modefse140, with premier 1 and
          // nombre 4, has the buttons 1 to 4 and the captions 0 to 3. The button number is also
          // the value stored in the file.
          for (int i = 0; i < e.nombre; ++i)
            ajouter({Indice(e.controle, e.premier + i), GenreControle::Option, Nom(e.cadre), legende(nom, i)});
          break;
        case GenreOption::Combo: {
          // The position of a caption is the number stored in the file, so the captions of a combo
          // cannot be reordered without changing the meaning of saved settings.
          QStringList elements;
          for (int i = 0; i < e.nombre; ++i) elements << legende(nom, i);
          ajouter({nom, GenreControle::Combo, Nom(e.cadre), {}, {}, {}, true, elements});
          break;
        }
        case GenreOption::Couleur:
          // Two controls: a label, then a panel whose background colour is itself the value of the
          // setting.
          ajouter({QStringLiteral("lbl") + nom, GenreControle::Etiquette, Nom(e.cadre), QStringLiteral("Couleur :")});
          ajouter({nom, GenreControle::Panneau, Nom(e.cadre)});
          break;
        case GenreOption::Imprimante:
          // Left empty here, since the printers are only asked for at load.
          ajouter({nom, GenreControle::Liste, Nom(e.cadre)});
          break;
        case GenreOption::Texte:
          ajouter({nom, GenreControle::Texte, Nom(e.cadre)});
          break;
      }
    }
  // The two print frames.
  const QStringList polices{QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("MS Sans Serif"),
                            QStringLiteral("System")};
  const QStringList tailles{QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                            QStringLiteral("12")};
  // The control names of one print frame, so that a single loop builds both the insured person's
  // and the acts' frames with the same layout.
  struct CadreImpression {
    const char *cadre, *titre, *portrait, *paysage, *haut, *gauche, *police, *gras, *taille;
  };
  for (const CadreImpression& c : {CadreImpression{"Frame_ImpAssure", "Impression assuré(e)", frmoptions::kAssurePortrait, frmoptions::kAssurePaysage,
                                                   frmoptions::kAssureMargeHaut, frmoptions::kAssureMargeGauche, frmoptions::kAssurePolice, frmoptions::kAssureGras, frmoptions::kAssureTaille},
                                   CadreImpression{"Frame_ImpActes", "Impression actes", frmoptions::kActesPortrait, frmoptions::kActesPaysage,
                                                   frmoptions::kActesMargeHaut, frmoptions::kActesMargeGauche, frmoptions::kActesPolice, frmoptions::kActesGras, frmoptions::kActesTaille}}) {
    const QString cadre = Nom(c.cadre);
    ajouter({cadre, GenreControle::Cadre, {}, QString::fromUtf8(c.titre)});
    ajouter({Nom(c.portrait), GenreControle::Option, cadre, QStringLiteral("Portrait")});
    ajouter({Nom(c.paysage), GenreControle::Option, cadre, QStringLiteral("Paysage")});
    ajouter({QStringLiteral("lbl") + Nom(c.haut), GenreControle::Etiquette, cadre, QStringLiteral("Marge Haut (mm)")});
    ajouter({Nom(c.haut), GenreControle::Texte, cadre});
    ajouter(
        {QStringLiteral("lbl") + Nom(c.gauche), GenreControle::Etiquette, cadre, QStringLiteral("Marge Gauche (mm)")});
    ajouter({Nom(c.gauche), GenreControle::Texte, cadre});
    ajouter({QStringLiteral("lbl") + Nom(c.police), GenreControle::Etiquette, cadre, QStringLiteral("Police")});
    ajouter({Nom(c.police), GenreControle::Combo, cadre, {}, {}, {}, true, polices});
    ajouter({Nom(c.gras), GenreControle::Case, cadre, QStringLiteral("Gras")});
    ajouter({QStringLiteral("lbl") + Nom(c.taille), GenreControle::Etiquette, cadre, QStringLiteral("Taille")});
    ajouter({Nom(c.taille), GenreControle::Combo, cadre, {}, {}, {}, true, tailles});
    // A margin that is not a number: a beep and red; left so, the loaded value comes back.
    for (const char* marge : {c.haut, c.gauche}) {
      const QString nom = Nom(marge);
      // Inside this loop c is the CadreImpression, hence this->c to reach the control. The red
      // mark set here is what the LostFocus handler goes by.
      brancher(nom, Evenement::Change, [this, nom] {
        const bool mauvais = !EstNumerique(this->c(nom).texte);
        if (mauvais && bip) bip();
        definirRouge(nom, mauvais);
      });
      // A box still red when it is left gets back the text that ChargerOptionsImpression stored in
      // margesChargees. Before a load nothing is stored and the box would be emptied.
      brancher(nom, Evenement::LostFocus, [this, nom] {
        if (this->c(nom).rouge) definirTexte(nom, margesChargees.value(nom));
      });
    }
  }
  // The care sheet's colours: each "&c" button completes its label's caption.
  ajouter({QStringLiteral("Frame_Couleurs"), GenreControle::Cadre, {}, QStringLiteral("Couleurs")});
  // p is a copy of the panel's name made in each turn of the loop, so each button keeps its own
  // panel once the loop is over.
  for (const auto& [bouton, panneau, libelle] :
       {std::tuple{frmoptions::kChoisirCouleurBordure, frmoptions::kCouleurBordure, "ouleur bordure"}, std::tuple{frmoptions::kChoisirCouleurFond, frmoptions::kCouleurFond, "ouleur fond"},
        std::tuple{frmoptions::kChoisirCouleurFondLibelles, frmoptions::kCouleurFondLibelles, "ouleur fond libellés"}}) {
    ajouter({Nom(bouton), GenreControle::Bouton, QStringLiteral("Frame_Couleurs"), QStringLiteral("&c")});
    ajouter({Nom(panneau), GenreControle::Panneau, QStringLiteral("Frame_Couleurs"), QString::fromUtf8(libelle)});
    const QString p = Nom(panneau);
    brancher(Nom(bouton), Evenement::Click, [this, p] {
      // Without a colour chooser the button does nothing, so the model can run with no window.
      if (!choisirCouleur) return;
      // Black or a cancel leave the panel as it was.
      const std::optional<qint32> choisie = choisirCouleur(this->c(p).fond);
      if (choisie && *choisie != 0) definirFond(p, *choisie);
    });
  }
  ajouter({N(frmoptions::kCouleursParDefaut), GenreControle::Bouton, QStringLiteral("Frame_Couleurs"),
           QStringLiteral("Couleurs par défaut")});
  // CouleursParDefaut needs the file and section that the load of the colours puts in the model.
  brancher(N(frmoptions::kCouleursParDefaut), Evenement::Click, [this] { CouleursParDefaut(*this); });
  // The overrun alert, the AME contract and the monthly ceiling (hidden, still checked).
  ajouter({QStringLiteral("Frame_ImpPaiement"), GenreControle::Cadre, {}, QStringLiteral("Mode de paiement par défaut")});
  ajouter({QStringLiteral("lbldepass"), GenreControle::Etiquette, QStringLiteral("Frame_ImpPaiement"),
           QStringLiteral("Dépassement avant alerte :")});
  ajouter({QStringLiteral("depass"), GenreControle::Texte, QStringLiteral("Frame_ImpPaiement")});
  // Left empty: load step 9 fills it with the payment modes of the base.
  ajouter({N(frmoptions::kModePaiementDefaut), GenreControle::Combo, QStringLiteral("Frame_ImpPaiement")});
  // The cursor's colour: black or a cancel leave it.
  ajouter({N(frmoptions::kChoisirCouleurCurseur), GenreControle::Bouton, QStringLiteral("Frame_Curseur"), QStringLiteral("&c")});
  brancher(N(frmoptions::kChoisirCouleurCurseur), Evenement::Click, [this] {
    if (!choisirCouleur) return;
    const std::optional<qint32> choisie = choisirCouleur(c(N(frmoptions::kCouleurCurseur)).fond);
    if (choisie && *choisie != 0) definirFond(N(frmoptions::kCouleurCurseur), *choisie);
  });
  ajouter({QStringLiteral("lblmontantPAV"), GenreControle::Etiquette, QStringLiteral("Frame_PAV"),
           QStringLiteral("Montant :")});
  ajouter({QStringLiteral("montantPAV"), GenreControle::Texte, QStringLiteral("Frame_PAV")});
  ajouter({QStringLiteral("tarifssecu"), GenreControle::Case, QStringLiteral("Frame_Tarifs"),
           legende(QStringLiteral("tarifssecu"), 0)});
  // The practitioner's own options, from his row.
  auto caseP = [&](const char* nom, const char* cadre) {
    ajouter({Nom(nom), GenreControle::Case, Nom(cadre), legende(Nom(nom), 0)});
  };
  // A label named "lbl" plus the box's name, then the box itself.
  auto boite = [&](const char* nom, const char* cadre, const char* etiquette) {
    ajouter({QStringLiteral("lbl") + Nom(nom), GenreControle::Etiquette, Nom(cadre), QString::fromUtf8(etiquette)});
    ajouter({Nom(nom), GenreControle::Texte, Nom(cadre)});
  };
  // A labelled combo of the CCAM frame whose items are all the captions found under its name in
  // Legendes, here four for woptccam and three for woptcadre.
  auto liste = [&](const char* nom, const char* etiquette) {
    ajouter({QStringLiteral("lbl") + Nom(nom), GenreControle::Etiquette, QStringLiteral("Frame_CCAM"),
             QString::fromUtf8(etiquette)});
    QStringList elements;
    for (const LegendesOptions& l : Legendes())
      if (l.controle == Nom(nom)) elements = l.legendes;
    ajouter({Nom(nom), GenreControle::Combo, QStringLiteral("Frame_CCAM"), {}, {}, {}, true, elements});
  };
  caseP("wccam", "Frame_CCAM");
  liste("woptccam", "Actes par défaut :");
  liste("woptcadre", "Rechercher dans :");
  boite("wact", "Frame_CCAM", "Code Activité :");
  boite("wpha", "Frame_CCAM", "Code phase:");
  caseP("wngap", "Frame_NGAP");
  caseP("wexec", "Frame_Executant");
  caseP("wsts", "Frame_STS");
  caseP("wstsauto", "Frame_STS");
  caseP("wstsinfo", "Frame_STS");
  boite("formdef", "Frame_STS", "Formule par défaut : ");
  boite("nocaiss", "Frame_Praticien", "Numéro de Caisse : ");
  boite("nbsaisie", "Frame_Saisie", "Nombre de lignes à l'écran :");
  // Runs on a change of the box. ChargerOptions does the same enabling once more at its end, for a
  // box whose value did not change and so raised no Click.
  brancher(QStringLiteral("wccam"), Evenement::Click, [this] {
    for (const QString& n : ControlesCCAM()) activer(n, estCoche(QStringLiteral("wccam")));
  });
  brancher(QStringLiteral("wsts"), Evenement::Click, [this] {
    for (const QString& n : ControlesSTS()) activer(n, estCoche(QStringLiteral("wsts")));
  });
  // The default STS formula: empty, or 001 to 999.
  brancher(QStringLiteral("formdef"), Evenement::LostFocus, [this] {
    const QString t = c(QStringLiteral("formdef")).texte.trimmed();
    // Empty is a valid answer, no default formula, and gives no warning.
    if (t.isEmpty()) return;
    bool ok = false;
    const int n = t.toInt(&ok);
    // "7" becomes "007". "0", "1000" or a text falls through: the box is emptied first, then the
    // user is warned.
    if (ok && n >= 1 && n <= 999) {
      definirTexte(QStringLiteral("formdef"), QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
      return;
    }
    definirTexte(QStringLiteral("formdef"), QString());
    if (avertir)
      avertir(QStringLiteral("Le numéro de formule par défaut dans les STS doit être compris entre 001 et 999"));
  });
  ajouter({QStringLiteral("Frame_Divers"), GenreControle::Cadre, {}, QStringLiteral("Divers")});
  ajouter({QStringLiteral("lblnocontratAME"), GenreControle::Etiquette, QStringLiteral("Frame_Divers"),
           QStringLiteral("N° de contrat de l'aide médicale ETAT :")});
  ajouter({QStringLiteral("nocontratAME"), GenreControle::Texte, QStringLiteral("Frame_Divers")});
  ajouter({N(frmoptions::kContratAMEParDefaut), GenreControle::Bouton, QStringLiteral("Frame_Divers"), QStringLiteral("D")});
  // Changes the box only; file and memory follow when the options are saved.
  brancher(N(frmoptions::kContratAMEParDefaut), Evenement::Click,
           [this] { definirTexte(QStringLiteral("nocontratAME"), QStringLiteral("75500017")); });
  // Not shown, yet load step 11 fills it, the checks test it and save step 13 stores it, so the
  // stored ceiling passes through the dialog.
  ajouter({QStringLiteral("PMSS"), GenreControle::Texte, QStringLiteral("Frame_Divers"), {}, {}, {}, false});
  ajouter({QStringLiteral("Frame_Prescripteurs"), GenreControle::Cadre, {}, QStringLiteral("Prescripteurs")});
  ajouter({N(frmoptions::kPrescripteurs), GenreControle::Liste, QStringLiteral("Frame_Prescripteurs")});
  ajouter({N(frmoptions::kSupprimerPrescripteur), GenreControle::Bouton, QStringLiteral("Frame_Prescripteurs"),
           QStringLiteral("Supprimer ce prescripteur")});
  // Each export reference explains itself in its tip.
  const char* explications[] = {"Référence=FSE", "Référence=FSE / RSP après le nom", "Référence=RSP",
                                "Référence=RSP FSE après le nom",
                                "En mode FSE REF=FSE RSP après le nom / Hors FSE Ref=RSP"};
  // The five tips must match the five buttons that the catalogue gives this group.
  for (int i = 0; i < 5; ++i) definirBulle(Indice(frmoptions::kReferenceExportRSP, i), QString::fromUtf8(explications[i]));
  // The backup modes and their boxes.
  const QString sauvegardes = QStringLiteral("Frame_Sauvegardes");
  ajouter({sauvegardes, GenreControle::Cadre, {}, QStringLiteral("Sauvegardes")});
  for (const char* mode : kModesSauvegarde)
    ajouter({Nom(mode), GenreControle::Option, sauvegardes, legende(Nom(mode), 0)});
  ajouter({N(frmoptions::kLegendeDestinationSauvegarde), GenreControle::Etiquette, sauvegardes, QStringLiteral("Paramètres")});
  ajouter({N(frmoptions::kDestinationSauvegarde), GenreControle::Texte, sauvegardes});
  ajouter({QStringLiteral("nbcpy"), GenreControle::Texte, sauvegardes, {}, {}, {}, false});
  ajouter({N(frmoptions::kLegendeFichiersASauvegarder), GenreControle::Etiquette, sauvegardes,
           QStringLiteral("Liste des fichiers à sauvegarder (séparer les noms de fichiers par une virgule)")});
  ajouter({N(frmoptions::kFichiersASauvegarder), GenreControle::Texte, sauvegardes});
  ajouter({N(frmoptions::kLegendeUtilitaireSauvegarde), GenreControle::Etiquette, sauvegardes,
           QStringLiteral("Utilitaire de sauvegarde à utiliser  (Tous les paramètres ci-dessus seront ignorés)")});
  ajouter({N(frmoptions::kUtilitaireSauvegarde), GenreControle::Texte, sauvegardes});
  ajouter({N(frmoptions::kChoisirUtilitaireSauvegarde), GenreControle::Bouton, sauvegardes, QStringLiteral("...")});
  // Called once the backup controls above exist, since it works on them.
  BrancherSauvegardes(*this);
  ajouter({N(frmoptions::kMessagePageSuivante), GenreControle::Case, QStringLiteral("Frame_ImpActes"),
           QStringLiteral("Message pour page suivante")});
  // The number boxes: the French digit row gives digits (those the window builds itself filter there).
  for (const QString& nom : BoitesChiffres() + QStringList{N(frmoptions::kAssureMargeHaut), N(frmoptions::kAssureMargeGauche),
                                                          QStringLiteral("nocaiss"), QStringLiteral("nocontratAME"),
                                                          QStringLiteral("PMSS")})
    if (existe(nom)) definirSaisie(nom, saisie::Chiffres);

  // Text under the icons only with large icons; the download only with the check.
  auto barre = [this] {
    const bool grandes = estCoche(QStringLiteral("opbouti"));
    activer(QStringLiteral("opboutigi"), grandes);
    // The text option needs both boxes above it. With the toolbar off, the tick left on the large
    // icons does not count.
    activer(QStringLiteral("opboutitx"), grandes && c(QStringLiteral("opboutigi")).valeur != 0);
  };
  // The same handler on both boxes, as the state of opboutitx depends on the two of them.
  brancher(QStringLiteral("opbouti"), Evenement::Click, barre);
  brancher(QStringLiteral("opboutigi"), Evenement::Click, barre);
  brancher(QStringLiteral("corvomajVerif"), Evenement::Click,
           [this] { activer(QStringLiteral("corvomajDownload"), c(QStringLiteral("corvomajVerif")).valeur != 0); });
  // Ticked by the user with no address: the insurer's site is proposed.
  brancher(QStringLiteral("CheckTS"), Evenement::Click, [this] {
    // The loading flag keeps the proposal out of a load, where ticking the box also raises Click
    // and the address may not have been read yet.
    if (!chargementencours && estCoche(QStringLiteral("CheckTS")) &&
        c(QStringLiteral("TextTS")).texte.trimmed().isEmpty())
      definirTexte(QStringLiteral("TextTS"), QString::fromLatin1(AdresseTeleservices));
  });
  // List4 is shown only for "Editer automatiquement sur :".
  brancher(N(frmoptions::kModesRecu), Evenement::Click,
           [this] { montrer(N(frmoptions::kImprimanteRecu), estCoche(Indice(frmoptions::kModesRecu, 3))); });
}

namespace {

// The practitioner's flags: what a Null shows, and whether -1 counts as ticked.
struct DrapeauPraticien {
  const char* controle;
  const char* champ;
  // What the box shows when the column is Null: 1 for ticked, 0 for not.
  int nul;
  bool moinsUn;
};
// Used both to load and to save: a line added here ties a box to its column in the two directions.
constexpr DrapeauPraticien kDrapeaux[]{
    {"wccam", "gestionCCAM", 1, false},          {"wngap", "gestionNGAP", 1, false},
    {"wsts", "utilisationSTS", 1, true},         {"wstsauto", "stsassistanceauto", 1, true},
    {"wstsinfo", "stsaffichageinformation", 0, true}, {"wexec", "gestionExecutant", 0, true},
};

// The current practitioner's row, read afresh at each call. An empty record stands for no
// database, no practitioner identified or no such row, and callers test only isEmpty().
QSqlRecord LignePraticien(ContexteApplication& ctx) {
  if (!ctx.bases || ctx.cartes.praticien.idpscourant == 0) return {};
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select * from praticien where idps = ?"),
                                    {ctx.cartes.praticien.idpscourant});
  return q.next() ? q.record() : QSqlRecord();
}

// The text of a code box when it is a number, else the default.
QString CodeOuDefaut(const QString& texte, const char* defaut) {
  const QString t = texte.trimmed();
  return EstNumerique(t) ? t : QString::fromLatin1(defaut);
}

// Fills the practitioner's boxes from his row. Without a row it records that in praticienCharge
// and leaves the boxes as they are.
void ChargerPraticien(ContexteApplication& ctx, ModeleOptions& m) {
  const QSqlRecord r = LignePraticien(ctx);
  m.praticienCharge = !r.isEmpty();
  if (r.isEmpty()) return;
  for (const DrapeauPraticien& d : kDrapeaux) {
    const QVariant v = r.value(QLatin1String(d.champ));
    int valeur = v.isNull() ? d.nul : v.toInt();
    if (valeur != 0) valeur = 1;  // -1, like any other non-zero value, shows ticked
    m.definirValeur(Nom(d.controle), valeur);
  }
  // Turns a column into a list position: Null, or a result outside the list, gives nul, which is
  // already a position and is not shifted.
  auto index = [&](const char* champ, int nul, int decalage, int nombre) {
    const QVariant v = r.value(QLatin1String(champ));
    const int i = v.isNull() ? nul : v.toInt() + decalage;
    return i >= 0 && i < nombre ? i : nul;
  };
  // This column counts from 1: with the shift of -1 a stored 1 to 4 selects item 0 to 3, and a
  // stored 0 falls outside and selects item 2. detailcadrerechccam counts from 0 and needs no
  // shift.
  m.definirIndex(QStringLiteral("woptccam"), index("detailoptionRechCCAM", 2, -1, 4));
  m.definirIndex(QStringLiteral("woptcadre"), index("detailcadrerechccam", 2, 0, 3));
  const QVariant act = r.value(QStringLiteral("defautcodeactivite"));
  const QVariant pha = r.value(QStringLiteral("defautcodephase"));
  m.definirTexte(QStringLiteral("wact"), act.isNull() ? QStringLiteral("1") : act.toString());
  m.definirTexte(QStringLiteral("wpha"), pha.isNull() ? QStringLiteral("0") : pha.toString());
  // On three digits: 12 shows as "012", and Null reads as 0 and shows as "000".
  m.definirTexte(QStringLiteral("nocaiss"),
                 QStringLiteral("%1").arg(r.value(QStringLiteral("caisseexecutant")).toInt(), 3, 10, QLatin1Char('0')));
  m.specialite = r.value(QStringLiteral("specialite")).toString();
  // A copy, because RecupNbLignesSaisie rewrites its argument on two digits while m.specialite
  // keeps the column's own text.
  QString specialite = m.specialite;
  m.definirTexte(QStringLiteral("nbsaisie"), QString::number(RecupNbLignesSaisie(ctx, specialite)));
}

// Stores the boxes in the practitioner's row, then in memory, then the number of lines in the
// general file. Without a row it returns at once and none of the three changes.
void EnregistrerPraticien(ContexteApplication& ctx, const ModeleOptions& m) {
  if (LignePraticien(ctx).isEmpty()) return;
  QStringList colonnes;
  QVariantList valeurs;
  // Columns and values grow side by side: the nth value is bound to the nth question mark, so an
  // addition to one list needs the same place in the other.
  for (const DrapeauPraticien& d : kDrapeaux) {
    colonnes << Nom(d.champ) + QStringLiteral(" = ?");
    valeurs << (m.c(Nom(d.controle)).valeur == 1 ? 1 : 0);
  }
  colonnes << QStringLiteral("caisseexecutant = ?") << QStringLiteral("detailoptionRechCCAM = ?")
           << QStringLiteral("detailcadrerechccam = ?") << QStringLiteral("defautcodeactivite = ?")
           << QStringLiteral("defautcodephase = ?");
  const int caisse = m.c(QStringLiteral("nocaiss")).texte.trimmed().toInt();
  // The list position goes back to a column that counts from 1, the reverse of the shift made at
  // load; the other combo is stored as it is.
  valeurs << caisse << m.c(QStringLiteral("woptccam")).index + 1 << m.c(QStringLiteral("woptcadre")).index
          << CodeOuDefaut(m.c(QStringLiteral("wact")).texte, "1") << CodeOuDefaut(m.c(QStringLiteral("wpha")).texte, "0");
  // Bound last, since the question mark of the where clause comes after all the columns.
  valeurs << ctx.cartes.praticien.idpscourant;
  ctx.bases->executer(QStringLiteral("update praticien set %1 where idps = ?").arg(colonnes.join(QStringLiteral(", "))),
                      valeurs);
  PraticienCourant& p = ctx.cartes.praticien;
  // The running program works from these copies, so the new choices apply without a new
  // identification.
  p.gestionCCAM = m.estCoche(QStringLiteral("wccam"));
  p.gestionNGAP = m.estCoche(QStringLiteral("wngap"));
  p.gestionExecutant = m.estCoche(QStringLiteral("wexec"));
  // The STS flags in memory wait for the next identification; the fund is the one just stored
  // (the checks accepted it, so it is never 0 and no question is asked).
  p.caissepraticien = caisse;
  QString specialite = m.specialite;
  // An empty or unreadable number converts to 0 and is stored as 1.
  qint16 lignes = static_cast<qint16>(std::clamp(m.c(QStringLiteral("nbsaisie")).texte.trimmed().toInt(), 1, 20));
  // Comes after the update of the row: if the file cannot be written the error is raised, but the
  // row already holds the new values.
  if (!SauveNbLignesSaisie(ctx, specialite, lignes))
    throw Erreur(numeros::ErreurInattendue,
                 QStringLiteral("Le réglage nbligs1 n'a pas pu être écrit dans %1.")
                     .arg(QDir::toNativeSeparators(FichierGeneral(ctx))));
}


// A typed amount as "##0.00" with the decimal comma, by the program's amount rounding (halves up).
QString DeuxDecimales(const QString& texte) { return ArrondiMontant(VirguleEnPoint(texte).remove(u' ').toDouble()).texteEcran(); }

// "##0.00" with the decimal comma; not a number: 18.00.
QString MontantPAV(const QString& texte) {
  if (texte.isEmpty() || !EstNumerique(texte)) return QStringLiteral("18.00");
  // "12.5" gives "12,50" and "1 234,5" gives "1234,50": the point becomes a comma and blanks
  // between the digits are dropped.
  return DeuxDecimales(texte);
}

// The counterpart of Ecrire for the parameters kept in the database: a refusal stops the save. It
// uses ctx.bases without a test, so callers test it first.
void EcrireParametreOuErreur(ContexteApplication& ctx, QString nom, QVariant valeur) {
  if (!data::EcrireParametre(*ctx.bases, nom, valeur))
    throw Erreur(numeros::ErreurInattendue, QStringLiteral("Le paramètre %1 n'a pas pu être enregistré.").arg(nom));
}

// What the table of keys does not say: the steps' own work, at their step, after its keys.
void ChargerEtape(ContexteApplication& ctx, ModeleOptions& m, int etape) {
  const QString& ini = ctx.fichierinilocal;
  switch (etape) {
    case 6:
      // An absent or unreadable limit shows as 9999.
      m.definirTexte(QStringLiteral("depass"), QString::number(LireNombre(ini, "options", "depass", 9999)));
      break;
    case 9: {
      if (ctx.bases) ChargerPrescripteurs(ctx, m);
      // The care sheet's payment modes, the default one selected when it is one of them.
      const QString combo = N(frmoptions::kModePaiementDefaut);
      // Emptied even without a database, so no payment mode of an earlier load remains.
      m.viderListe(combo);
      if (ctx.bases)
        for (const caresheet::ModeReglement& r :
             caresheet::LireModesReglement(*ctx.bases, LireEntier(ini, "options", "reglementapresvitale", 0) != 0))
          m.ajouterElement(combo, r.libelle, r.ident);
      // The key holds a position in the list, not the identifier of a payment mode. If the list
      // has become shorter and the position no longer exists, nothing is selected.
      const int defaut = LireNombre(ini, "options", "defautreglement", 0);
      m.definirIndex(combo, defaut >= 0 && defaut < m.c(combo).elements.size() ? defaut : -1);
      break;
    }
    case 7:
      ChargerSauvegardes(ctx, m);
      break;
    case 10:
      // The colours come first and leave the general file and section in the model; the print
      // options find their own sections themselves.
      ChargerCouleurs(ctx, m);
      ChargerOptionsImpression(ctx, m);
      break;
    case 11: {
      ChargerPraticien(ctx, m);
      if (ctx.bases) {
        QString nom = QStringLiteral("PMSS");
        const QString pmss = data::LireParametre(*ctx.bases, nom, {});
        // An absent and an empty parameter both show the built-in ceiling.
        m.definirTexte(QStringLiteral("PMSS"), pmss.isEmpty() ? QStringLiteral("294600") : pmss);
      }
      // The running program's contract; a context started without it reads the file as the start-up does.
      QString contrat = ctx.complementaires.numcontratame;
      if (contrat.isEmpty()) contrat = LireTexte(ini, "general", "contratAME", QStringLiteral("75500017"));
      // Tested a second time because the default given to LireTexte covers an absent key, while
      // this covers one that is present and empty.
      m.definirTexte(QStringLiteral("nocontratAME"), contrat.isEmpty() ? QStringLiteral("75500017") : contrat);
      break;
    }
    case 12: {
      // An empty key leaves the box empty. Otherwise the leading number is shown on three digits,
      // "7" as "007", the form the LostFocus handler of the box gives.
      const QString formule = LireTexte(ini, "general", "formuleactedefaut", {}, 255);
      m.definirTexte(QStringLiteral("formdef"),
                     formule.isEmpty() ? QString()
                                       : QStringLiteral("%1").arg(static_cast<qint64>(NombreEnTete(formule)), 3, 10,
                                                                  QLatin1Char('0')));
      m.montrer(N(frmoptions::kCouleurFondLibelles), true);
      break;
    }
    case 13: {
      m.definirTexte(QStringLiteral("montantPAV"),
                     MontantPAV(LireTexte(ini, "options", "montantPAV", QStringLiteral("18,00"), 255)));
      QString nom = NomTarifsSecu(ctx);
      // The parameter's name depends on the professional's card. Without it, or without a
      // database, the box is disabled, and save step 17 skips it under the same condition.
      m.activer(QStringLiteral("tarifssecu"), ctx.bases && !nom.isEmpty());
      // Read as a number and not compared as text, because the save writes it with a leading
      // blank, " 1" or " 0".
      if (ctx.bases && !nom.isEmpty())
        m.definirValeur(QStringLiteral("tarifssecu"),
                        static_cast<int>(NombreEnTete(data::LireParametre(*ctx.bases, nom, QStringLiteral("0")))) == 1);
      break;
    }
    default:
      break;
  }
}

// What the catalogue does not cover on saving. These step numbers are not those of the load: the
// payment mode, for example, is read at step 9 and written at step 4.
void EnregistrerEtape(ContexteApplication& ctx, const ModeleOptions& m, int etape) {
  const QString& ini = ctx.fichierinilocal;
  switch (etape) {
    case 2:
      // An empty or unreadable amount is stored as 18.00, so the key always holds a number.
      Ecrire(ini, "options", "montantPAV", MontantPAV(m.c(QStringLiteral("montantPAV")).texte));
      break;
    case 4: {
      // With nothing selected the former default stays in the file.
      const int i = m.c(N(frmoptions::kModePaiementDefaut)).index;
      if (i >= 0) Ecrire(ini, "options", "defautreglement", QString::number(i));
      break;
    }
    case 8:
      // Saving the options always leaves the workstation in euros.
      Ecrire(ini, "options", "devisetrans", QStringLiteral("2"));
      ctx.parametres.devisetarifs = 1;
      ctx.parametres.suffixeeuro = QStringLiteral("e");
      break;
    case 10:
      Ecrire(ini, "options", "depass", m.c(QStringLiteral("depass")).texte);
      break;
    case 12:
      // Colours before print options: an error while writing the first leaves the second
      // untouched.
      EnregistrerCouleurs(ctx, m);
      EnregistrerOptionsImpression(ctx, m);
      break;
    case 13: {
      EnregistrerPraticien(ctx, m);
      const QString contrat = m.c(QStringLiteral("nocontratAME")).texte.trimmed();
      Ecrire(ini, "general", "contratAME", contrat);
      // Set after the file was written: if that fails, the program keeps working with the contract
      // the file still holds.
      ctx.complementaires.numcontratame = contrat;
      if (ctx.bases) EcrireParametreOuErreur(ctx, QStringLiteral("PMSS"), m.c(QStringLiteral("PMSS")).texte.trimmed());
      Ecrire(ini, "general", "formuleactedefaut", m.c(QStringLiteral("formdef")).texte.trimmed());
      break;
    }
    case 14:
      EnregistrerSauvegardes(ctx, m);
      break;
    case 17: {
      // Asks for the same name as the load did, so both use the same parameter. An empty name
      // writes nothing.
      const QString nom = NomTarifsSecu(ctx);
      if (ctx.bases && !nom.isEmpty())
        EcrireParametreOuErreur(ctx, nom, m.estCoche(QStringLiteral("tarifssecu")) ? QStringLiteral(" 1")
                                                                                    : QStringLiteral(" 0"));
      // The act entry draws the new cursor at once; the care sheet's timer follows the key read back.
      const QString forme = m.c(QStringLiteral("carcurseur")).texte;
      // Only the first character draws the cursor, and an emptied box gives a blank.
      ctx.feuille.curseursaisie = forme.isEmpty() ? QLatin1Char(' ') : forme.at(0);
      // Read back from the file, which is right here because the catalogue's keys of step 17 are
      // written before this code runs.
      if (m.activerClignotement) m.activerClignotement(LireEntier(ini, "options", "curseurclignotant", 0) == 1);
      ctx.feuille.couleurcurseursaisie = static_cast<qint32>(LireEntier(ini, "options", "couleurcurseur", 0xC0C0C0));
      break;
    }
    default:
      break;
  }
}

// Reads one catalogue entry into its control. Each kind of entry brings a value outside its range
// back to something the control can show.
void ChargerEntree(ContexteApplication& ctx, ModeleOptions& m, const EntreeOption& e,
                   const ListeImprimantes& imprimantes) {
  const QString& ini = ctx.fichierinilocal;
  const QString nom = Nom(e.controle);
  switch (e.genre) {
    case GenreOption::Case: {
      const int lu = LireNombre(ini, e.section, e.cle, e.defaut);
      // Most boxes are ticked by any non-zero number, such as -1. With seulUn, as for the blinking
      // cursor, only 1 does it.
      bool coche = e.seulUn ? lu == 1 : lu != 0;
      // The first character tells whether avec is filled, so an entry without it holds an empty
      // text, not a null pointer. The box it names must already be loaded.
      if (*e.avec) coche = coche && m.c(Nom(e.avec)).valeur != 0;
      // A value set the same raises no Click: set it away first so the enabling runs.
      m.definirValeur(nom, coche ? 0 : 1);
      m.definirValeur(nom, coche ? 1 : 0);
      break;
    }
    case GenreOption::Texte: {
      QString t = LireTexte(ini, e.section, e.cle, QString::fromLatin1(e.texteDefaut));
      // A length of 0 means no limit.
      if (e.longueur > 0) t = t.left(e.longueur);
      m.definirTexte(nom, t);
      break;
    }
    case GenreOption::Options: {
      // With inverse, a stored 1 selects button 0 and any other number button 1. Otherwise the
      // number is the button itself: modefse140 accepts 1 to 4, and a 7 falls back to horsBornes,
      // 1.
      int v = LireNombre(ini, e.section, e.cle, e.defaut);
      if (e.inverse)
        v = v == 1 ? 0 : 1;
      else if (v < e.premier || v >= e.premier + e.nombre)
        v = e.horsBornes;
      m.definirValeur(Indice(e.controle, v), 1);
      break;
    }
    case GenreOption::Combo: {
      const int v = LireNombre(ini, e.section, e.cle, e.defaut);
      // A position outside the list selects nothing, including the -1 that the save writes for no
      // choice.
      m.definirIndex(nom, v >= 0 && v < e.nombre ? v : -1);
      break;
    }
    case GenreOption::Couleur:
      m.definirFond(nom, static_cast<qint32>(LireEntier(ini, e.section, e.cle, e.defaut)));
      break;
    case GenreOption::Imprimante: {
      QString choisie = LireTexte(ini, e.section, e.cle);
      if (e.longueur > 0) choisie = choisie.left(e.longueur);
      m.viderListe(nom);
      // Item 0 is an empty line standing for no printer, which is why printer i of the system list
      // stands at i + 1.
      m.ajouterElement(nom, QString());
      int index = -1;
      // Without a function that lists the printers, the empty line is the only item.
      const QStringList liste = imprimantes ? imprimantes() : QStringList();
      for (int i = 0; i < liste.size(); ++i) {
        m.ajouterElement(nom, liste[i]);
        if (!choisie.isEmpty() && liste[i] == choisie) index = i + 1;  // the last match wins
      }
      // A stored printer that is no longer on this machine is not found, and no item is selected
      // for it.
      if (index >= 0) m.definirIndex(nom, index);
      break;
    }
  }
}

// Writes one control to its key, the reverse of ChargerEntree. Every write goes through Ecrire, so
// a failure stops the whole save.
void EnregistrerEntree(ContexteApplication& ctx, const ModeleOptions& m, const EntreeOption& e) {
  const QString& ini = ctx.fichierinilocal;
  // An entry that depends on a button group is left alone unless its button is selected: the
  // receipt printer is written only in mode 3, so the last printer stays in the file while another
  // mode is in use.
  if (*e.seulementSi && OptionChoisie(m, e.seulementSi, 64) != e.indexSi) return;
  const QString nom = Nom(e.controle);
  // Some keys are stored with a leading blank, " 1" instead of "1". They are read back as numbers.
  const QString blanc = e.blanc ? QStringLiteral(" ") : QString();
  switch (e.genre) {
    case GenreOption::Case: {
      // A box that depends on another is stored as 0 when that other is not ticked, even if its
      // own tick is still there.
      const bool coche = m.c(nom).valeur == 1 && (!*e.avec || m.c(Nom(e.avec)).valeur == 1);
      Ecrire(ini, e.section, e.cle, blanc + (coche ? QStringLiteral("1") : QStringLiteral("0")));
      break;
    }
    case GenreOption::Texte:
      // brut keeps the blanks: the cursor's shape may itself be a blank, which trimming would
      // lose.
      Ecrire(ini, e.section, e.cle, e.brut ? m.c(nom).texte : m.c(nom).texte.trimmed());
      break;
    case GenreOption::Options: {
      if (e.deuxBoutons) {
        // Plain pairs store the button's number: button 0 gives 0, button 1 gives 1. With inverse,
        // button 0 gives 1 and button 1 gives 0, as the load expects. If neither is selected the
        // result is that of the second button.
        const bool premier = m.c(Indice(e.controle, 0)).valeur == 1;
        Ecrire(ini, e.section, e.cle, blanc + QString::number(premier == e.inverse ? 1 : 0));
        break;
      }
      // None selected: the key keeps its value.
      int i = -1;
      for (int b = e.premier; b < e.premier + e.nombre && i < 0; ++b)
        if (m.c(Indice(e.controle, b)).valeur == 1) i = b;
      if (i >= 0) Ecrire(ini, e.section, e.cle, blanc + QString::number(i));
      break;
    }
    case GenreOption::Combo:
      // No choice is written as -1, which the load turns back into no selection.
      Ecrire(ini, e.section, e.cle, QString::number(m.c(nom).index));
      break;
    case GenreOption::Couleur:
      Ecrire(ini, e.section, e.cle, QString::number(m.c(nom).fond));
      break;
    case GenreOption::Imprimante: {
      const EtatControle& l = m.c(nom);
      // Position 0 is the empty line and -1 means no selection: both write an empty name.
      Ecrire(ini, e.section, e.cle, l.index > 0 ? l.elements.value(l.index) : QString());
      break;
    }
  }
}

}  // namespace

// Fills the whole model from the INI files and the database. Handlers run while the controls are
// set, so the loading flag is raised first, and the enabling is put right once more when all
// values are in place.
void ChargerOptions(ContexteApplication& ctx, ModeleOptions& m, const ListeImprimantes& imprimantes) {
  const QString& ini = ctx.fichierinilocal;
  m.sauvegardemodifiee = false;
  m.dossierbal = DossierBal(ini);
  m.dossierbasefactu = DossierBaseFactu(ini);
  m.dossierwindows = AvecSeparateur(ctx.espace.windows());
  m.chargementencours = true;
  // Lowers the flag in its destructor, so that a step ending in an exception does not leave the
  // model in the loading state, where an address would no longer be proposed.
  struct Fin {
    ModeleOptions& m;
    ~Fin() { m.chargementencours = false; }
  } fin{m};
  const std::vector<const EntreeOption*> entrees = DansLOrdre(true);
  // The special work of a step follows its catalogue keys. An entry whose load step is above 14
  // would not be read, so a new last step also means changing this bound.
  for (int etape = 1; etape <= 14; ++etape) {
    for (const EntreeOption* e : entrees)
      if (e->etapeChargement == etape) ChargerEntree(ctx, m, *e, imprimantes);
    ChargerEtape(ctx, m, etape);
  }
  // Done directly, as the Click handler of the group need not have run for the button that is
  // selected.
  m.montrer(N(frmoptions::kImprimanteRecu), m.estCoche(Indice(frmoptions::kModesRecu, 3)));
  // The enabling of the CCAM and STS boxes as if clicked; the work-accident options hidden in the approval test.
  for (const QString& n : ControlesCCAM()) m.activer(n, m.estCoche(QStringLiteral("wccam")));
  for (const QString& n : ControlesSTS()) m.activer(n, m.estCoche(QStringLiteral("wsts")));
  // Follows the running context and not a box of the dialog, so it is set at each load.
  m.montrer(QStringLiteral("Frame_AT"), ctx.parametres.agrementencours != 1);
  // Last, once the backup modes and their boxes hold their loaded values.
  ActiverSauvegardes(m);
}

// Writes the model in 17 steps. There is no going back: an error at one step leaves the former
// ones written and skips the rest, hence the need for ControleOptions beforehand.
void EnregistrerOptions(ContexteApplication& ctx, const ModeleOptions& m) {
  const std::vector<const EntreeOption*> entrees = DansLOrdre(false);
  for (int etape = 1; etape <= 17; ++etape) {
    for (const EntreeOption* e : entrees)
      if (e->etapeEnregistrement == etape) EnregistrerEntree(ctx, m, *e);
    EnregistrerEtape(ctx, m, etape);
    // Lets the window do its own work after the model's part of each step, also at steps where the
    // model has nothing to write.
    if (m.etapeFenetre) m.etapeFenetre(etape);
  }
}

namespace {

// The names of one print frame's controls, shared by the load, the save and the checks, so that
// the same code serves both sides of the sheet.
struct NomsImpression {
  const char *portrait, *paysage, *haut, *gauche, *police, *gras, *taille;
};
// The front of the sheet takes the insured person's boxes, the back those of the acts.
constexpr NomsImpression kRecto{frmoptions::kAssurePortrait, frmoptions::kAssurePaysage, frmoptions::kAssureMargeHaut, frmoptions::kAssureMargeGauche, frmoptions::kAssurePolice, frmoptions::kAssureGras, frmoptions::kAssureTaille};
constexpr NomsImpression kVerso{frmoptions::kActesPortrait, frmoptions::kActesPaysage, frmoptions::kActesMargeHaut, frmoptions::kActesMargeGauche, frmoptions::kActesPolice, frmoptions::kActesGras, frmoptions::kActesTaille};

}  // namespace

namespace {

// The care sheet's settings as loaded, else as the care sheet would load them now.
sheet::ParamFeuille ParamFeuilleCourant(ContexteApplication& ctx) {
  const sheet::ParamFeuille& p = ctx.feuille.formsoin.param;
  // The settings in memory count as loaded only when both section names are there; otherwise they
  // are worked out again, without being stored in the context.
  if (!p.sectionrecto.isEmpty() && !p.sectionverso.isEmpty()) return p;
  caresheet::SourcesParamFeuille s;
  s.iniLocal = ctx.fichierinilocal;
  s.iniGeneral = FichierGeneral(ctx);
  const DonneesCPS& cps = ctx.cartes.cps;
  // Situations are numbered from 1, so 0 means that none is chosen. The bounds are tested before
  // the list is read.
  if (cps.situec >= 1 && cps.situec < cps.situcps.size()) {
    s.situationCourante = true;
    const SSVbloc& situation = cps.situcps[cps.situec];
    // Field 13 exists only when there are at least 14, hence the test on the size.
    if (situation.champ.size() > 13) s.specialiteSituation = DonneesCPS::champ(situation, 13).trimmed();
  }
  return velorand::caresheet::ChargerParamFeuille(s);
}

}  // namespace

// The two sections come from the same settings as the care sheet, so the dialog reads and writes
// the sections that the sheet uses.
std::pair<QString, QString> SectionsImpression(ContexteApplication& ctx) {
  const sheet::ParamFeuille p = ParamFeuilleCourant(ctx);
  return {p.sectionrecto, p.sectionverso};
}

// Puts the default colours on the panels only; they reach the file when the options are saved.
// fichierGeneral and sectionCouleurs must have been set by ChargerCouleurs.
void CouleursParDefaut(ModeleOptions& m) {
  // Kept in a variable because lire uses its character pointer at each call.
  const QByteArray section = m.sectionCouleurs.toLatin1();
  auto lire = [&](const char* cle) {
    return static_cast<qint32>(NombreEnTete(LireTexte(m.fichierGeneral, section.constData(), cle)));
  };
  m.definirFond(N(frmoptions::kCouleurBordure), lire("couleurpgdef"));
  m.definirFond(N(frmoptions::kCouleurFond), lire("couleurppdef"));
  const qint32 pl = lire("couleurpldef");
  // A label colour of 0 means that no default is given: the labels then take the background set
  // just above, so that line must come first.
  m.definirFond(N(frmoptions::kCouleurFondLibelles), pl != 0 ? pl : m.c(N(frmoptions::kCouleurFond)).fond);
}

namespace {

// Shows the care sheet's present colours and leaves in the model the file and section that the
// default button and the save use.
void ChargerCouleurs(ContexteApplication& ctx, ModeleOptions& m) {
  const sheet::ParamFeuille p = ParamFeuilleCourant(ctx);
  m.fichierGeneral = FichierGeneral(ctx);
  m.sectionCouleurs = QStringLiteral("specia") + p.specialitefeuille;
  m.definirFond(N(frmoptions::kCouleurBordure), p.couleurpg);
  m.definirFond(N(frmoptions::kCouleurFond), p.couleurpp);
  m.definirFond(N(frmoptions::kCouleurFondLibelles), p.couleurpl);
}

void EnregistrerCouleurs(ContexteApplication& ctx, const ModeleOptions& m) {
  const QByteArray section = m.sectionCouleurs.toLatin1();
  sheet::ParamFeuille& p = ctx.feuille.formsoin.param;
  for (const auto& [panneau, cle, valeur] :
       {std::tuple{frmoptions::kCouleurBordure, "couleurpg", &p.couleurpg}, std::tuple{frmoptions::kCouleurFond, "couleurpp", &p.couleurpp},
        std::tuple{frmoptions::kCouleurFondLibelles, "couleurpl", &p.couleurpl}}) {
    // Each colour goes to the file first and to memory next, so an error leaves memory unchanged
    // for that colour and those after it.
    const qint32 couleur = m.c(Nom(panneau)).fond;
    Ecrire(m.fichierGeneral, section.constData(), cle, QString::number(couleur));
    *valeur = couleur;  // the care sheet takes it at its next layout
  }
}

}  // namespace

// Reads the front and back settings, each from its own section of the general file. The page
// message belongs to the back only and is read apart.
void ChargerOptionsImpression(ContexteApplication& ctx, ModeleOptions& m) {
  const QString general = FichierGeneral(ctx);
  const auto [recto, verso] = SectionsImpression(ctx);
  auto lire = [&](const QString& section, const char* cle, const QString& defaut) {
    return LireTexte(general, section.toLatin1().constData(), cle, defaut, 251).trimmed();
  };
  auto cadre = [&](const QString& section, const NomsImpression& n) {
    // Only 1 means portrait; 0, an absent key or any other number gives landscape.
    const bool portrait = NombreEnTete(lire(section, "orientation", QStringLiteral("0"))) == 1;
    m.definirValeur(Nom(portrait ? n.portrait : n.paysage), 1);
    for (const char* marge : {n.haut, n.gauche}) {
      QString t = lire(section, marge == n.haut ? "margeh" : "margeg", QStringLiteral("0"));
      if (t.isEmpty()) t = QStringLiteral("0");
      // Remembered before it is shown: this is the text that comes back when a wrong margin is
      // left in the box.
      m.margesChargees[Nom(marge)] = t;
      m.definirTexte(Nom(marge), t);
    }
    const QString police = lire(section, "police", QStringLiteral("Courier New"));
    // Bold is written at the end of the font name. "Courier New gras" ticks the box and loses its
    // last 5 characters, the blank and the word, which gives "Courier New". The lower bound of 0
    // covers a name of "gras" alone, only 4 long.
    const bool gras = police.right(4).compare(QLatin1String("gras"), Qt::CaseInsensitive) == 0;
    m.definirValeur(Nom(n.gras), gras ? 1 : 0);
    m.definirTexte(Nom(n.police), gras ? police.left(std::max<qsizetype>(0, police.size() - 5)) : police);
    m.definirTexte(Nom(n.taille),
                   QString::number(static_cast<qint64>(NombreEnTete(lire(section, "taille", QStringLiteral("9"))))));
  };
  cadre(recto, kRecto);
  cadre(verso, kVerso);
  // Only the first character counts, and an absent key ticks the box.
  m.definirValeur(N(frmoptions::kMessagePageSuivante), lire(verso, "msgpage", QStringLiteral("1")).startsWith(u'1') ? 1 : 0);
}

// Collects both frames and writes them in one call. Margins and sizes are passed as the text in
// the boxes, whose length ControleOptions has limited.
void EnregistrerOptionsImpression(ContexteApplication& ctx, const ModeleOptions& m) {
  auto cadre = [&](const NomsImpression& n) {
    data::OptionsImpression::Cadre c;
    c.portrait = m.estCoche(Nom(n.portrait));
    c.margeHaut = m.c(Nom(n.haut)).texte;
    c.margeGauche = m.c(Nom(n.gauche)).texte;
    c.police = m.c(Nom(n.police)).texte;
    c.gras = m.c(Nom(n.gras)).valeur == 1;
    c.taille = m.c(Nom(n.taille)).texte;
    return c;
  };
  data::OptionsImpression o;
  o.recto = cadre(kRecto);
  o.verso = cadre(kVerso);
  o.msgpage = m.c(N(frmoptions::kMessagePageSuivante)).valeur == 1;
  const auto [recto, verso] = SectionsImpression(ctx);
  data::SauveOptionsImpression(o, FichierGeneral(ctx), recto, verso);
}

// Fills the list in order of id and selects the first line. Prescribers without a name are left
// out, and identpresc goes along with each item for the deletion. It uses ctx.bases without a
// test, so a caller must have a database.
void ChargerPrescripteurs(ContexteApplication& ctx, ModeleOptions& m) {
  const QString liste = N(frmoptions::kPrescripteurs);
  m.viderListe(liste);
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select nompresc, identpresc from prescripteur order by id"));
  while (q.next())
    if (!q.value(0).toString().isEmpty()) m.ajouterElement(liste, q.value(0).toString(), q.value(1));
  if (!m.c(liste).elements.isEmpty()) m.definirIndex(liste, 0);
}

void SupprimerPrescripteur(ContexteApplication& ctx, ModeleOptions& m) {
  // A reference into the model: it must not be used after the reload below, which empties this
  // very list.
  const EtatControle& l = m.c(N(frmoptions::kPrescripteurs));
  if (l.index < 0 || l.index >= l.elements.size()) return;
  // Name and identifier together choose what is deleted, so someone of the same name with another
  // identifier stays. All rows sharing both go.
  ctx.bases->executer(QStringLiteral("delete from prescripteur where nompresc = ? and identpresc = ?"),
                      {l.elements[l.index].trimmed(), l.donnees.value(l.index)});
  // Read again from the base rather than removed from the list, which also brings the selection
  // back to the first line.
  ChargerPrescripteurs(ctx, m);
}

// Adds four margins and two sizes to the entries to check. It appends, so it is meant for entries
// that do not hold them yet.
void EntreesImpression(const ModeleOptions& m, EntreesControle& e) {
  for (const NomsImpression& n : {kRecto, kVerso}) {
    e.marges.emplace_back(QStringLiteral("Marge Haut"), m.c(Nom(n.haut)).texte);
    e.marges.emplace_back(QStringLiteral("Marge Gauche"), m.c(Nom(n.gauche)).texte);
    e.tailles.emplace_back(QStringLiteral("Taille"), m.c(Nom(n.taille)).texte);
  }
}

// Runs the checks in a fixed order and stops at the first refusal, so the user sees one refusal at
// a time; true means that the save may go on. An optional entry that is not set is not checked. e
// is not const because the PAV amount is rewritten in its stored form.
bool ControleOptions(ContexteApplication& ctx, EntreesControle& e) {
  Dialogues& d = ctx.dialogues;
  const QString titre = QStringLiteral("Velorand");
  // Shows the message and returns false, so that a check can refuse in a single return.
  auto refuser = [&](const QString& texte, Dialogues::Icone icone = Dialogues::Icone::Exclamation,
                     Dialogues::Boutons boutons = Dialogues::Boutons::Ok) {
    d.message(titre, texte, icone, boutons);
    return false;
  };
  // 1, 2: the overrun amount.
  if (e.depass) {
    if (!EstNumerique(*e.depass))
      return refuser(QStringLiteral("Entrez un montant numerique pour le dépassement"), Dialogues::Icone::Aucune,
                     Dialogues::Boutons::OkAnnuler);
    if (VirguleEnPoint(*e.depass).remove(u' ').toDouble() > 999999)
      return refuser(QStringLiteral("Montant de dépassement trop élévé"), Dialogues::Icone::Aucune,
                     Dialogues::Boutons::OkAnnuler);
  }
  // 3: the bank-link file of the accounting program, as the link maps its paths.
  if (e.lienBanque && !e.lienBanque->trimmed().isEmpty()) {
    // The path as typed is kept for the file's contents, since the accounting program reads it,
    // while the mapped path serves to test and write the file here.
    const QString tape = e.lienBanque->trimmed();
    QString local;
    try {
      local = payments::lb2035::CheminLocal(ctx.espace, tape);
    } catch (const Erreur&) {
      // A path the workspace cannot map is treated like any other invalid name instead of ending
      // the check with an error.
      return refuser(QStringLiteral("Le fichier de lien banque est invalide."));
    }
    const QFileInfo f(local);
    if (local.isEmpty() || f.fileName().isEmpty()) return refuser(QStringLiteral("Le fichier de lien banque est invalide."));
    // A file that exists is left as it is, and one with an MDB name is never created here.
    if (!f.exists() && !f.fileName().endsWith(QLatin1String("MDB"), Qt::CaseInsensitive)) {
      if (d.message(titre, QStringLiteral("Le fichier de lien banques Lb2035 n'existe pas ... Voulez-vous le créer ?"),
                    Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) == Dialogues::Oui) {
        // The index files beside it, in its own folder, as the accounting
        // program names it: the folder is cut at the last separator, so that
        // a name of any length gives its folder.
        const QString dossier = tape.left(std::max(tape.lastIndexOf(u'\\'), tape.lastIndexOf(u'/')) + 1);
        // "C:\compta\liens.ini" gives the folder "C:\compta\", and a bare name gives an empty one.
        // The second key is tried only when the first was written, and a failure is reported
        // without refusing the options.
        if (!EcrireTexte(local, "FoxPro 2.0", "MDX1", dossier + QStringLiteral("LBFRUB.CDX")) ||
            !EcrireTexte(local, "FoxPro 2.0", "MDX2", dossier + QStringLiteral("LBFSYS.CDX")))
          d.message(titre, QStringLiteral("Le fichier de lien banques %1 n'a pas pu être écrit.").arg(tape));
      } else {
        // Declining only brings this reminder: the remaining checks still run.
        d.message(titre, QStringLiteral("Vous devrez le créer avant la prochaine utilisation de Velorand"));
      }
    }
  }
  // 4: the fund number.
  if (e.nocaiss && !cards::cps::CaisseValide(*e.nocaiss))
    return refuser(QStringLiteral("Le numéro de caisse est invalide"));
  // 5: the PAV amount, rewritten with two decimals.
  if (e.montantPAV) {
    // The corrected text is put back even when it is then refused. An empty amount passes, and the
    // save stores 18.00 for it.
    QString t = ConvertitSeparateurDecimal(*e.montantPAV);
    if (EstNumerique(t)) t = DeuxDecimales(t);
    *e.montantPAV = t;
    if (!t.isEmpty() && !EstNumerique(t))
      return refuser(QStringLiteral("Le montant Participation Assuré en ville est invalide"));
  }
  // 6: the monthly ceiling, in cents.
  if (e.PMSS && (!EstNumerique(*e.PMSS) || e.PMSS->contains(u',') || e.PMSS->contains(u'.')))
    return refuser(
        QStringLiteral("Saisie du Plafond Mensuel de la Sécurité Sociale incorrecte. Vous devez saisir le montant "
                       "en centimes d'Euros."),
        Dialogues::Icone::Aucune);
  // 7: the entry lines.
  if (e.nbsaisie) {
    // A text that is not a number counts as 0 and is therefore refused with the same message as a
    // number out of range.
    const double n = EstNumerique(*e.nbsaisie) ? VirguleEnPoint(*e.nbsaisie).remove(u' ').toDouble() : 0;
    if (n < 1 || n > 20)
      return refuser(QStringLiteral("Le nombre de lignes de saisie doit être compris entre 1 et 20."));
  }
  // 8: the AME contract.
  if (e.nocontratAME && e.nocontratAME->size() < 8)
    return refuser(QStringLiteral("Le numéro de contrat AME est invalide"));
  // The print boxes: a value longer than the key keeps would be cut.
  for (const auto& [libelle, valeur] : e.marges)
    if (valeur.trimmed().size() > 4)
      return refuser(QStringLiteral("La marge « %1 » ne peut pas dépasser 4 chiffres.").arg(libelle));
  // Counts characters, not the value: "12" passes and "100" is refused.
  for (const auto& [libelle, valeur] : e.tailles)
    if (valeur.trimmed().size() > 2)
      return refuser(QStringLiteral("La taille « %1 » ne peut pas dépasser 2 chiffres.").arg(libelle));
  // 9: the backup target, when the backup is proposed at exit.
  if (e.Text17 && !e.passauver) {
    // Skipped when the user asked not to be offered a backup at exit. The target is compared by
    // its beginning, so "a:\save" is refused too.
    if (e.Text17->startsWith(QLatin1String("A:"), Qt::CaseInsensitive))
      return refuser(QStringLiteral("La sauvegarde ne peut être effectuée sur A:"));
    if (e.Text17->startsWith(QLatin1String("/F A:"), Qt::CaseInsensitive))
      return refuser(QStringLiteral("La sauvegarde ne peut être effectuée sur A: Indiquez une unité valide"));
  }
  // Checked whatever the choice made for the exit, since the list is limited by the length that
  // can be stored.
  if (e.listeSauvegarde && e.listeSauvegarde->size() > LongueurListeSauvegarde)
    return refuser(QStringLiteral("La liste des dossiers à sauvegarder ne peut pas dépasser %1 caractères.")
                       .arg(LongueurListeSauvegarde));
  // 10: the uncompressed copy needs a destination and the copy tool.
  if (e.pascompressfc) {
    // Asked for even when no backup is proposed at exit, because choosing this mode already
    // implies a destination.
    if (!e.Text17 || e.Text17->trimmed().isEmpty())
      return refuser(QStringLiteral("Entrez un dossier de destination pour la sauvegarde"));
    // robocopy in the program's folder, or a program not installed on drive C:
    // (a folder of this system never is), or robocopy in C:\Windows.
    const QString programme = AjouterAntiSlash(ctx.espace.racine);
    // The second condition holds for a root that does not begin with C:, such as one starting with
    // "/": the copy tool then counts as present and the question below is not asked.
    const bool robocopy = QFileInfo(programme + QStringLiteral("robocopy.exe")).isFile() ||
                          programme.left(2).toUpper() != QLatin1String("C:") ||
                          QFileInfo(AjouterAntiSlash(ctx.espace.windows()) + QStringLiteral("robocopy.exe")).isFile();
    if (!robocopy &&
        d.message(titre,
                  QStringLiteral("Attention vous devez disposer du programme robocopy pour choisir cette option de "
                                 "sauvegarde\nConfirmez-vous votre choix?"),
                  Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
      return false;
  }
  return true;
}

// The parameter is kept under field 8 of the card's current situation: 123 gives "123TARIFSSECU".
// No situation, too few fields or an empty field gives an empty name, which callers take as no
// such setting.
QString NomTarifsSecu(const ContexteApplication& ctx) {
  const DonneesCPS& cps = ctx.cartes.cps;
  if (cps.situec < 1 || cps.situec >= cps.situcps.size() || cps.situcps[cps.situec].champ.size() <= 8) return {};
  const QString numero = DonneesCPS::champ(cps.situcps[cps.situec], 8).trimmed();
  return numero.isEmpty() ? QString() : (numero + QStringLiteral("TARIFSSECU")).toUpper();
}

}  // namespace velorand::settings
