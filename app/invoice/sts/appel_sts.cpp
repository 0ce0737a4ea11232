/*
 * Calls the STS pricing or assistance service for the invoices being entered and gathers its
 * answers in ctx.feuille.sts. For each invoice the input zone is reopened, then filled with the
 * card groups, the invoice's own groups and the context groups; the service runs only when the
 * zone took them all. Its output groups are read back, its messages sorted into errors and
 * warnings, and the result goes to the window or straight to the sheet. The small field helpers
 * count fields from 1 and convert between QString and the ANSI bytes of the groups.
 */
#include "invoice/sts/appel_sts.h"

#include "caresheet/appel_sts.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/gestion_erreur_sv.h"
#include "common/profil.h"
#include "data/bases.h"
#include "common/texte_ansi.h"
#include "data/codes_praticien.h"
#include "data/parametres.h"
#include "invoice/groups/feuille_en_saisie.h"

#include <QRegularExpression>

namespace velorand::invoice {
namespace {

// Returned by ORVOSV_RecupStruct past the last group: the normal end of the reading, not a
// failure.
constexpr int FinDesGroupes = -4;
constexpr int TamponTropPetit = -2;
constexpr int TailleSortie = 10000;
// Tested before the buffer grows, so it does not cap the last size tried: 10000 is multiplied by 4
// up to 2560000, still below 4194304, then once more to 10240000, where the growth stops.
constexpr int TailleSortieMaximum = 1 << 22;
constexpr int GroupesSortieMaximum = 100000;  // a bound on one answer's reading

const QString kPasDActe = QStringLiteral(
    "Vous devez saisir au moins un acte avant d'appeler l'assistance à la tarification de la part complémentaire.");
const QString kPasDePatient = QStringLiteral(
    "Vous devez lire une carte Vitale ou choisir un patient avant d'appeler l'assistance à la tarification de la part "
    "complémentaire.");

bool Rempli(const SSVbloc& g) { return g.nbchamps > 0; }

// The groups of the cards and the chosen beneficiary, in the order sent.
QList<SSVbloc> GroupesCartes(const ContexteApplication& ctx) {
  QList<SSVbloc> l;
  const cards::EtatCartes& c = ctx.cartes;
  if (Rempli(c.cps.bloc1cps)) l << c.cps.bloc1cps;
  // situec counts from 1 and indexes situcps directly, so entry 0 is never sent; an index out of
  // range or an empty situation adds no group.
  if (c.cps.situec >= 1 && c.cps.situec < c.cps.situcps.size() && Rempli(c.cps.situcps[c.cps.situec]))
    l << c.cps.situcps[c.cps.situec];
  const CarteVitale& v = c.vitale;
  const int groupeassure = c.positions.groupeassure;
  if (!v.assure.champs.isEmpty()) {
    // The number of the insured's group decides what is sent: 4 gives group 101 alone, 40 gives
    // group 40 followed by 101 (without 101 on a V140 reader), another number gives that group
    // alone.
    if (groupeassure != 4) {
      QStringList champs = v.assure.champs;
      if (champs.size() > 3) champs[3] = champs[3].trimmed();
      l << GroupeSTS(groupeassure, champs);
    }
    if (groupeassure == 4 || (groupeassure == 40 && !c.lecteurV140)) {
      SSVbloc b = c.bloc101assure;
      b.typegroupe = 101;
      l << b;
    }
  }
  if (!v.amofamille.isEmpty()) l << GroupeSTS(102, v.amofamille);
  if (!v.accidenttravail.isEmpty()) l << GroupeSTS(103, v.accidenttravail);
  // benec counts from 1, 0 meaning no beneficiary chosen; the groups gathered so far are then
  // returned without those of a beneficiary.
  if (c.benec < 1 || c.benec > v.benef.size()) return l;
  const BeneficiaireVitale& b = v.benef[c.benec - 1];
  if (!b.champs.isEmpty()) l << GroupeSTS(c.positions.groupebenef, b.champs);
  const auto liste = [&l](int numero, const QList<QStringList>& entrees) {
    for (const QStringList& e : entrees)
      if (!e.isEmpty()) l << GroupeSTS(numero, e);
  };
  liste(105, b.perdamo);
  for (const PeriodeCouvertureCarte& p : b.percc) l << GroupeSTS(106, {p.debut, p.fin, p.codeald, p.codesitu});
  liste(107, b.mutuelles);
  liste(109, b.donneescomp);
  liste(108, b.perdmut);
  // Group 111 is left out when the supporting document is of type "2", even if the card holds its
  // fields.
  if (ctx.feuille.facfse.cc.piecejustif != QLatin1String("2") && !b.rufcomp.isEmpty())
    l << GroupeSTS(111, b.rufcomp);
  return l;
}

// A parameter's value in the given format ("000"), an empty one left empty.
QString Formate(const QString& valeur, int chiffres) {
  // Pads with zeros and never cuts: "327" on 7 digits gives "0000327", while "1750" on 3 stays
  // "1750". Text that is not a whole number, or is negative, goes through unchanged.
  if (valeur.isEmpty() || !EstNombreSTS(valeur)) return valeur;
  const qint64 n = ValeurSTS(valeur);
  return n < 0 ? valeur : QString::number(n).rightJustified(chiffres, u'0');
}

QString Parametre(ContexteApplication& ctx, const char* nom, const QString& defaut) {
  if (!ctx.bases) return defaut;
  QString n = QString::fromLatin1(nom);
  return data::LireParametre(*ctx.bases, n, defaut);
}

QString Prix(ContexteApplication& ctx, const QString& code, const QString& defaut) {
  // A price needs both the bases and a chosen situation of the practitioner's card; without either
  // the default stands.
  if (!ctx.bases || ctx.cartes.cps.situec < 1) return defaut;
  return data::PrixPrestation(*ctx.bases, ctx.cartes.cps, ctx.parametres.suffixeeuro, code, defaut, QDate::currentDate());
}

// Groups 15 to 19: the workstation, the fund, the context, the ceiling and the rates.
QList<SSVbloc> GroupesContexte(ContexteApplication& ctx) {
  QList<SSVbloc> l;
  if (ctx.cartes.configposte.typegroupe == 60) l << ctx.cartes.configposte;
  l << GroupeSTS(3500, {QString::number(ctx.cartes.praticien.caissepraticien).rightJustified(3, u'0')});
  const sheet::facture& f = ctx.feuille.facfse;
  l << GroupeSTS(3700, {f.STSidentModule == QLatin1String("U") || f.topcmu ? QStringLiteral("1") : QStringLiteral("0"),
                        f.patientmedecinreferent ? QStringLiteral("O") : QStringLiteral("N")});
  QString pmss = Parametre(ctx, "PMSS", QString());
  // Tested apart from the read, so that a parameter stored empty gets the default as well as a
  // missing one.
  if (pmss.isEmpty()) pmss = QStringLiteral("294600");
  l << GroupeSTS(3730, {pmss});
  // Fields are read by position, so an unset _HM value stays as an empty field instead of being
  // dropped. A stored VAL_ parameter wins over the price looked up for the act, which serves only
  // as its default.
  l << GroupeSTS(3740, {Formate(Parametre(ctx, "TAUX_DA", QStringLiteral("1750")), 3),
                        Formate(Parametre(ctx, "TAUX_DM", QStringLiteral("1500")), 3),
                        Formate(Parametre(ctx, "VAL_CS", Prix(ctx, QStringLiteral("CS"), QStringLiteral("2300"))), 7),
                        Formate(Parametre(ctx, "VAL_MPC", Prix(ctx, QStringLiteral("MPC"), QStringLiteral("200"))), 7),
                        Formate(Parametre(ctx, "VAL_MCS", Prix(ctx, QStringLiteral("MCS"), QStringLiteral("300"))), 7),
                        Formate(Parametre(ctx, "VAL_MCC", QStringLiteral("327")), 7),
                        Formate(Parametre(ctx, "VAL_MPC_HM", QString()), 7),
                        Formate(Parametre(ctx, "VAL_MCS_HM", QString()), 7),
                        Formate(Parametre(ctx, "VAL_MCC_HM", QString()), 7)});
  return l;
}

// Files one 3750 message by its code: a first character 3 or 4 makes it an error, anything else a
// warning. The act number loses its leading zeros in the text, "002" showing as "Prestation 2".
void ClasserMessage(sheet::EtatSTS& s, const SSVbloc& g) {
  const QString code = ChampSTS(g, 1);
  QString ligne = code + QStringLiteral(" : ") + ChampSTS(g, 2);
  const QString acte = ChampSTS(g, 3);
  if (!acte.trimmed().isEmpty()) ligne += QStringLiteral(" (Prestation %1)").arg(ValeurSTS(acte));
  ligne += QStringLiteral("\r\n");
  // A code that starts with no digit counts as a warning.
  if (code.startsWith(u'3') || code.startsWith(u'4')) {
    s.erreursSTS = true;
    s.texteerreursSTS += ligne;
  } else {
    s.avertissementsSTS = true;
    s.texteavertissementsSTS += ligne;
  }
}

// The output groups of the last call. A too small buffer is grown and the
// group read again; any other failure ends the reading with a message.
void LireSorties(ContexteApplication& ctx) {
  // Appends to groupessortieSTS without clearing it, so the outputs of several invoices follow one
  // another; the caller marks where each begins.
  sheet::EtatSTS& s = ctx.feuille.sts;
  for (int index = 0; index < GroupesSortieMaximum; ++index) {
    int taille = TailleSortie;
    QByteArray tampon;
    int r = 0;
    for (;;) {
      // One byte more than the size announced to the library, kept as a null, so that the search
      // for the end of the text stops there even when the answer fills the buffer.
      tampon = QByteArray(taille + 1, ' ');
      tampon[taille] = '\0';
      r = ctx.orvosv32.ORVOSV_RecupStruct(index, tampon.data(), taille);
      if (r != TamponTropPetit || taille >= TailleSortieMaximum) break;
      taille *= 4;
    }
    if (r == FinDesGroupes) return;
    // Also reached with TamponTropPetit once the buffer may grow no more. The groups already read
    // are kept.
    if (r < 0) {
      GestionErreurSV(ctx, r, false, QStringLiteral("RecupStruct"));
      AjouterErreurSTS(ctx, QStringLiteral("9TC3"),
                       QStringLiteral("Lecture du groupe STS n° %1 impossible : ").arg(index + 1) + ctx.DernierMessageSV,
                       QString());
      return;
    }
    const qsizetype fin = tampon.indexOf('\0');
    const SSVbloc g = DecoupeBufferSSV(tampon.left(fin < 0 ? taille : fin));
    s.groupessortieSTS.append(g);
    if (g.typegroupe == 3750) ClasserMessage(s, g);
  }
}

// The support prompts of [FORCAGE_DEBUG].
void ForcagesDebug(ContexteApplication& ctx, ServicesAppelSTS& services, bool assistance, QString& motif,
                   qint32& noprestation) {
  // A prompt given in services takes precedence over the program's; with neither, both values stay
  // as received.
  const SaisieSTS saisie = services.saisie ? services.saisie : ctx.services.facturation.saisieSTS;
  if (!saisie) return;
  const QString fonction = assistance ? QStringLiteral("STS_Assistance") : QStringLiteral("STS_Tarification");
  if (LireEntier(ctx.fichierinilocal, "FORCAGE_DEBUG", "STSMotifAppel", 0) != 0) {
    if (const auto r = saisie(QStringLiteral("Entrez le motif d'appel de la fonction %1 : ").arg(fonction), motif))
      motif = *r;
  }
  if (LireEntier(ctx.fichierinilocal, "FORCAGE_DEBUG", "STSNoPresta", 0) != 0) {
    // A comma is accepted as decimal mark and the number rounded, "2,6" giving 3; text that is no
    // number gives 0. A cancelled prompt, with no value returned, leaves the number unchanged.
    if (const auto r = saisie(QStringLiteral("Entrez le numéro de prestation de la fonction %1 : ").arg(fonction),
                                       QString::number(noprestation)))
      noprestation = static_cast<qint32>(qRound(r->trimmed().replace(u',', u'.').toDouble()));
  }
}

}  // namespace

QString ChampSTS(const SSVbloc& g, int n) {
  // nbchamps and the size of champ can differ, so the field must lie within both; otherwise the
  // result is empty, never an error.
  if (n < 1 || n > g.nbchamps || n > g.champ.size()) return QString();
  return depuisAnsi(g.champ[n - 1]);
}

// Fields missing before n are created empty: writing field 5 of a group of 3 adds an empty field
// 4. nbchamps only grows, so writing a lower field does not shorten the group.
void EcrireChampSTS(SSVbloc& g, int n, const QString& valeur) {
  if (n < 1) return;
  while (g.champ.size() < n) g.champ.append(QByteArray());
  if (g.nbchamps < n) g.nbchamps = n;
  g.champ[n - 1] = versAnsi(valeur);
}

SSVbloc GroupeSTS(int numero, const QStringList& champs) {
  SSVbloc g;
  g.typegroupe = numero;
  g.champ.clear();
  for (const QString& c : champs) g.champ.append(versAnsi(c));
  g.nbchamps = static_cast<int32_t>(champs.size());
  // champ keeps at least one entry even for a group of no field, whose nbchamps stays 0.
  if (g.champ.isEmpty()) g.champ.append(QByteArray());
  return g;
}

qint64 ValeurSTS(const QString& texte) {
  // Reads the leading whole number and ignores what follows: "12AB" gives 12, "AB" gives 0, and so
  // does a number too large for 64 bits. EstNombreSTS tells a real 0 from text.
  static const QRegularExpression debut(QStringLiteral("^\\s*([-+]?\\d+)"));
  const auto m = debut.match(texte);
  return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

bool EstNombreSTS(const QString& texte) {
  static const QRegularExpression nombre(QStringLiteral("^\\s*[-+]?\\d+\\s*$"));
  return nombre.match(texte).hasMatch();
}

void AjouterEntreeSTS(ContexteApplication& ctx, const SSVbloc& groupe) {
  // Passes through the text form and back, so the group is kept as it reads once serialised, not
  // as it was built.
  ctx.feuille.sts.groupesentreeSTS.append(DecoupeBufferSSV(ConstruitBufferSSV(groupe)));
}

// Records an error found on this side both as text and as a 3750 output group, like the service's
// own. It sets the flag itself because ClasserMessage would count a code starting with 9 as a
// warning.
void AjouterErreurSTS(ContexteApplication& ctx, const QString& code, const QString& libelle, const QString& complement) {
  sheet::EtatSTS& s = ctx.feuille.sts;
  s.texteerreursSTS += code + QStringLiteral(" : ") + libelle + QStringLiteral("\r\n");
  s.erreursSTS = true;
  s.groupessortieSTS.append(DecoupeBufferSSV(ConstruitBufferSSV(GroupeSTS(3750, {code, libelle, complement}))));
}

void AfficherFenetreSTS(ContexteApplication& ctx, ServicesAppelSTS& services) {
  const FenetreSTS fenetre = ctx.services.facturation.fenetreSTS;
  if (fenetre) fenetre(ctx, services);
}

// Returns 1 when the invoices were gone through or there was none, 0 without a beneficiary, and a
// negative value when counting or building fails or the groups are too many. A refusal or error of
// the service still gives 1: callers must look at erreursSTS.
int AppelerSTS(ContexteApplication& ctx, ServicesAppelSTS& services, bool assistance, QString& motif,
               qint32& noprestation, bool afficher) {
  sheet::EtatSTS& s = ctx.feuille.sts;
  // Cleared before the checks below, so a call that stops early leaves no result of the previous
  // one behind.
  s.groupessortieSTS.clear();
  s.groupesentreeSTS.clear();
  s.nbsortiesappelSTS = 0;
  s.debutsortiesappelSTS = 0;
  ctx.complementaires.motifappelSTS = motif;
  s.noprestationSTS = noprestation;
  s.erreursSTS = s.avertissementsSTS = false;
  s.texteerreursSTS.clear();
  s.texteavertissementsSTS.clear();
  ctx.factures.compteurs = CompteursTaille{};
  if (!services.entete) throw Erreur(5, QStringLiteral("Appel STS sans les services de la facture."));

  const int nbfse = CompterFSEEnSaisie(ctx, *services.entete, false);
  if (nbfse < 0) return nbfse;
  if (nbfse == 0) {
    AjouterErreurSTS(ctx, QStringLiteral("9TC2"), kPasDActe, QString());
    s.nbsortiesappelSTS = static_cast<int>(s.groupessortieSTS.size());
    return 1;
  }
  if (ctx.cartes.benec == 0) {
    AjouterErreurSTS(ctx, QStringLiteral("9TC2"), kPasDePatient, QString());
    s.nbsortiesappelSTS = static_cast<int>(s.groupessortieSTS.size());
    if (afficher) AfficherFenetreSTS(ctx, services);
    return 0;
  }
  ViderForcagesAMCSTS(ctx);

  const FormulaireFacture form = services.formulaire ? services.formulaire() : FormulaireFacture{};
  const ReglagesFacture reglages = LireReglagesFacture(ctx);
  BibliothequeSV& sv = ctx.orvosv32;
  for (int indexfse = 1; indexfse <= nbfse; ++indexfse) {
    // Marks this invoice's share of the accumulated outputs, from debutsortiesappelSTS up to
    // nbsortiesappelSTS excluded: after 5 groups for the first invoice and 3 for the second, the
    // marks are 5 and 8.
    s.debutsortiesappelSTS = static_cast<int>(s.groupessortieSTS.size());
    sv.ORVOSV_STS_CommencerZoneEntree();
    // A group the zone refuses ends this invoice's call: the service would
    // otherwise price an invoice it did not fully see.
    QString refus;
    // Goes on sending after a refusal, so groupesentreeSTS lists the whole input; the first
    // refusal is the one reported.
    const auto envoyer = [&](const SSVbloc& g) {
      const QByteArray texte = ConstruitBufferSSV(g);
      const int code = sv.ORVOSV_STS_CompleterZoneEntree(texte, static_cast<int>(texte.size()));
      AjouterEntreeSTS(ctx, g);
      if (code != 0 && refus.isEmpty())
        refus = QStringLiteral("Le groupe %1 a été refusé dans la zone d'entrée STS (code %2).").arg(g.typegroupe).arg(code);
    };
    for (const SSVbloc& g : GroupesCartes(ctx)) envoyer(g);

    OptionsSerie options;
    options.pourSTS = true;
    const qint16 r = ConstruireSerieFSEEnSaisie(ctx, form, reglages, *services.entete, indexfse, options);
    // Leaves the whole call, not just this invoice: those not yet handled are skipped, while the
    // outputs of the earlier ones remain.
    if (r < 0) return r;
    if (ctx.factures.compteurs.total() > LimiteGroupesFormatage) {
      ctx.dialogues.message(QStringLiteral("Velorand"), QStringLiteral(" Trop de données dans la FSE"));
      return -1;
    }
    const TableauGroupesFSE& fsessv = ctx.factures.fsessv;
    // indexfsessv() is the index of the last group, not a count, hence the inclusive bound.
    for (qint16 i = 0; i <= fsessv.indexfsessv(); ++i) envoyer(fsessv[i]);
    for (const SSVbloc& g : GroupesContexte(ctx)) envoyer(g);

    // Asked again for each invoice; motif and noprestation are the caller's variables, so a typed
    // value carries over to the next invoice and back to the caller.
    ForcagesDebug(ctx, services, assistance, motif, noprestation);
    if (!refus.isEmpty()) {
      AjouterErreurSTS(ctx, QStringLiteral("9TC3"), refus, QString());
    } else {
      const int code = assistance ? sv.ORVOSV_STS_Assistance(motif, noprestation) : sv.ORVOSV_STS_Tarification(motif);
      GestionErreurSV(ctx, code, false, assistance ? QStringLiteral("STS_Assistance") : QStringLiteral("STS_Tarification"));
      if (code != 0)
        AjouterErreurSTS(ctx, QStringLiteral("9TC3"), ctx.DernierMessageSV, QString());
      else
        LireSorties(ctx);
    }
    s.nbsortiesappelSTS = static_cast<int>(s.groupessortieSTS.size());
    // Done inside the loop, before the next invoice is built: the window takes over when shown,
    // otherwise the outputs are applied to the sheet at once.
    if (afficher)
      AfficherFenetreSTS(ctx, services);
    else
      AppliquerSortiesSTS(ctx);
  }
  return 1;
}

void BrancherAppelSTS(ContexteApplication& ctx, ServicesAppelSTS services) {
  // The hook holds its own copy of services, mutable because AppelerSTS takes it by non-const
  // reference, but refers to ctx, which must stay at the same address as long as the hook is used.
  ctx.services.feuille.appelSTS = [&ctx, services](bool assistance, QString& motif, qint32& noprestation,
                                                   bool afficher) mutable {
    return AppelerSTS(ctx, services, assistance, motif, noprestation, afficher);
  };
}

}  // namespace velorand::invoice
