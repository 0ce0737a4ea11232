/*
 * Finds, creates and updates patient rows from one beneficiary of a Vitale card.
 * RemplirChampsPatient is the centre: it compares the card with the stored row and returns a map
 * of column to value, in which a column left out stays as it is in the base. CreerPatient turns
 * that map into an insert and MajPatient into an update; both then let ecrirePeriodes replace the
 * coverage periods in the same transaction. RechercherPatient works apart, matching names and
 * birth date, and searches lunar dates in the datelunaire column that the fill writes.
 */
#include "data/patient.h"

#include "data/motif.h"

#include <functional>

namespace velorand::data {

namespace {

QString texteDe(const QSqlRecord& r, const char* champ) {
  const QVariant v = r.value(QLatin1String(champ));
  return v.isNull() ? QString() : v.toString();
}

// The number a text begins with (0 when none), as the desktop's Val did.
qint64 nombreEnTete(const QString& t) {
  const QString s = t.trimmed();
  // The count stops at the first character that is no digit: 12A gives 12 and A12 gives 0. A sign
  // counts as no digit, so the result is never negative.
  int i = 0;
  while (i < s.size() && s[i].isDigit()) ++i;
  return s.left(i).toLongLong();
}

QDate dateCarte(const QString& yyyymmdd) {
  // An invalid date is returned for a short text, and also for a day the calendar lacks, such as
  // 19630231; characters after the eighth are ignored.
  if (yyyymmdd.size() < 8) return {};
  return QDate::fromString(yyyymmdd.left(8), QStringLiteral("yyyyMMdd"));
}

bool estNumerique(const QString& t) {
  if (t.isEmpty()) return false;
  for (const QChar c : t)
    if (!c.isDigit()) return false;
  return true;
}

QVariantList valeursMoteur(BasesDonnees& base, const QList<QVariant>& valeurs) {
  QVariantList r;
  for (const QVariant& v : valeurs) r << (v.metaType().id() == QMetaType::QDate ? base.valeurDate(v.toDate()) : v);
  return r;
}

// The caller's unit of work when one is open (a terminal unload writes a
// patient and its context in one), else a unit of its own.
void dansUnite(BasesDonnees& base, const std::function<void()>& travail) {
  // Opening a second transaction is avoided this way, and the writes then stand or fall with the
  // caller's.
  if (base.transactionOuverte())
    travail();
  else
    base.enTransaction(travail, {QStringLiteral("patient")});
}

// Coverage periods of a terminal unload replace the patient's rows.
void ecrirePeriodes(BasesDonnees& base, qint32 identifiant, const CarteVitale& carte, int b,
                    const ContexteRemplissage& contexte) {
  const BeneficiaireVitale& ben = carte.beneficiaire(b);
  // An empty period list returns here too, before the delete, so the rows already stored survive a
  // card read without periods.
  if (!contexte.dechargementTLA || contexte.dispositionvitale != 2 || ben.percc.isEmpty()) return;
  base.executerPreparee(QStringLiteral("delete from periodecodecouv where idpatient = ?"), {identifiant});
  for (const PeriodeCouvertureCarte& p : ben.percc)
    base.executerPreparee(QStringLiteral("insert into periodecodecouv (idpatient, datedebut, datefin, codeald, codesitu) "
                                 "values (?, ?, ?, ?, ?)"),
                  {identifiant, base.valeurDate(dateCarte(p.debut)), base.valeurDate(dateCarte(p.fin)), p.codeald,
                   p.codesitu});
}

}  // namespace

// A date counts as lunar when its month exceeds 12 or its day exceeds the month's length: 19631305
// for the month 13, 19550230 for day 30 in February, which is given 29 days whatever the year. A
// text of another length than 8 gives false.
bool EstDateLunaire(const QString& t) {
  if (t.size() != 8) return false;
  const int mois = t.mid(4, 2).toInt();
  const int jour = t.mid(6, 2).toInt();
  if (mois > 12) return true;
  static const QStringList longs = {"01", "03", "05", "07", "08", "10", "12"};
  if (longs.contains(t.mid(4, 2))) return jour > 31;
  if (t.mid(4, 2) == QLatin1String("02")) return jour > 29;
  return jour > 30;
}

QString DoublerApostrophes(const QString& texte) {
  QString r = texte;
  return r.replace(u'\'', QStringLiteral("''"));
}

QList<qint32> RechercherPatient(BasesDonnees& base, const CarteVitale& carte, int b) {
  const BeneficiaireVitale& ben = carte.beneficiaire(b);
  const QString d = ben.naissance.left(8);
  // Names reach SQL as bound values: no quoting is needed.
  const MotifLike nom = TraduireMotif(MotifNomLitteral(ben.nomusuel));
  const MotifLike prenom = TraduireMotif(MotifNomLitteral(ben.prenom));
  QString sql = QStringLiteral("select identifiant, nom, prenom from patient where nom like ? escape '\\' "
                               "and prenom like ? escape '\\'");
  QVariantList valeurs{nom.like, prenom.like};
  // A lunar date is searched as text and a real one as a date; with neither, the names alone
  // select the patients.
  if (EstDateLunaire(d)) {
    sql += QStringLiteral(" and datelunaire = ?");
    valeurs << d;
  } else if (const QDate date = dateCarte(d); date.isValid()) {
    sql += QStringLiteral(" and dnaiss = ?");
    valeurs << base.valeurDate(date);
  }
  QSqlQuery q = base.executer(sql + QStringLiteral(" order by identifiant"), valeurs);
  QList<qint32> cles;
  // The like patterns preselect in SQL; correspond then tests each stored name again and has the
  // last word.
  while (q.next())
    if (nom.correspond(q.value(1).toString()) && prenom.correspond(q.value(2).toString())) cles << q.value(0).toInt();
  return cles;
}

QMap<QString, QVariant> RemplirChampsPatient(const QSqlRecord& actuel, const CarteVitale& carte, int b,
                                             const ContexteRemplissage& contexte, Identite& identite) {
  const BeneficiaireVitale& ben = carte.beneficiaire(b);
  const AssureVitale& a = carte.assure;
  QMap<QString, QVariant> c;
  c[QStringLiteral("secuassu")] = a.nir;
  c[QStringLiteral("serievitale")] = a.serie;
  // A value the row holds is kept. For a new patient the empty record yields an invalid QVariant,
  // which counts as Null, so the column is filled.
  if (actuel.value(QStringLiteral("sEXE")).isNull()) c[QStringLiteral("sEXE")] = a.nir.startsWith(u'1') ? "H" : "F";
  // Padded to two digits: a cle of 5 is written 05, and one without leading digits 00.
  c[QStringLiteral("clesecuassu")] = QStringLiteral("%1").arg(nombreEnTete(a.cle), 2, 10, QLatin1Char('0'));
  c[QStringLiteral("typeimmat")] = a.typeimmat;
  c[QStringLiteral("regime")] = a.regime;
  c[QStringLiteral("centregest")] = nombreEnTete(a.centre);
  c[QStringLiteral("caissegest")] = nombreEnTete(a.caisse);
  c[QStringLiteral("codegestion")] = a.codegestion;
  const BeneficiaireVitale& premier = carte.beneficiaire(1);
  c[QStringLiteral("nomassu")] = premier.nomusuel;
  // A difference of case alone is no change, so the stored spelling stays.
  if (premier.prenom.compare(texteDe(actuel, "prenomassu"), Qt::CaseInsensitive) != 0)
    c[QStringLiteral("prenomassu")] = premier.prenom;
  c[QStringLiteral("codald")] = ben.codeALD;
  c[QStringLiteral("ranggem")] = ben.rang;
  if (ben.qualite == QLatin1String("00")) c[QStringLiteral("secu")] = a.nir + a.cle;
  c[QStringLiteral("qualite")] = nombreEnTete(ben.qualite);
  c[QStringLiteral("situationfactu")] = ben.codeSituation;
  for (const char* tla : {"tla_typecontexte", "tla_accidentdc", "tla_noacctrav", "tla_zoneamc"})
    c[QLatin1String(tla)] = texteDe(actuel, tla);
  c[QStringLiteral("tla_recup")] = contexte.dechargementTLA ? -1 : 0;
  // In layout 2 the contract comes from the context's cc, otherwise from the beneficiary's own
  // card fields. noadhermut needs open rights in both cases.
  if (contexte.dispositionvitale == 2) {
    const ContratComplementaire& cc = contexte.cc;
    if (contexte.droitsComplementaires == QLatin1String("O")) c[QStringLiteral("noadhermut")] = cc.noadherent;
    QString contrat = cc.contrat;
    while (contrat.endsWith(u' ')) contrat.chop(1);
    c[QStringLiteral("identmutuelle")] = contrat;
    c[QStringLiteral("hotegestionnaireAMC")] = cc.hote;
    c[QStringLiteral("traitementAMC")] = cc.indictrt;
    c[QStringLiteral("domaineAMC")] = cc.domaine.trimmed();
    c[QStringLiteral("routagefluxAMC")] = cc.Routage;
    c[QStringLiteral("aiguillageSTS")] = cc.aiguillage;
    c[QStringLiteral("noamc")] = cc.numamc;
    c[QStringLiteral("noassureAMC")] = cc.identifiantassureAMC;
  } else {
    c[QStringLiteral("identmutuelle")] = ben.mutuelle;
    c[QStringLiteral("droitsmutuelle")] = contexte.droitsComplementaires;
    c[QStringLiteral("garantiesmutuelle")] = ben.garanties;
    if (!contexte.dechargementTLA && contexte.droitsComplementaires == QLatin1String("O") &&
        !contexte.numeroAdherentSaisi.isEmpty())
      c[QStringLiteral("noadhermut")] = contexte.numeroAdherentSaisi;
  }
  // Identity slot: postcode and town are cleared first, so that a slot filled
  // for another card lends nothing. Address lines are joined by a blank: the
  // card gives them without padding, and joined directly their words would run together.
  identite = Identite{};
  identite.champs[0] = ben.nomusuel;
  identite.champs[1] = ben.prenom;
  QString adresse = ben.adresse[0];
  auto ajouter = [&adresse](const QString& ligne) {
    // A blank start is replaced rather than extended, so the address does not begin with padding.
    adresse = adresse.trimmed().isEmpty() ? ligne : adresse + u' ' + ligne;
  };
  for (int i = 1; i <= 3; ++i)
    if (!ben.adresse[i].trimmed().isEmpty()) ajouter(ben.adresse[i]);
  const QString ligne5 = ben.adresse[4];
  if (!ligne5.trimmed().isEmpty()) {
    // With 75011 PARIS the first five characters, digits above 1000, become the postcode and the
    // rest the town; BP 12 has no such start and joins the address.
    if (estNumerique(ligne5.left(5)) && ligne5.left(5).toInt() > 1000) {
      identite.champs[12] = ligne5.left(5);
      identite.champs[13] = ligne5.mid(5);
    } else {
      ajouter(ligne5);
    }
  }
  identite.champs[4] = adresse;
  const QString& n = ben.naissance;
  // 19630412 becomes 12/04/1963; an empty birth text becomes just two slashes, which the length
  // test below rejects.
  identite.champs[5] = n.mid(6, 2) + u'/' + n.mid(4, 2) + u'/' + n.left(4);
  // The quality comes from the beneficiary's own card field, whichever
  // beneficiary is filled.
  identite.champs[7] = ben.qualite;
  if (identite.champs[7] == QLatin1String("00") && !identite.champs[4].isEmpty()) {
    c[QStringLiteral("adresseassu")] = identite.champs[4];
    c[QStringLiteral("cpassu")] = identite.champs[12];
    c[QStringLiteral("villeassu")] = identite.champs[13];
  }
  if (contexte.patientmedecinreferent) c[QStringLiteral("conventionreferent")] = contexte.identifiantPraticienCarte;
  if (identite.champs[0].compare(texteDe(actuel, "nom"), Qt::CaseInsensitive) != 0)
    c[QStringLiteral("nom")] = identite.champs[0];
  if (identite.champs[1].compare(texteDe(actuel, "prenom"), Qt::CaseInsensitive) != 0)
    c[QStringLiteral("prenom")] = identite.champs[1];
  // The card's text is stored for ordinary dates as well. dnaiss is added when the calendar knows
  // the date, so 19631305 fills datelunaire and leaves dnaiss as it was.
  if (identite.champs[5].size() > 7) c[QStringLiteral("datelunaire")] = n.left(8);
  const QDate naissance = QDate::fromString(identite.champs[5], QStringLiteral("dd/MM/yyyy"));
  if (naissance.isValid()) c[QStringLiteral("dnaiss")] = naissance;
  // An address already stored is kept. Postcode and town are filled along with a new address and
  // not alone, so they do not end up beside another one.
  if (texteDe(actuel, "adresse").isEmpty() && !identite.champs[4].isEmpty()) {
    c[QStringLiteral("adresse")] = identite.champs[4];
    if (!identite.champs[12].trimmed().isEmpty()) {
      c[QStringLiteral("cp")] = identite.champs[12];
      c[QStringLiteral("ville")] = identite.champs[13];
    }
  }
  c[QStringLiteral("datemaj")] = contexte.aujourdhui;
  // A quality outside these cases, such as 01, leaves lienassu untouched, whereas 00 empties it.
  const QString q = identite.champs[7];
  if (q == QLatin1String("04"))
    c[QStringLiteral("lienassu")] = QStringLiteral("2");
  else if (q == QLatin1String("02") || q == QLatin1String("03") || q == QLatin1String("05") || q == QLatin1String("08"))
    c[QStringLiteral("lienassu")] = QStringLiteral("0");
  else if (q == QLatin1String("00"))
    c[QStringLiteral("lienassu")] = QString();
  else if (q == QLatin1String("09"))
    c[QStringLiteral("lienassu")] = QStringLiteral("3");
  return c;
}

qint32 CreerPatient(BasesDonnees& base, const CarteVitale& carte, int b, const ContexteRemplissage& contexte) {
  Identite identite;
  QMap<QString, QVariant> c = RemplirChampsPatient(QSqlRecord(), carte, b, contexte, identite);
  c[QStringLiteral("datecre")] = contexte.aujourdhui;
  // The key is the database's own counter, taken by the insert itself.
  const QStringList colonnes = c.keys();
  // keys() and values() of a QMap both follow key order, which pairs each column with its
  // placeholder; c must not change between the two calls.
  const QString sql = QStringLiteral("insert into patient (%1) values (%2) returning identifiant")
                          .arg(colonnes.join(QStringLiteral(", ")),
                               QStringList(colonnes.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
  qint32 identifiant = 0;
  dansUnite(base, [&] {
    QSqlQuery& q = base.executerPreparee(sql, valeursMoteur(base, c.values()));
    if (!q.next())
      throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Aucune clé rendue par la création du patient."));
    identifiant = q.value(0).toInt();
    // The result is released before the period statements run; the key was read first because
    // finish ends access to the row.
    q.finish();
    ecrirePeriodes(base, identifiant, carte, b, contexte);
  });
  return identifiant;
}

void MajPatient(BasesDonnees& base, qint32 identifiant, const CarteVitale& carte, int b,
                const ContexteRemplissage& contexte) {
  dansUnite(base, [&] {
    // The row is read inside the unit, so the comparison and the update belong to one transaction.
    QSqlQuery q = base.executer(QStringLiteral("select * from patient where identifiant = ?"), {identifiant});
    if (!q.next())
      throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Le patient %1 n'existe pas.").arg(identifiant));
    const QSqlRecord actuel = q.record();
    q.finish();
    Identite identite;
    const QMap<QString, QVariant> c = RemplirChampsPatient(actuel, carte, b, contexte, identite);
    QStringList affectations;
    for (const QString& colonne : c.keys()) affectations << colonne + QStringLiteral(" = ?");
    QVariantList valeurs = valeursMoteur(base, c.values());
    valeurs << identifiant;
    base.executerPreparee(
        QStringLiteral("update patient set %1 where identifiant = ?").arg(affectations.join(QStringLiteral(", "))),
        valeurs);
    ecrirePeriodes(base, identifiant, carte, b, contexte);
  });
}

}  // namespace velorand::data
