#include "invoice/enregistrement/mise_en_forme.h"

#include "cards/rights/forcages.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/interface_ssv.h"
#include "common/liaison_orvosv32.h"
#include "data/lectures_memorisees.h"
#include "data/parametres.h"
#include "invoice/groupes_fse.h"
#include "invoice/groups/decoupage_fse.h"
#include "invoice/groups/entete_fse.h"
#include "invoice/controle/controle_srt.h"
#include "invoice/groups/serie_fse.h"
#include "invoice/textes_facture.h"

#include <QElapsedTimer>
#include <QThread>

#include <map>
#include <optional>
#include <vector>

namespace velorand::invoice {
namespace {

// The invoice number into field 0 of group 1110 of a series.
void NumeroterSerie(std::vector<SSVbloc>& serie, qint32 numero) {
  for (SSVbloc& g : serie) {
    if (g.typegroupe == 0) break;
    if (g.typegroupe == 1110 && !g.champ.isEmpty()) {
      g.champ[0] = FormatMotif(qint64{numero}, QStringLiteral("000000000")).toLatin1();
      return;
    }
  }
  throw Erreur(numeros::ErreurInattendue, QStringLiteral("La FSE ne contient pas de groupe d'identification (1110)."));
}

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

}  // namespace

QList<qint32> StockerFeuille(ContexteApplication& ctx, Stockage& stockage, const FormulaireFacture& form,
                             const ReglagesFacture& reglages, std::vector<std::vector<SSVbloc>>& series,
                             ServicesReglementEnregistrement* reglement, const QList<qint32>& reserves,
                             QList<qint32>* crees) {
  ContexteConstructeurs& c = ctx.factures.constructeurs;
  sheet::facture& f = ctx.feuille.facfse;
  QList<qint32> numeros;
  try {
    QStringList basesEcrites{QStringLiteral("facturation")};
    if (reglement) basesEcrites += reglement->BasesEcrites();
    data::UniteDeTravail unite(*ctx.bases, basesEcrites);
    for (std::size_t i = 0; i < series.size(); ++i) {
      c.indexfse = static_cast<qint16>(i + 1);
      const qint32 numero = CreerEnteteFSE(ctx, stockage, form, reglages, reserves.value(static_cast<qsizetype>(i)));
      if (numero <= 0)
        throw Erreur(numeros::ErreurInattendue, QStringLiteral("L'en-tête de la FSE n'a pas pu être créé."));
      if (crees) *crees << numero;
      NumeroterSerie(series[i], numero);
      if (!stockage.Stocker(BaseStockage::Stockage, numero, series[i]))
        throw Erreur(numeros::ErreurInattendue, QStringLiteral("Les groupes de la FSE n'ont pas pu être stockés."));
      numeros << numero;
    }
    if (reglement) reglement->EcrireLignes(numeros);
    unite.valider();
  } catch (...) {
    // Rolled back (or, at a commit cut short, unknown): the signing reads
    // the base, never what this unit kept.
    stockage.OublierEcrits();
    for (int i = 1; i <= NombreFSEMaximum; ++i) f.ident.nofse[static_cast<std::size_t>(i)] = 0;
    throw;
  }
  return numeros;
}

IssueStockage RelireStockage(data::BasesDonnees& bases, const QList<qint32>& numeros) {
  if (numeros.isEmpty()) return IssueStockage::NonStockee;
  QVariantList valeurs;
  for (const qint32 n : numeros) valeurs << n;
  const QString sql = QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_CODE IN (%1)")
                          .arg(QStringList(numeros.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
  // The base itself, never a row kept by the save.
  const data::SuspensionLectures horsLectures(&bases);
  QElapsedTimer attente;
  attente.start();
  for (int essai = 0; essai < 10; ++essai) {
    try {
      QSqlQuery q = bases.executer(sql, valeurs);
      const qint64 n = q.next() ? q.value(0).toLongLong() : -1;
      // One unit: all of them or none; anything else is not understood.
      return n == numeros.size() ? IssueStockage::Stockee : n == 0 ? IssueStockage::NonStockee : IssueStockage::Inconnue;
    } catch (const data::ErreurBase& e) {
      bases.journaliser(QStringLiteral("Relecture de l'enregistrement impossible : ") + e.description());
      if (attente.elapsed() > 8000) break;
      QThread::msleep(500);
    }
  }
  return IssueStockage::Inconnue;
}

int MettreEnFormeFSE(ContexteApplication& ctx, ServicesMiseEnForme& s) {
  ContexteConstructeurs& c = ctx.factures.constructeurs;
  sheet::facture& f = ctx.feuille.facfse;
  ctx.factures.compteurs = CompteursTaille{};

  // The check once more, without the complementary tarification's notices.
  PraticienCourant& p = ctx.cartes.praticien;
  const bool informationSTS = p.STSaffichageinformation;
  p.STSaffichageinformation = false;
  bool enErreur = true;
  try {
    enErreur = s.feuille.ControlerFacture();
  } catch (...) {
    p.STSaffichageinformation = informationSTS;
    throw;
  }
  p.STSaffichageinformation = informationSTS;
  if (enErreur) return -1;

  const ReglagesFacture reglages = s.feuille.Reglages();
  AppliquerForcages(ctx, reglages);
  s.feuille.CalculerRemboursements();
  // The pathway exclusion asked once per date for the count and every build:
  // the payment frame, the numbers and the SRT control between them change
  // nothing it reads (the sheet's dates and options, the cards, the rows).
  ExclusionParDate exclusion([&s](const QString& date) { return s.entete.ExclusionParcours(date); });
  const int nbfse = CompterFSE(ctx, s.entete, true, &exclusion);
  if (nbfse < 0) return -1;
  if (nbfse == 0) {
    ctx.dialogues.message(kTitre, QStringLiteral("La feuille de soins ne contient aucun acte à facturer."));
    return -1;
  }
  c.miseenformeencours = true;
  for (int i = 1; i <= NombreFSEMaximum; ++i) f.ident.nofse[static_cast<std::size_t>(i)] = 0;

  // The last question: the payment frame, before anything is built or stored.
  if (s.reglement) {
    if (!s.reglement->PreparerReglement()) return -1;
    s.reglement->ChoisirModeApresVitale(reglages);
  }
  const auto echec = [&](int resultat) {
    for (int i = 1; i <= NombreFSEMaximum; ++i) f.ident.nofse[static_cast<std::size_t>(i)] = 0;
    if (s.reglement) s.reglement->AnnulerReglement();
    return resultat;
  };

  // Each invoice's number known first, so that its group 1110 and the SRT
  // control carry it; its series built and controlled with no unit open. On
  // a server the sequence gives it now, for good; on a file base the header
  // takes it inside the store's unit (a unit rolled back spends none), the
  // series built with the number it will take unless another workstation
  // stores first, when the store renumbers its group 1110.
  const FormulaireFacture form = s.feuille.Formulaire();
  std::map<int, Decimal> prixunitaires;
  OptionsSerie options;
  options.prixunitaires = &prixunitaires;
  options.exclusion = &exclusion;
  std::vector<std::vector<SSVbloc>> series;
  QList<qint32> reserves;
  const bool dansUnite = s.stockage.NumeroDansUnite();
  try {
    const qint32 prochain = dansUnite ? s.stockage.ProchainNumero() : 0;
    if (dansUnite && prochain <= 0) {
      ctx.feuille.enregistrement.echecenregistrement = s.stockage.echecBase();
      return echec(-1);
    }
    for (int index = 1; index <= nbfse; ++index) {
      const qint32 numero = dansUnite ? prochain + index - 1 : s.stockage.ReserverNumero();
      if (numero <= 0) {
        ctx.feuille.enregistrement.echecenregistrement = s.stockage.echecBase();
        return echec(-1);
      }
      if (!dansUnite) reserves << numero;
      f.ident.nofse[static_cast<std::size_t>(index)] = numero;
      const qint16 r = ConstruireSerieFSE(ctx, form, reglages, s.entete, index, options);
      if (r < 0) return echec(r);
      if (ctx.factures.compteurs.total() > LimiteGroupesFormatage) {
        ctx.dialogues.message(kTitre, QStringLiteral(" Trop de données dans la FSE"));
        return echec(-1);
      }
      RemplirZoneSRT(ctx);
      const int code = ctx.orvosv32.ORVOSV_SRT_ControleComplet();
      if (code != 0) {
        ctx.dialogues.message(kTitre, QStringLiteral("Erreur controle complet FSE CCAM ") +
                                          FormatMotif(qint64{code}, QStringLiteral("#######0")));
        return echec(-1);
      }
      if (f.smgfse == QLatin1String("O")) RemplirZoneSRT(ctx);
      if (s.reglement) s.reglement->FSEFormatee(index, c);
      ctx.factures.fsessv.AjouterMarqueurFin();
      const std::vector<SSVbloc>& g = ctx.factures.fsessv.groupes();
      series.emplace_back(g.begin(), g.begin() + ctx.factures.fsessv.indexfsessv() + 1);
    }
  } catch (const Erreur& e) {
    ctx.feuille.enregistrement.echecenregistrement = EchecDesBases(e);
    ctx.dialogues.message(kTitre,
                          QStringLiteral("Erreur lors de la mise en forme de la feuille de soins.\n\r"
                                         "Le nombre d'actes est peut-être trop important !\r\n") +
                              e.description(),
                          Dialogues::Icone::Critique);
    return echec(-1);
  }

  // One unit: every header under its reserved number, every series, the sheet's rows.
  QList<qint32> crees;
  try {
    StockerFeuille(ctx, s.stockage, form, reglages, series, s.reglement, reserves, &crees);
  } catch (const Erreur& e) {
    const QString base = EchecDesBases(e);
    ctx.feuille.enregistrement.echecenregistrement = base.isEmpty() ? s.stockage.echecBase() : base;
    const auto* perdue = dynamic_cast<const data::ConnexionPerdue*>(&e);
    if (!perdue || !perdue->issueIncertaine()) {
      ctx.dialogues.message(kTitre,
                            QStringLiteral("Erreur stockage\r\n") + e.description() +
                                QStringLiteral("\r\nAucune facture de cette feuille de soins n'a été enregistrée."),
                            Dialogues::Icone::Critique);
      return echec(-1);
    }
    // The connection went while the unit was committed: the base, read
    // again once it answers, says which of the two happened.
    QStringList liste;
    for (const qint32 n : crees) liste << QString::number(n);
    const QString numerosFactures = liste.join(QStringLiteral(", "));
    const QString perte = QStringLiteral("La connexion au serveur de bases a été perdue pendant la validation de "
                                         "l'enregistrement.\r\n");
    switch (RelireStockage(s.stockage.bases(), crees)) {
      case IssueStockage::Stockee:
        ctx.feuille.enregistrement.echecenregistrement.clear();
        for (qsizetype i = 0; i < crees.size() && i < NombreFSEMaximum; ++i)
          f.ident.nofse[static_cast<std::size_t>(i + 1)] = crees[i];
        ctx.dialogues.message(kTitre,
                              perte + QStringLiteral("La base, relue une fois la connexion rétablie, contient la "
                                                     "feuille de soins : elle est enregistrée (facture n° %1).")
                                          .arg(numerosFactures),
                              Dialogues::Icone::Information);
        break;
      case IssueStockage::NonStockee:
        ctx.dialogues.message(kTitre,
                              perte + QStringLiteral("La base, relue une fois la connexion rétablie, ne contient "
                                                     "aucune facture de cette feuille de soins : rien n'a été "
                                                     "enregistré. Enregistrez-la à nouveau."),
                              Dialogues::Icone::Critique);
        return echec(-1);
      case IssueStockage::Inconnue:
        ctx.dialogues.message(kTitre,
                              perte + QStringLiteral("Le serveur ne répond pas encore : on ne sait pas si la feuille "
                                                     "de soins a été enregistrée (facture n° %1). Une fois le serveur "
                                                     "rétabli, cherchez cette facture dans la liste des factures "
                                                     "avant d'enregistrer la feuille à nouveau.")
                                          .arg(numerosFactures),
                              Dialogues::Icone::Critique);
        return echec(-1);
    }
  }
  // Stored, the sheet shows the unit prices its invoices carry: the receipt,
  // the patient's record and the memory dump read them there. The build
  // itself leaves the sheet as the pricing left it.
  for (const auto& [emplacement, prix] : prixunitaires)
    if (emplacement >= 0 && emplacement <= sheet::DernierEmplacement)
      f.prest[static_cast<std::size_t>(emplacement)].prixunitaire = prix;
  // The array keeps the last invoice's series, numbered.
  if (!series.empty()) {
    ctx.factures.fsessv.groupes() = series.back();
    ctx.factures.fsessv.FixerIndex(static_cast<qint16>(series.back().size() - 1));
  }
  return 1;
}

}  // namespace velorand::invoice
