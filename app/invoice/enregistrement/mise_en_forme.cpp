#include "invoice/enregistrement/mise_en_forme.h"

#include "cards/rights/forcages.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/interface_ssv.h"
#include "common/liaison_orvosv32.h"
#include "data/lectures_memorisees.h"
#include "data/parametres.h"
#include "invoice/controle/controle_srt.h"
#include "invoice/enregistrement/stockage_feuille.h"
#include "invoice/groupes_fse.h"
#include "invoice/groups/feuille_en_saisie.h"
#include "invoice/groups/serie_fse.h"
#include "invoice/textes_facture.h"
#include "rules/parcours/smg.h"

#include <map>
#include <optional>
#include <vector>

namespace velorand::invoice {
namespace {

// The forcing parameters of the installation (table parametres), in their order.
void AppliquerForcages(ContexteApplication& ctx, const ReglagesFacture& reglages) {
  const QString codes = QStringLiteral("TNAUWZ");
  // Made once; the values are read at every save (the table editor may set them).
  static const QStringList noms{QStringLiteral("FORCAGET"), QStringLiteral("FORCAGEN"), QStringLiteral("FORCAGEA"),
                                QStringLiteral("FORCAGEU"), QStringLiteral("FORCAGEW"), QStringLiteral("FORCAGEZ")};
  const QStringList valeurs = data::LireParametres(*ctx.bases, noms, QString());
  for (qsizetype i = 0; i < codes.size(); ++i) {
    const QChar code = codes[i];
    if (valeurs[i] != QLatin1String("1")) continue;
    if (reglages.encoursagrement == 1)
      ctx.dialogues.message(kTitre, QStringLiteral("Forcage facture ") + code);
    cards::rights::AjouteForcageAMO(ctx.feuille.facfse, QString(code));
  }
}

// The check once more, without the complementary tarification's notices:
// true when the sheet is in error or the user stopped it.
bool ControlerUneFoisDePlus(PraticienCourant& p, EtapesFeuille& etapes) {
  const bool informationSTS = p.STSaffichageinformation;
  p.STSaffichageinformation = false;
  bool enErreur = true;
  try {
    enErreur = etapes.ControlerFacture();
  } catch (...) {
    p.STSaffichageinformation = informationSTS;
    throw;
  }
  p.STSaffichageinformation = informationSTS;
  return enErreur;
}

// The sheet's invoice numbers emptied.
void OublierNumeros(sheet::facture& f) {
  for (int i = 1; i <= NombreFSEMaximum; ++i) f.ident.nofse[static_cast<std::size_t>(i)] = 0;
}

}  // namespace

FeuilleFormatee MettreEnFormeFSE(const FeuilleAFacturer& feuille, const DecoupageFSE& decoupage, ChantierFSE& chantier,
                                 ServicesMiseEnForme& s) {
  ContexteConstructeurs& c = chantier.constructeurs;
  const sheet::facture& f = feuille.feuille.facfse;
  FeuilleFormatee m;
  const auto echec = [&m, &chantier](int resultat) {
    m.resultat = resultat;
    m.marques = chantier.marques;
    return std::move(m);
  };
  // Each invoice's number known first, so that its group 1110 and the SRT
  // control carry it; its series built and controlled with no unit open. The
  // header takes its number inside the store's unit (a unit rolled back
  // spends none): the series is built with the number it will take unless
  // another workstation stores first, when the store renumbers its group 1110.
  OptionsSerie options;
  options.prixunitaires = &m.prixunitaires;
  try {
    const qint32 prochain = s.stockage.ProchainNumero();
    if (prochain <= 0) {
      chantier.marques.echecenregistrement = s.stockage.echecBase();
      return echec(-1);
    }
    for (int index = 1; index <= decoupage.cles.size(); ++index) {
      const qint32 numero = prochain + index - 1;
      chantier.marques.nofse[static_cast<std::size_t>(index)] = numero;
      const qint16 r = ConstruireSerieFSE(feuille, chantier, s.entete, index, decoupage.actesDeLaFSE(index), options);
      if (r < 0) return echec(r);
      if (chantier.compteurs.total() > LimiteGroupesFormatage) {
        chantier.dialogues.message(kTitre, QStringLiteral(" Trop de données dans la FSE"));
        return echec(-1);
      }
      const int code = ControlerSerieSRT(chantier.sv, chantier.fsessv, feuille.cartes.praticien.caissepraticien,
                                         f.smgfse == QLatin1String("O"));
      if (code != 0) {
        chantier.dialogues.message(kTitre, QStringLiteral("Erreur controle complet FSE CCAM ") +
                                               FormatMotif(qint64{code}, QStringLiteral("#######0")));
        return echec(-1);
      }
      if (s.reglement) s.reglement->FSEFormatee(index, c);
      chantier.fsessv.AjouterMarqueurFin();
      const std::vector<SSVbloc>& g = chantier.fsessv.groupes();
      m.series.emplace_back(g.begin(), g.begin() + chantier.fsessv.indexfsessv() + 1);
    }
  } catch (const Erreur& e) {
    chantier.marques.echecenregistrement = EchecDesBases(e);
    RefuserMiseEnForme(chantier.dialogues, e);
    return echec(-1);
  }
  return echec(1);
}

int FormaterFeuille(ContexteApplication& ctx, ServicesMiseEnForme& s) {
  ContexteConstructeurs& c = ctx.factures.constructeurs;
  sheet::facture& f = ctx.feuille.facfse;
  ctx.factures.compteurs = CompteursTaille{};

  if (ControlerUneFoisDePlus(ctx.cartes.praticien, s.feuille)) return -1;

  const ReglagesFacture reglages = s.feuille.Reglages();
  AppliquerForcages(ctx, reglages);
  s.feuille.CalculerRemboursements();
  // The pathway exclusion asked once per date for the count: the split it
  // gives the build, and nothing the build reads changes in between (the
  // sheet's dates and options, the cards, the rows).
  ExclusionParDate exclusion([&s](const QString& date) { return s.entete.ExclusionParcours(date); });
  DecoupageFSE decoupage;
  const int nbfse = CompterFSE(ctx.feuille, c, [&exclusion](const QString& date) { return exclusion(date); },
                               ctx.dialogues, true, &decoupage);
  if (nbfse < 0) return -1;
  if (nbfse == 0) {
    ctx.dialogues.message(kTitre, QStringLiteral("La feuille de soins ne contient aucun acte à facturer."));
    return -1;
  }
  c.miseenformeencours = true;
  OublierNumeros(f);

  // The last question: the payment frame, before anything is built or stored.
  if (s.reglement) {
    if (!s.reglement->PreparerReglement()) return -1;
    s.reglement->ChoisirModeApresVitale(reglages);
  }
  const auto echec = [&](int resultat) {
    OublierNumeros(f);
    if (s.reglement) s.reglement->AnnulerReglement();
    return resultat;
  };

  // The free-care lines and amounts of the sheet, once, before its build:
  // every invoice takes the same.
  if (f.smgfse == QLatin1String("O")) {
    try {
      rules::parcours::CalculerSMG(ctx, ctx.feuille, true);
    } catch (const Erreur& e) {
      return echec(RefuserMiseEnForme(ctx.dialogues, e));
    }
  }
  const FeuilleAFacturer feuille = FeuilleDuContexte(ctx, s.feuille.Formulaire(), reglages);
  ChantierFSE chantier = ChantierDuContexte(ctx);
  FeuilleFormatee m = MettreEnFormeFSE(feuille, decoupage, chantier, s);
  // The marks on the sheet and the cards, kept whatever the build's outcome;
  // the store and the signing read the numbers there.
  AppliquerMarques(m.marques, ctx.feuille, ctx.cartes);
  if (m.resultat < 0) return echec(m.resultat);

  // One unit: every header under its reserved number, every series, the sheet's rows.
  if (!StockerSeries(feuille, ctx.feuille, chantier, s.stockage, m, s.reglement)) return echec(-1);
  // Stored, the sheet shows the unit prices its invoices carry: the receipt,
  // the patient's record and the memory dump read them there. The build
  // itself leaves the sheet as the pricing left it.
  for (const auto& [emplacement, prix] : m.prixunitaires)
    if (emplacement >= 0 && emplacement <= sheet::DernierEmplacement)
      f.prest[static_cast<std::size_t>(emplacement)].prixunitaire = prix;
  // The array keeps the last invoice's series, numbered.
  if (!m.series.empty()) {
    chantier.fsessv.groupes() = m.series.back();
    chantier.fsessv.FixerIndex(static_cast<qint16>(m.series.back().size() - 1));
  }
  return 1;
}

}  // namespace velorand::invoice
