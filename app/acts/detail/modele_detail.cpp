/*
 * Describes the CCAM detail window as a set of named controls, built in the constructor. Fixed
 * controls come first, frame by frame; the NGAP and CCAM grids follow, generated row by row from
 * the column lists ChampsNGAP and ChampsCCAM. A grid field is named by its column and its row, as
 * in mtccam(0), and rows count from 0. Each grid keeps two counters, rows shown and rows created,
 * so that its height can change without loading a row twice.
 */
#include "acts/detail/modele_detail.h"

#include "acts/detail/geometrie_detail.h"
#include "acts/detail/texte_detail.h"

namespace velorand::acts {

// The list is built on the first call and returned by reference, so callers share one copy that
// lasts until the program ends. Names carry no row index. Rows are generated from ChampsCCAM, so a
// name added here alone creates no field.
const QStringList& ColonnesCCAM() {
  static const QStringList colonnes{
      QStringLiteral("RE"),     QStringLiteral("SC"),     QStringLiteral("ccam"),       QStringLiteral("act"),
      QStringLiteral("ph"),     QStringLiteral("dentccam"), QStringLiteral("mod1"),     QStringLiteral("mod2"),
      QStringLiteral("mod3"),   QStringLiteral("mod4"),   QStringLiteral("just1"),      QStringLiteral("qdccam"),
      QStringLiteral("puccam"), QStringLiteral("mtccam"), QStringLiteral("epccam"),     QStringLiteral("epdateccam"),
      QStringLiteral("brccam"), QStringLiteral("tauxrccam"), QStringLiteral("crccam"),  QStringLiteral("caccam")};
  return colonnes;
}

// Adds the five frames, then the controls that name one of them as parent, then the window's own
// controls, whose parent is left empty. Grid rows come last.
ModeleDetailCCAM::ModeleDetailCCAM() : ModeleFormulaire({QStringLiteral("frmdetailCCAM")}) {
  using G = GenreControle;
  const QString exec = QStringLiteral("Frameexecutant"), recherche = QStringLiteral("FrameRechCCAM"),
                ngap = QStringLiteral("FrameNGAP"), ccam = QStringLiteral("FrameCCAM"),
                infos = QStringLiteral("FrameInfos");
  ajouter({exec, G::Cadre, {}, L("Exécutant"), {}, {}, false});
  ajouter({recherche, G::Cadre, {}, L("Recherche des actes CCAM"), {}, {}, false});
  ajouter({ngap, G::Cadre, {}, L("Actes Nomenclature Générale des Actes Professionnels (NGAP)")});
  ajouter({ccam, G::Cadre, {}, L("Actes Codification Commune des Actes Médicaux (CCAM)"), {}, {}, false});
  ajouter({infos, G::Cadre, {}, L("Informations complémentaires"), {}, {}, false});
  // The executant.
  ajouter({QLatin1String(detailccam::kLireCPS), G::Bouton, exec, QStringLiteral("&Lire CPS")});
  ajouter({QLatin1String(detailccam::kExecutants), G::Combo, exec});
  // An executant not in the list is typed, or read from the card.
  definirSaisie(QLatin1String(detailccam::kExecutants), saisie::Combo);
  const char* etiquettes[][2] = {{"Label4", "Id.Fact.:"},   {"Label5", "Spécialité :"}, {"Label6", "Zone Tarif.:"},
                                 {"Label9", "Cond.Exer.:"}, {"Label10", "Code Conv.:"}, {"Label11", "RPPS"},
                                 {"Label12", "Structure :"}};
  for (const auto& e : etiquettes) ajouter({QString::fromLatin1(e[0]), G::Etiquette, exec, L(e[1])});
  for (int i = 1; i <= 5; ++i) ajouter({QStringLiteral("Text%1").arg(i), G::Texte, exec});
  ajouter({QStringLiteral("TextRPPS"), G::Texte, exec});
  ajouter({QStringLiteral("Textstruc"), G::Texte, exec});
  // The CCAM search.
  ajouter({QStringLiteral("Label3"), G::Etiquette, recherche, L(" Sp  Pers Fréq       Tous"),
           L("Pour votre spécialité / Personnels / Fréquents / Tous")});
  const char* options[] = {
      "Affichage de tous les actes CCAM correspondant aux critères",
      "Affichage de tous les actes CCAM correspondant aux critères et autorisés pour votre spécialité",
      "Affichage de vos actes CCAM personnels",
      "Affichage des actes CCAM que vous utilisez le plus fréquemment"};
  // The options are numbered from 1 but their texts from 0, hence i - 1. The caption stays empty
  // and the text goes in as the tooltip.
  for (int i = 1; i <= 4; ++i) ajouter({Indice("Optionrccam", i), G::Option, recherche, {}, L(options[i - 1])});
  ajouter({QStringLiteral("lselCCAM"), G::Etiquette, recherche, QStringLiteral("Code :")});
  ajouter({QStringLiteral("selCCAM"), G::Texte, recherche});
  ajouter({QStringLiteral("lcombomc"), G::Etiquette, recherche, L("Mot clé : ")});
  ajouter({QStringLiteral("Combmc"), G::Combo, recherche});
  ajouter({QLatin1String(detailccam::kRechercher), G::Bouton, recherche, L("&Recherche dans le Référentiel")});
  // The grids' headers and fixed buttons.
  const char* entetes[][2] = {{"Label1(9)", "RMO"},   {"Label1(2)", "Prestations."}, {"Label1(8)", "CP"},
                              {"Label1(11)", "QD"},   {"Label1(1)", "Détail"},       {"Label1(3)", "Qté"},
                              {"Label1(0)", "D"},     {"Label1(4)", "Coef"},         {"Label1(12)", "Just"},
                              {"Label1(5)", "Montant"}, {"Label1(13)", "E.P.    Date E.P."},
                              {"Label1(6)", "BaseRemb"}, {"Label1(7)", "TxRemb"}};
  // Pink NGAP headers, one peach header over the CCAM grid (0xBBGGRR).
  for (const auto& e : entetes) {
    // The Label1 indices follow no screen order, and the array reaches beyond this grid:
    // Label1(15) is added further down in FrameInfos. A new header needs an index not yet taken.
    ajouter({QString::fromLatin1(e[0]), G::Etiquette, ngap, L(e[1])});
    // The high byte is blue and the low byte red, so 0xC0C0FF is RGB 255, 192, 192.
    definirFond(QString::fromLatin1(e[0]), 0xC0C0FF);
  }
  const QString plus = L("Informations complémentaires pour cette prestation");
  ajouter({QStringLiteral("plusngapb(0)"), G::Bouton3D, ngap, QStringLiteral("+"), plus});
  // One label carries the headings of the whole CCAM grid, and the blanks inside its text place
  // each heading. A change to the columns means adjusting this string too.
  ajouter({QStringLiteral("LabelCCAM(15)"), G::Etiquette, ccam,
           L("RE SC        CCAM    Act Ph  Dents  <-- Mod -->  J QD Prix Unit.  Montant   EP     Date EP       Base R    "
             "Taux R Reg. Assoc.")});
  definirFond(QStringLiteral("LabelCCAM(15)"), 0xC0E0FF);
  ajouter({QStringLiteral("btnRecopAssoc"), G::Bouton, ccam, QStringLiteral("v"),
           L("Recopie du premier code association affiché dans toutes les lignes")});
  // The complementary information.
  ajouter({QStringLiteral("Label7"), G::Etiquette, infos, L("Date des prestations :")});
  ajouter({Indice("datprest", 0), G::Texte, infos});
  ajouter({QStringLiteral("Label8"), G::Etiquette, infos, L("Saisie :")});
  ajouter({Indice("saisie", 0), G::Texte, infos});
  ajouter({QLatin1String(detailccam::kAuCabinet), G::Option, infos, L("Au cabinet")});
  ajouter({QLatin1String(detailccam::kEnDeplacement), G::Option, infos, L("En déplacement")});
  ajouter({QStringLiteral("preventioncommune"), G::Case, infos, L("Action de prévention commune AMO/AMC"),
           L("Soins en rapport avec une action de prévention")});
  ajouter({QStringLiteral("cprevc"), G::Texte, infos});
  ajouter({Indice("Label1", 15), G::Etiquette, infos, L("Soins en rapport avec l'ALD : ")});
  ajouter({QStringLiteral("ald"), G::Case3D, infos});
  ajouter({QLatin1String(detailccam::kLegendeAppareilRI), G::Etiquette, infos, L("Identification de l'appareil de RI utilisé :")});
  ajouter({QStringLiteral("radionbis"), G::Combo, infos, {},
           L("Radiations Ionisantes : identification de l'appareil utilisé")});
  ajouter({QStringLiteral("labelNoFINESS"), G::Etiquette, infos, L("No FINESS du lieu d'exercice : ")});
  ajouter({QStringLiteral("NoFINESS"), G::Texte, infos});
  ajouter({QStringLiteral("LabelIdFiliere"), G::Etiquette, infos, L("Identifiant  filière ou réseau de soin :")});
  ajouter({QStringLiteral("IdFiliere"), G::Texte, infos});
  // On the window.
  ajouter({QLatin1String(detailccam::kReinitialiserSaisieCCAM), G::Bouton, {}, L("&Réinitialiser la saisie CCAM")});
  ajouter({QLatin1String(detailccam::kCopierEntenteEtJustificatif), G::Bouton, {}, L("&Copier entente préalable et justificatif d' exonération")});
  ajouter({QLatin1String(detailccam::kAnnuler), G::Bouton, {}, QStringLiteral("&Annuler"), QStringLiteral("Annuler les modifications")});
  ajouter({QLatin1String(detailccam::kOK), G::Bouton, {}, QStringLiteral("&OK"), QStringLiteral("Valider la saisie")});
  for (int i = 1; i <= 4; ++i) ajouter({QStringLiteral("List%1").arg(i), G::Liste, {}, {}, {}, {}, false});
  // The care date and the line typed are shown, never typed.
  for (const QString& nom : {Indice("datprest", 0), Indice("saisie", 0)}) {
    verrouiller(nom, true);
    definirArretTab(nom, false);
  }
  definirFond(Indice("datprest", 0), 0x80FF80);  // RGB 128, 255, 128
  definirFond(Indice("saisie", 0), 0xFFFFFF);
  // Element 0 of each NGAP column, as designed (rmo and the D column hidden
  // until the rows are shown).
  genererRangeesNGAP(1);
  // Once this row exists, the later request for 5 rows adds only rows 1 to 4, because
  // genererRangees starts creating at the count already created.
  genererRangeesCCAM(1);
  for (const ChampRangee& c : ChampsNGAP()) definirBulle(c.colonne + QStringLiteral("(0)"), c.bulle);
  genererRangeesNGAP(RangeesNGAP);
  genererRangeesCCAM(5);
}

// Brings one grid to n visible rows. Going from 5 to 3 hides rows 3 and 4 but leaves the created
// count at 5; going back to 5 then loads nothing and only shows them again. The counters are taken
// by reference, so the assignments near the end update the members of the chosen grid.
void ModeleDetailCCAM::genererRangees(bool ngap, int n) {
  int& montrees = ngap ? rangeesNGAP_ : rangees_;
  int& creees = ngap ? creeesNGAP_ : creeesCCAM_;
  const QString cadre = ngap ? QStringLiteral("FrameNGAP") : QStringLiteral("FrameCCAM");
  const QList<ChampRangee>& champs = ngap ? ChampsNGAP() : ChampsCCAM();
  const auto nom = [](const ChampRangee& c, int i) { return c.colonne + u'(' + QString::number(i) + u')'; };
  if (n == montrees) return;
  // Surplus rows are hidden, never destroyed.
  for (int i = n; i < montrees; ++i)
    for (const ChampRangee& c : champs) montrer(nom(c, i), false);
  for (int i = creees; i < n; ++i)
    for (const ChampRangee& c : champs) {
      // The kind of control depends on the column's name: a name starting with plus gives a
      // button, rmo a check box, the rest text fields. Renaming a column can therefore change its
      // kind.
      const bool bouton = c.colonne.startsWith(QLatin1String("plus"));
      const GenreControle genre = bouton ? GenreControle::Bouton3D
                                  : c.colonne == QLatin1String("rmo") ? GenreControle::Case3D
                                                                       : GenreControle::Texte;
      const QString nomChamp = nom(c, i);
      // A new field is loaded hidden and appears only in the last loop, once its lock and tab stop
      // are set.
      chargerElement({nomChamp, genre, cadre, bouton ? QStringLiteral("+") : QString(), c.bulle, {}, false});
      verrouiller(nomChamp, c.verrouille);
      definirArretTab(nomChamp, c.arretTab);
    }
  montrees = n;
  // The maximum keeps the created count when n shrinks; storing n itself would make a later growth
  // load rows that still exist.
  creees = std::max(creees, n);
  // Starting from 0 lets one loop show both the rows hidden earlier and the rows just created.
  for (int i = 0; i < n; ++i)
    for (const ChampRangee& c : champs) montrer(nom(c, i), true);
}

}  // namespace velorand::acts
