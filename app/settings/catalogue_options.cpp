#include "settings/catalogue_options.h"

#include <QDir>
#include <tuple>
#include <QSqlQuery>
#include <QFileInfo>
#include <algorithm>

#include "cards/cps/lecture_cps.h"
#include "caresheet/formsoin/parametres_feuille.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "data/bases.h"
#include "data/parametres.h"
#include "payments/lb2035/ecriture_lb2035.h"
#include "data/codes_praticien.h"
#include "settings/aides_options.h"

namespace velorand::settings {
namespace {

QString Nom(const char* c) { return QString::fromLatin1(c); }

// The value of one key as an integer: absent, empty or not a number reads as the default.
int LireNombre(const QString& ini, const char* section, const char* cle, int defaut) {
  return static_cast<int>(LireEntier(ini, section, cle, defaut));
}

void Ecrire(const QString& ini, const char* section, const char* cle, const QString& valeur) {
  if (!EcrireTexte(ini, section, cle, valeur))
    throw Erreur(numeros::ErreurInattendue,
                 QStringLiteral("Le réglage %1 de la section [%2] n'a pas pu être écrit dans %3.")
                     .arg(Nom(cle), Nom(section), QDir::toNativeSeparators(ini)));
}

void ChargerCouleurs(ContexteApplication& ctx, ModeleOptions& m);
void EnregistrerDivers(ContexteApplication& ctx, const ModeleOptions& m);
void EnregistrerCouleurs(ContexteApplication& ctx, const ModeleOptions& m);

int OptionChoisie(const ModeleFormulaire& m, const char* tableau, int nombre) {
  for (int i = 0; i < nombre; ++i)
    if (m.c(Indice(tableau, i)).valeur == 1) return i;
  return -1;
}

}  // namespace

const char* const AdresseTeleservices = "https://espacepro.ameli.fr";

const std::vector<GroupeOptions>& CatalogueOptions() {
  using G = GenreOption;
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
           {.controle = "Option1",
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
           {.controle = "List4",
            .genre = G::Imprimante,
            .cadre = "Frame_Recu",
            .section = "options",
            .cle = "printerrecu",
            .seulementSi = "Option1",
            .indexSi = 3,
            .longueur = 250,
            .etapeChargement = 8,
            .etapeEnregistrement = 5},
           {.controle = "Check3",
            .genre = G::Case,
            .cadre = "",
            .section = "options",
            .cle = "contds",
            .etapeChargement = 9,
            .etapeEnregistrement = 8},
           {.controle = "Check4",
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
           {.controle = "Option3",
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
           {.controle = "corvomajDownload",
            .genre = G::Case,
            .cadre = "Frame_MAJ",
            .section = "Orvomaj",
            .cle = "Download",
            .avec = "corvomajVerif",
            .etapeChargement = 12,
            .etapeEnregistrement = 15},
       }},
  };
  return groupes;
}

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
      {QStringLiteral("Check4"), {QStringLiteral("Abandon du patient après enregistrement")}},
      {QStringLiteral("Check3"), {QStringLiteral("Contrôler double saisie")}},
      {QStringLiteral("Option1"),
       {QStringLiteral("Editer toujours sur traitement texte"), QStringLiteral("Demander pour édition"),
        QStringLiteral("Ne jamais éditer"), QStringLiteral("Editer automatiquement sur :")}},
      {QStringLiteral("optttx"),
       {QStringLiteral("Utiliser Orvopad"), QStringLiteral("Utiliser le traitement de texte de la machine")}},
      {QStringLiteral("opbouti"), {QStringLiteral("Afficher la barre d'outils")}},
      {QStringLiteral("opboutigi"), {QStringLiteral("Avec de grandes icônes")}},
      {QStringLiteral("opboutitx"), {QStringLiteral("Avec du texte")}},
      {QStringLiteral("Option3"), {QStringLiteral("Normal"), QStringLiteral("Minimisé"), QStringLiteral("Maximisé")}},
      {QStringLiteral("CheckTS"), {QStringLiteral("Permettre d'accéder aux téléservices directement à l'adresse")}},
      {QStringLiteral("Checkactualites"),
       {QStringLiteral("Ne pas afficher les actualites lors des télétransmissions")}},
      {QStringLiteral("corvomajVerif"),
       {QStringLiteral("M'avertir si des mises à jour sont disponibles sur Internet")}},
      {QStringLiteral("corvomajDownload"),
       {QStringLiteral("Télécharger automatiquement les mises à jour et m'avertir quand elles sont prêtes à être "
                       "installées")}},
  };
  return l;
}

QString OngletDuCadre(const QString& cadre) {
  if (cadre.isEmpty()) return {};
  if (cadre.startsWith(QLatin1String("Frame_Imp"))) return QStringLiteral("Facture");
  if (cadre == QLatin1String("Frame_ImpPaiement")) return QStringLiteral("Facture");
  for (const char* divers : {"Frame_Divers", "Frame_Prescripteurs", "Frame_TS", "Frame_Actualites", "Frame_MAJ"})
    if (cadre == QLatin1String(divers)) return QStringLiteral("Divers");
  return QStringLiteral("Général");
}

namespace {

QString AvecSeparateur(QString dossier) {
  if (!dossier.endsWith(u'\\') && !dossier.endsWith(u'/')) dossier += QDir::separator();
  return dossier;
}

// The catalogue's entries in the order of one of the two runs.
std::vector<const EntreeOption*> DansLOrdre(bool chargement) {
  std::vector<const EntreeOption*> v;
  for (const GroupeOptions& g : CatalogueOptions())
    for (const EntreeOption& e : g.entrees) v.push_back(&e);
  std::stable_sort(v.begin(), v.end(), [chargement](const EntreeOption* a, const EntreeOption* b) {
    return chargement ? a->etapeChargement < b->etapeChargement : a->etapeEnregistrement < b->etapeEnregistrement;
  });
  return v;
}

}  // namespace

QString DossierBal(const QString& ini) {
  return AvecSeparateur(LireTexte(ini, "general", "balpath", QStringLiteral("C:\\Velorand\\bal\\")));
}

QString DossierBaseFactu(const QString& ini) {
  QString base = LireTexte(ini, "general", "basefactu", QStringLiteral("C:\\Velorand\\bd\\sesam32.mdb"));
  const qsizetype i = base.toUpper().indexOf(QLatin1String("SESAM"));
  if (i >= 0) base = base.left(i);
  return AvecSeparateur(base);
}

ModeleOptions::ModeleOptions() : ModeleFormulaire({QStringLiteral("frmOptions")}) {
  auto legende = [](const QString& nom, int i) {
    for (const LegendesOptions& l : Legendes())
      if (l.controle == nom) return l.legendes.value(std::max(i, 0));
    return QString();
  };
  // The frames first, the nested one inside its parent.
  for (const char* cadre : {"Frame_Barre", "Frame_Demarrage", "Frame_Recu", "Frame_Enregistrement", "Frame_TS",
                            "Frame_Actualites", "Frame_MAJ"})
    ajouter({Nom(cadre), GenreControle::Cadre, {}, legende(Nom(cadre), 0)});
  ajouter({QStringLiteral("Frame_Ttx"), GenreControle::Cadre, QStringLiteral("Frame_Recu"),
           legende(QStringLiteral("Frame_Ttx"), 0)});
  for (const GroupeOptions& g : CatalogueOptions())
    for (const EntreeOption& e : g.entrees) {
      const QString nom = Nom(e.controle);
      switch (e.genre) {
        case GenreOption::Case:
          ajouter({nom, GenreControle::Case, Nom(e.cadre), legende(nom, 0)});
          break;
        case GenreOption::Options:
          for (int i = 0; i < e.nombre; ++i)
            ajouter({Indice(e.controle, i), GenreControle::Option, Nom(e.cadre), legende(nom, i)});
          break;
        case GenreOption::Imprimante:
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
  struct CadreImpression {
    const char *cadre, *titre, *portrait, *paysage, *haut, *gauche, *police, *gras, *taille;
  };
  for (const CadreImpression& c : {CadreImpression{"Frame_ImpAssure", "Impression assuré(e)", "Option9", "Option8",
                                                   "Text10", "Text11", "Combo1", "Check2", "Combo2"},
                                   CadreImpression{"Frame_ImpActes", "Impression actes", "Option11", "Option10",
                                                   "Text12", "Text13", "Combo3", "SSCheck1", "Combo4"}}) {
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
      brancher(nom, Evenement::Change, [this, nom] {
        const bool mauvais = !EstNumerique(this->c(nom).texte);
        if (mauvais && bip) bip();
        definirRouge(nom, mauvais);
      });
      brancher(nom, Evenement::LostFocus, [this, nom] {
        if (this->c(nom).rouge) definirTexte(nom, margesChargees.value(nom));
      });
    }
  }
  // The care sheet's colours: each "&c" button completes its label's caption.
  ajouter({QStringLiteral("Frame_Couleurs"), GenreControle::Cadre, {}, QStringLiteral("Couleurs")});
  for (const auto& [bouton, panneau, libelle] :
       {std::tuple{"Command15", "SSPanel7", "ouleur bordure"}, std::tuple{"Command5", "SSPanel5", "ouleur fond"},
        std::tuple{"Command11", "SSPanel6", "ouleur fond libellés"}}) {
    ajouter({Nom(bouton), GenreControle::Bouton, QStringLiteral("Frame_Couleurs"), QStringLiteral("&c")});
    ajouter({Nom(panneau), GenreControle::Panneau, QStringLiteral("Frame_Couleurs"), QString::fromUtf8(libelle)});
    const QString p = Nom(panneau);
    brancher(Nom(bouton), Evenement::Click, [this, p] {
      if (!choisirCouleur) return;
      // Black or a cancel leave the panel as it was.
      const std::optional<qint32> choisie = choisirCouleur(this->c(p).fond);
      if (choisie && *choisie != 0) definirFond(p, *choisie);
    });
  }
  ajouter({QStringLiteral("Command6"), GenreControle::Bouton, QStringLiteral("Frame_Couleurs"),
           QStringLiteral("Couleurs par défaut")});
  brancher(QStringLiteral("Command6"), Evenement::Click, [this] { CouleursParDefaut(*this); });
  // The overrun alert, the AME contract and the monthly ceiling (hidden, still checked).
  ajouter({QStringLiteral("Frame_ImpPaiement"), GenreControle::Cadre, {}, QStringLiteral("Mode de paiement par défaut")});
  ajouter({QStringLiteral("lbldepass"), GenreControle::Etiquette, QStringLiteral("Frame_ImpPaiement"),
           QStringLiteral("Dépassement avant alerte :")});
  ajouter({QStringLiteral("depass"), GenreControle::Texte, QStringLiteral("Frame_ImpPaiement")});
  ajouter({QStringLiteral("Frame_Divers"), GenreControle::Cadre, {}, QStringLiteral("Divers")});
  ajouter({QStringLiteral("lblnocontratAME"), GenreControle::Etiquette, QStringLiteral("Frame_Divers"),
           QStringLiteral("N° de contrat de l'aide médicale ETAT :")});
  ajouter({QStringLiteral("nocontratAME"), GenreControle::Texte, QStringLiteral("Frame_Divers")});
  ajouter({QStringLiteral("Command8"), GenreControle::Bouton, QStringLiteral("Frame_Divers"), QStringLiteral("D")});
  brancher(QStringLiteral("Command8"), Evenement::Click,
           [this] { definirTexte(QStringLiteral("nocontratAME"), QStringLiteral("75500017")); });
  ajouter({QStringLiteral("PMSS"), GenreControle::Texte, QStringLiteral("Frame_Divers"), {}, {}, {}, false});
  ajouter({QStringLiteral("Frame_Prescripteurs"), GenreControle::Cadre, {}, QStringLiteral("Prescripteurs")});
  ajouter({QStringLiteral("List1"), GenreControle::Liste, QStringLiteral("Frame_Prescripteurs")});
  ajouter({QStringLiteral("Command1"), GenreControle::Bouton, QStringLiteral("Frame_Prescripteurs"),
           QStringLiteral("Supprimer ce prescripteur")});
  ajouter({QStringLiteral("SSCheck2"), GenreControle::Case, QStringLiteral("Frame_ImpActes"),
           QStringLiteral("Message pour page suivante")});

  // Text under the icons only with large icons; the download only with the check.
  auto barre = [this] {
    const bool barre = estCoche(QStringLiteral("opbouti"));
    activer(QStringLiteral("opboutigi"), barre);
    activer(QStringLiteral("opboutitx"), barre && c(QStringLiteral("opboutigi")).valeur != 0);
  };
  brancher(QStringLiteral("opbouti"), Evenement::Click, barre);
  brancher(QStringLiteral("opboutigi"), Evenement::Click, barre);
  brancher(QStringLiteral("corvomajVerif"), Evenement::Click,
           [this] { activer(QStringLiteral("corvomajDownload"), c(QStringLiteral("corvomajVerif")).valeur != 0); });
  // Ticked by the user with no address: the insurer's site is proposed.
  brancher(QStringLiteral("CheckTS"), Evenement::Click, [this] {
    if (!chargementencours && estCoche(QStringLiteral("CheckTS")) &&
        c(QStringLiteral("TextTS")).texte.trimmed().isEmpty())
      definirTexte(QStringLiteral("TextTS"), QString::fromLatin1(AdresseTeleservices));
  });
  // List4 is shown only for "Editer automatiquement sur :".
  brancher(QStringLiteral("Option1"), Evenement::Click,
           [this] { montrer(QStringLiteral("List4"), estCoche(Indice("Option1", 3))); });
}

void ChargerOptions(ContexteApplication& ctx, ModeleOptions& m, const ListeImprimantes& imprimantes) {
  const QString& ini = ctx.fichierinilocal;
  m.chargementencours = true;
  m.sauvegardemodifiee = false;
  struct Fin {
    ModeleOptions& m;
    ~Fin() { m.chargementencours = false; }
  } fin{m};
  m.dossierbal = DossierBal(ini);
  m.dossierbasefactu = DossierBaseFactu(ini);
  m.dossierwindows = AvecSeparateur(ctx.espace.windows());
  for (const EntreeOption* p : DansLOrdre(true)) {
    const EntreeOption& e = *p;
    {
      const QString nom = Nom(e.controle);
      switch (e.genre) {
        case GenreOption::Case: {
          bool coche = LireNombre(ini, e.section, e.cle, e.defaut) != 0;
          if (*e.avec) coche = coche && m.c(Nom(e.avec)).valeur != 0;
          // A value set the same raises no Click: set it away first so the enabling runs.
          m.definirValeur(nom, coche ? 0 : 1);
          m.definirValeur(nom, coche ? 1 : 0);
          break;
        }
        case GenreOption::Texte: {
          QString t = LireTexte(ini, e.section, e.cle);
          if (e.longueur > 0) t = t.left(e.longueur);
          m.definirTexte(nom, t);
          break;
        }
        case GenreOption::Options: {
          int v = LireNombre(ini, e.section, e.cle, e.defaut);
          if (v < 0 || v >= e.nombre) v = e.horsBornes;
          m.definirValeur(Indice(e.controle, v), 1);
          break;
        }
        case GenreOption::Imprimante: {
          QString choisie = LireTexte(ini, e.section, e.cle);
          if (e.longueur > 0) choisie = choisie.left(e.longueur);
          m.viderListe(nom);
          m.ajouterElement(nom, QString());
          int index = -1;
          const QStringList liste = imprimantes ? imprimantes() : QStringList();
          for (int i = 0; i < liste.size(); ++i) {
            m.ajouterElement(nom, liste[i]);
            if (!choisie.isEmpty() && liste[i] == choisie) index = i + 1;  // the last match wins
          }
          if (index >= 0) m.definirIndex(nom, index);
          break;
        }
      }
    }
  }
  m.montrer(QStringLiteral("List4"), m.estCoche(Indice("Option1", 3)));
  // Step 6: the overrun alert; step 9: the prescribers; step 10: the colours, then the print settings;
  // step 11: the ceiling and the AME contract.
  m.definirTexte(QStringLiteral("depass"), QString::number(LireNombre(ini, "options", "depass", 9999)));
  if (ctx.bases) {
    ChargerPrescripteurs(ctx, m);
    QString nom = QStringLiteral("PMSS");
    const QString pmss = data::LireParametre(*ctx.bases, nom, {});
    m.definirTexte(QStringLiteral("PMSS"), pmss.isEmpty() ? QStringLiteral("294600") : pmss);
  }
  // The running program's contract; a context started without it reads the file as the start-up does.
  QString contrat = ctx.complementaires.numcontratame;
  if (contrat.isEmpty()) contrat = LireTexte(ini, "general", "contratAME", QStringLiteral("75500017"));
  m.definirTexte(QStringLiteral("nocontratAME"), contrat.isEmpty() ? QStringLiteral("75500017") : contrat);
  ChargerCouleurs(ctx, m);
  ChargerOptionsImpression(ctx, m);
}

void EnregistrerOptions(ContexteApplication& ctx, const ModeleOptions& m) {
  const QString& ini = ctx.fichierinilocal;
  bool impression = false;
  for (const EntreeOption* p : DansLOrdre(false)) {
    const EntreeOption& e = *p;
    if (!impression && e.etapeEnregistrement > 12) {  // steps 10 to 13
      EnregistrerDivers(ctx, m);
      EnregistrerCouleurs(ctx, m);
      EnregistrerOptionsImpression(ctx, m);
      impression = true;
    }
    {
      if (*e.seulementSi && OptionChoisie(m, e.seulementSi, 64) != e.indexSi) continue;
      const QString nom = Nom(e.controle);
      const QString blanc = e.blanc ? QStringLiteral(" ") : QString();
      switch (e.genre) {
        case GenreOption::Case: {
          const bool coche = m.c(nom).valeur == 1 && (!*e.avec || m.c(Nom(e.avec)).valeur == 1);
          Ecrire(ini, e.section, e.cle, blanc + (coche ? QStringLiteral("1") : QStringLiteral("0")));
          break;
        }
        case GenreOption::Texte:
          Ecrire(ini, e.section, e.cle, m.c(nom).texte.trimmed());
          break;
        case GenreOption::Options: {
          // None selected: the key keeps its value.
          const int i = OptionChoisie(m, e.controle, e.nombre);
          if (i >= 0) Ecrire(ini, e.section, e.cle, blanc + QString::number(i));
          break;
        }
        case GenreOption::Imprimante: {
          const EtatControle& l = m.c(nom);
          Ecrire(ini, e.section, e.cle, l.index > 0 ? l.elements.value(l.index) : QString());
          break;
        }
      }
    }
  }
  if (!impression) {
    EnregistrerDivers(ctx, m);
    EnregistrerCouleurs(ctx, m);
    EnregistrerOptionsImpression(ctx, m);
  }
}

namespace {

struct NomsImpression {
  const char *portrait, *paysage, *haut, *gauche, *police, *gras, *taille;
};
constexpr NomsImpression kRecto{"Option9", "Option8", "Text10", "Text11", "Combo1", "Check2", "Combo2"};
constexpr NomsImpression kVerso{"Option11", "Option10", "Text12", "Text13", "Combo3", "SSCheck1", "Combo4"};

}  // namespace

namespace {

// The care sheet's settings as loaded, else as the care sheet would load them now.
ParamFeuille ParamFeuilleCourant(ContexteApplication& ctx) {
  const ParamFeuille& p = ctx.feuille.formsoin.param;
  if (!p.sectionrecto.isEmpty() && !p.sectionverso.isEmpty()) return p;
  SourcesParamFeuille s;
  s.iniLocal = ctx.fichierinilocal;
  s.iniGeneral = FichierGeneral(ctx);
  const DonneesCPS& cps = ctx.cartes.cps;
  if (cps.situec >= 1 && cps.situec < cps.situcps.size()) {
    s.situationCourante = true;
    const SSVbloc& situation = cps.situcps[cps.situec];
    if (situation.champ.size() > 13) s.specialiteSituation = DonneesCPS::champ(situation, 13).trimmed();
  }
  return velorand::ChargerParamFeuille(s);
}

}  // namespace

std::pair<QString, QString> SectionsImpression(ContexteApplication& ctx) {
  const ParamFeuille p = ParamFeuilleCourant(ctx);
  return {p.sectionrecto, p.sectionverso};
}

void CouleursParDefaut(ModeleOptions& m) {
  const QByteArray section = m.sectionCouleurs.toLatin1();
  auto lire = [&](const char* cle) {
    return static_cast<qint32>(NombreEnTete(LireTexte(m.fichierGeneral, section.constData(), cle)));
  };
  m.definirFond(QStringLiteral("SSPanel7"), lire("couleurpgdef"));
  m.definirFond(QStringLiteral("SSPanel5"), lire("couleurppdef"));
  const qint32 pl = lire("couleurpldef");
  m.definirFond(QStringLiteral("SSPanel6"), pl != 0 ? pl : m.c(QStringLiteral("SSPanel5")).fond);
}

namespace {

void ChargerCouleurs(ContexteApplication& ctx, ModeleOptions& m) {
  const ParamFeuille p = ParamFeuilleCourant(ctx);
  m.fichierGeneral = FichierGeneral(ctx);
  m.sectionCouleurs = QStringLiteral("specia") + p.specialitefeuille;
  m.definirFond(QStringLiteral("SSPanel7"), p.couleurpg);
  m.definirFond(QStringLiteral("SSPanel5"), p.couleurpp);
  m.definirFond(QStringLiteral("SSPanel6"), p.couleurpl);
}

// The overrun alert as typed (checked a number); the AME contract in the file
// and the running program; the monthly ceiling in the parameters.
void EnregistrerDivers(ContexteApplication& ctx, const ModeleOptions& m) {
  Ecrire(ctx.fichierinilocal, "options", "depass", m.c(QStringLiteral("depass")).texte);
  const QString contrat = m.c(QStringLiteral("nocontratAME")).texte.trimmed();
  Ecrire(ctx.fichierinilocal, "general", "contratAME", contrat);
  ctx.complementaires.numcontratame = contrat;
  if (!ctx.bases) return;
  QString nom = QStringLiteral("PMSS");
  QVariant valeur = m.c(QStringLiteral("PMSS")).texte.trimmed();
  if (!data::EcrireParametre(*ctx.bases, nom, valeur))
    throw Erreur(numeros::ErreurInattendue, QStringLiteral("Le paramètre PMSS n'a pas pu être enregistré."));
}

void EnregistrerCouleurs(ContexteApplication& ctx, const ModeleOptions& m) {
  const QByteArray section = m.sectionCouleurs.toLatin1();
  ParamFeuille& p = ctx.feuille.formsoin.param;
  for (const auto& [panneau, cle, valeur] :
       {std::tuple{"SSPanel7", "couleurpg", &p.couleurpg}, std::tuple{"SSPanel5", "couleurpp", &p.couleurpp},
        std::tuple{"SSPanel6", "couleurpl", &p.couleurpl}}) {
    const qint32 couleur = m.c(Nom(panneau)).fond;
    Ecrire(m.fichierGeneral, section.constData(), cle, QString::number(couleur));
    *valeur = couleur;  // the care sheet takes it at its next layout
  }
}

}  // namespace

void ChargerOptionsImpression(ContexteApplication& ctx, ModeleOptions& m) {
  const QString general = FichierGeneral(ctx);
  const auto [recto, verso] = SectionsImpression(ctx);
  auto lire = [&](const QString& section, const char* cle, const QString& defaut) {
    return LireTexte(general, section.toLatin1().constData(), cle, defaut, 251).trimmed();
  };
  auto cadre = [&](const QString& section, const NomsImpression& n) {
    const bool portrait = NombreEnTete(lire(section, "orientation", QStringLiteral("0"))) == 1;
    m.definirValeur(Nom(portrait ? n.portrait : n.paysage), 1);
    for (const char* marge : {n.haut, n.gauche}) {
      QString t = lire(section, marge == n.haut ? "margeh" : "margeg", QStringLiteral("0"));
      if (t.isEmpty()) t = QStringLiteral("0");
      m.margesChargees[Nom(marge)] = t;
      m.definirTexte(Nom(marge), t);
    }
    const QString police = lire(section, "police", QStringLiteral("Courier New"));
    const bool gras = police.right(4).compare(QLatin1String("gras"), Qt::CaseInsensitive) == 0;
    m.definirValeur(Nom(n.gras), gras ? 1 : 0);
    m.definirTexte(Nom(n.police), gras ? police.left(std::max<qsizetype>(0, police.size() - 5)) : police);
    m.definirTexte(Nom(n.taille),
                   QString::number(static_cast<qint64>(NombreEnTete(lire(section, "taille", QStringLiteral("9"))))));
  };
  cadre(recto, kRecto);
  cadre(verso, kVerso);
  m.definirValeur(QStringLiteral("SSCheck2"), lire(verso, "msgpage", QStringLiteral("1")).startsWith(u'1') ? 1 : 0);
}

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
  o.msgpage = m.c(QStringLiteral("SSCheck2")).valeur == 1;
  const auto [recto, verso] = SectionsImpression(ctx);
  data::SauveOptionsImpression(o, FichierGeneral(ctx), recto, verso);
}

void ChargerPrescripteurs(ContexteApplication& ctx, ModeleOptions& m) {
  const QString liste = QStringLiteral("List1");
  m.viderListe(liste);
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select nompresc, identpresc from prescripteur order by id"));
  while (q.next())
    if (!q.value(0).toString().isEmpty()) m.ajouterElement(liste, q.value(0).toString(), q.value(1));
  if (!m.c(liste).elements.isEmpty()) m.definirIndex(liste, 0);
}

void SupprimerPrescripteur(ContexteApplication& ctx, ModeleOptions& m) {
  const EtatControle& l = m.c(QStringLiteral("List1"));
  if (l.index < 0 || l.index >= l.elements.size()) return;
  ctx.bases->executer(QStringLiteral("delete from prescripteur where nompresc = ? and identpresc = ?"),
                      {l.elements[l.index].trimmed(), l.donnees.value(l.index)});
  ChargerPrescripteurs(ctx, m);
}

void EntreesImpression(const ModeleOptions& m, EntreesControle& e) {
  for (const NomsImpression& n : {kRecto, kVerso}) {
    e.marges.emplace_back(QStringLiteral("Marge Haut"), m.c(Nom(n.haut)).texte);
    e.marges.emplace_back(QStringLiteral("Marge Gauche"), m.c(Nom(n.gauche)).texte);
    e.tailles.emplace_back(QStringLiteral("Taille"), m.c(Nom(n.taille)).texte);
  }
}

bool ControleOptions(ContexteApplication& ctx, EntreesControle& e) {
  Dialogues& d = ctx.dialogues;
  const QString titre = QStringLiteral("Velorand");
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
    const QString tape = e.lienBanque->trimmed();
    QString local;
    try {
      local = lb2035::CheminLocal(ctx.espace, tape);
    } catch (const Erreur&) {
      return refuser(QStringLiteral("Le fichier de lien banque est invalide."));
    }
    const QFileInfo f(local);
    if (local.isEmpty() || f.fileName().isEmpty()) return refuser(QStringLiteral("Le fichier de lien banque est invalide."));
    if (!f.exists() && !f.fileName().endsWith(QLatin1String("MDB"), Qt::CaseInsensitive)) {
      if (d.message(titre, QStringLiteral("Le fichier de lien banques Lb2035 n'existe pas ... Voulez-vous le créer ?"),
                    Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) == Dialogues::Oui &&
          f.fileName().compare(QLatin1String("lbfsys.inf"), Qt::CaseInsensitive) == 0) {
        // The index files beside it, in its own folder, as the accounting program names it.
        const QString dossier = tape.left(std::max(tape.lastIndexOf(u'\\'), tape.lastIndexOf(u'/')) + 1);
        if (!EcrireTexte(local, "FoxPro 2.0", "MDX1", dossier + QStringLiteral("LBFRUB.CDX")) ||
            !EcrireTexte(local, "FoxPro 2.0", "MDX2", dossier + QStringLiteral("LBFSYS.CDX")))
          d.message(titre, QStringLiteral("Le fichier de lien banques %1 n'a pas pu être écrit.").arg(tape));
      } else {
        d.message(titre, QStringLiteral("Vous devrez le créer avant la prochaine utilisation de Velorand"));
      }
    }
  }
  // 4: the fund number.
  if (e.nocaiss && !cps::CaisseValide(*e.nocaiss)) return refuser(QStringLiteral("Le numéro de caisse est invalide"));
  // 5: the PAV amount, rewritten with two decimals.
  if (e.montantPAV) {
    QString t = ConvertitSeparateurDecimal(*e.montantPAV);
    if (EstNumerique(t)) t = QString::number(VirguleEnPoint(t).remove(u' ').toDouble(), 'f', 2).replace(u'.', u',');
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
  for (const auto& [libelle, valeur] : e.tailles)
    if (valeur.trimmed().size() > 2)
      return refuser(QStringLiteral("La taille « %1 » ne peut pas dépasser 2 chiffres.").arg(libelle));
  // 9: the backup target, when the backup is proposed at exit.
  if (e.Text17 && !e.passauver) {
    if (e.Text17->startsWith(QLatin1String("A:"), Qt::CaseInsensitive))
      return refuser(QStringLiteral("La sauvegarde ne peut être effectuée sur A:"));
    if (e.Text17->startsWith(QLatin1String("/F A:"), Qt::CaseInsensitive))
      return refuser(QStringLiteral("La sauvegarde ne peut être effectuée sur A: Indiquez une unité valide"));
  }
  if (e.listeSauvegarde && e.listeSauvegarde->size() > LongueurListeSauvegarde)
    return refuser(QStringLiteral("La liste des dossiers à sauvegarder ne peut pas dépasser %1 caractères.")
                       .arg(LongueurListeSauvegarde));
  // 10: the uncompressed copy needs a destination and the copy tool.
  if (e.pascompressfc) {
    if (!e.Text17 || e.Text17->trimmed().isEmpty())
      return refuser(QStringLiteral("Entrez un dossier de destination pour la sauvegarde"));
    if (!UtiliserRobocopy(ctx) &&
        d.message(titre,
                  QStringLiteral("Attention vous devez disposer du programme robocopy pour choisir cette option de "
                                 "sauvegarde\nConfirmez-vous votre choix?"),
                  Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
      return false;
  }
  return true;
}

}  // namespace velorand::settings
