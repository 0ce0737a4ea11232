#include "cards/rights/droits_complementaires.h"

#include "cards/vitale/dates_carte.h"
#include "common/contexte.h"
#include "common/erreur.h"

#include <limits>
#include <optional>

namespace velorand::cards::rights {

namespace {

// Stands for a CMU coverage in place of a contract number.
const QString kMarqueurCMU = QStringLiteral("         M");

// A period date of the card; nothing when the text is not a date. An empty
// date bounds nothing: a period without dates covers no day.
std::optional<QDate> dateCarte(const QString& t) {
  if (t.size() < 8) return std::nullopt;
  const QDate d = QDate::fromString(t.mid(6, 2) + u'/' + t.mid(4, 2) + u'/' + t.left(4), QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid()) return std::nullopt;
  return d;
}

const QString& champComplementaire(const QStringList& element, int pos, int b) {
  if (pos < 0 || pos >= element.size())
    throw Erreur(numeros::IndiceHorsLimites,
                 QStringLiteral("Les données complémentaires du bénéficiaire %1 de la carte VITALE sont incomplètes.")
                     .arg(b));
  return element[pos];
}

int nombre(const QString& t, const QString& quoi) {
  bool ok = false;
  const int v = t.trimmed().toInt(&ok);
  if (!ok)
    throw Erreur(numeros::TypeIncompatible,
                 QStringLiteral("Le %1 « %2 » de la carte VITALE n'est pas un nombre.").arg(quoi, t));
  return v;
}

// The 1-based rank of the first element covering `date`; 0 when none does,
// and at the first element whose date is not a date. Elements past `dernier`
// do not count (the scan goes on).
int scan(const QList<QStringList>& liste, int posdebut, int posfin, const QDate& date, int b,
         int dernier = std::numeric_limits<int>::max()) {
  for (int k = 1; k <= liste.size(); ++k) {
    const auto debut = dateCarte(champComplementaire(liste[k - 1], posdebut, b));
    const auto fin = dateCarte(champComplementaire(liste[k - 1], posfin, b));
    if (!debut || !fin) return 0;
    if (*debut <= date && date <= *fin && k <= dernier) return k;
  }
  return 0;
}

const PositionsVitale& positions(SourceDroits& s) { return s.ctx.cartes.positions; }

bool sansPeriode(SourceDroits& s, const BeneficiaireVitale& ben, int b) {
  return DroitsMutuelleSansPeriode(s, static_cast<int>(ben.perdmut.size()), static_cast<int>(ben.mutuelles.size()),
                                   s.ctx.cartes.vitale.assure.regime, b);
}

// The mutuelle element of the covering period k: element k when the card
// gives one per period, else element 1. A card may carry one mutuelle for
// several periods (a CMU renewed each year): requiring element k would find
// no number for its later periods. Null without a mutuelle element.
const QStringList* mutuellePeriode(const BeneficiaireVitale& ben, int k) {
  const int rang = RangMutuellePeriode(ben, k);
  return rang > 0 ? &ben.mutuelles[rang - 1] : nullptr;
}

// The mutuelle element of the period covering `date`, null when none covers.
const QStringList* mutuelleALaDate(const BeneficiaireVitale& ben, const PositionsVitale& p, const QDate& date, int b) {
  if (ben.mutuelles.isEmpty()) return nullptr;
  return mutuellePeriode(ben, scan(ben.perdmut, p.posperdebut, p.posperfin, date, b));
}

int indicePeriode(SourceDroits& s, const BeneficiaireVitale& ben, int b, const QDate& date) {
  const PositionsVitale& p = positions(s);
  if (sansPeriode(s, ben, b)) return 1;
  if (!ben.perdmut.isEmpty()) return scan(ben.perdmut, p.posperdebut, p.posperfin, date, b);
  if (!ben.donneescomp.isEmpty()) return scan(ben.donneescomp, p.posamcdebut, p.posamcfin, date, b);
  return 0;
}

// The CMU kind an AMO service code stands for, 0 for none.
int typeCodeService(const QString& code) {
  if (code == QLatin1String("1") || code == QLatin1String("01")) return 1;
  if (code == QLatin1String("2") || code == QLatin1String("02")) return 2;
  if (code == QLatin1String("3") || code == QLatin1String("03")) return 3;
  if (code == QLatin1String("10")) return 10;
  return 0;
}

}  // namespace

int RangMutuellePeriode(const BeneficiaireVitale& ben, int k) {
  if (ben.mutuelles.isEmpty() || k < 1) return 0;
  return k <= ben.mutuelles.size() ? k : 1;
}

bool DroitsMutuelleSansPeriode(SourceDroits& s, int nbperdmut, int nbmutuelle, const QString& regime, int b) {
  const int r = nombre(regime, QStringLiteral("code régime"));
  if (r < 91 || nbmutuelle == 0 || nbperdmut > 0) return false;
  const BeneficiaireVitale& ben = s.ctx.cartes.vitale.beneficiaire(b);
  bool ok = false;
  const int q = ben.qualite.trimmed().toInt(&ok);
  const QString qualite = ok ? QStringLiteral("%1").arg(q, 2, 10, QLatin1Char('0')) : ben.qualite;
  if (qualite == QLatin1String("06")) {
    // A child past 16 years no longer shares the assured person's mutuelle.
    const QDate naissance = LireDateSaisie(FormatDateCarte(ben.naissance));
    if (naissance.isValid() && naissance.daysTo(s.formulaire.dateDernierActe()) > 5844) return false;
  }
  if (r <= 96) return true;
  if (r == 99) {
    const AssureVitale& a = s.ctx.cartes.vitale.assure;
    const int centre = nombre(a.centre, QStringLiteral("code centre"));
    if (centre == 609) return true;
    const int caisse = nombre(a.caisse, QStringLiteral("code caisse"));
    return centre == 613 && (caisse == 281 || caisse == 441);
  }
  return false;
}

QString DroitsComplementairesOuverts(SourceDroits& s, int b, const QString&, const QDate& date) {
  if (s.formulaire.ame()) return QStringLiteral("O");
  const BeneficiaireVitale& ben = s.ctx.cartes.vitale.beneficiaire(b);
  const PositionsVitale& p = positions(s);
  int k = 0;
  if (sansPeriode(s, ben, b))
    k = 1;
  else if (!ben.perdmut.isEmpty())
    k = scan(ben.perdmut, p.posperdebut, p.posperfin, date, b);
  else if (!ben.donneescomp.isEmpty())
    k = scan(ben.donneescomp, p.posamcdebut, p.posamcfin, date, b);
  return k > 0 ? QStringLiteral("O") : QStringLiteral("N");
}

QString NumeroComplementaireBenef(SourceDroits& s, int b, const QString&, const QDate& date) {
  if (s.formulaire.ame()) return s.ctx.complementaires.numcontratame;
  const BeneficiaireVitale& ben = s.ctx.cartes.vitale.beneficiaire(b);
  const PositionsVitale& p = positions(s);
  if (sansPeriode(s, ben, b)) return champComplementaire(ben.mutuelles[0], p.posmutnumero, b);
  if (!ben.perdmut.isEmpty()) {
    // The element paired by rank with the covering period, not element 1: a
    // contract of another period is not the one in force at the date.
    const QStringList* m = mutuelleALaDate(ben, p, date, b);
    return m ? champComplementaire(*m, p.posmutnumero, b) : QString();
  }
  if (!ben.donneescomp.isEmpty()) {
    const int k = scan(ben.donneescomp, p.posamcdebut, p.posamcfin, date, b);
    return k > 0 ? champComplementaire(ben.donneescomp[k - 1], p.posamcnumb2, b) : QString();
  }
  return {};
}

int IndicePeriodeComplementaire(SourceDroits& s, int b, const QString&, const QDate& date) {
  return indicePeriode(s, s.ctx.cartes.vitale.beneficiaire(b), b, date);
}

QString ServicesComplementairesALaDate(SourceDroits& s, int b, const QDate& date) {
  const BeneficiaireVitale& ben = s.ctx.cartes.vitale.beneficiaire(b);
  const PositionsVitale& p = positions(s);
  if (sansPeriode(s, ben, b)) return champComplementaire(ben.mutuelles[0], p.posmutservices, b);
  if (ben.perdmut.isEmpty()) return {};
  // The services are the element of the period's own rank: a period without
  // one does not count (element 1 answers for the contract number only).
  const int k = scan(ben.perdmut, p.posperdebut, p.posperfin, date, b, static_cast<int>(ben.mutuelles.size()));
  return k > 0 ? champComplementaire(ben.mutuelles[k - 1], p.posmutservices, b) : QString();
}

bool TypeComplementaireBenef(SourceDroits& s, int b, int& type, int& source, QString& debut, QString& fin,
                             const QDate& date, const QString& contrat) {
  type = 0;
  const rules::EtatComplementaires& cp = s.ctx.complementaires;
  if (!contrat.isEmpty()) {
    int k = 0;
    if (contrat == kMarqueurCMU || contrat == cp.numcontratcmu)
      k = 1;
    else if (contrat == cp.numcontratcmubis)
      k = 3;
    else if (contrat == cp.numcontratcmuter)
      k = 10;
    if (k == 0) return s.formulaire.topcmu();
    type = k;
    source = 1;
    return true;
  }

  const BeneficiaireVitale& ben = s.ctx.cartes.vitale.beneficiaire(b);
  const PositionsVitale& p = positions(s);
  if (p.dispositionvitale != 2) {
    if (ben.mutuelles.size() != 1) return false;
    const QString& numero = champComplementaire(ben.mutuelles[0], 0, b);
    if (numero == kMarqueurCMU || numero == cp.numcontratcmu)
      type = 1;
    else if (numero == cp.numcontratcmubis)
      type = 3;
    else
      return false;
    source = 1;
    return true;
  }

  const QString& code = ben.codeservice;
  if (ben.mutuelles.isEmpty() && ben.donneescomp.isEmpty()) {
    // The CMU carried by the AMO service itself, while the service runs;
    // a service without dates is no service.
    const QDate d = LireDateSaisie(FormatDateCarte(ben.debutservice));
    const QDate f = LireDateSaisie(FormatDateCarte(ben.finservice));
    if (d.isValid() && f.isValid() && d <= date && date <= f) {
      debut = FormatDateCarte(ben.debutservice);
      fin = FormatDateCarte(ben.finservice);
      type = typeCodeService(code);
      if (type == 0) return false;
      source = 1;
      return true;
    }
  }

  const int k = indicePeriode(s, ben, b, date);
  if (k < 1) {
    if (typeCodeService(code) != 3) return false;
    type = 31;
    source = 1;
    debut = date.toString(QStringLiteral("dd/MM/yyyy"));
    fin = s.formulaire.dateDernierActe().toString(QStringLiteral("dd/MM/yyyy"));
    return true;
  }

  bool resultat = false;
  if (!ben.mutuelles.isEmpty() && k <= ben.perdmut.size()) {
    const QStringList& periode = ben.perdmut[k - 1];
    const auto d = dateCarte(champComplementaire(periode, p.posperdebut, b));
    const auto f = dateCarte(champComplementaire(periode, p.posperfin, b));
    if (d && f && *d <= date && date <= *f) {
      debut = FormatDateCarte(periode[p.posperdebut]);
      fin = FormatDateCarte(periode[p.posperfin]);
      // The contract of the mutuelle element paired by rank with the covering
      // period, as every other reader pairs them: a contract of another
      // period must not decide the CMU status. A later match wins.
      if (const QStringList* m = mutuellePeriode(ben, k)) {
        const QString numero = champComplementaire(*m, p.posmutnumero, b).trimmed();
        for (const auto& [contratCMU, kind] : {std::pair{cp.numcontratcmu, 1}, std::pair{cp.numcontratcmubis, 3},
                                               std::pair{cp.numcontratcmuter, 10}})
          if (numero == contratCMU) {
            type = kind;
            source = 1;
            resultat = true;
          }
      }
      if (code == QLatin1String("10")) {
        type = 11;
        source = 1;
        resultat = true;
      }
    }
  }

  if (ben.donneescomp.isEmpty() || k > ben.donneescomp.size()) return resultat;
  const QStringList& amc = ben.donneescomp[k - 1];
  const QString& textedebut = champComplementaire(amc, p.posamcdebut, b);
  const QString& textefin = champComplementaire(amc, p.posamcfin, b);
  if (!dateCarte(textedebut) || !dateCarte(textefin)) return resultat;
  // The AMC side answers from its data whatever its dates.
  debut = FormatDateCarte(textedebut);
  fin = FormatDateCarte(textefin);
  const int service = typeCodeService(code);
  if (service == 3 || service == 10) {
    type = service == 3 ? 23 : 30;
    source = 2;
    resultat = true;
  }
  const QString& indicateur = champComplementaire(amc, p.posamcindictrt, b);
  for (const char* i : {"60", "62", "63", "72", "73"})
    if (indicateur == QLatin1String(i)) {
      type = 31;
      source = 2;
      return true;
    }
  return resultat;
}

QString DonneeComplementaireALaDate(SourceDroits& s, int b, const QString& defaut, const QDate& date) {
  const PositionsVitale& p = positions(s);
  if (p.dispositionvitale != 2) return defaut;
  const BeneficiaireVitale& ben = s.ctx.cartes.vitale.beneficiaire(b);
  if (!ben.perdmut.isEmpty()) {
    const QStringList* m = mutuelleALaDate(ben, p, date, b);
    return m ? champComplementaire(*m, p.posmutgaranties, b) : QString();
  }
  if (!ben.donneescomp.isEmpty() && scan(ben.donneescomp, p.posamcdebut, p.posamcfin, date, b) > 0)
    return QStringLiteral("OOOOOOOOO");
  return {};
}

namespace {

Erreur saisieInvalide(const QString& boite, const QString& texte, const QString& attendu) {
  return Erreur(numeros::TypeIncompatible,
                QStringLiteral("La zone « %1 » contient « %2 », qui n'est pas %3.").arg(boite, texte, attendu));
}

// A typed date as "yyyymmdd0000"; an empty box gives an empty field.
QString dateSaisie(const QString& texte, const QString& boite) {
  if (texte.trimmed().isEmpty()) return {};
  const QDate d = LireDateSaisie(texte);
  if (!d.isValid()) throw saisieInvalide(boite, texte, QStringLiteral("une date"));
  return d.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000");
}

// A typed number on `chiffres` digits ("1" on two: "01"); empty stays empty.
QString nombreSaisi(const QString& texte, int chiffres, const QString& boite) {
  const QString t = texte.trimmed();
  if (t.isEmpty()) return {};
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok);
  if (!ok || v < 0) throw saisieInvalide(boite, texte, QStringLiteral("un nombre"));
  return QStringLiteral("%1").arg(v, chiffres, 10, QLatin1Char('0'));
}

void poser(QStringList& element, int pos, const QString& valeur) {
  if (element.size() <= pos) element.resize(pos + 1);
  element[pos] = valeur;
}

}  // namespace

QString SansBlancsFinaux(QString texte) {
  while (texte.endsWith(u' ')) texte.chop(1);
  return texte;
}

void AppliqueContratComplementaire(SourceDroits& s, int b, const QDate& dateref, const ContratSaisi& saisie,
                                   const QString& numeroEDI) {
  BeneficiaireVitale& cible = s.ctx.cartes.vitale.beneficiaire(b);
  const PositionsVitale& p = positions(s);
  const QString debut = dateSaisie(saisie.debut, QStringLiteral("Date début de validité"));
  const QString fin = dateSaisie(saisie.fin, QStringLiteral("Date fin de validité"));
  const QString indicateur = nombreSaisi(saisie.indicateur, 2, QStringLiteral("Trt"));

  // The whole change is made on a copy and stored only once it is complete:
  // a refusal (empty typed dates over the card's one period, a card period
  // that is no date) is said and leaves the card data, the AMC list included,
  // as they were, rather than a silent empty period or an emptied list.
  BeneficiaireVitale ben = cible;
  const bool amc = saisie.contrat.size() > 8 || s.formulaire.modegestionComplementaire() == 2;
  if (amc) {
    ben.perdmut.clear();
    ben.mutuelles.clear();
    int k = indicePeriode(s, ben, b, dateref);
    if (ben.donneescomp.isEmpty()) {
      ben.donneescomp.append(QStringList(12));
      k = 1;
    } else if (k == 0) {
      k = 1;
    }
    QStringList& e = ben.donneescomp[k - 1];
    const QString numero = SansBlancsFinaux(saisie.contrat.toUpper());
    poser(e, p.posamcnumb2, numero);
    poser(e, p.posamcnumedi, numeroEDI);
    poser(e, p.posamcnumadherent, saisie.adherent.toUpper());
    poser(e, p.posamcindictrt, indicateur);
    poser(e, p.posamcdebut, debut);
    poser(e, p.posamcfin, fin);
    poser(e, p.posamcroutage, saisie.routage.toUpper());
    poser(e, p.posamchote, saisie.hote);
    poser(e, p.posamcdomaine, saisie.domaine.toUpper());
    poser(e, p.posamccodests, saisie.sts);
    poser(e, p.posamctypeservice, QString());
    poser(e, p.posamcservices, QString());
    cible = ben;
    return;
  }

  const QString numero = nombreSaisi(saisie.contrat.toUpper(), 8, QStringLiteral("Contrat"));
  auto ecrireMutuelle = [&](QStringList& e) {
    poser(e, p.posmutnumero, numero);
    poser(e, p.posmutgaranties, QStringLiteral("OOOOOOOO"));
    poser(e, p.posmutindictrt, indicateur);
    poser(e, p.posmuttypeservices, QString());
    poser(e, p.posmutservices, QString());
    poser(e, p.posmutcodests, saisie.sts);
  };
  auto datesPeriode = [&](QStringList& e) {
    poser(e, p.posperdebut, debut);
    poser(e, p.posperfin, fin);
  };
  ben.donneescomp.clear();
  if (!ben.perdmut.isEmpty() && !ben.mutuelles.isEmpty()) {
    if (ben.perdmut.size() == 1 && ben.mutuelles.size() == 1) {
      // The typed dates become the card period's: without them it would cover no day.
      if (debut.isEmpty() || fin.isEmpty())
        throw Erreur(numeros::TypeIncompatible,
                     QStringLiteral("Saisissez les dates de début et de fin de validité du contrat complémentaire : "
                                    "elles remplacent celles de la période de droits mutuelle de la carte VITALE."));
      datesPeriode(ben.perdmut[0]);
    }
    int trouve = 0;
    for (int i = 1; i <= ben.perdmut.size() && trouve == 0; ++i) {
      const QStringList& periode = ben.perdmut[i - 1];
      const auto d = dateCarte(champComplementaire(periode, p.posperdebut, b));
      const auto f = dateCarte(champComplementaire(periode, p.posperfin, b));
      if (!d || !f)
        throw Erreur(numeros::TypeIncompatible,
                     QStringLiteral("La période de droits mutuelle %1 du bénéficiaire %2 de la carte VITALE n'a pas "
                                    "de dates valides : le contrat saisi n'est pas appliqué.")
                         .arg(i)
                         .arg(b));
      // A period counts only with a mutuelle element of its own rank.
      if (*d <= dateref && dateref <= *f && i <= ben.mutuelles.size()) trouve = i;
    }
    if (trouve == 0) {
      datesPeriode(ben.perdmut[0]);
      trouve = 1;
    }
    ecrireMutuelle(ben.mutuelles[trouve - 1]);
  } else {
    ben.perdmut.clear();
    ben.mutuelles.clear();
    ben.mutuelles.append(QStringList(6));
    ecrireMutuelle(ben.mutuelles[0]);
    ben.perdmut.append(QStringList(2));
    datesPeriode(ben.perdmut[0]);
  }
  cible = ben;
}

rules::complementaires::ContratTrouve ChargerContratBeneficiaire(SourceDroits& s, int b, const QDate& date,
                                                          const QString& contrat, const QString& routage,
                                                          const QString& noamc, const QString& criteres,
                                                          const QString& numeroAMC2, qint32 choisie) {
  const EtatCartes& c = s.ctx.cartes;
  rules::complementaires::EntreeContrat e;
  e.contrat = SansBlancsFinaux(contrat);
  e.regime = c.vitale.assure.regime;
  e.caisse = c.vitale.assure.caisse;
  e.centre = c.vitale.assure.centre;
  e.routage = routage;
  e.criteres = criteres;
  e.numeroAMC2 = numeroAMC2;
  e.specialite = rules::complementaires::SpecialiteCourante(c.cps);
  if (b >= 1 && b <= c.vitale.benef.size()) {
    int type = 0, mode = 0;
    QString debut, fin;
    if (TypeComplementaireBenef(s, b, type, mode, debut, fin, date, e.contrat)) e.modeCMU = mode;
    e.amcCarte = SansBlancsFinaux(NumeroComplementaireBenef(s, b, QString(), date));
  }
  return rules::complementaires::ChargerContrat(s.ctx, e, noamc, choisie);
}

}  // namespace velorand::cards::rights
