#include "acts/fenetres/creation_ngap.h"

#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/outils_texte.h"
#include "velorand/utf8_qt.h"

namespace velorand::acts {

namespace {

const QString kTitreNGAP = QStringLiteral("Création/Mise à jour express d'actes NGAP");

// Boxes each change of which marks the act as modified (mark M).
const QStringList& TextesM() {
  static const QStringList l{N("Text4"), N("Text5"), N("Text7"), N("Text8"), N("Text9"), N("Text10"),
                             N("Text11"), N("Text12"), N("Text13"), N("Text14"), N("Combonomenc"), N("Combogfg"),
                             N("Combogfd")};
  return l;
}

const QList<std::pair<QString, QChar>>& OptionsType() {
  static const QList<std::pair<QString, QChar>> l{
      {N("Option3"), u'A'}, {N("Option4"), u'S'}, {N("Option5"), u'D'}, {N("Option6"), u'K'}};
  return l;
}

}  // namespace

const QList<std::pair<QString, QString>>& CasesDivers() {
  static const QList<std::pair<QString, QString>> l{{N("Check2"), N("actnatass")},
                                                    {N("Check3"), N("actnatasm")},
                                                    {N("Check4"), N("actnatasat")},
                                                    {N("Check1"), N("inddepl")},
                                                    {N("Check6"), N("majnuit")}};
  return l;
}

const QList<std::pair<QString, QString>>& CasesQualites() {
  static const QList<std::pair<QString, QString>> l{
      {N("Check13"), N("nonremb")},        {N("Check14"), N("entente")},        {N("Check15"), N("exigence")},
      {N("Check16"), N("deplanp")},        {N("Check8"), N("conjoint")},        {N("Check9"), N("concubin")},
      {N("Check11"), N("assure")},         {N("Check17"), N("conjointveuf")},   {N("Check18"), N("enfant")},
      {N("Check19"), N("autreayantdroit")}, {N("Check7"), N("conjointdivorce")}, {N("Check12"), N("conjointsepare")},
      {N("Check10"), N("collateral")},     {N("Check23"), N("da")},             {N("Check24"), N("dm")},
      {N("Check25"), N("daed")},           {N("Check26"), N("dmde")}};
  return l;
}

const QStringList& ModeleCreationNGAP::Pages() {
  static const QStringList l{N("Page0"), N("Page1"), N("Page2"), N("Page3"), N("Page4"), N("Page5")};
  return l;
}

ModeleCreationNGAP::ModeleCreationNGAP() : ModeleFormulaire({QStringLiteral("Formcreateacte")}) {
  using G = GenreControle;
  auto etiquette = [this](const char* nom, const char* texte, const char* parent = "") {
    ajouter({N(nom), G::Etiquette, N(parent), N(texte)});
  };
  auto texte = [this](const char* nom, const char* parent = "") { ajouter({N(nom), G::Texte, N(parent)}); };
  auto cadre = [this](const char* nom, const char* legende, const char* parent = "") {
    ajouter({N(nom), G::Cadre, N(parent), N(legende)});
  };
  auto c = [this](const char* nom, const char* legende, const char* parent) {
    ajouter({N(nom), G::Case, N(parent), N(legende)});
  };
  etiquette("Label1", "Prestation");
  texte("Text1");
  etiquette("Label2", "Libellé");
  texte("Text2");
  etiquette("Label3", "Prix S.S.");
  texte("Text3");
  etiquette("Label6", "Début de validité");
  texte("Text6");
  ajouter({N("Command3"), G::Bouton, {}, N("Configuration avancée...")});
  // The advanced layout's pages.
  cadre("Page0", "Nature assurance / déplacements");
  cadre("Frame1", "Compatibilité", "Page0");
  c("Check2", "Maladie", "Frame1");
  c("Check3", "Maternité", "Frame1");
  c("Check4", "AT", "Frame1");
  c("Check1", "Déplacement", "Frame1");
  c("Check6", "Nuit", "Frame1");
  c("Check13", "Non remboursé", "Frame1");
  c("Check14", "Entente préalable", "Frame1");
  c("Check15", "Exigence particulière", "Frame1");
  c("Check16", "Déplacement non prescrit", "Frame1");
  etiquette("Label4", "D.J.F.", "Page0");
  texte("Text4", "Page0");
  etiquette("Label5", "Nuit", "Page0");
  texte("Text5", "Page0");
  cadre("Page1", "Bénéficiaires");
  cadre("Frame2", "Compatibilité bénéficiaire", "Page1");
  c("Check8", "Conjoint", "Frame2");
  c("Check9", "Concubin", "Frame2");
  c("Check11", "Assuré", "Frame2");
  c("Check17", "Conjoint veuf", "Frame2");
  c("Check18", "Enfant", "Frame2");
  c("Check19", "Autre ayant droit", "Frame2");
  c("Check7", "Conjoint divorcé", "Frame2");
  c("Check12", "Conjoint séparé", "Frame2");
  c("Check10", "Collatéral/ascendant", "Frame2");
  cadre("Frame3", "Age bénéficiaires", "Page1");
  etiquette("Label11", "Age minimum : mois", "Frame3");
  texte("Text11", "Frame3");
  etiquette("Label12", "Années :", "Frame3");
  texte("Text12", "Frame3");
  etiquette("Label13", "Age maximum : mois", "Frame3");
  texte("Text13", "Frame3");
  etiquette("Label14", "Années :", "Frame3");
  texte("Text14", "Frame3");
  cadre("Page2", "Taux");
  etiquette("Label9", "Taux Régime général", "Page2");
  texte("Text9", "Page2");
  etiquette("Label10", "Taux CRPCEN", "Page2");
  texte("Text10", "Page2");
  etiquette("Label15", "Taux majoration CRPCEN", "Page2");
  texte("Text15", "Page2");
  c("Check20", "Acte remboursé à 100%", "Page2");
  cadre("Page3", "Complément acte");
  cadre("Frame4", "Catégorie", "Page3");
  etiquette("Label16", "Type de nomenclature", "Frame4");
  ajouter({N("Combonomenc"), G::Combo, N("Frame4")});
  etiquette("Label17", "Groupe fonctionnel", "Frame4");
  ajouter({N("Combogfg"), G::Combo, N("Frame4")});
  ajouter({N("Combogfd"), G::Combo, N("Frame4")});
  c("Check28", "Codage affine", "Frame4");
  cadre("Frame5", "Type d'acte", "Page3");
  for (auto [nom, legende] : {std::pair{"Option3", "Support"}, std::pair{"Option4", "Secondaire"},
                              std::pair{"Option5", "Ind. déplacement"}, std::pair{"Option6", "Ind kilomètrique"}})
    ajouter({N(nom), G::Option, N("Frame5"), N(legende)});
  cadre("Frame6", "Prescription", "Page3");
  ajouter({N("Option1"), G::Option, N("Frame6"), N("Oui")});
  ajouter({N("Option2"), G::Option, N("Frame6"), N("Non")});
  c("Check5", "Coefficient", "Page3");
  etiquette("Label7", "Min", "Page3");
  texte("Text7", "Page3");
  etiquette("Label8", "Max", "Page3");
  texte("Text8", "Page3");
  cadre("Page4", "Parcours de soins");
  cadre("Frame7", "Parcours de soins", "Page4");
  c("Check21", "Prestation relative à la permanence des soins", "Frame7");
  c("Check22", "Prestation non soumise à majoration du ticket modérateur", "Frame7");
  cadre("Frame8", "Dépassements", "Page4");
  c("Check23", "Autorise le dépassement Autorisé DA", "Frame8");
  c("Check24", "Autorise le dépassement Maîtrisé DM", "Frame8");
  c("Check25", "Autorise le cumul dépassement Autorisé + Entente directe", "Frame8");
  c("Check26", "Autorise le cumul dépassement Maîtrisé + exigence particulière (DM+DE)", "Frame8");
  cadre("Page5", "Soins Médicaux gratuits");
  c("Checksmg", "Prestation pouvant être facturée en SMG", "Page5");
  c("Check27", "Prestation soumise obligatoirement à un supplément dérogatoire SMG", "Page5");
  ajouter({N("Command1"), G::Bouton, {}, N("&OK")});
  ajouter({N("Command2"), G::Bouton, {}, N("&Annuler")});
  definirLongueurMax(N("Text1"), 4);
  definirLongueurMax(N("Text2"), 100);
  for (const char* a : {"Text11", "Text12", "Text13", "Text14"}) definirLongueurMax(N(a), 3);
}

ControleurCreationNGAP::ControleurCreationNGAP(ContexteApplication& ctx, std::function<QDate()> aujourdhui)
    : ctx_(ctx), aujourdhui_(std::move(aujourdhui)) {
  m_.brancher(N("Text1"), Evenement::Change, [this] { Text1Change(); });
  m_.brancher(N("Text1"), Evenement::LostFocus, [this] { charger(); });
  m_.brancher(N("Command1"), Evenement::Click, [this] { enregistrer(); });
  m_.brancher(N("Command2"), Evenement::Click, [this] {
    if (fermer) fermer();
  });
  m_.brancher(N("Command3"), Evenement::Click, [this] { basculer(); });
  for (const QString& t : TextesM())
    m_.brancher(t, Evenement::Change, [this] { marquer(&MarquesCreation::modification); });
  for (const auto& l : {CasesDivers(), CasesQualites()})
    for (const auto& [nom, colonne] : l) {
      // The four overrun boxes of the pathway page are M too.
      m_.brancher(nom, Evenement::Click, [this] { marquer(&MarquesCreation::modification); });
    }
  for (const char* o : {"Option1", "Option2", "Check28"})
    m_.brancher(N(o), Evenement::Click, [this] { marquer(&MarquesCreation::modification); });
  for (const char* p : {"Check21", "Check22"})
    m_.brancher(N(p), Evenement::Click, [this] { marquer(&MarquesCreation::parcours); });
  m_.brancher(N("Text15"), Evenement::Change, [this] { marquer(&MarquesCreation::taux); });
  for (const char* z : {"Checksmg", "Check27"})
    m_.brancher(N(z), Evenement::Click, [this] { marquer(&MarquesCreation::smg); });
  m_.brancher(N("Check20"), Evenement::Click, [this] {
    if (m_.estCoche(N("Check20"))) {
      m_.definirTexte(N("Text9"), N("100"));
      m_.definirTexte(N("Text10"), N("100"));
    } else {
      const auto [rga, crpcen] = TauxParDefaut(situation_.categorie);
      m_.definirTexte(N("Text9"), rga);
      m_.definirTexte(N("Text10"), crpcen);
    }
  });
  m_.brancher(N("Check5"), Evenement::Click, [this] {
    if (!m_.estCoche(N("Check5"))) return;
    m_.activer(N("Text7"), true);
    m_.activer(N("Text8"), true);
    marquer(&MarquesCreation::modification);
  });
  m_.brancher(N("Text6"), Evenement::Change, [this] {
    const QString t = m_.c(N("Text6")).texte;
    const QString f = FormateDateSaisie(QVariant(t));
    if (f != t) m_.definirTexte(N("Text6"), f);
    m_.definirRouge(N("Text6"), !LireDateSaisie(m_.c(N("Text6")).texte).isValid());
  });
}

void ControleurCreationNGAP::Load() {
  situation_ = SituationCreationCourante(ctx_);
  for (const QString& p : ModeleCreationNGAP::Pages()) m_.montrer(p, false);
  m_.donnerFocus(N("Text1"));
}

void ControleurCreationNGAP::marquer(bool MarquesCreation::*marque) {
  if (!chargement_) marques_.*marque = true;
}

void ControleurCreationNGAP::Text1Change() {
  // Digits are refused, letters go in as capitals.
  const QString t = m_.c(N("Text1")).texte;
  QString v;
  for (QChar ch : t)
    if (!ch.isDigit()) v += ch.toUpper();
  if (v != t) m_.definirTexte(N("Text1"), v);
}

void ControleurCreationNGAP::basculer() {
  avance_ = !avance_;
  m_.definirTexte(N("Command3"), avance_ ? N("Retour configuration express") : N("Configuration avancée..."));
  for (const QString& p : ModeleCreationNGAP::Pages()) m_.montrer(p, avance_);
}

void ControleurCreationNGAP::charger() {
  chargement_ = true;
  const QString code = m_.c(N("Text1")).texte.trimmed();
  if (code.isEmpty() && !annulation_) {
    ctx_.dialogues.message(kTitreNGAP, N("Vous devez entrer une prestation"));
    m_.donnerFocus(N("Text1"));
    return;
  }
  m_.definirTexte(N("Text1"), m_.c(N("Text1")).texte.toUpper());
  const QString debut = code.left(2).toUpper();
  if (debut == u"IK" || debut == u"IF" || debut == u"ID") {
    ctx_.dialogues.message(kTitreNGAP, N("Vous ne pouvez mettre à jour les tarifs de déplacement ici. Mettre à jour par "
                                     "tarifs SS et personnels"));
    m_.definirTexte(N("Text1"), QString());
    m_.donnerFocus(N("Text1"));
    return;
  }
  m_.definirValeur(N("Check20"), 0);
  charge_ = ChargerActeNGAP(*ctx_.bases, situation_, code, aujourdhui(), lire());
  if (charge_.typeInvalide)
    ctx_.dialogues.message(kTitreNGAP, N("Type de prestation invalide ... changée en acte support"));
  afficher(charge_);
  chargement_ = false;
}

void ControleurCreationNGAP::afficher(const ActeNGAPCharge& r) {
  const FicheActeNGAP& f = r.fiche;
  auto t = [this](const char* nom, const QString& v) { m_.definirTexte(N(nom), v); };
  auto v = [this](const QString& nom, bool b) { m_.definirValeur(nom, b ? 1 : 0); };
  t("Text6", f.debut);
  t("Text3", f.prix);
  t("Text4", f.djf);
  t("Text5", f.nuit);
  t("Text2", f.libelle);
  v(N("Check22"), f.nonsoumisemtm);
  for (const auto& [nom, type] : OptionsType())
    if (type == f.type) v(nom, true);
  for (auto [combo, liste, texte] : {std::tuple{"Combonomenc", &r.nomenclatures, &f.typenomenclature},
                                     std::tuple{"Combogfg", &r.groupesGeneraux, &f.groupefonctgeneral},
                                     std::tuple{"Combogfd", &r.groupesDetail, &f.groupefonctdetail}}) {
    m_.viderListe(N(combo));
    for (const QString& e : *liste) m_.ajouterElement(N(combo), e);
    t(combo, *texte);
  }
  v(N("Check28"), f.codageaffine);
  v(N("Checksmg"), f.smg);
  t("Text9", f.tauxRGA);
  t("Text10", f.tauxCRPCEN);
  for (const auto& [nom, colonne] : CasesDivers()) v(nom, f.divers.value(colonne));
  v(f.prescription ? N("Option1") : N("Option2"), true);
  v(N("Check5"), f.coefficient);
  m_.activer(N("Text7"), f.coefficient);
  m_.activer(N("Text8"), f.coefficient);
  t("Text7", f.coefmin);
  t("Text8", f.coefmax);
  v(N("Check27"), f.sdsmg);
  for (const auto& [nom, colonne] : CasesQualites()) v(nom, f.qualites.value(colonne));
  t("Text11", f.ageminm);
  t("Text12", f.agemina);
  t("Text13", f.agemaxm);
  t("Text14", f.agemaxa);
}

FicheActeNGAP ControleurCreationNGAP::lire() const {
  FicheActeNGAP f;
  auto t = [this](const char* nom) { return m_.c(N(nom)).texte; };
  f.code = t("Text1").trimmed();
  f.libelle = t("Text2");
  f.prix = t("Text3");
  f.djf = t("Text4");
  f.nuit = t("Text5");
  f.debut = t("Text6");
  for (const auto& [nom, type] : OptionsType())
    if (m_.estCoche(nom)) f.type = type;
  f.typenomenclature = t("Combonomenc");
  f.groupefonctgeneral = t("Combogfg");
  f.groupefonctdetail = t("Combogfd");
  f.codageaffine = m_.estCoche(N("Check28"));
  f.nonsoumisemtm = m_.estCoche(N("Check22"));
  for (const auto& [nom, colonne] : CasesDivers()) f.divers[colonne] = m_.estCoche(nom);
  f.coefficient = m_.estCoche(N("Check5"));
  f.coefmin = t("Text7");
  f.coefmax = t("Text8");
  f.prescription = m_.estCoche(N("Option1"));
  f.tauxRGA = t("Text9");
  f.tauxCRPCEN = t("Text10");
  f.centPourCent = m_.estCoche(N("Check20"));
  f.sdsmg = m_.estCoche(N("Check27"));
  f.smg = m_.estCoche(N("Checksmg"));
  for (const auto& [nom, colonne] : CasesQualites()) f.qualites[colonne] = m_.estCoche(nom);
  f.ageminm = t("Text11");
  f.agemina = t("Text12");
  f.agemaxm = t("Text13");
  f.agemaxa = t("Text14");
  return f;
}

void ControleurCreationNGAP::montrerNormalise(const FicheActeNGAP& f) {
  // The texts the checks normalised stay so, without marking a change.
  const bool avant = chargement_;
  chargement_ = true;
  for (auto [nom, v] : {std::pair{"Text3", &f.prix}, std::pair{"Text4", &f.djf}, std::pair{"Text5", &f.nuit},
                        std::pair{"Text7", &f.coefmin}, std::pair{"Text8", &f.coefmax}, std::pair{"Text9", &f.tauxRGA},
                        std::pair{"Text10", &f.tauxCRPCEN}})
    m_.definirTexte(N(nom), *v);
  chargement_ = avant;
}

void ControleurCreationNGAP::enregistrer() {
  FicheActeNGAP f = lire();
  const QString erreur = VerifierActeNGAP(f, charge_, aujourdhui());
  montrerNormalise(f);
  if (!erreur.isEmpty()) {
    ctx_.dialogues.message(kTitreNGAP, erreur);
    return;
  }
  EnregistrerActeNGAP(*ctx_.bases, situation_, f, marques_, aujourdhui());
  // The care sheet's parser finds the act at once.
  EtatSaisieActes& e = ctx_.feuille.saisieactes;
  ChargerSaisieActes(e, *ctx_.bases, situation_.suffixe, situation_.specialite, e.NiveauControleSaisie,
                     e.NiveauControleAnalyse, true);
  if (fermer) fermer();
}

}  // namespace velorand::acts
