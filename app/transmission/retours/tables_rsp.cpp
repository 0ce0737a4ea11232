#include "transmission/retours/tables_rsp.h"
#include "common/fichiers.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "transmission/envoi/boites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QSqlQuery>

#include <set>

namespace velorand::transmission::retours {

namespace {

QString InstructionRetour() {
  QStringList colonnes, marques;
  for (const char* c : NomsColonnesRetour) {
    colonnes << QLatin1String(c);
    marques << QStringLiteral("?");
  }
  return QStringLiteral("INSERT INTO retourpaiements (%1) VALUES (%2)").arg(colonnes.join(u", "), marques.join(u", "));
}

QVariant ValeurBase(const data::BasesDonnees& bd, const QVariant& v) {
  if (v.isNull()) return v;
  const int type = v.metaType().id();
  if (type == QMetaType::QDate) return bd.valeurDate(v.toDate());
  if (type == QMetaType::fromType<Montant>().id()) return v.value<Montant>().versDouble();
  if (type == QMetaType::fromType<Decimal>().id()) return v.value<Decimal>().versDouble();
  return v;
}

// The first characters of a record, for a processing error's label.
QString Debut(const QString& enregistrement) { return Visible(enregistrement.left(40)).trimmed(); }

// Records not as they should be, each with its processing error; past this
// count in one file (a file cut wrongly from one line on makes every record
// after it one), a single error gives the number of the others.
constexpr int kIncorrectsSignales = 20;

class LecteurRSP {
 public:
  LecteurRSP(ContexteApplication& ctx, const FichierRSP& f, AnalyseurRSP& analyseur)
      : ctx_(ctx), bd_(*ctx.bases), f_(f), analyseur_(analyseur), sql_(InstructionRetour()),
        pg_(bd_.moteur() == data::Moteur::PostgreSQL) {}

  void Enregistrement(const QByteArray& octets, const Decoupe& d) {
    const QString e = depuisAnsi(octets);
    const Analyse a = analyseur_.Analyser(e);
    if ((a.genre == Analyse::Genre::Ligne || a.genre == Analyse::Genre::Rejet) &&
        !EmetteurDeLaBoite(ctx_, f_.boite, analyseur_.contexte().destinataire)) {
      etrangers_.insert(analyseur_.contexte().destinataire.trimmed().left(30));
      return;
    }
    QStringList anomalies = a.anomalies;
    if (d.finDeLigne > 0)
      anomalies.prepend(QStringLiteral("coupé par une fin de ligne après %1 caractères : la ligne est plus courte "
                                       "qu'un enregistrement, la lecture se poursuit sur la suivante")
                            .arg(d.finDeLigne));
    // A row whose amount or date cannot be read pays nothing: left out, with its error.
    const bool ecarte = a.genre == Analyse::Genre::Ligne && a.illisible;
    if (!anomalies.isEmpty()) Incorrect(e, d, anomalies, ecarte);
    if (ecarte) {
      ++bilan.ecartes;
      return;
    }
    if (a.genre == Analyse::Genre::Ligne) Connue(a.ligne.v[fsecreation].toInt(), a.ligne.v[destinataire].toString());
    if (a.genre == Analyse::Genre::Rejet) Connue(a.rejet.facture, a.rejet.destinataire);
    switch (a.genre) {
      case Analyse::Genre::Rien: break;
      case Analyse::Genre::Journal: EcrireJournal(ctx_, a.journal); break;
      case Analyse::Genre::Ligne:
        if (Stocker(a.ligne, e)) Vraisemblance(a.ligne, e);
        break;
      case Analyse::Genre::Rejet:
        nomsFactures_.clear();  // a rejection changes its invoice's row
        EnregistrerRejetRSP(ctx_, a.rejet, f_.boite);
        ++bilan.rejets;
        break;
    }
  }

  // One processing error for a piece of the file that is not kept.
  void Ecarter(qint32 facture, const QString& libelle, const QString& remarques) {
    Signaler(facture, libelle, remarques);
    ++bilan.ecartes;
  }

  // The end of the file: the records not reported one by one, when any.
  void Terminer() {
    const int autres = bilan.incorrects - kIncorrectsSignales;
    if (autres <= 0) return;
    Signaler(0, QStringLiteral("%1 : %2 autres enregistrements incorrects").arg(f_.nom, QString::number(autres)),
             QStringLiteral("Le fichier %1 compte %2 enregistrements incorrects ; les %3 premiers ont chacun leur erreur "
                            "de traitement, les %4 suivants (jusqu'à l'octet %5) ont été lus tels quels sans erreur "
                            "propre.")
                 .arg(f_.nom, QString::number(bilan.incorrects), QString::number(kIncorrectsSignales),
                      QString::number(autres), QString::number(dernierIncorrect_)));
  }

  // One processing error for the payments the file repeats, none of them stored again.
  void SignalerDoublons() {
    if (doublons_.isEmpty()) return;
    const qint32 facture = facturesDoublons_.size() == 1 ? *facturesDoublons_.cbegin() : 0;
    Ecarter(facture,
            QStringLiteral("Fichier %1 reçu deux fois : %2 retour(s) déjà enregistré(s), non repris")
                .arg(f_.nom)
                .arg(doublons_.size()),
            QStringLiteral("Le fichier %1 répète des paiements déjà enregistrés par un fichier de retours reçu avant "
                           "lui (même facture, même montant, même référence de paiement) : %2. Ils n'ont pas été "
                           "enregistrés une seconde fois.")
                .arg(f_.nom, doublons_.join(QStringLiteral(" ; ")).left(2000)));
  }

  // One processing error for the records addressed to emitters this mailbox does not receive for.
  void SignalerEtrangers() {
    if (etrangers_.empty()) return;
    Ecarter(0, QStringLiteral("Retours d'un émetteur étranger à la boîte aux lettres %1 : non appliqués").arg(f_.boite),
            QStringLiteral("Le fichier %1 adresse des retours à %2 : ils n'ont pas été lus.")
                .arg(f_.nom, QStringList(etrangers_.begin(), etrangers_.end()).join(QStringLiteral(", ")).left(1000)));
  }

  BilanRSP bilan;

 private:
  // Notes an invoice the file names that this base never transmitted to its emitter.
  void Connue(qint32 facture, const QString& dest) {
    const QString numero = QString::number(facture);
    if (connues_.count(numero + u'|' + dest) || bilan.facturesInconnues.contains(numero)) return;
    if (facture > 0) {
      const ConditionSQL c = FactureTransmiseA(facture, dest, f_.boite);
      QSqlQuery q = bd_.executer(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE ") + c.sql, c.valeurs);
      if (q.next() && q.value(0).toInt() > 0) {
        connues_.insert(numero + u'|' + dest);
        return;
      }
    }
    bilan.facturesInconnues << numero;
  }
  std::set<QString> connues_;

  void Signaler(qint32 facture, const QString& libelle, const QString& remarques) {
    ErreurTraitement err;
    err.facture = facture;
    err.libelle = libelle;
    err.remarques = remarques;
    err.codebal = f_.boite;
    err.nomfichier = f_.nom;
    err.cheminfichier = f_.chemin;
    CreerErreurTraitement(ctx_, err);
  }

  // A record read as given though it is not what it should be: one
  // processing error naming the file, its offset and what is wrong.
  // ecarte: it was not stored (an amount or a date that cannot be read).
  void Incorrect(const QString& e, const Decoupe& d, const QStringList& anomalies, bool ecarte) {
    dernierIncorrect_ = d.position;
    if (++bilan.incorrects > kIncorrectsSignales) return;
    // One call per text: what the record holds is never read as a place marker.
    const QString position = QString::number(d.position);
    Signaler(0, QStringLiteral("%1 octet %2, enregistrement %3 : %4").arg(f_.nom, position, e.left(3), anomalies.first()),
             QStringLiteral("Enregistrement « %1 » à l'octet %2 du fichier %3 : %4. %5")
                 .arg(Debut(e), position, f_.nom, anomalies.join(QStringLiteral(" ; ")),
                      ecarte ? QStringLiteral("Il n'a pas été enregistré ; demandez à l'organisme le relevé de ce "
                                              "paiement.")
                             : QStringLiteral("Il a été lu tel quel ; vérifiez ce qu'il donne sur le relevé de "
                                              "l'organisme.")));
  }

  // What the base knows of an invoice a payment line names: its amount (the
  // shares due, in paiements) and its number of acts; zero when it did not
  // leave this base or keeps neither.
  struct FacturePayee {
    Montant total;
    qint64 actes = 0;
    qint64 lignes = 0;       // payment lines of this file for it
    bool signalee = false;   // a payment above its amount, told once
    QString destinataire;    // the emitter its lines are addressed to
    QVariant reception;      // this file's reception code on its lines
  };
  QHash<qint32, FacturePayee> payees_;

  // A payment line stored as the insurer sent it that no invoice of this
  // base can have: a payment above the invoice's amount, more payment lines
  // than the invoice has acts. Marked for the user in the processing errors.
  void Vraisemblance(const LigneRetour& l, const QString& e) {
    const qint32 fse = l.v[fsecreation].toInt();
    const QString type = e.left(3);
    if (fse <= 0 || (type != u"210" && type != u"212" && type != u"216")) return;
    if (!connues_.count(QString::number(fse) + u'|' + l.v[destinataire].toString())) return;
    auto f = payees_.find(fse);
    if (f == payees_.end()) {
      FacturePayee p;
      QSqlQuery q = bd_.executer(
          QStringLiteral("SELECT (SELECT SUM(montantdu) FROM paiements WHERE nofse = ?), (SELECT COUNT(*) FROM actes "
                         "WHERE nofse = ?)"),
          {fse, fse});
      if (q.next()) {
        p.total = ArrondiMontant(q.value(0).toDouble());
        p.actes = q.value(1).toLongLong();
      }
      p.destinataire = l.v[destinataire].toString();
      p.reception = l.v[identrsp];
      f = payees_.insert(fse, p);
    }
    ++f->lignes;
    const Montant paye = l.v[montantact].isNull() ? l.v[montantsup].value<Montant>() : l.v[montantact].value<Montant>();
    if (!f->signalee && f->total.centimes() > 0 && paye.centimes() > f->total.centimes()) {
      f->signalee = true;
      Signaler(fse,
               QStringLiteral("Retour %1 à vérifier : %2 € payés pour la facture n° %3 de %4 €")
                   .arg(f_.nom, paye.texteEcran(), QString::number(fse), f->total.texteEcran()),
               QStringLiteral("Le fichier %1 paie %2 € pour la facture n° %3, dont le montant est de %4 € : le paiement "
                              "est enregistré tel que l'organisme l'a envoyé, sans être rapproché de la facture. "
                              "Vérifiez-le sur le relevé de l'organisme.")
                   .arg(f_.nom, paye.texteEcran(), QString::number(fse), f->total.texteEcran()));
    }
  }

 public:
  // The end of the file: one processing error for each invoice paid by more lines than it has acts.
  // The lines of each invoice told of are marked in their "Remarques".
  void SignalerLignesEnTrop() {
    for (auto f = payees_.cbegin(); f != payees_.cend(); ++f) {
      if (f->signalee)
        Marquer(f.key(), *f, QStringLiteral("paiement supérieur au montant de la facture (%1 €)").arg(f->total.texteEcran()));
      if (f->actes == 0 || f->lignes <= f->actes) continue;
      Marquer(f.key(), *f, QStringLiteral("%1 paiements pour %2 acte(s)").arg(f->lignes).arg(f->actes));
      Signaler(f.key(),
               QStringLiteral("Retour %1 à vérifier : %2 paiements pour la facture n° %3 de %4 acte(s)")
                   .arg(f_.nom, QString::number(f->lignes), QString::number(f.key()), QString::number(f->actes)),
               QStringLiteral("Le fichier %1 donne %2 lignes de paiement pour la facture n° %3, qui compte %4 acte(s) : "
                              "elles sont enregistrées telles que l'organisme les a envoyées, sans être rapprochées de "
                              "la facture. Vérifiez-les sur le relevé de l'organisme.")
                   .arg(f_.nom, QString::number(f->lignes), QString::number(f.key()), QString::number(f->actes)));
    }
  }

 private:
  // Inside the file's unit, so that the lines and their mark are stored together.
  void Marquer(qint32 fse, const FacturePayee& f, const QString& raison) {
    bd_.executer(QStringLiteral("UPDATE retourpaiements SET remarques = ? WHERE fsecreation = ? AND destinataire = ? AND "
                                "identrsp = ? AND (retourtraite IS NULL OR retourtraite <> 'T')"),
                 {MarqueAVerifier() + raison, fse, f.destinataire, f.reception});
  }

  // A row the table refuses for its values is dropped alone: on PostgreSQL
  // under its own savepoint, since a failed statement would abort the whole
  // unit. Any other failure (a full disk, an I/O error, a lost connection,
  // a unit that SQLite ended by itself) ends the file's unit: the file is
  // read again whole at the next run.
  // True when the row is stored.
  bool Stocker(const LigneRetour& lue, const QString& e) {
    if (DejaEnregistree(lue)) return false;
    LigneRetour l = lue;
    NommerPatient(l);
    QVariantList valeurs;
    valeurs.reserve(NombreColonnesRetour);
    for (const QVariant& v : l.v) valeurs << ValeurBase(bd_, v);
    if (pg_) bd_.executer(QStringLiteral("SAVEPOINT ligne_rsp"));
    try {
      bd_.executerPreparee(sql_, valeurs);
      if (pg_) bd_.executer(QStringLiteral("RELEASE SAVEPOINT ligne_rsp"));
      ++bilan.lignes;
      return true;
    } catch (const data::ErreurBase& err) {
      if (!err.refusDeDonnees()) throw;
      if (pg_) bd_.executer(QStringLiteral("ROLLBACK TO SAVEPOINT ligne_rsp"));
      analyseur_.LigneEchouee(QDateTime::currentDateTime());
      Ecarter(l.v[fsecreation].toInt(),
              QStringLiteral("Retour %1 non enregistré : %2").arg(f_.nom, Debut(e)),
              QStringLiteral("Ligne de retour refusée par la base : %1").arg(err.description()));
    }
    return false;
  }

  // What tells one payment of an invoice from another: the invoice, the
  // amounts and the payment's reference (the transfer's labels, payer and
  // accounting date), each as the table keeps it.
  static constexpr ColonneRetour kSignature[] = {destinataire, typeretour, montantact, montantsup, mtcomp, depense,
                                                 libellevir1, libellevir2, payeur, datecomptable};
  static QString Normaliser(ColonneRetour c, const QVariant& v) {
    if (v.isNull()) return QStringLiteral("~");
    switch (c) {
      case montantact:
      case montantsup:
      case mtcomp:
      case depense:
        if (v.metaType().id() == QMetaType::fromType<Montant>().id()) return QString::number(v.value<Montant>().centimes());
        return QString::number(qRound64(v.toDouble() * 100));
      case datecomptable: {
        const QDate d = v.metaType().id() == QMetaType::QDate ? v.toDate() : data::BasesDonnees::lireDate(v);
        return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("~");
      }
      default: return v.toString().trimmed();
    }
  }
  static QString Signature(const std::function<QVariant(ColonneRetour)>& valeur) {
    QStringList parties;
    for (ColonneRetour c : kSignature) parties << Normaliser(c, valeur(c));
    return parties.join(u'|');
  }

  // A payment another file already stored for its invoice: a file received
  // twice pays nothing twice. Counted, so that two like lines of one file
  // (two acts of one price) are both kept unless two such rows are there.
  bool DejaEnregistree(const LigneRetour& l) {
    const qint32 fse = l.v[fsecreation].toInt();
    if (fse <= 0) return false;
    // A line without a payment reference (no transfer record before it) cannot be told from another.
    if (l.v[libellevir1].toString().trimmed().isEmpty() && l.v[libellevir2].toString().trimmed().isEmpty() &&
        !l.v[datecomptable].toDate().isValid())
      return false;
    auto enregistres = dejaVus_.find(fse);
    if (enregistres == dejaVus_.end()) {
      QStringList colonnes;
      for (ColonneRetour c : kSignature) colonnes << QStringLiteral("r.") + QLatin1String(NomsColonnesRetour[c]);
      QSqlQuery q = bd_.executer(QStringLiteral("SELECT %1, a.REC_NOM_FICHIER FROM retourpaiements r LEFT JOIN "
                                                "RECEPTION_ARL a ON a.REC_CODE = r.identrsp WHERE r.fsecreation = ? AND "
                                                "r.identrsp <> ?")
                                     .arg(colonnes.join(QStringLiteral(", "))),
                                 {fse, f_.reception});
      QHash<QString, QStringList> lignes;
      while (q.next()) {
        int i = 0;
        const QString cle = Signature([&](ColonneRetour) { return q.value(i++); });
        lignes[cle] << q.value(i).toString().trimmed();
      }
      enregistres = dejaVus_.insert(fse, lignes);
    }
    const QString cle = Signature([&](ColonneRetour c) { return l.v[c]; });
    const auto fichiers = enregistres->constFind(cle);
    const int fois = ++occurrences_[QString::number(fse) + u'#' + cle];
    if (fichiers == enregistres->constEnd() || fichiers->size() < fois) return false;
    const Montant montant = l.v[montantact].isNull() ? l.v[mtcomp].value<Montant>() : l.v[montantact].value<Montant>();
    const QDate date = l.v[datecomptable].toDate();
    doublons_ << QStringLiteral("facture n° %1, %2 €, %3%4, fichier %5")
                     .arg(fse)
                     .arg(montant.texteEcran(), l.v[libellevir1].toString().trimmed(),
                          date.isValid() ? QStringLiteral(" du ") + date.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                          fichiers->value(fois - 1, QStringLiteral("?")));
    facturesDoublons_.insert(fse);
    return true;
  }
  // By invoice: the signatures of the rows other files stored, with those files' names.
  QHash<qint32, QHash<QString, QStringList>> dejaVus_;
  QHash<QString, int> occurrences_;
  QStringList doublons_;
  QSet<qint32> facturesDoublons_;

  // A line whose file names no patient (no "103" or "120" record before it)
  // takes the names of the invoice it pays, when that invoice left this base:
  // the follow-up then says whom the payment is for.
  void NommerPatient(LigneRetour& l) {
    if (!l.v[nompatient].toString().trimmed().isEmpty() || !l.v[prenompatient].toString().trimmed().isEmpty()) return;
    const qint32 fse = l.v[fsecreation].toInt();
    if (fse <= 0) return;
    // The lines of an invoice follow one another: its names are read once
    // for the file (nothing else the file's unit writes changes them).
    const QString dest = l.v[destinataire].toString();
    const QString cle = QString::number(fse) + u'|' + dest;
    auto trouve = nomsFactures_.constFind(cle);
    if (trouve == nomsFactures_.constEnd()) {
      const ConditionSQL c = FactureTransmiseA(fse, dest, f_.boite);
      QSqlQuery q = bd_.executer(
          QStringLiteral("SELECT SDES_NOMPATIENT, SDES_PRENOMPATIENT FROM stockage_DES WHERE ") + c.sql, c.valeurs);
      QPair<QString, QString> noms;
      if (q.next()) noms = {SansQuotes(q.value(0).toString()), SansQuotes(q.value(1).toString())};
      trouve = nomsFactures_.insert(cle, noms);
    }
    const QString& nom = trouve->first;
    const QString& prenom = trouve->second;
    if (nom.isEmpty() && prenom.isEmpty()) return;
    // An empty text, never Null, as a name the file gives.
    auto texte = [](const QString& t) { return t.isNull() ? QVariant(QStringLiteral("")) : QVariant(t); };
    l.v[nompatient] = texte(nom);
    l.v[prenompatient] = texte(prenom);
  }

  ContexteApplication& ctx_;
  data::BasesDonnees& bd_;
  const FichierRSP& f_;
  AnalyseurRSP& analyseur_;
  const QString sql_;
  const bool pg_;
  qint64 dernierIncorrect_ = 0;
  std::set<QString> etrangers_;
  // The patient's names of each invoice paid, by its number and addressee
  // (empty: not an invoice this base sent).
  QHash<QString, QPair<QString, QString>> nomsFactures_;
};

struct Emetteur {
  QString clause;  // on the emitter column "%1"
  QVariant valeur;
};

// The emitter a file is addressed to: its "040" destination (the last nine
// characters: invoicing number and key), else its mailbox.
Emetteur EmetteurDestinataire(const QString& destinataire, const QString& boite) {
  const QString d = destinataire.trimmed();
  if (!d.isEmpty()) return {QStringLiteral("TRIM(%1) = ?"), d.right(9)};
  return {QStringLiteral("substr(%1, 1, 8) = ?"), boite.trimmed()};
}

}  // namespace

ConditionSQL FactureTransmiseA(qint32 facture, const QString& destinataire, const QString& boite) {
  const Emetteur em = EmetteurDestinataire(destinataire, boite);
  // Its own emitter, or a sent lot of that emitter for an invoice stored without one.
  return {QStringLiteral("SDES_CODE = ? AND COALESCE(SDES_TRANSMISE, 0) <> 0 AND (%1 OR SDES_NO_LOT IN (SELECT ENV_CODE "
                         "FROM ENVOI_LOT WHERE %2 AND COALESCE(NB_TRANS, 0) >= 1))")
              .arg(em.clause.arg(QStringLiteral("SDES_NO_EMETTEUR")), em.clause.arg(QStringLiteral("ENV_NO_EMETTEUR"))),
          {facture, em.valeur, em.valeur}};
}

QString IdentificationBoite(ContexteApplication& ctx, const QString& boite) {
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT noidentnat FROM praticien WHERE TRIM(noidentfac) = ? AND "
                                                   "noidentnat IS NOT NULL ORDER BY idps"),
                                    {NumeroBAL(boite.trimmed())});
  while (q.next()) {
    const QString n = q.value(0).toString().trimmed();
    if (!n.isEmpty()) return n;
  }
  return {};
}

BilanRSP TraiterFichierRSP(ContexteApplication& ctx, const FichierRSP& f, QIODevice& source) {
  // The identification of the mailbox's practitioner, not of the card read
  // last: one run receives for several practitioners.
  const QString identification = IdentificationBoite(ctx, f.boite);
  if (identification.isEmpty())
    throw ErreurRSP(echecs::IdentificationAbsente,
                    QStringLiteral("aucun praticien de la boîte aux lettres %1 n'a d'identification nationale : le "
                                   "mandataire des retours ne peut être lu")
                        .arg(f.boite));
  const QByteArray cle = versAnsi(identification + QStringLiteral("mandataire01"));
  const QString mandataire = LireTexte(ctx.fichierinilocal, "RSP", cle.constData(), {}, 251);

  AnalyseurRSP analyseur(f.reception, mandataire, identification, QDateTime::currentDateTime());
  LecteurRSP lecteur(ctx, f, analyseur);
  DecoupeurRSP decoupeur([&](const QByteArray& e, const Decoupe& d) { lecteur.Enregistrement(e, d); });

  // Read by pieces; a NUL ending a piece is held back, so that only the file's very last byte is dropped.
  QByteArray morceau(1 << 16, '\0');
  bool nulEnAttente = false;
  for (;;) {
    const qint64 lu = source.read(morceau.data(), morceau.size());
    if (lu < 0)
      throw Erreur(data::numeros::ErreurMoteur, QStringLiteral("Lecture impossible du fichier %1 : %2")
                                                      .arg(f.chemin, qobject_cast<QFileDevice*>(&source)
                                                                         ? TexteErreurFichier(*qobject_cast<QFileDevice*>(&source))
                                                                         : TexteErreurFichier(QFileDevice::ReadError, source.errorString())));
    if (lu == 0) break;
    if (nulEnAttente) decoupeur.Ajouter("\0", 1);
    qint64 n = lu;
    nulEnAttente = morceau[n - 1] == '\0';
    if (nulEnAttente) --n;
    decoupeur.Ajouter(morceau.constData(), n);
  }
  lecteur.SignalerEtrangers();
  lecteur.SignalerDoublons();
  lecteur.SignalerLignesEnTrop();
  const QByteArray reste = decoupeur.Reste();
  if (!ResteNeutre(reste)) {
    const QString e = depuisAnsi(reste);
    lecteur.Ecarter(0, QStringLiteral("Fin du fichier %1 incomplète : %2").arg(f.nom, Debut(e)),
                    QStringLiteral("Le dernier enregistrement (%1 caractères) n'est ni complet ni fermé par « @ » : il "
                                   "n'a pas été lu.")
                        .arg(reste.size()));
  }
  lecteur.Terminer();
  return lecteur.bilan;
}

void EnregistrerRejetRSP(ContexteApplication& ctx, const RejetRSP& r, const QString& boite) {
  data::BasesDonnees& bd = *ctx.bases;
  const QString cle = r.lot.right(3);
  const qint64 numero = EntierDe(cle);
  const Emetteur em = EmetteurDestinataire(r.destinataire, boite);
  const QString filtre = (numero != 0 ? QStringLiteral("ENV_ARL_NO_LOT = ?") : QStringLiteral("ENV_ARL_NO_LOT_DRE = ?")) +
                         QStringLiteral(" AND COALESCE(NB_TRANS, 0) >= 1 AND ") +
                         em.clause.arg(QStringLiteral("ENV_NO_EMETTEUR"));
  const QVariant valeurCle = numero != 0 ? QVariant(static_cast<int>(numero)) : QVariant(cle.toUpper());

  QSqlQuery q = bd.executer(QStringLiteral("SELECT ENV_CODE FROM ENVOI_LOT WHERE %1 ORDER BY ENV_CODE DESC").arg(filtre),
                            {valeurCle, em.valeur});
  QVariant nolot = r.lot.left(30), nolotrsp, nolottrans;
  const bool trouve = q.next();
  if (trouve) {
    nolot = QString::number(q.value(0).toInt());
    nolotrsp = r.lot.left(30);
    nolottrans = numero != 0 ? QString::number(numero) : cle;
  }
  bd.executer(QStringLiteral("INSERT INTO ERREURS_RSP (ERSP_LIBELLE, ERSP_DATE_RSP, ERSP_NO_FSE, ERSP_NO_LOT, "
                             "ERSP_NO_LOT_RSP, ERSP_NO_LOT_TRANS, ERSP_CORRIGEE, ERSP_SIGNALEE) VALUES (?, ?, ?, ?, ?, ?, 0, 0)"),
              {r.libelle.left(100), bd.valeurDateHeure(QDateTime::currentDateTime()), r.facture, nolot, nolotrsp,
               nolottrans});
  // The invoice by its number, whatever became of its lot (an accepted lot may be deleted, or purged).
  const ConditionSQL facture = FactureTransmiseA(r.facture, r.destinataire, boite);
  QSqlQuery u = bd.executer(
      QStringLiteral("UPDATE stockage_DES SET SDES_ACCEPTEE = 0, SDES_TRANSMISE = -1, SDES_ARL = -1 WHERE ") + facture.sql,
      facture.valeurs);
  if (u.numRowsAffected() <= 0)
    EcrireJournal(ctx, QStringLiteral("FSE %1 non trouvée en réception RSP").arg(r.facture));
}

void TransfererRetoursLb2035(ContexteApplication& ctx, const QString& boite, qint32 reception) {
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT traiterretours, chenoemie FROM praticien WHERE TRIM(noidentfac) "
                                                   "= ? ORDER BY idps"),
                                    {NumeroBAL(boite.trimmed())});
  if (!q.next() || q.value(0).toInt() == 0) return;
  const QString chenoemie = q.value(1).toString().trimmed();
  q.finish();
  if (chenoemie.isEmpty()) return;
  const QString chemin = ctx.espace.chemin(chenoemie);
  const QFileInfo info(chemin);
  if (!info.exists() && !info.dir().exists()) return;
  // The accounting link checks the path and writes the file itself.
  if (const TransfertRSP& transfert = ctx.services.transmission.transfertRSPLb2035) {
    transfert(ctx, reception, 6, chenoemie);
    return;
  }
  QFile fichier(chemin);
  if (!fichier.open(QIODevice::WriteOnly | QIODevice::Append))
    throw Erreur(data::numeros::ErreurMoteur,
                 QStringLiteral("Impossible d'ouvrir le fichier des retours %1 : %2").arg(chemin, TexteErreurFichier(fichier)));
}

}  // namespace velorand::transmission::retours
