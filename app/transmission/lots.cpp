#include "transmission/lots.h"

#include "common/contexte.h"
#include "common/gestion_erreur_sv.h"
#include "common/groupesv.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "common/versions.h"
#include "data/bases.h"
#include "transmission/constantes.h"
#include "transmission/etats_lot.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace velorand::transmission {
namespace {

constexpr int TailleParRequete = 400;  // invoice numbers bound in one IN list

QString Marques(int n) {
  QStringList m(n, QStringLiteral("?"));
  return m.join(QLatin1Char(','));
}

// Runs `sql` (holding one "%1" for the IN list of numbers) over `codes` in slices.
template <typename F>
void ParTranches(const QList<qint32>& codes, F&& f) {
  for (qsizetype debut = 0; debut < codes.size(); debut += TailleParRequete) {
    const QList<qint32> tranche = codes.mid(debut, TailleParRequete);
    QVariantList valeurs;
    valeurs.reserve(tranche.size());
    for (qint32 c : tranche) valeurs << c;
    f(Marques(static_cast<int>(tranche.size())), valeurs);
  }
}

// Every unit that writes several invoice rows locks them first, numbers
// ascending: two workstations then wait on each other in turn, never in a
// cycle. SQLite locks the whole base.
void VerrouillerFactures(data::BasesDonnees& bd, QList<qint32> codes) {
  if (bd.moteur() != data::Moteur::PostgreSQL || codes.isEmpty()) return;
  std::sort(codes.begin(), codes.end());
  ParTranches(codes, [&](const QString& marques, const QVariantList& valeurs) {
    bd.executer(
        QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_CODE IN (%1) ORDER BY SDES_CODE FOR UPDATE")
            .arg(marques),
        valeurs);
  });
}

// In one unit: `enPreparation` marked as in preparation, the other `codes` not.
void MarquerEnPreparation(data::BasesDonnees& bd, const QList<qint32>& codes, const QList<qint32>& enPreparation = {}) {
  const QSet<qint32> retenues(enPreparation.begin(), enPreparation.end());
  QList<qint32> autres;
  for (qint32 c : codes)
    if (!retenues.contains(c)) autres << c;
  if (autres.isEmpty() && enPreparation.isEmpty()) return;
  bd.enTransaction(
      [&] {
        VerrouillerFactures(bd, autres + enPreparation);
        const std::pair<const QList<qint32>*, int> listes[] = {{&autres, 0}, {&enPreparation, -1}};
        for (const auto& [liste, valeur] : listes)
          ParTranches(*liste, [&, valeur = valeur](const QString& marques, const QVariantList& valeurs) {
            // The flag bound, not written in: both lists share one kept statement.
            bd.executer(QStringLiteral("UPDATE stockage_DES SET SDES_TRANS_EN_COURS = ? WHERE SDES_CODE IN (%1)")
                            .arg(marques),
                        QVariantList{valeur} + valeurs);
          });
      },
      {QStringLiteral("facturation")});
}

// The text the library wrote into an output buffer: up to its NUL, blanks
// removed at both ends.
QByteArray TexteSortie(const std::vector<char>& buffer) {
  return QByteArray(buffer.data(), static_cast<qsizetype>(::strnlen(buffer.data(), buffer.size()))).trimmed();
}

// What the practitioner's settings give a lot: the emitter's type section of
// the protocol's account file and the lot message.
struct EmetteurLot {
  QString numero;  // noidentfac + key, 9 characters
  QString typeps, siret, categorie, statut, modetarif, message, nationale, nom;
};

}  // namespace

QString IdentificationLogicielEmetteur(const QString& ini, const QString& identifiant, bool logiciel) {
  const QString message =
      LireTexte(ini, "ParamEnv", (QStringLiteral("msg_") + identifiant).toLatin1().constData(), {}, 50).trimmed();
  if (!message.isEmpty() || !logiciel) return message;
  const VersionFichier v = VersionProgramme();
  return QStringLiteral("VELORAND %1 %2 %3")
      .arg(v.majeur, 2, 10, QLatin1Char('0'))
      .arg(v.mineur, 2, 10, QLatin1Char('0'))
      .arg(v.build, 5, 10, QLatin1Char('0'));
}

namespace {

EmetteurLot LireEmetteur(ContexteApplication& ctx, qint32 praticien, const QString& noemetteur,
                         const QString& nomprat) {
  EmetteurLot e;
  e.numero = noemetteur.trimmed();
  e.nom = nomprat.trimmed();
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("SELECT noidentfac, cleidentfac, noidentnat, cleidentnat FROM praticien WHERE IdPS = ?"),
      {praticien});
  if (q.next()) {
    const QString facturation = q.value(0).toString().trimmed() + q.value(1).toString().trimmed();
    if (e.numero.isEmpty()) e.numero = facturation;
    e.nationale = q.value(2).toString().trimmed() + q.value(3).toString().trimmed();
  }
  const int protocole = ctx.transmission.protocoletransmission;
  const QString fichier = ctx.espace.profil(protocole == 1 ? QStringLiteral("rss.ini") : QStringLiteral("orvosv32.ini"));
  const QByteArray section = ((protocole == 3 ? QStringLiteral("WS_0") : QStringLiteral("0")) + e.numero).toLatin1();
  e.typeps = QString::number(LireEntier(fichier, section.constData(), "TypePS", 0));
  e.siret = LireTexte(fichier, section.constData(), "NoSIRET").trimmed();
  e.categorie = LireTexte(fichier, section.constData(), "CScategorie").trimmed();
  e.statut = LireTexte(fichier, section.constData(), "CSstatut").trimmed();
  e.modetarif = LireTexte(fichier, section.constData(), "CSmodetarif").trimmed();
  e.message = IdentificationLogicielEmetteur(ctx.fichierinilocal, e.numero, false).left(37);
  return e;
}

QByteArray Groupe(int type, const QStringList& champs) {
  GroupeSV g;
  g.TypeDeGroupe(type);
  for (const QString& c : champs) g.AjouterChamp(versAnsi(c));
  return g.Buffer();
}

// The header groups of a lot: 6, 7, 8 and 15 for an FSE lot, 86, 87, 88 for
// a DRE lot. Field 7 of the first one is the SIRET number.
QList<QByteArray> GroupesEnteteLot(const EmetteurLot& e, bool dre, const QString& numero, const QDate& jour,
                                   int nombre) {
  const int base = dre ? 86 : 6;
  QList<QByteArray> groupes{
      Groupe(base, {e.numero, e.typeps, numero, jour.toString(QStringLiteral("yyyyMMdd")), QString::number(nombre),
                    e.nom, e.siret}),
      Groupe(base + 1, {e.categorie, e.statut, e.modetarif}),
      Groupe(base + 2, {e.message})};
  if (!dre) groupes << Groupe(15, {e.nationale});
  return groupes;
}

// A refusal found inside a lot's unit, shown once it is rolled back.
struct Refus {
  int codeSV = 0;  // a service code for GestionErreurSV, else the box below
  QString texte;
};

class RefusLot : public Erreur {
 public:
  explicit RefusLot(const QString& texte) : Erreur(data::numeros::ErreurMoteur, texte) {}
};

// The lot number of an emitter, taken and advanced inside the lot's unit.
struct NumeroLot {
  int nolot = 0;     // FSE lot
  QString nolotdre;  // DRE lot
};

// Each emitter has its own counter (its numbers are quoted back by its
// acknowledgements only). Its row is made the first time, from the row
// without an emitter; a row another workstation made meanwhile is kept.
NumeroLot PrendreNumeroLot(data::BasesDonnees& bd, const QString& emetteur, bool dre) {
  auto avancer = [&] {
    // An FSE lot's number advanced in the same statement (NumeroLotFSESuivant written in SQL);
    // a DRE lot's row locked the same way, its letters written below.
    return bd.executer(
        dre ? QStringLiteral("UPDATE numlot SET nolot = nolot WHERE emetteur = ? RETURNING id, nolot, nolotdre")
            : QStringLiteral("UPDATE numlot SET nolot = CASE WHEN nolot >= 1 AND nolot < 999 THEN nolot + 1 ELSE 1 "
                             "END WHERE emetteur = ? RETURNING id, nolot, nolotdre"),
        {emetteur});
  };
  QSqlQuery n = avancer();
  if (!n.next()) {
    bd.executer(QStringLiteral(
                    "INSERT INTO numlot (emetteur, nolot, nolotdre) VALUES (?, COALESCE((SELECT nolot FROM numlot "
                    "WHERE emetteur IS NULL ORDER BY id LIMIT 1), 0), COALESCE((SELECT nolotdre FROM numlot WHERE "
                    "emetteur IS NULL ORDER BY id LIMIT 1), '')) ON CONFLICT (emetteur) DO NOTHING"),
                {emetteur});
    n = avancer();
    if (!n.next())
      throw data::ErreurBase(data::numeros::ErreurMoteur,
                             QStringLiteral("Le compteur des numéros de lot de l'émetteur %1 n'a pas pu être créé : le lot "
                                            "n'a pas été préparé.")
                                 .arg(emetteur));
  }
  NumeroLot r{n.value(1).toInt(), n.value(2).toString()};
  if (dre) {
    r.nolotdre = LettresLotDRESuivantes(r.nolotdre);
    bd.executer(QStringLiteral("UPDATE numlot SET nolotdre = ? WHERE id = ?"), {r.nolotdre, n.value(0)});
  }
  return r;
}

struct FactureLue {
  QDate datfse;
  qint32 praticien = 0;
  QString emetteur, nomprat;
  QList<QByteArray> signes;
  QList<QByteArray> complementaire;  // the unsigned group 1321, for a DRE lot's recipient
};

}  // namespace

QString TexteSIRETErrone() {
  return QStringLiteral(
      "Le numéro SIRET défini dans vos options de transmission est erroné.\r\nVos factures n'ont pas pu être "
      "préparées.\r\n\r\nVérifiez votre configuration (Dans le menu Paramètres/Transmission/Options...) et recommencez "
      "la préparation des factures.");
}

QString CleRegroupement(const QString& regrouplot, qint32 anciennolot) {
  return (regrouplot + QString::number(anciennolot)).toUpper();
}

std::vector<std::vector<int>> DecouperLots(std::vector<FactureALot>& factures, int maxParLot) {
  const int max = std::max(maxParLot, 1);
  // Each criterion in capitals once, not at every comparison of the sort.
  std::vector<QString> criteres;
  criteres.reserve(factures.size());
  for (const FactureALot& f : factures) criteres.push_back(f.regrouplot.toUpper());
  std::vector<int> ordre(factures.size());
  for (int i = 0; i < static_cast<int>(ordre.size()); ++i) ordre[static_cast<size_t>(i)] = i;
  std::stable_sort(ordre.begin(), ordre.end(), [&](int i, int j) {
    const FactureALot &a = factures[static_cast<size_t>(i)], &b = factures[static_cast<size_t>(j)];
    const QString &ca = criteres[static_cast<size_t>(i)], &cb = criteres[static_cast<size_t>(j)];
    if (ca != cb) return ca < cb;
    if (a.anciennolot != b.anciennolot) return a.anciennolot < b.anciennolot;
    return a.code < b.code;
  });
  std::vector<FactureALot> triees;
  triees.reserve(factures.size());
  for (int i : ordre) triees.push_back(std::move(factures[static_cast<size_t>(i)]));
  factures = std::move(triees);
  std::vector<std::vector<int>> lots;
  QString cle;
  bool dre = false;
  for (int i = 0; i < static_cast<int>(factures.size()); ++i) {
    const QString c = CleRegroupement(factures[i].regrouplot, factures[i].anciennolot);
    if (lots.empty() || c != cle || factures[i].dre != dre || static_cast<int>(lots.back().size()) >= max)
      lots.emplace_back();
    lots.back().push_back(i);
    cle = c;
    dre = factures[i].dre;
  }
  return lots;
}

int NumeroLotFSESuivant(int dernier) { return dernier >= 1 && dernier < 999 ? dernier + 1 : 1; }

QString LettresLotDRESuivantes(const QString& dernieres) {
  const bool valide = dernieres.size() == 3 && std::all_of(dernieres.begin(), dernieres.end(), [](QChar c) {
                        return c >= u'A' && c <= u'Z';
                      });
  if (!valide || dernieres == QLatin1String("ZZZ")) return QStringLiteral("AAA");
  QString s = dernieres;
  for (int i = 2; i >= 0; --i) {
    if (s[i] != u'Z') {
      s[i] = QChar(s[i].unicode() + 1);
      break;
    }
    s[i] = u'A';
  }
  return s;
}

ResultatPreparation EnvoyerFSESelection(ContexteApplication& ctx, const QList<qint32>& marquees,
                                        const OptionsPreparation& options) {
  ResultatPreparation resultat;
  data::BasesDonnees& bd = *ctx.bases;
  const QDate jour = options.aujourdhui.isValid() ? options.aujourdhui : QDate::currentDate();
  QList<qint32> retenues;
  try {
    // The marked invoices that may go into a lot.
    std::vector<FactureALot> factures;
    ParTranches(marquees, [&](const QString& marques, const QVariantList& valeurs) {
      QSqlQuery q = bd.executer(
          QStringLiteral("SELECT SDES_CODE, SDES_REGROUP_LOT, SDES_ANCIEN_NO_LOT, SDES_TYPE_FSE, SDES_NO_LOT, "
                         "SDES_FSE_SIGNEE, SDES_TYPE_FACTURE, SDES_ANNULEE FROM stockage_DES WHERE SDES_CODE IN (%1)")
              .arg(marques),
          valeurs);
      while (q.next()) {
        invoice::DrapeauxFacture d;
        d.signee = q.value(5).toInt() != 0;
        d.annulee = q.value(7).toInt() != 0;
        if (!FactureMettableEnLot(d, q.value(3).toString(), q.value(4))) continue;
        factures.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(),
                            q.value(6).toString().trimmed() == QLatin1String("2")});
      }
    });
    for (const FactureALot& f : factures) retenues << f.code;
    // Only this window's invoices: another workstation's preparation keeps its own.
    MarquerEnPreparation(bd, marquees, retenues);
    const std::vector<std::vector<int>> lots = DecouperLots(factures, options.maxfseparlot);
    if (lots.empty()) return resultat;

    // The PIN, once, before the first lot's unit opens; with no reader it is
    // left empty and no window is shown, so nothing reads as cancelled.
    QString codeporteur;
    if (!ctx.cartes.sanslecteur) {
      const std::optional<QString> saisi = options.demanderCodePorteur ? options.demanderCodePorteur() : std::nullopt;
      if (!saisi) {
        MarquerEnPreparation(bd, retenues);
        resultat.ok = false;
        return resultat;
      }
      codeporteur = *saisi;
    }

    BibliothequeSV& sv = ctx.orvosv32;
    // One buffer for every output group of the run, a byte longer than the
    // library is told and that byte a NUL: each text is read up to its NUL.
    std::vector<char> buffer(static_cast<size_t>(tailles::Groupes) + 1, '\0');
    std::map<std::tuple<qint32, QString, QString>, EmetteurLot> emetteurs;
    for (const std::vector<int>& lot : lots) {
      QList<qint32> codes;
      for (int i : lot) codes << factures[static_cast<size_t>(i)].code;
      const bool dre = factures[static_cast<size_t>(lot.front())].dre;
      std::optional<Refus> refus;
      qint32 envCode = 0;
      QList<qint32> prises;
      try {
        bd.enTransaction(
            [&] {
              refus.reset();
              envCode = 0;
              prises.clear();
              // Read again inside: an invoice another workstation put into a lot, or that was cancelled,
              // meanwhile is left out. Each with its signed groups in one read (a DRE lot's also with the
              // complementary group 1321 of its invoices, where its recipient comes from).
              std::map<qint32, FactureLue> lues;
              VerrouillerFactures(bd, codes);
              const QString marques = Marques(static_cast<int>(codes.size()));
              QVariantList valeurs;
              if (dre) valeurs << QStringLiteral("001321%");
              for (qint32 c : codes) valeurs << c;
              QSqlQuery q = bd.executer(
                  QStringLiteral("SELECT d.SDES_CODE, d.SDES_DATFSE, d.SDES_CODE_PRATICIEN, d.SDES_NO_EMETTEUR, "
                                 "d.SDES_NOM_PRAT, f.SFSE_SIGNEE, f.SFSE_SSVBLOC FROM stockage_DES d LEFT JOIN "
                                 "stockage_FSE f ON f.SFSE_CODE_STOCK = d.SDES_CODE AND (f.SFSE_SIGNEE <> 0%1) "
                                 "WHERE d.SDES_CODE IN (%2) AND COALESCE(d.SDES_NO_LOT, 0) = 0 AND "
                                 "d.SDES_FSE_SIGNEE <> 0 AND COALESCE(d.SDES_ANNULEE, 0) = 0 ORDER BY f.SFSE_CODE")
                      .arg(dre ? QStringLiteral(" OR f.SFSE_SSVBLOC LIKE ?") : QString(), marques),
                  valeurs);
              while (q.next()) {
                const qint32 code = q.value(0).toInt();
                auto it = lues.find(code);
                if (it == lues.end())
                  it = lues.emplace(code, FactureLue{data::BasesDonnees::lireDate(q.value(1)), q.value(2).toInt(),
                                                     q.value(3).toString(), q.value(4).toString(), {}, {}})
                           .first;
                if (q.value(5).isNull() && q.value(6).isNull()) continue;  // no group joined
                (q.value(5).toInt() != 0 ? it->second.signes : it->second.complementaire)
                    << versAnsi(q.value(6).toString());
              }
              for (qint32 c : codes) {
                auto it = lues.find(c);
                if (it == lues.end() || it->second.signes.isEmpty()) continue;
                if (it->second.datfse.isValid() && it->second.datfse > jour) {
                  refus = Refus{0, QStringLiteral("La facture N° %1 est datée du %2, après la date du jour (%3) : "
                                                  "elle ne peut pas être mise dans un lot.\r\nAucun lot n'a été "
                                                  "préparé pour elle et les factures de son lot ; vérifiez la date "
                                                  "de la facture et celle de l'ordinateur.")
                                       .arg(c)
                                       .arg(it->second.datfse.toString(QStringLiteral("dd/MM/yyyy")),
                                            jour.toString(QStringLiteral("dd/MM/yyyy")))};
                  throw RefusLot(refus->texte);
                }
                prises << c;
              }
              if (prises.isEmpty()) return;
              const FactureLue& premiere = lues[prises.front()];

              // Read once a run for each emitter: its row and settings do not change between its lots.
              const auto cleEmetteur = std::make_tuple(premiere.praticien, premiere.emetteur, premiere.nomprat);
              auto lu = emetteurs.find(cleEmetteur);
              if (lu == emetteurs.end())
                lu = emetteurs.emplace(cleEmetteur, LireEmetteur(ctx, premiere.praticien, premiere.emetteur,
                                                                 premiere.nomprat)).first;
              const EmetteurLot emetteur = lu->second;
              const NumeroLot numero = PrendreNumeroLot(bd, emetteur.numero, dre);
              const int nolot = numero.nolot;
              const QString nolotdre = numero.nolotdre;
              auto service = [&](int code) {
                if (code == 0) return;
                refus = Refus{code, QString()};
                throw RefusLot(MessageErreurSV(code));
              };
              service(sv.ORVOSV_CommencerLot());
              const QString numeroLot = dre ? nolotdre : QString::number(nolot).rightJustified(3, u'0');
              for (const QByteArray& texte :
                   GroupesEnteteLot(emetteur, dre, numeroLot, jour, static_cast<int>(prises.size())))
                service(sv.ORVOSV_CompleterLot(texte, static_cast<int>(texte.size())));
              for (qint32 c : prises)
                for (const QByteArray& texte : lues[c].signes)
                  service(sv.ORVOSV_CompleterLot(texte, static_cast<int>(texte.size())));
              const int fin = sv.ORVOSV_TerminerLot(ctx.cartes.ressourcecps, ctx.cartes.ressourcevitale, codeporteur);
              if (fin == RetourSIRETErrone) {
                refus = Refus{0, TexteSIRETErrone()};
                throw RefusLot(refus->texte);
              }
              service(fin);

              // Every output group, read before any other service call.
              QList<QByteArray> sortie;
              for (int index = 0; index < 1000; ++index) {
                const int r = sv.ORVOSV_RecupStruct(index, buffer.data(), tailles::Groupes);
                if (r == StructureAbsente) break;
                if (r < 0) service(r);
                sortie << TexteSortie(buffer);
              }
              if (sortie.isEmpty()) {
                refus = Refus{0, QStringLiteral("La préparation du lot n'a rendu aucune donnée à transmettre : le "
                                                "lot n'a pas été préparé.")};
                throw RefusLot(refus->texte);
              }
              // The stand-in's and library's lot group: kind, count, emitter, flow, criterion, file key.
              const SSVbloc lotSortie = DecoupeBufferSSV(sortie.front());
              auto champSortie = [&](int i) {
                return i < lotSortie.nbchamps ? depuisAnsi(lotSortie.champ[i]).trimmed() : QString();
              };
              QString adresse, domaine, destinataire;
              if (dre && !premiere.complementaire.isEmpty()) {
                const SSVbloc cc = DecoupeBufferSSV(premiere.complementaire.front());
                auto champ = [&](int i) { return i < cc.nbchamps ? depuisAnsi(cc.champ[i]).trimmed() : QString(); };
                adresse = champ(7);
                domaine = champ(8);
                destinataire = champ(10);
              }

              QSqlQuery ins = bd.executer(
                  QStringLiteral(
                      "INSERT INTO ENVOI_LOT (ENV_ETAT, ENV_ACCEPTE, ENV_ARL_PROV, ENV_FSE_MAJ, NB_TRANS, "
                      "ENV_NO_EMETTEUR, ENV_ARL_EMETTEUR, ENV_TYPE_EMETTEUR, ENV_NOM_PRAT, ENV_NBRE_FSE, "
                      "ENV_TYPE_FACTURE, ENV_REGROUP_FIC, ENV_TYPE_FLUX, ENV_PREFIXE_SUJET, ENV_DRE_ADRESSE, "
                      "ENV_DRE_DOMAINE, ENV_DESTINATAIRE, ENV_BAL, ENV_FICHIER, ENV_ARL_NO_LOT, ENV_ARL_NO_LOT_DRE) "
                      "VALUES (?, 0, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, '', '', ?, ?) RETURNING ENV_CODE"),
                  {static_cast<int>(EtatDuLot::AEnvoyer), emetteur.numero,
                   QStringLiteral("00000") + emetteur.numero, emetteur.typeps, emetteur.nom,
                   static_cast<int>(prises.size()), dre ? 2 : 1, champSortie(6).toUpper(), champSortie(4), adresse,
                   domaine, destinataire, dre ? 0 : nolot, dre ? nolotdre : QString()});
              if (!ins.next())
                throw data::ErreurBase(data::numeros::ErreurMoteur, QStringLiteral("Numéro de lot non rendu"));
              envCode = ins.value(0).toInt();
              for (int i = 0; i < sortie.size(); ++i)
                bd.executerPreparee(
                    QStringLiteral("INSERT INTO ENVOI_LOT_BLOC (ELB_ENV_CODE, ELB_ORDRE, ELB_SSVBLOC) VALUES (?, ?, ?)"),
                    {envCode, i, depuisAnsi(sortie[i])});
              // The invoices' flags in one statement: each must still be in no lot.
              const QVariant demande = bd.valeurDateHeure(QDateTime::currentDateTime());
              QVariantList numeros;
              for (qint32 c : prises) numeros << c;
              const QString dansLot = Marques(static_cast<int>(prises.size()));
              QSqlQuery u = bd.executer(
                  QStringLiteral("UPDATE stockage_DES SET SDES_NO_LOT = ?, SDES_TRANS_EN_COURS = 0, "
                                 "SDES_TRANS_DEMANDEE = -1, SDES_DATE_DEMANDE = ? WHERE SDES_CODE IN (%1) AND "
                                 "COALESCE(SDES_NO_LOT, 0) = 0")
                      .arg(dansLot),
                  QVariantList{envCode, demande} + numeros);
              if (u.numRowsAffected() != prises.size()) {
                // The first one another workstation took meanwhile, named.
                QSet<qint32> autres;
                QSqlQuery a = bd.executer(
                    QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_CODE IN (%1) AND "
                                   "COALESCE(SDES_NO_LOT, 0) <> ?")
                        .arg(dansLot),
                    numeros + QVariantList{envCode});
                while (a.next()) autres << a.value(0).toInt();
                qint32 prise = prises.front();
                for (qint32 c : prises)
                  if (autres.contains(c)) {
                    prise = c;
                    break;
                  }
                refus = Refus{0, QStringLiteral("La facture N° %1 vient d'être mise dans un lot par un autre poste : "
                                                "ce lot n'a pas été préparé. Recommencez la préparation.")
                                     .arg(prise)};
                throw RefusLot(refus->texte);
              }
            },
            {QStringLiteral("facturation")});
      } catch (const Erreur& e) {
        // Rolled back: this lot's number, row, output and flags are not there.
        resultat.ok = false;
        if (refus && refus->codeSV != 0)
          GestionErreurSV(ctx, refus->codeSV, true);
        else if (refus)
          ctx.dialogues.message(QStringLiteral("Velorand"), refus->texte, Dialogues::Icone::Exclamation);
        else
          AfficheErreur(ctx, QString(), e);
        break;
      }
      if (envCode != 0) {
        resultat.lots << envCode;
        resultat.factures << prises;
      }
    }
  } catch (const Erreur& e) {
    resultat.ok = false;
    AfficheErreur(ctx, QString(), e);
  }
  // What was not put into a lot is no longer in preparation.
  const QSet<qint32> prises(resultat.factures.begin(), resultat.factures.end());
  QList<qint32> restantes;
  for (qint32 c : retenues)
    if (!prises.contains(c)) restantes << c;
  try {
    MarquerEnPreparation(bd, restantes);
  } catch (const Erreur& e) {
    AfficheErreur(ctx, QString(), e);
  }
  return resultat;
}

}  // namespace velorand::transmission
