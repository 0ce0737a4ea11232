#include "acts/detail/modele_detail.h"

namespace velorand::actes {

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }
}  // namespace

const QStringList& ColonnesCCAM() {
  static const QStringList colonnes{
      QStringLiteral("RE"),     QStringLiteral("SC"),     QStringLiteral("ccam"),       QStringLiteral("act"),
      QStringLiteral("ph"),     QStringLiteral("dentccam"), QStringLiteral("mod1"),     QStringLiteral("mod2"),
      QStringLiteral("mod3"),   QStringLiteral("mod4"),   QStringLiteral("just1"),      QStringLiteral("qdccam"),
      QStringLiteral("puccam"), QStringLiteral("mtccam"), QStringLiteral("epccam"),     QStringLiteral("epdateccam"),
      QStringLiteral("brccam"), QStringLiteral("tauxrccam"), QStringLiteral("crccam"),  QStringLiteral("caccam")};
  return colonnes;
}

ModeleDetailCCAM::ModeleDetailCCAM() : ModeleFormulaire({QStringLiteral("frmdetailCCAM")}) {
  using G = GenreControle;
  const QString infos = QStringLiteral("FrameInfos"), recherche = QStringLiteral("FrameRecherche"),
                comp = QStringLiteral("Framecomplementaire"), ccam = QStringLiteral("FrameCCAM");
  ajouter({infos, G::Cadre});
  ajouter({recherche, G::Cadre});
  ajouter({comp, G::Cadre});
  ajouter({ccam, G::Cadre});
  ajouter({Indice("datprest", 0), G::Texte, infos});
  ajouter({Indice("saisie", 0), G::Texte, infos});
  ajouter({QStringLiteral("Combo1"), G::Combo, comp});
  ajouter({QStringLiteral("List1"), G::Liste, {}, {}, {}, {}, false});
  ajouter({QStringLiteral("List2"), G::Liste, {}, {}, {}, {}, false});
  ajouter({QStringLiteral("selCCAM"), G::Texte, recherche});
  ajouter({QStringLiteral("Combmc"), G::Combo, recherche});
  for (int i = 1; i <= 4; ++i) ajouter({Indice("Optionrccam", i), G::Option, recherche});
  ajouter({QStringLiteral("Command1"), G::Bouton, {}, QStringLiteral("&OK")});
  ajouter({QStringLiteral("Command2"), G::Bouton, {}, QStringLiteral("&Annuler")});
  ajouter({QStringLiteral("Command3"), G::Bouton, {}, L("&Copier entente préalable et justificatif d' exonération")});
  ajouter({QStringLiteral("Command5"), G::Bouton, recherche, L("&Recherche dans le Référentiel")});
  ajouter({QStringLiteral("Command6"), G::Bouton, {}, L("&Réinitialiser la saisie CCAM")});
  ajouter({QStringLiteral("btnRecopAssoc"), G::Bouton, ccam});
  ajouter({Indice("Label1", 15), G::Etiquette, comp, L("Soins en rapport avec l'ALD : ")});
  ajouter({QStringLiteral("ald"), G::Case, comp});
  ajouter({QStringLiteral("Option1"), G::Option, comp, L("En déplacement")});
  ajouter({QStringLiteral("Option2"), G::Option, comp, L("Au cabinet")});
  ajouter({QStringLiteral("preventioncommune"), G::Case, comp, L("Action de prévention commune AMO/AMC")});
  ajouter({QStringLiteral("cprevc"), G::Texte, comp});
  ajouter({QStringLiteral("labelNoFINESS"), G::Etiquette, comp, L("No FINESS du lieu d'exercice : ")});
  ajouter({QStringLiteral("NoFINESS"), G::Texte, comp});
  ajouter({QStringLiteral("LabelIdFiliere"), G::Etiquette, comp, L("Identifiant  filière ou réseau de soin :")});
  ajouter({QStringLiteral("IdFiliere"), G::Texte, comp});
  for (int i = 1; i <= 5; ++i) ajouter({QStringLiteral("Text%1").arg(i), G::Texte, comp});
  ajouter({QStringLiteral("Command4"), G::Bouton, comp, QStringLiteral("&Lire CPS")});
  ajouter({QStringLiteral("radionbis"), G::Combo, infos});
  // The NGAP rows' exoneration and prior-agreement boxes, shown for the
  // lines the entry holds.
  const QString ngap = QStringLiteral("FrameNGAP");
  ajouter({ngap, G::Cadre});
  for (int i = 0; i < RangeesNGAP; ++i)
    for (const char* c : {"just", "ep", "epdate"}) ajouter({Indice(c, i), G::Texte, ngap, {}, {}, {}, false});
  genererRangeesCCAM(5);
}

void ModeleDetailCCAM::genererRangeesCCAM(int n) {
  const QString ccam = QStringLiteral("FrameCCAM");
  for (int i = rangees_; i < n; ++i) {
    for (const QString& c : ColonnesCCAM()) {
      const QString nom = c + u'(' + QString::number(i) + u')';
      chargerElement({nom, GenreControle::Texte, ccam, {}, {}, {}, false});
      // A new element starts as element 0 was designed: the three locked
      // columns stay locked.
      verrouiller(nom, c == QLatin1String("ccam") || c == QLatin1String("tauxrccam") || c == QLatin1String("crccam"));
    }
    chargerElement({Indice("plusccam", i), GenreControle::Bouton, ccam, QStringLiteral("+"), {}, {}, false});
  }
  for (int i = n; i < rangees_; ++i) {
    for (const QString& c : ColonnesCCAM()) dechargerElement(c + u'(' + QString::number(i) + u')');
    dechargerElement(Indice("plusccam", i));
  }
  rangees_ = n;
}

}  // namespace velorand::actes
