/*
 * Keeps the praticien table in step with practitioner cards and handles the password login.
 * EnregistrerPraticienCPS takes a card situation, finds its row by name and noidentfac, inserts or
 * updates it, and fills the PraticienCourant globals; PraticienDepuisCPS goes the other way and
 * rebuilds card groups from a stored row. Both directions share the position-to-column tables, so
 * a change there affects what is written and what is rebuilt. New passwords are stored as Argon2
 * strings through libsodium, and LimiteurConnexions slows repeated failures. The demo functions
 * send a built-in card through the same insert.
 */
#include "data/praticiens.h"

#include "common/texte_ansi.h"
#include "common/profil.h"
#include "data/valeur_texte.h"

#include <sodium.h>

#include <QSqlField>

#include <algorithm>
#include <thread>

namespace velorand::data {

namespace {

const QString kTitre = QStringLiteral("Velorand");
// Stored in place of a missing date so that the column stops being Null: for category R,
// EnregistrerPraticienCPS opens the options window again as long as one of the three option
// columns is Null.
const QDate kDateZero(1899, 12, 30);

// Ties a position in a card group to a praticien column. nom is pasted into SQL text, so it must
// remain a fixed literal of these tables.
struct Colonne {
  int position;
  const char* nom;
};

// Card positions and their columns, in the order the creation writes them.
const Colonne kIdentiteCreation[] = {{5, "nomps"},       {4, "codecivilite"}, {2, "noidentnat"}, {1, "typidentnat"},
                                     {6, "prenomps"},    {0, "typcarteps"},   {3, "cleidentnat"}};
// Position 0 has no entry: it holds a character code, which numeroSituation converts for the
// numerosituation column.
const Colonne kSituationCreation[] = {
    {1, "modeexercice"},      {3, "secteuractivite"}, {2, "statutexercice"},   {4, "typidentstruc"},
    {5, "noidentstruc"},      {6, "cleidentstruc"},   {7, "raisonsocstruc"},   {8, "noidentfac"},
    {9, "cleidentfac"},       {10, "noidentremplace"}, {11, "cleidentremplace"}, {12, "codconventionnel"},
    {13, "specialite"},       {14, "zonetarifaire"},  {15, "zoneik"},          {16, "agrement1"},
    {17, "agrement2"},        {18, "agrement3"},      {19, "habfse"},          {20, "hablot"}};

// The columns kept up to date (numerosituation apart), in the rewrite's order.
const Colonne kIdentiteMaj[] = {{2, "noidentnat"}, {1, "typidentnat"}, {6, "prenomps"}, {0, "typcarteps"},
                                {3, "cleidentnat"}};
// noidentfac is not in this list and nomps not in the one above, because the row to update was
// found by these two; codecivilite is written at creation alone.
const Colonne kSituationMaj[] = {
    {1, "modeexercice"},     {3, "secteuractivite"}, {9, "cleidentfac"},     {10, "noidentremplace"},
    {11, "cleidentremplace"}, {12, "codconventionnel"}, {13, "specialite"},   {14, "zonetarifaire"},
    {15, "zoneik"},          {16, "agrement1"},      {17, "agrement2"},       {18, "agrement3"},
    {19, "habfse"},          {20, "hablot"},         {2, "statutexercice"},   {4, "typidentstruc"},
    {5, "noidentstruc"},     {6, "cleidentstruc"},   {7, "raisonsocstruc"}};

QString champ(const SSVbloc& groupe, int position) { return DonneesCPS::champ(groupe, position); }

// The situation number: the code of the character at position 0.
qint16 numeroSituation(const SSVbloc& situation) {
  // value(0) gives an empty array when the group has no field, which leads to the error below. The
  // cast through unsigned char keeps codes above 127 positive: byte 0xE9 gives 233, not -23.
  const QByteArray octets = situation.champ.value(0);
  if (octets.isEmpty()) throw Erreur(5, QStringLiteral("Argument ou appel de procédure incorrect"));
  return static_cast<qint16>(static_cast<unsigned char>(octets[0]));
}

// Accepts the forms a flag may come back in: a Boolean, a whole number other than 0 such as -1, or
// the text true in any case. Null and other texts are false.
bool vrai(const QVariant& v) {
  if (v.isNull()) return false;
  if (v.metaType().id() == QMetaType::Bool) return v.toBool();
  return v.toString().toLongLong() != 0 || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Text that is no number gives 0, a fraction is cut (2.7 gives 2) and a value out of range stops
// at the limit, so 40000 gives 32767.
qint16 entier16(const QVariant& v) {
  bool ok = false;
  const double d = texte(v).trimmed().toDouble(&ok);
  return ok ? static_cast<qint16>(std::clamp<double>(d, -32768, 32767)) : qint16(0);
}

QSqlRecord lireLigne(BasesDonnees& base, qint32 idps) {
  QSqlQuery q = base.executer(QStringLiteral("select * from praticien where IdPS = ?"), {idps});
  if (!q.next()) throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Praticien introuvable après écriture."));
  return q.record();
}

// A date option column as its global shows it: empty for no value or the zero date.
QString dateEnTexte(const QVariant& colonne) {
  const QDate d = BasesDonnees::lireDate(colonne);
  if (!d.isValid() || d == kDateZero) return {};
  return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The option steps: a date global to the value stored (the zero date for none).
QDate dateDepuisGlobale(QString& globale) {
  QString t = globale;
  // NUL characters count as padding and are removed before the blanks, which they could otherwise
  // shield from trimmed.
  t.remove(QChar(0));
  t = t.trimmed();
  if (t.isEmpty()) {
    globale = kDateZero.toString(QStringLiteral("dd/MM/yyyy"));
    return kDateZero;
  }
  QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
  if (!d.isValid()) throw Erreur(13, QStringLiteral("Type incompatible"));
  return d;
}

void ecrireOptions(BasesDonnees& base, qint32 idps, PraticienCourant& p, bool avecDepcmu) {
  // Both dates are converted before the update, so a wrong one throws with nothing written.
  const QDate prem = dateDepuisGlobale(p.datepreminstallpraticien);
  const QDate sm = dateDepuisGlobale(p.dateinstallsmpraticien);
  QString sql = QStringLiteral("update praticien set optioncoordination = ?, datepreminstall = ?, dateinstallsm = ?");
  // The creation path resets depcmu; an update of an existing row passes false and keeps its
  // value.
  if (avecDepcmu) sql += QStringLiteral(", depcmu = 0");
  base.executer(sql + QStringLiteral(" where IdPS = ?"),
                {p.optioncoordinationpraticien.trimmed(), base.valeurDate(prem), base.valeurDate(sm), idps});
}

// The three option values of the row; a Null (or the zero date) as empty.
void chargerOptions(const QSqlRecord& r, PraticienCourant& p) {
  p.optioncoordinationpraticien = texte(r.value(QStringLiteral("optioncoordination")));
  p.datepreminstallpraticien = dateEnTexte(r.value(QStringLiteral("datepreminstall")));
  p.dateinstallsmpraticien = dateEnTexte(r.value(QStringLiteral("dateinstallsm")));
}

OptionsRowPraticien optionsDe(const QSqlRecord& r, const SSVbloc& situation) {
  OptionsRowPraticien o;
  o.optioncoordination = r.value(QStringLiteral("optioncoordination"));
  const QDate prem = BasesDonnees::lireDate(r.value(QStringLiteral("datepreminstall")));
  const QDate sm = BasesDonnees::lireDate(r.value(QStringLiteral("dateinstallsm")));
  // The zero date is the stored form of no date.
  if (prem.isValid() && prem != kDateZero) o.datepreminstall = prem;
  if (sm.isValid() && sm != kDateZero) o.dateinstallsm = sm;
  o.specialite = situation.champ.size() > 13 ? champ(situation, 13) : QString();
  return o;
}

// Whether any compared column holds a value other than the card's; columns
// without a value never count as a change.
bool carteChangee(const QSqlRecord& r, const DonneesCPS& carte, const SSVbloc& situation) {
  for (const Colonne& c : kIdentiteMaj) {
    const QVariant v = r.value(QLatin1String(c.nom));
    // Values are compared as text, so 1 against 01 counts as a change.
    if (!v.isNull() && v.toString() != champ(carte.bloc1cps, c.position)) return true;
  }
  for (const Colonne& c : kSituationMaj) {
    const QVariant v = r.value(QLatin1String(c.nom));
    if (!v.isNull() && v.toString() != champ(situation, c.position)) return true;
  }
  const QVariant n = r.value(QStringLiteral("numerosituation"));
  return !n.isNull() && n.toInt() != numeroSituation(situation);
}

}  // namespace

// ---------------------------------------------------------------- passwords

namespace {
// Hashing and checking both use this form, so Alice with a blank behind equals alice. Changing it
// could make hashes already stored stop matching.
QByteArray formeComparee(const QString& motDePasse) { return motDePasse.trimmed().toCaseFolded().toUtf8(); }

void initialiserSodium() {
  // The static runs sodium_init once and keeps its outcome, a failure included; 1 means the
  // library was already initialised and is accepted.
  static const bool pret = sodium_init() >= 0;
  if (!pret) throw Erreur(7, QStringLiteral("Bibliothèque de chiffrement indisponible."));
}
}  // namespace

QString HacherMotDePasse(const QString& motDePasse) {
  initialiserSodium();
  const QByteArray clair = formeComparee(motDePasse);
  // The string carries the salt and cost settings with the hash, so one column is enough for
  // checking later; the size counts the final zero byte.
  char empreinte[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(empreinte, clair.constData(), static_cast<unsigned long long>(clair.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw Erreur(7, QStringLiteral("Mémoire insuffisante pour protéger le mot de passe."));
  return QString::fromLatin1(empreinte);
}

bool EstEmpreinte(const QString& valeur) { return valeur.startsWith(QLatin1String("$argon2")); }

bool VerifierMotDePasse(const QString& empreinte, const QString& motDePasse) {
  initialiserSodium();
  const QByteArray e = empreinte.toLatin1();
  // A string the library made fits in STRBYTES with its final zero, so a text of that length or
  // more is refused without being checked.
  if (!EstEmpreinte(empreinte) || e.size() >= crypto_pwhash_STRBYTES) return false;
  const QByteArray clair = formeComparee(motDePasse);
  return crypto_pwhash_str_verify(e.constData(), clair.constData(), static_cast<unsigned long long>(clair.size())) == 0;
}

// The wait can be supplied by the caller; with an empty function the calling thread sleeps.
LimiteurConnexions::LimiteurConnexions(Attente attente) : attente_(std::move(attente)) {
  if (!attente_) attente_ = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
}

std::chrono::milliseconds LimiteurConnexions::delai() const {
  // Up to 2 failures cost no delay. Then 3 failures give 1 s, 4 give 2 s, up to 16 s at 7; from 8
  // on the shift stays at 5 and its 32 s are cut to 30 s.
  if (echecs_ < 3) return std::chrono::milliseconds(0);
  const int puissance = std::min(echecs_ - 3, 5);
  return std::min(std::chrono::milliseconds(1000LL << puissance), std::chrono::milliseconds(30000));
}

void LimiteurConnexions::avantEssai() {
  const auto d = delai();
  if (d.count() > 0) attente_(d);
}

// ---------------------------------------------------------------- login

bool PraticienAvecMotDePasse(BasesDonnees& base) {
  QSqlQuery q = base.executer(QStringLiteral("select 1 from praticien where Password is not null and Password <> ''"));
  return q.next();
}

qint32 IdentifierPraticien(BasesDonnees& base, Dialogues& dialogues, const QString& fichierinilocal,
                           const QString& nomps, const QString& password, LimiteurConnexions& limiteur,
                           QSqlRecord& rsPraticien) {
  // The wait comes before any check, and the record is cleared at once so that a refused login
  // hands back no former practitioner.
  limiteur.avantEssai();
  rsPraticien = QSqlRecord();
  // Never a login without a password, and passwords are kept only hashed:
  // an empty or blank one matches no row, not even a row without a password.
  if (password.trimmed().isEmpty()) {
    limiteur.echec();
    return -1;
  }
  // One name can have several rows, since EnregistrerPraticienCPS tells them apart by noidentfac.
  // They are tried in IdPS order, and the first whose password fits is the login.
  QSqlQuery q =
      base.executer(QStringLiteral("select * from praticien where nomps = ? order by IdPS"), {nomps.trimmed()});
  const QString tape = password.trimmed();
  qint32 idps = -1;
  while (q.next()) {
    const QString stocke = texte(q.value(QStringLiteral("Password")));
    if (stocke.isEmpty()) continue;
    bool bon;
    if (EstEmpreinte(stocke)) {
      bon = VerifierMotDePasse(stocke, tape);
    } else {
      // Clear texts compare without regard to case, like the folded form behind the hashes, so the
      // same typing works before and after the conversion below.
      bon = stocke.compare(tape, Qt::CaseInsensitive) == 0;
    }
    if (bon) {
      rsPraticien = q.record();
      idps = q.value(QStringLiteral("IdPS")).toInt();
      break;
    }
  }
  q.finish();  // no read lock held over the message boxes below
  if (idps <= 0) {
    limiteur.echec();
    return -1;
  }
  limiteur.reussite();
  const QString stocke = texte(rsPraticien.value(QStringLiteral("Password")));
  if (!EstEmpreinte(stocke)) {
    // A clear password of an older base: keep only its hash from now on.
    base.executer(QStringLiteral("update praticien set Password = ? where IdPS = ?"), {HacherMotDePasse(tape), idps});
    // rsPraticien is read again so that it carries the hash and not the clear text.
    rsPraticien = lireLigne(base, idps);
  }
  const QString noidentfac = texte(rsPraticien.value(QStringLiteral("noidentfac")));
  // The setting's name starts with the row's number: for 99100001 the key is 99100001desactivee in
  // section general. The value 1 brings a warning and does not refuse the login.
  const long desactivee =
      LireEntier(fichierinilocal, "general", versAnsi(noidentfac + QStringLiteral("desactivee")).constData(), 0);
  if (desactivee == 1)
    dialogues.message(kTitre, QStringLiteral("Attention cette situation est désactivée\r\nVous ne devriez pas facturer !!"));
  return idps;
}

// ---------------------------------------------------------------- card data from the record

namespace {
// The practitioner's working copies that a card reading and a login both load from his row.
void chargerCopies(const QSqlRecord& rs, PraticienCourant& praticien) {
  ComptaPraticien& c = praticien.comptapraticien;
  c.chelien = texte(rs.value(QStringLiteral("chelien")));
  c.cherecettes = texte(rs.value(QStringLiteral("cherecettes")));
  c.chenoemie = texte(rs.value(QStringLiteral("chenoemie")));
  c.cpterecettese = texte(rs.value(QStringLiteral("cpterecettese")));
  c.cptetiersamo = texte(rs.value(QStringLiteral("cptetiersamo")));
  c.cptetiersmut = texte(rs.value(QStringLiteral("cptetiersmut")));
  c.prefixe = texte(rs.value(QStringLiteral("prefixe")));
  c.lboptccam = entier16(rs.value(QStringLiteral("lboptccam")));
  praticien.depcmupraticien = vrai(rs.value(QStringLiteral("depcmu")));
  praticien.referentpraticien = vrai(rs.value(QStringLiteral("referent")));
}
}  // namespace

void PraticienDepuisCPS(const QSqlRecord& rs, int situation, DonneesCPS& carte, PraticienCourant& praticien) {
  if (situation < 0 || situation >= carte.situcps.size())
    throw Erreur(velorand::numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
  auto colonne = [&rs](const char* nom) { return versAnsi(texte(rs.value(QLatin1String(nom)))); };
  SSVbloc& identite = carte.bloc1cps;
  // The sizes 7 here and 21 below match the highest positions of the creation tables, 6 and 20, so
  // each index used exists.
  identite.champ = QList<QByteArray>(7);
  for (const Colonne& c : kIdentiteCreation) identite.champ[c.position] = colonne(c.nom);
  SSVbloc& situ = carte.situcps[situation];
  situ.champ = QList<QByteArray>(21);
  const int numero = rs.value(QStringLiteral("numerosituation")).toInt();
  // The inverse of numeroSituation: the number becomes one byte, 3 giving the character of code 3.
  // Values outside 1 to 255 become 1.
  situ.champ[0] = QByteArray(1, static_cast<char>(numero > 0 && numero < 256 ? numero : 1));
  for (const Colonne& c : kSituationCreation) situ.champ[c.position] = colonne(c.nom);
  carte.situec = static_cast<qint16>(situation);

  praticien.idpscourant = rs.value(QStringLiteral("IdPS")).toInt();
  chargerCopies(rs, praticien);
  // Anything other than O, an empty column included, reads as N.
  praticien.optioncoordinationpraticien =
      texte(rs.value(QStringLiteral("optioncoordination"))) == QLatin1String("O") ? QStringLiteral("O") : QStringLiteral("N");
}

std::optional<LiensPraticien> LireLiensPraticien(BasesDonnees& base, qint32 idps) {
  QSqlQuery q = base.executer(QStringLiteral("select chefini, chelb from praticien where IdPS = ?"), {idps});
  if (!q.next()) return std::nullopt;
  return LiensPraticien{texte(q.value(0)), texte(q.value(1))};
}

// ---------------------------------------------------------------- record from the card

namespace {

// The new row of card situation `situ`; a blank password leaves none.
qint32 insererPraticien(BasesDonnees& base, const DonneesCPS& carte, const SSVbloc& situ, const QString& motdepasse) {
  QStringList colonnes{QStringLiteral("Password"), QStringLiteral("numerosituation"), QStringLiteral("typidentfacps")};
  QVariantList valeurs{motdepasse.trimmed().isEmpty() ? QString() : HacherMotDePasse(motdepasse),
                       numeroSituation(situ), 0};
  for (const Colonne& c : kIdentiteCreation) {
    colonnes << QLatin1String(c.nom);
    valeurs << champ(carte.bloc1cps, c.position);
  }
  for (const Colonne& c : kSituationCreation) {
    colonnes << QLatin1String(c.nom);
    valeurs << champ(situ, c.position);
  }
  // returning gives the new IdPS in the same statement; finish then frees the result before the
  // caller runs more SQL.
  QSqlQuery ins = base.executer(QStringLiteral("insert into praticien (%1) values (%2) returning IdPS")
                                    .arg(colonnes.join(u','), QStringList(colonnes.size(), QStringLiteral("?")).join(u',')),
                                valeurs);
  if (!ins.next()) throw ErreurBase(numeros::ErreurMoteur, QStringLiteral("Praticien non créé."));
  const qint32 idps = ins.value(0).toInt();
  ins.finish();
  return idps;
}

SSVbloc groupe(int32_t type, const QStringList& champs) {
  SSVbloc b;
  b.typegroupe = type;
  b.champ.clear();
  for (const QString& t : champs) b.champ.append(versAnsi(t));
  b.nbchamps = static_cast<int32_t>(b.champ.size());
  return b;
}

}  // namespace

DonneesCPS CartePraticienDemo() {
  // The fields of the demo card, in card order.
  DonneesCPS carte;
  carte.bloc1cps = groupe(1, {QStringLiteral("0"), QStringLiteral("8"), QStringLiteral("10099999012"), QStringLiteral("2"),
                              QStringLiteral("22"), QStringLiteral("DEMOLIBRE"), QStringLiteral("ALICE")});
  // Index 1 must match situec below. The first field is the character of code 1, not the digit:
  // numeroSituation would turn the text 1 into 49.
  carte.situcps[1] =
      groupe(2, {QString(QChar(1)), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("31"), QStringLiteral("4"),
                 QStringLiteral("99100001"), QStringLiteral("9"), QStringLiteral("CABINET DE DEMONSTRATION"),
                 QStringLiteral("99100001"), QStringLiteral("9"), QString(), QString(), QStringLiteral("1"),
                 QStringLiteral("01"), QStringLiteral("24"), QStringLiteral("01"), QStringLiteral("0"), QString(),
                 QString(), QStringLiteral("1"), QStringLiteral("1")});
  carte.situec = 1;
  return carte;
}

qint32 CreerPraticienDemo(BasesDonnees& base, const QString& motdepasse) {
  const DonneesCPS carte = CartePraticienDemo();
  const qint32 idps = insererPraticien(base, carte, carte.situationCourante(), motdepasse);
  // What the first start asks a practice, answered for the demo: no
  // convention option, no installation date, the fund its number proposes.
  PraticienCourant options;
  // The dates stay empty in this object, so ecrireOptions stores the zero date and the options
  // window finds no Null to ask about.
  options.optioncoordinationpraticien = QStringLiteral("N");
  ecrireOptions(base, idps, options, true);
  base.executer(QStringLiteral("update praticien set caisseexecutant = ? where IdPS = ?"), {kCaisseDemo, idps});
  // And the copy of the standard conventions for the card's speciality.
  const int specialite = champ(carte.situation(carte.situec), 13).toInt();
  // The card's speciality text 01 becomes 1. Rows already there for it stop the copy, so a
  // repeated call does not double the conventions.
  if (!base.executer(QStringLiteral("select 1 from mutuelles4 where specialite = ?"), {specialite}).next())
    CopierConventionsStandard(base, LireConventionsStandard(base), specialite);
  return idps;
}

QList<QSqlRecord> LireConventionsStandard(BasesDonnees& base) {
  QSqlQuery q = base.executer(QStringLiteral(
      "select * from mutuelles4 where (specialite is null or specialite = 0) and (typepresta is null or typepresta = '')"));
  // The rows are gathered before the caller inserts, because the copies go into the table being
  // read.
  QList<QSqlRecord> lignes;
  while (q.next()) lignes << q.record();
  return lignes;
}

void CopierConventionsStandard(BasesDonnees& base, const QList<QSqlRecord>& lignes, int specialite) {
  for (const QSqlRecord& r : lignes) {
    QStringList colonnes, marques;
    QVariantList valeurs;
    for (int i = 0; i < r.count(); ++i) {
      const QString nom = r.fieldName(i);
      // Without numero the copy does not claim the source row's number.
      if (nom == QLatin1String("numero")) continue;
      colonnes << nom;
      marques << QStringLiteral("?");
      // The speciality is replaced in its own place; once it is not 0, the copy no longer passes
      // the filter of LireConventionsStandard and is not taken for a standard row.
      valeurs << (nom.compare(QLatin1String("specialite"), Qt::CaseInsensitive) == 0 ? QVariant(specialite) : r.value(i));
    }
    base.executer(QStringLiteral("insert into mutuelles4 (%1) values (%2)")
                      .arg(colonnes.join(QLatin1Char(',')), marques.join(QLatin1Char(','))),
                  valeurs);
  }
}

ResultatPraticienCPS EnregistrerPraticienCPS(BasesDonnees& base, Dialogues& dialogues, FenetresPraticien& fenetres,
                                             const QString& fichierinilocal, const DonneesCPS& carte, int situation,
                                             bool modecentresante, PraticienCourant& praticien,
                                             QSqlRecord& rsPraticien) {
  const SSVbloc& situ = carte.situation(situation);
  // Every position read below must be there before anything is written.
  champ(carte.bloc1cps, 6);
  champ(situ, 20);
  // Taken here for its check as well: an empty first field throws before any write.
  const qint16 numero = numeroSituation(situ);

  // Name and noidentfac form the key, so a practitioner with two such numbers gets a row for each;
  // among duplicates the lowest IdPS is used.
  QSqlQuery q = base.executer(QStringLiteral("select * from praticien where nomps = ? and noidentfac = ? order by IdPS"),
                              {champ(carte.bloc1cps, 5).trimmed(), champ(situ, 8).trimmed()});
  const bool trouve = q.next();
  const bool estR = praticien.categoriepraticien == QLatin1String("R");

  if (!trouve) {
    q.finish();  // no read lock held while the person reads or types
    // In modecentresante, or with empechernouvellecps set to 1, a card may use an existing row but
    // not create one.
    const long empecher = LireEntier(fichierinilocal, "options", "empechernouvellecps", 0);
    if (modecentresante || empecher == 1) {
      // No abrupt end of the program here: it would skip the exit steps and lose the sheet being
      // entered. The caller goes on without a practitioner and shows the login form again.
      dialogues.message(kTitre, QStringLiteral("Cette CPS ou cette situation n'est pas autorisée."));
      rsPraticien = QSqlRecord();
      return ResultatPraticienCPS::Refuse;
    }
    // A closed window counts as an empty text, so closing both ends the loop with a blank
    // password. The row then has none, and IdentifierPraticien passes over it.
    QString premier, second;
    do {
      premier = fenetres.saisirMotDePasse(QStringLiteral("Entrez votre mot de passe pour les futures utilisations"))
                    .value_or(QString());
      second = fenetres.saisirMotDePasse(QStringLiteral("Réentrez votre mot de passe pour confirmation"))
                   .value_or(QString());
    } while (premier != second);

    qint32 idps = 0;
    // The transaction covers the insert alone and starts after the typing, so it is not open while
    // a window waits.
    base.enTransaction([&] { idps = insererPraticien(base, carte, situ, premier); });
    praticien.idpscourant = idps;
    rsPraticien = lireLigne(base, idps);
    // Closed without OK: nothing stored, the row keeps its Nulls and the window comes back next time.
    if (estR && fenetres.Formoptps1(optionsDe(rsPraticien, situ), praticien)) {
      ecrireOptions(base, idps, praticien, true);
      rsPraticien = lireLigne(base, idps);
    } else {
      // Loading the options from the row replaces those of the practitioner used before.
      chargerOptions(rsPraticien, praticien);
    }
    return ResultatPraticienCPS::Enregistre;
  }

  rsPraticien = q.record();
  q.finish();
  const qint32 idps = rsPraticien.value(QStringLiteral("IdPS")).toInt();
  if (carteChangee(rsPraticien, carte, situ)) {
    // The mail-account copy under a changed national number belonged to one
    // family of the old platform only; it never applies here.
    dialogues.message(kTitre, QStringLiteral("Certaines caractéristiques de votre carte CPS ont changé ou de nouvelles "
                                             "données sont prises en compte. Mise à jour des données"));
    // One difference rewrites the whole list, so columns that were Null, which carteChangee passes
    // over, are filled at the same time.
    QStringList affectations;
    QVariantList valeurs;
    for (const Colonne& c : kIdentiteMaj) {
      affectations << QStringLiteral("%1 = ?").arg(QLatin1String(c.nom));
      valeurs << champ(carte.bloc1cps, c.position);
    }
    affectations << QStringLiteral("numerosituation = ?");
    valeurs << numero;
    for (const Colonne& c : kSituationMaj) {
      affectations << QStringLiteral("%1 = ?").arg(QLatin1String(c.nom));
      valeurs << champ(situ, c.position);
    }
    valeurs << idps;
    base.executer(QStringLiteral("update praticien set %1 where IdPS = ?").arg(affectations.join(QStringLiteral(", "))),
                  valeurs);
    rsPraticien = lireLigne(base, idps);
  }

  praticien.idpscourant = idps;
  chargerCopies(rsPraticien, praticien);
  fenetres.ChargeListeBanques();
  if (!estR) return ResultatPraticienCPS::Enregistre;

  const QVariant opt = rsPraticien.value(QStringLiteral("optioncoordination"));
  const QVariant prem = rsPraticien.value(QStringLiteral("datepreminstall"));
  const QVariant sm = rsPraticien.value(QStringLiteral("dateinstallsm"));
  // One Null is enough to ask again. After OK an empty date is stored as the zero date and its
  // column is Null no more; false leaves depcmu as stored.
  if ((opt.isNull() || prem.isNull() || sm.isNull()) && fenetres.Formoptps1(optionsDe(rsPraticien, situ), praticien)) {
    ecrireOptions(base, idps, praticien, false);
    rsPraticien = lireLigne(base, idps);
  } else {
    // Never a former practitioner's values: a Null reads as empty.
    chargerOptions(rsPraticien, praticien);
  }
  return ResultatPraticienCPS::Enregistre;
}

}  // namespace velorand::data
