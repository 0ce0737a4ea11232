#include "transmission/boites/erreurs_trans.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "data/bases.h"
#include "data/orgadest.h"
#include "transmission/constantes.h"
#include "transmission/envoi/teletransmission.h"

#include <QSqlQuery>

namespace velorand::transmission::boites {

namespace {

QDate DateSaisie(const QString& texte) { return QDate::fromString(texte.trimmed(), QStringLiteral("dd/MM/yyyy")); }

// The kind of a received message by the first three letters of its file name.
QString GenreMessage(const QString& nom) {
  static const QMap<QString, QString> genres{{QStringLiteral("FIC"), QStringLiteral("(Fichier)")},
                                             {QStringLiteral("MES"), QStringLiteral("(Message)")},
                                             {QStringLiteral("VIR"), QStringLiteral("(Virus)")},
                                             {QStringLiteral("ARP"), QStringLiteral("(ARL provisoire)")},
                                             {QStringLiteral("XXX"), QStringLiteral("(Service?)")}};
  return genres.value(nom.left(3));
}

}  // namespace

QString PointInterro(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("?");
  const QString t = v.toString().trimmed();
  bool nombre = false;
  const double d = t.toDouble(&nombre);
  if (t.isEmpty() || (nombre && d == 0)) return QStringLiteral("?");
  return t;
}

QString TexteMoment(const QDateTime& d) { return DateGenerale(d); }

QStringList CellulesErreur(const QSqlRecord& r) {
  const QString a = PointInterro(Champ(r, "ERSP_NO_LOT")), b = PointInterro(Champ(r, "ERSP_NO_LOT_TRANS")),
                c = PointInterro(Champ(r, "ERSP_NO_FSE"));
  QString colonne0;
  if (a == u"?" && b == u"?" && c == u"?") colonne0 = GenreMessage(Texte(r, "ERSP_NOM_FICHIER"));
  if (colonne0.isEmpty()) colonne0 = a + u'/' + b + QStringLiteral(" [") + c + u']';
  return {colonne0,
          CelluleDate(Champ(r, "ERSP_DATE_RSP")),
          Texte(r, "ERSP_LIBELLE"),
          Vrai(r, "ERSP_CORRIGEE") ? QStringLiteral("Oui") : QStringLiteral("Non"),
          CelluleDate(Champ(r, "ERSP_DATE_CORR")),
          Texte(r, "ERSP_REMARQUES"),
          CelluleDate(Champ(r, "ERSP_DATE_SIGN"))};
}

ControleurErreursTrans::ControleurErreursTrans(ContexteApplication& ctx, ModeleErreursTrans& modele,
                                               VoisinsErreursTrans voisins)
    : ctx_(ctx), m_(modele), v_(std::move(voisins)) {
  m_.lignes = {QStringList(7, QString())};
  m_.bARL.legende = QStringLiteral("&Détail de l'erreur");
  m_.bCorrection.legende = QStringLiteral("&Suivi de l'erreur");
  m_.Command1.legende = QStringLiteral("Considérer toutes les erreurs affichées comme traitées ");
}

void ControleurErreursTrans::Charger(const QDate& aujourdhui) {
  m_.cdatefinErr = aujourdhui.toString(QStringLiteral("dd/MM/yyyy"));
  m_.bRecharger = true;
  LoadErreur();
  PositionnerBoutons(false);
}

void ControleurErreursTrans::LoadErreur() {
  m_.lignes = {QStringList(7, QString())};
  data::BasesDonnees& bd = *ctx_.bases;
  const QString et = QStringLiteral("AND");
  TexteSQL clause;
  if (m_.CKNCORN) clause = AjouteCritere(clause, et, TexteSQL(QStringLiteral("(ERREURS_RSP.ERSP_CORRIGEE = 0)")));
  QString debut = m_.cDateErr, fin = m_.cdatefinErr;
  EnleveQuotes(debut);
  EnleveQuotes(fin);
  const QDate d = DateSaisie(debut), e = DateSaisie(fin);
  if (!fin.isEmpty() || d.isValid()) {
    if (d.isValid())
      clause = AjouteCritere(clause, et,
                             TexteSQL(QStringLiteral("(ERREURS_RSP.ERSP_DATE_RSP > ?)"),
                                      {bd.valeurDateHeure(QDateTime(d.addDays(-1), QTime(0, 0)))}));
    if (e.isValid())
      clause = AjouteCritere(clause, et,
                             TexteSQL(QStringLiteral("(ERREURS_RSP.ERSP_DATE_RSP < ?)"),
                                      {bd.valeurDateHeure(QDateTime(e.addDays(1), QTime(0, 0)))}));
  } else if (!debut.isEmpty()) {
    // The beginning of the stored date's text, in the screen's form.
    const QString texteDate = bd.moteur() == data::Moteur::SQLite
                                  ? QStringLiteral("strftime('%d/%m/%Y %H:%M:%S', ERREURS_RSP.ERSP_DATE_RSP)")
                                  : QStringLiteral("to_char(ERREURS_RSP.ERSP_DATE_RSP, 'DD/MM/YYYY HH24:MI:SS')");
    clause = AjouteCritere(clause, et, FiltrePrefixe(texteDate, debut));
  }
  if (!m_.cFSE.isEmpty())
    clause = AjouteCritere(clause, et, FiltrePrefixe(QStringLiteral("CAST(ERREURS_RSP.ERSP_NO_FSE AS TEXT)"), m_.cFSE));
  if (!m_.cLot.isEmpty()) {
    QString t = m_.cLot;
    EnleveQuotes(t);
    clause = AjouteCritere(clause, et,
                           m_.NoLotInterneUniquement
                               ? TexteSQL(QStringLiteral("(ERREURS_RSP.ERSP_NO_LOT = ?)"), {t})
                               : TexteSQL(QStringLiteral("(ERREURS_RSP.ERSP_NO_LOT = ? OR ERREURS_RSP.ERSP_NO_LOT_TRANS = ?)"),
                                          {t, t}));
  }
  clause = AjouteCritere(clause, et, std::nullopt);
  requete_ = TexteSQL(QStringLiteral("SELECT ERREURS_RSP.* FROM ERREURS_RSP"), clause.valeurs);
  if (!clause.texte.isEmpty()) requete_.texte += QStringLiteral(" WHERE") + clause.texte;
  requete_.texte +=
      QStringLiteral(" ORDER BY ERREURS_RSP.ERSP_DATE_RSP DESC, ERREURS_RSP.ERSP_NO_FSE, ERREURS_RSP.ERSP_IDENT");
  ChargerJeu(ctx_, jeu_, requete_);
  m_.Command1.actif = !jeu_.vide() && m_.CKNCORN;
  QList<QStringList> lignes;
  for (int r = 1; r <= jeu_.taille(); ++r) lignes << CellulesErreur(*jeu_.ligne(r));
  if (!lignes.isEmpty()) m_.lignes = lignes;
  m_.selStartRow = 1;
  m_.ligneSelectionnee = false;
  m_.titre = QStringLiteral("Erreurs de traitement [%1 erreur(s)]").arg(jeu_.taille());
  m_.bRecharger = false;
}

void ControleurErreursTrans::PositionnerBoutons(bool bClickOnListe) {
  m_.bARL.actif = m_.bCorrection.actif = true;
  if (bClickOnListe && !ErreurSelectionnee()) {
    m_.bARL.actif = m_.bCorrection.actif = false;
    return;
  }
  if (!m_.ligneSelectionnee) m_.bARL.actif = m_.bCorrection.actif = false;
}

void ControleurErreursTrans::Tick() {
  if (!m_.bRecharger) return;
  LoadErreur();
  PositionnerBoutons(false);
}

void ControleurErreursTrans::ClicCKNCORN(bool coche) {
  m_.CKNCORN = coche;
  m_.Command1.actif = coche;
  m_.bRecharger = true;
}

void ControleurErreursTrans::ClicListe(int ligne) {
  m_.selStartRow = ligne;
  m_.ligneSelectionnee = true;
  PositionnerBoutons(true);
}

void ControleurErreursTrans::DetailErreur() {
  QVariant facture;
  try {
    const QSqlRecord* r = ErreurSelectionnee();
    if (!r) return;
    facture = Champ(*r, "ERSP_NO_FSE");
    const QString chemin = Texte(*r, "ERSP_CHEMIN_FICHIER");
    // A refused lot: what the refusal means and what to do, before the raw
    // acknowledgement file, which says neither.
    const QString libelle = Texte(*r, "ERSP_LIBELLE");
    if (libelle.startsWith(QStringLiteral("Lot refusé par l'ARL"))) {
      const QString lot = Texte(*r, "ERSP_NO_LOT").trimmed();
      QString texte = QStringLiteral("La caisse a refusé le lot N° %1 : aucune de ses factures n'est prise en compte, "
                                     "elles sont « Refusée » et ne seront pas payées en l'état.")
                          .arg(lot.isEmpty() ? QStringLiteral("?") : lot);
      texte += QStringLiteral("\r\nRéponse de la caisse : ") +
               libelle.mid(QStringLiteral("Lot refusé par l'ARL").size()).trimmed();
      texte += QStringLiteral("\r\n\r\n") + TexteQueFaireLotRefuse();
      if (chemin.isEmpty()) {
        ctx_.dialogues.message(kTitre, texte, Dialogues::Icone::Exclamation);
        return;
      }
      if (ctx_.dialogues.message(kTitre, texte + QStringLiteral("\r\n\r\nVoulez-vous voir le fichier reçu de la caisse ?"),
                                 Dialogues::Icone::Exclamation, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
        return;
    }
    if (!chemin.isEmpty()) {
      if (v_.ouvrirFichier) v_.ouvrirFichier(chemin);
      return;
    }
    if (!v_.visualiserFacture) return;
    const qint64 no = facture.toLongLong();
    const std::optional<qint32> lot = static_cast<qint32>(NombreEnTete(Texte(*r, "ERSP_NO_LOT")));
    if (no < 1000000) {
      v_.visualiserFacture(static_cast<qint32>(no), lot);
      return;
    }
    // A portable-terminal invoice number.
    QSqlQuery q = ctx_.bases->executer(QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_NO_FACT_TLA = ?"), {no});
    v_.visualiserFacture(q.next() ? q.value(0).toInt() : static_cast<qint32>(no), lot);
  } catch (const Erreur&) {
    if (v_.visualiserFacture) v_.visualiserFacture(facture.toInt(), std::nullopt);
  }
}

void ControleurErreursTrans::ToutesTraitees() {
  if (ctx_.dialogues.message(kTitre,
                             QStringLiteral("Etes-vous sûr de vouloir considérer toutes les erreurs affichées comme étant "
                                            "traitées ?"),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) == Dialogues::Oui) {
    data::BasesDonnees& bd = *ctx_.bases;
    try {
      bd.enTransaction([&] {
        const QVariant maintenant = bd.valeurDateHeure(QDateTime::currentDateTime());
        for (int r = 1; r <= jeu_.taille(); ++r)
          bd.executer(QStringLiteral("UPDATE ERREURS_RSP SET ERSP_CORRIGEE = -1, ERSP_DATE_CORR = ? WHERE ERSP_IDENT = ?"),
                      {maintenant, Entier(*jeu_.ligne(r), "ERSP_IDENT")});
      }, {QStringLiteral("envoi")});
    } catch (const Erreur& e) {
      AfficheErreur(ctx_, QString(), e);
    }
  }
  m_.bRecharger = true;
}

ControleurCorrection::ControleurCorrection(ControleurErreursTrans& liste, ModeleCorrection& modele)
    : liste_(liste), m_(modele), ligne_(liste.modele().selStartRow) {
  ContexteApplication& ctx = liste.ctx();
  const QStringList c = liste.modele().lignes.value(ligne_ - 1, QStringList(7, QString()));
  m_.Label1 = QStringLiteral("N°Lot[Fact] : ") + c.value(0);
  m_.Command3 = false;
  m_.Label6.clear();
  const QString col0 = c.value(0);
  const qsizetype crochet = col0.indexOf(u'[');
  if (crochet >= 0) {
    const QString entre = col0.mid(crochet + 1, col0.size() - crochet - 2);
    m_.facture = static_cast<qint32>(std::llround(NombreEnTete(entre)));
    if (m_.facture > 0) {
      m_.Command3 = true;
      data::BasesDonnees& bd = *ctx.bases;
      QSqlQuery f = bd.executer(m_.facture >= 1000000
                                    ? QStringLiteral("SELECT SDES_NOPATIENT FROM stockage_DES WHERE SDES_NO_FACT_TLA = ?")
                                    : QStringLiteral("SELECT SDES_NOPATIENT FROM stockage_DES WHERE SDES_CODE = ?"),
                                {m_.facture});
      if (f.next()) {
        const QVariant nopatient = f.value(0);
        f.finish();
        QSqlQuery p = bd.executer(
            QStringLiteral("SELECT regime, caissegest, centregest FROM patient WHERE identifiant = ?"), {nopatient});
        if (!p.next())
          m_.Label6 = QStringLiteral("Regime patient inconnu");
        else
          m_.Label6 = data::InfoRegimeDestinataire(bd, NZTexte(p.value(0)).toString(), QString::number(NZZero(p.value(1)).toInt()),
                                                   NZTexte(p.value(2)).toString(), true);
      }
    }
  }
  m_.Label2 = QStringLiteral("Date de l'erreur  : ") + c.value(1);
  m_.Label3 = QStringLiteral("Description  : ") + c.value(2);
  m_.cCorr = c.value(3) == u"Oui";
  // A treated error keeps its stored moment unless the box is clicked.
  const QSqlRecord* r = liste.ErreurSelectionnee();
  m_.moment = r ? data::BasesDonnees::lireDateHeure(Champ(*r, "ERSP_DATE_CORR")) : QDateTime();
  m_.legendeCorr = c.value(4).isEmpty() ? QStringLiteral("Corrigée") : QStringLiteral("Corrigée le ") + c.value(4);
  m_.cComm = c.value(5);
  m_.Label5 = QStringLiteral("Erreur signalée le  : ") + c.value(6);
  m_.caseModifiee = false;
}

void ControleurCorrection::ClicCorrigee(bool coche, const QDateTime& maintenant) {
  m_.cCorr = coche;
  m_.caseModifiee = true;
  if (coche) {
    m_.moment = QDateTime(maintenant.date(), QTime(maintenant.time().hour(), maintenant.time().minute(), maintenant.time().second()));
    m_.legendeCorr = QStringLiteral("Corrigée le ") + TexteMoment(m_.moment);
  } else {
    m_.legendeCorr = QStringLiteral("Corrigée");
  }
}

bool ControleurCorrection::Valider() {
  QSqlRecord* r = liste_.ErreurSelectionnee();
  if (!r) return false;
  ContexteApplication& ctx = liste_.ctx();
  data::BasesDonnees& bd = *ctx.bases;
  const qint64 ident = Entier(*r, "ERSP_IDENT");
  // Ticked without a click: the stored moment stays (also when none was stored).
  const bool garderDate = m_.cCorr && !m_.caseModifiee;
  if (garderDate)
    bd.executer(QStringLiteral("UPDATE ERREURS_RSP SET ERSP_CORRIGEE = -1, ERSP_REMARQUES = ? WHERE ERSP_IDENT = ?"),
                {m_.cComm, ident});
  else
    bd.executer(QStringLiteral("UPDATE ERREURS_RSP SET ERSP_CORRIGEE = ?, ERSP_DATE_CORR = ?, ERSP_REMARQUES = ? WHERE "
                               "ERSP_IDENT = ?"),
                {m_.cCorr ? -1 : 0, m_.cCorr ? bd.valeurDateHeure(m_.moment) : QVariant(), m_.cComm, ident});
  r->setValue(QStringLiteral("ERSP_CORRIGEE"), m_.cCorr ? -1 : 0);
  if (!garderDate) r->setValue(QStringLiteral("ERSP_DATE_CORR"), m_.cCorr ? bd.valeurDateHeure(m_.moment) : QVariant());
  r->setValue(QStringLiteral("ERSP_REMARQUES"), m_.cComm);
  QStringList& ligne = liste_.modele().lignes[ligne_ - 1];
  ligne[3] = m_.cCorr ? QStringLiteral("Oui") : QStringLiteral("Non");
  if (!garderDate) ligne[4] = m_.cCorr ? TexteMoment(m_.moment) : QString();
  ligne[5] = m_.cComm;
  return true;
}

}  // namespace velorand::transmission::boites
