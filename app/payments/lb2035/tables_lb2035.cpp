/*
 * Ties Velorand to the Lb2035 accounting tables: the receipts path is registered in lbfpar, while
 * banks and nomenclature are read from lbfsys. For registration and banks the link's ending picks
 * the route, either a Jet base read through libmdb or FoxPro tables found beside the link file and
 * locked before shapelib opens them. Both readers return rows as lists of text in a fixed column
 * order, so one filter and sort serves the two versions. The helpers raise ErreurLb2035 with a
 * number, and the public functions catch it, journal it and turn it into a message or a default
 * value. When writing, values are checked first, then the backup is made, then the fields are
 * written.
 */
#include "payments/lb2035/tables_lb2035.h"
#include "common/fichiers.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/journal.h"
#include "common/texte_ansi.h"
#include "payments/lb2035/ecriture_lb2035.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <iconv.h>
#include <mdbtools.h>
#include <shapefil.h>
#include <sys/file.h>

namespace velorand::payments::lb2035 {

namespace {

const QString Attention = QStringLiteral("Attention");
const QString Banques = QStringLiteral("Les banques émettrices ne correspondront pas à celles de votre comptabilité. ");
const QString Session = QStringLiteral("Une session d'LB2035 est ouverte !\r\n");

// Jet's numbers for what the version 6 tables can refuse.
constexpr int TableIntrouvable = 3078;
constexpr int ChampIntrouvable = 3265;
constexpr int ChampTropPetit = 3163;
// Serves the Jet side too: ConnexionLb2035 raises it for a base that is not open or has unreadable
// columns, and ConvertirPage for a code page iconv does not know.
constexpr int FichierIllisible = 3049;

// Turns a failed path translation into an empty string, so callers test for emptiness instead of
// catching Erreur themselves.
QString Local(ContexteApplication& ctx, const QString& chemin) {
  try {
    return CheminLocal(ctx.espace, chemin);
  } catch (const Erreur&) {
    return {};  // a path out of the workspace is a file that cannot be found
  }
}

void Introuvable6(ContexteApplication& ctx, const QString& lien) {
  ctx.dialogues.message(Attention,
                        QStringLiteral("Impossible de trouver le fichier  ") + lien +
                            QStringLiteral("  vérifiez s'il n'a pas été supprimé ou déplacé.\n\r") + Banques,
                        Dialogues::Icone::Critique);
}

// The file of version 6 table `nom` ("lbfpar.dbf") in the folder of the link
// file, whatever the case of its name (FoxPro writes LBFPAR.DBF).
QString TableV6(ContexteApplication& ctx, const QString& lien, const QString& nom) {
  // The link file must be known to exist before this point, as an empty local path names no
  // folder; both routes into TableV6 check it first.
  const QString dossier = QFileInfo(Local(ctx, lien)).absolutePath();
  const QStringList fichiers = QDir(dossier).entryList(QDir::Files);
  // On a case-sensitive file system two names can differ only by case; the first one listed is
  // then taken.
  for (const QString& f : fichiers)
    if (f.compare(nom, Qt::CaseInsensitive) == 0) return QDir(dossier).filePath(f);
  throw ErreurLb2035(TableIntrouvable, QStringLiteral("La table %1 de Lb2035 est introuvable dans %2.").arg(nom, dossier));
}

// The lock the accounting program's session holds on its tables: shared to
// read, exclusive to write. Held elsewhere: 3051.
void Verrouiller(QFile& f, bool ecrire) {
  // The number depends on the purpose: a refused write gives TableNonModifiable, which
  // ParametrerLienLb2035 answers with instructions for registering by hand, while a refused read
  // gives FichierIllisible.
  if (!f.open(ecrire ? QIODevice::ReadWrite : QIODevice::ReadOnly))
    throw ErreurLb2035(ecrire ? TableNonModifiable : FichierIllisible,
                       QStringLiteral("La table %1 de Lb2035 ne peut être ouverte : %2").arg(f.fileName(), TexteErreurFichier(f)));
  // Both kinds of lock are taken because on Linux flock and POSIX locks do not see each other on a
  // local file. LOCK_NB makes a held lock fail at once instead of freezing the interface.
  if (::flock(f.handle(), (ecrire ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 || !VerrouPosix(f.handle(), ecrire)) {
    // Saved before close(), which may change errno.
    const int e = errno;
    f.close();
    // POSIX lets a held record lock be reported as EACCES or as EAGAIN, so both count as an open
    // session along with flock's EWOULDBLOCK.
    if (e == EWOULDBLOCK || e == EAGAIN || e == EACCES)
      throw ErreurLb2035(SessionOuverte, QStringLiteral("La table %1 est ouverte par Lb2035.").arg(f.fileName()));
    throw ErreurLb2035(FichierIllisible, QStringLiteral("La table %1 de Lb2035 ne peut être verrouillée.").arg(f.fileName()));
  }
}

// DBFClose also writes out the pending record and header, so the moment a Dbf is destroyed matters
// on the write path.
struct FermerDbf {
  void operator()(DBFInfo* h) const { DBFClose(h); }
};
using Dbf = std::unique_ptr<DBFInfo, FermerDbf>;

// "rb+" updates the existing table in place and does not create a missing one. The result is never
// null: a failed open raises instead.
Dbf OuvrirDbf(const QString& chemin, bool ecrire) {
  Dbf h(DBFOpen(QFile::encodeName(chemin).constData(), ecrire ? "rb+" : "rb"));
  if (!h) throw ErreurLb2035(FichierIllisible, QStringLiteral("La table %1 n'est pas une table FoxPro lisible.").arg(chemin));
  return h;
}

// shapelib compares field names without regard to case, so "code" finds CODE. The index returned
// is the one the read and write calls expect.
int Champ(const Dbf& h, const char* nom, const QString& table) {
  const int i = DBFGetFieldIndex(h.get(), nom);
  if (i < 0)
    throw ErreurLb2035(ChampIntrouvable, QStringLiteral("La table %1 n'a pas de champ %2.").arg(table, QLatin1String(nom)));
  return i;
}

// The code page of a table's texts, from its language byte (shapelib reads
// it as "LDID/n", or a .cpg file beside it); none said: Windows-1252.
QByteArray PageDeCode(const Dbf& h) {
  // An empty result means Windows-1252, which DepuisTable and VersTable handle with the ANSI
  // helpers instead of iconv.
  const QByteArray cp = QByteArray(DBFGetCodePage(h.get())).trimmed().toUpper();
  if (cp.startsWith("LDID/")) {
    // shapelib gives the language byte in decimal while the cases are in hexadecimal: "LDID/101"
    // is 0x65 and gives CP866.
    switch (cp.mid(5).toInt()) {
      case 0x01: return "CP437";
      case 0x02: return "CP850";
      case 0x64: return "CP852";
      case 0x65: return "CP866";
      case 0x66: return "CP865";
      case 0x67: return "CP861";
      case 0x6A: return "CP737";
      case 0x6B: return "CP857";
      case 0xC8: return "CP1250";
      case 0xC9: return "CP1251";
      case 0xCA: return "CP1254";
      case 0xCB: return "CP1253";
      default: return {};  // 0x03, 0x57 and the unknown ones
    }
  }
  if (cp == "UTF-8" || cp == "UTF8") return "UTF-8";
  bool nombre = false;
  // A bare number is taken as a code page: "850" gives "CP850", while "1252" or any other text
  // that is not a number gives the empty result.
  const int n = cp.toInt(&nombre);
  return nombre && n != 1252 ? "CP" + cp : QByteArray();
}

// `octets` from code page `page` to `vers` through iconv; a byte or character
// that has no counterpart becomes "?".
QByteArray ConvertirPage(const QByteArray& octets, const char* vers, const char* depuis) {
  // One end is UTF-8 in both uses of this function, so the error below names the other page, the
  // one that iconv may lack.
  iconv_t cd = ::iconv_open(vers, depuis);
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw ErreurLb2035(FichierIllisible, QStringLiteral("La page de code %1 n'est pas connue de ce poste.")
                                             .arg(QString::fromLatin1(std::strcmp(vers, "UTF-8") == 0 ? depuis : vers)));
  QByteArray sortie;
  char tampon[1024];
  char* src = const_cast<char*>(octets.constData());
  std::size_t reste = static_cast<std::size_t>(octets.size());
  // Each pass converts as much as fits in tampon; iconv moves src and reste forward itself. 3000
  // plain ASCII bytes take three passes, of 1024, 1024 and 952 bytes.
  while (reste > 0) {
    char* dst = tampon;
    std::size_t place = sizeof tampon;
    const std::size_t r = ::iconv(cd, &src, &reste, &dst, &place);
    sortie.append(tampon, dst - tampon);
    // E2BIG only means that tampon is full, and the next pass continues with it emptied. Any other
    // failure leaves src on the character that could not be converted, which must be stepped over
    // or the loop would never end.
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // One character of the input: a UTF-8 sequence, else one byte.
      std::size_t pas = 1;
      // Continuation bytes have the form 10xxxxxx. A euro sign (E2 82 AC) going to CP850, which
      // lacks it, gives pas = 3 and a single "?" rather than three; the test against reste stops
      // at the end of the input.
      if (std::strcmp(depuis, "UTF-8") == 0)
        while (pas < reste && (static_cast<unsigned char>(src[pas]) & 0xC0) == 0x80) ++pas;
      src += pas;
      reste -= pas;
      sortie += '?';
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  ::iconv_close(cd);
  return sortie;
}

// Decodes stored bytes with the table's own page. VersTable must use the same page in reverse, or
// text written here would be read back differently.
QString DepuisTable(const Dbf& h, const QByteArray& octets) {
  const QByteArray page = PageDeCode(h);
  return page.isEmpty() ? depuisAnsi(octets) : QString::fromUtf8(ConvertirPage(octets, "UTF-8", page.constData()));
}

QByteArray VersTable(const Dbf& h, const QString& texte) {
  const QByteArray page = PageDeCode(h);
  return page.isEmpty() ? versAnsi(texte) : ConvertirPage(texte.toUtf8(), page.constData(), "UTF-8");
}

QString Lire(const Dbf& h, int ligne, int champ) {
  // A null field reads as empty text, as it does in the Jet reader.
  if (DBFIsAttributeNULL(h.get(), ligne, champ)) return {};
  // shapelib returns a buffer that its next read reuses, so the bytes are copied at once. Trimming
  // drops field padding, which would otherwise upset the comparisons of codes and paths.
  return DepuisTable(h, QByteArray(DBFReadStringAttribute(h.get(), ligne, champ))).trimmed();
}

// A value that a text field cannot hold whole is refused, never cut.
void Controler(const Dbf& h, int champ, const QString& valeur, const QString& table) {
  // Room for a field name of 11 characters and its final zero, the most DBFGetFieldInfo writes.
  char nom[12] = {};
  int largeur = 0, decimales = 0;
  // Only text fields have a width to respect here; other types pass unchecked.
  if (DBFGetFieldInfo(h.get(), champ, nom, &largeur, &decimales) != FTString) return;
  // The width counts bytes as stored, so the text is measured after conversion: "é" takes one byte
  // in CP850 but two in UTF-8.
  if (VersTable(h, valeur).size() > largeur)
    throw ErreurLb2035(ChampTropPetit, QStringLiteral("« %1 » dépasse les %2 caractères du champ %3 de la table %4.")
                                           .arg(valeur)
                                           .arg(largeur)
                                           .arg(QString::fromLatin1(nom), table));
}

// A text field gets the text (checked by Controler), a number or logical
// field the number.
void Ecrire(const Dbf& h, int ligne, int champ, const QString& valeur, const QString& table) {
  char nom[12] = {};
  int largeur = 0, decimales = 0;
  const DBFFieldType type = DBFGetFieldInfo(h.get(), champ, nom, &largeur, &decimales);
  bool ok = false;
  // The field's type decides the form: "1" is stored as the number 1 in a numeric field and as T
  // in a logical one. Text that is not a number becomes 0, or F.
  if (type == FTInteger || type == FTDouble)
    ok = DBFWriteIntegerAttribute(h.get(), ligne, champ, valeur.toInt());
  else if (type == FTLogical)
    ok = DBFWriteLogicalAttribute(h.get(), ligne, champ, valeur.toInt() != 0 ? 'T' : 'F');
  else
    ok = DBFWriteStringAttribute(h.get(), ligne, champ, VersTable(h, valeur).constData());
  if (!ok)
    throw ErreurLb2035(TableNonModifiable,
                       QStringLiteral("Le champ %1 de la table %2 ne peut être écrit.").arg(QString::fromLatin1(nom), table));
}

// The copy kept before the table is written: lbfpar.bak beside it.
void Sauvegarder(const QString& table) {
  const QFileInfo f(table);
  // completeBaseName drops only the last extension, so lbfpar.dbf gives lbfpar.bak.
  const QString copie = f.dir().filePath(f.completeBaseName() + QStringLiteral(".bak"));
  // QFile::copy refuses to overwrite, so the previous backup has to go first; only the latest one
  // is kept. If the copy fails, the exception comes before any field is written.
  QFile::remove(copie);
  if (!QFile::copy(table, copie))
    throw ErreurLb2035(TableNonModifiable,
                       QStringLiteral("La copie de sauvegarde %1 de la table Lb2035 ne peut être écrite.").arg(copie));
}

// The registration in lbfpar, its file locked throughout.
void InscrireLbfpar(ContexteApplication& ctx, const QString& lien, const QString& code, const QString& recettes) {
  // Updates the row of this code or adds one. Every lookup, check and question comes before the
  // first write, so a refusal at those stages leaves the table as it was.
  const QString table = TableV6(ctx, lien, QStringLiteral("lbfpar.dbf"));
  QFile verrou(table);
  Verrouiller(verrou, true);
  Dbf h = OuvrirDbf(table, true);
  // All four fields are looked up at the start, so a table lacking one raises ChampIntrouvable
  // before anything is changed.
  const int ccode = Champ(h, "code", table), clibelle = Champ(h, "libelle", table);
  const int cmswin = Champ(h, "mswin", table), cdelirien = Champ(h, "delirien", table);
  const int n = DBFGetRecordCount(h.get());
  for (int i = 0; i < n; ++i) {
    // FoxPro only marks a deleted record and leaves it in the file, so it has to be skipped by
    // hand. Codes match whatever their case.
    if (DBFIsRecordDeleted(h.get(), i) || Lire(h, i, ccode).toUpper() != code.toUpper()) continue;
    const QString ancien = Lire(h, i, clibelle);
    // The same path is already registered: no question, no backup and no write.
    if (ancien == recettes) return;
    // Any answer other than Oui keeps the old path and ends the registration without an error.
    if (ctx.dialogues.message(QStringLiteral("Velorand"),
                              QStringLiteral("Voulez-vous remplacer le lien ") + ancien + QStringLiteral(" par ") + recettes,
                              Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
      return;
    // Checked before Sauvegarder, so a path that is too long does not cost the previous backup.
    Controler(h, clibelle, recettes, table);
    Sauvegarder(table);
    Ecrire(h, i, clibelle, recettes, table);
    EcrireJournal(ctx, QStringLiteral("Lien Lb2035 : %1 remplacé par %2 dans %3").arg(ancien, recettes, table));
    // Locals are destroyed in reverse order, so h is closed before verrou, as in the explicit
    // closing further down.
    return;
  }
  // No live row has this code. Both texts are checked before the first write, so a refused one
  // cannot leave a half-filled row.
  Controler(h, ccode, code, table);
  Controler(h, clibelle, recettes, table);
  Sauvegarder(table);
  // Records are numbered from 0, so n is one past the last: with 5 records, writing to row 5 adds
  // a sixth. The next three calls fill that same row.
  Ecrire(h, n, ccode, code, table);
  Ecrire(h, n, clibelle, recettes, table);
  Ecrire(h, n, cmswin, QStringLiteral("2"), table);
  Ecrire(h, n, cdelirien, QStringLiteral("1"), table);
  // Closing h writes the record and header to disk, so it comes before verrou is closed. Both are
  // closed before the message, which may stay on screen for long.
  h.reset();
  verrou.close();
  EcrireJournal(ctx, QStringLiteral("Lien Lb2035 : %1 inscrit dans %2").arg(recettes, table));
  // shapelib writes the .dbf file alone, so Lb2035 has to rebuild its indexes to take in the added
  // row.
  ctx.dialogues.message(QStringLiteral("Velorand"),
                        QStringLiteral("Pour terminer le paramétrage du lien, lancer une réindexation des tables dans Lb2035"));
}

// The banks of lbfsys (cle "BQE") by label: from the Jet base (version 7)
// or the FoxPro table (version 6).
QList<caresheet::BanqueLb2035> BanquesDe(const QList<QStringList>& lignes) {
  // Rows must come as cle, code, libelle, the order both readers are asked for. value() gives an
  // empty string for a short row instead of failing.
  QList<caresheet::BanqueLb2035> r;
  for (const QStringList& l : lignes)
    if (l.value(0) == QStringLiteral("BQE")) r.append({l.value(2).trimmed(), l.value(1)});
  // The sort is stable, so labels equal apart from case, such as "CAISSE" and "Caisse", keep their
  // stored order.
  std::stable_sort(r.begin(), r.end(), [](const caresheet::BanqueLb2035& a, const caresheet::BanqueLb2035& b) {
    return a.libelle.compare(b.libelle, Qt::CaseInsensitive) < 0;
  });
  return r;
}

// The shared lock lets other readers in but is refused while a session holds the table for
// writing. The rows are copied out as text, so nothing returned depends on the closed table.
QList<QStringList> LignesLbfsysV6(ContexteApplication& ctx, const QString& lien) {
  const QString table = TableV6(ctx, lien, QStringLiteral("lbfsys.dbf"));
  QFile verrou(table);
  Verrouiller(verrou, false);
  Dbf h = OuvrirDbf(table, false);
  const int ccle = Champ(h, "cle", table), ccode = Champ(h, "code", table), clibelle = Champ(h, "libelle", table);
  QList<QStringList> r;
  const int n = DBFGetRecordCount(h.get());
  for (int i = 0; i < n; ++i)
    if (!DBFIsRecordDeleted(h.get(), i)) r.append({Lire(h, i, ccle), Lire(h, i, ccode), Lire(h, i, clibelle)});
  return r;
}

}  // namespace

// A path ending in "Lb2035.mdb" gives true and one ending in "lbfsys.inf" gives false; an empty or
// very short path counts as version 6.
bool EstVersion7(const QString& lien) { return lien.right(3).toUpper() == QStringLiteral("MDB"); }

void ParametrerLienLb2035(ContexteApplication& ctx, const QString& lien, const QString& code, const QString& recettes) {
  if (lien.isEmpty()) return;
  const QString chemin = Local(ctx, lien);
  const bool existe = !chemin.isEmpty() && QFileInfo(chemin).isFile();
  if (EstVersion7(lien)) {
    // Nothing is written for version 7: a link that exists needs no more.
    if (existe) return;
    ctx.dialogues.message(Attention,
                          QStringLiteral("Impossible de trouver le fichier  ") + lien +
                              QStringLiteral("\r\nVérifiez s'il n'a pas été supprimé ou déplacé.\r\n") + Banques,
                          Dialogues::Icone::Critique);
    return;
  }
  if (!existe) {
    Introuvable6(ctx, lien);
    return;
  }
  try {
    // Trimmed here because Lire trims what it reads; otherwise a trailing space would make an
    // identical path look different and raise the replacement question.
    InscrireLbfpar(ctx, lien, code, recettes.trimmed());
  } catch (const ErreurLb2035& e) {
    // Every ErreurLb2035 is journaled with its number, whichever message follows. Other exceptions
    // pass to the caller.
    EcrireJournal(ctx, QStringLiteral("Lien Lb2035 : paramétrage : erreur %1 (%2)").arg(e.numero()).arg(e.description()));
    QString texte;
    if (e.numero() == TableNonModifiable)
      texte = QStringLiteral("Le lien Lb2035 est en place dans Velorand\r\n"
                             "Vous devez paramétrer le lien dans Lb2035 en ajoutant le fichier de recettes que "
                             "vous venez d'indiquer \r\n"
                             "comme fichier dans le menu tables/fichiers d'import/export dans Lb2035");
    else if (e.numero() == SessionOuverte)
      texte = Session + QStringLiteral("Fermer cette session pour paramétrer le lien.");
    else
      texte = QStringLiteral(" Erreur n° %1. Impossible de paramétrer le lien avec Lb2035. Vérifiez votre configuration.")
                  .arg(e.numero()) +
              QStringLiteral("\r\n") + e.description();
    ctx.dialogues.message(Attention, texte, Dialogues::Icone::Critique);
  }
}

ConnexionLb2035::ConnexionLb2035(const QString& chemin) {
  // mdb_ stays null for an empty path or one that is not a file, and libmdb also returns null for
  // a base it cannot open; ouverte() covers these cases alike.
  if (chemin.isEmpty() || !QFileInfo(chemin).isFile()) return;
  mdb_ = mdb_open(QFile::encodeName(chemin).constData(), MDB_NOFLAGS);
}

ConnexionLb2035::~ConnexionLb2035() {
  if (mdb_) mdb_close(static_cast<MdbHandle*>(mdb_));
}

// Binds one buffer to each requested column, then copies every row out as text. The result follows
// the order of colonnes, not that of the table, and callers index it by that order.
QList<QStringList> ConnexionLb2035::lignes(const QString& table, const QStringList& colonnes) const {
  auto* mdb = static_cast<MdbHandle*>(mdb_);
  if (!mdb) throw ErreurLb2035(FichierIllisible, QStringLiteral("La base de Lb2035 n'est pas ouverte."));
  // libmdb takes the name as a modifiable char pointer, hence the local copy.
  QByteArray nom = table.toUtf8();
  // The deleter frees the table definition on every way out, including the exceptions below.
  std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> t(mdb_read_table_by_name(mdb, nom.data(), MDB_TABLE),
                                                           &mdb_free_tabledef);
  if (!t) throw ErreurLb2035(TableIntrouvable, QStringLiteral("La table %1 est introuvable dans la base de Lb2035.").arg(table));
  if (!mdb_read_columns(t.get()))
    throw ErreurLb2035(FichierIllisible, QStringLiteral("Les colonnes de la table %1 de Lb2035 sont illisibles.").arg(table));
  // Both vectors get their final size before binding, because libmdb keeps the addresses of their
  // elements; resizing them later would leave it writing to freed memory.
  std::vector<std::vector<char>> valeurs(static_cast<std::size_t>(colonnes.size()), std::vector<char>(MDB_BIND_SIZE));
  std::vector<int> longueurs(static_cast<std::size_t>(colonnes.size()), 0);
  for (qsizetype c = 0; c < colonnes.size(); ++c) {
    int numero = 0;
    // libmdb numbers bound columns from 1, so the column at index 2 gives numero 3, and 0 is free
    // to mean not found.
    for (guint i = 0; i < t->columns->len; ++i)
      if (colonnes[c].compare(QString::fromUtf8(static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i))->name),
                              Qt::CaseInsensitive) == 0)
        numero = static_cast<int>(i) + 1;
    if (numero == 0)
      throw ErreurLb2035(ChampIntrouvable, QStringLiteral("La table %1 de Lb2035 n'a pas de colonne %2.").arg(table, colonnes[c]));
    mdb_bind_column(t.get(), numero, valeurs[static_cast<std::size_t>(c)].data(), &longueurs[static_cast<std::size_t>(c)]);
  }
  mdb_rewind_table(t.get());
  QList<QStringList> r;
  // Each fetch overwrites the same bound buffers, so the values are copied into strings before the
  // next one.
  while (mdb_fetch_row(t.get())) {
    QStringList l;
    for (std::size_t c = 0; c < valeurs.size(); ++c)
      l << (longueurs[c] > 0 ? QString::fromUtf8(valeurs[c].data(), longueurs[c]) : QString());
    r.append(l);
  }
  return r;
}

QList<caresheet::BanqueLb2035> ChargerBanquesLb2035(ContexteApplication& ctx) {
  QList<caresheet::BanqueLb2035> r;
  const QString lien = ctx.cartes.praticien.comptapraticien.chelien;
  if (lien.isEmpty()) return r;
  const QString chemin = Local(ctx, lien);
  const bool v7 = EstVersion7(lien);
  // Stays null for version 6, which opens its table inside LignesLbfsysV6 instead.
  std::unique_ptr<ConnexionLb2035> connexion;
  if (v7) {
    connexion = std::make_unique<ConnexionLb2035>(chemin);
    if (!connexion->ouverte()) {
      ctx.dialogues.message(Attention,
                            QStringLiteral("Impossible d'ouvrir le fichier  ") + lien +
                                QStringLiteral("\r\nVérifiez s'il n'a pas été supprimé ou déplacé.\r\n") +
                                Banques.trimmed(),
                            Dialogues::Icone::Critique);
      return r;
    }
  } else if (chemin.isEmpty() || !QFileInfo(chemin).isFile()) {
    Introuvable6(ctx, lien);
    return r;
  }
  try {
    // Either reader finishes before the first bank is appended, so an error it raises gives an
    // empty list.
    const QList<QStringList> lignes =
        v7 ? connexion->lignes(QStringLiteral("lbfsys"), {QStringLiteral("cle"), QStringLiteral("code"), QStringLiteral("libelle")})
           : LignesLbfsysV6(ctx, lien);
    for (const caresheet::BanqueLb2035& b : BanquesDe(lignes)) {
      r.append(b);
      // Lets the interface handle its pending events between banks, so other handlers may run
      // before this function returns; r is local and out of their reach.
      QCoreApplication::processEvents();
    }
  } catch (const ErreurLb2035& e) {
    EcrireJournal(ctx, QStringLiteral("Lien Lb2035 : banques : erreur %1 (%2)").arg(e.numero()).arg(e.description()));
    // This number comes from Verrouiller, so it concerns the version 6 table; the Jet base is read
    // without that lock.
    if (e.numero() == SessionOuverte)
      ctx.dialogues.message(Attention, Session + QStringLiteral("Fermer cette session pour comptabiliser des actes."),
                            Dialogues::Icone::Critique);
    else
      ctx.dialogues.message(Attention,
                            QStringLiteral(" Erreur n° %1. Impossible de charger les banques depuis Lb2035").arg(e.numero()) +
                                (v7 ? QStringLiteral("!") : QStringLiteral(".")) + QStringLiteral("\r\n") + e.description(),
                            Dialogues::Icone::Critique);
  }
  return r;
}

// Tries the link as a Jet base whatever its ending, so a version 6 link fails to open and keeps
// the default account. No message is shown in any case: an error is only journaled.
QString ChargerNomenclatureLb2035(ContexteApplication& ctx, const QString& lien) {
  QString compte = QStringLiteral("7000");
  const ConnexionLb2035 connexion(Local(ctx, lien));
  if (!connexion.ouverte()) return compte;
  try {
    QList<QStringList> nomenclature;
    for (const QStringList& l : connexion.lignes(QStringLiteral("lbfsys"), {QStringLiteral("cle"), QStringLiteral("code"),
                                                                            QStringLiteral("VALEUR"), QStringLiteral("libelle")}))
      if (l.value(0) == QStringLiteral("VNC") && l.value(1) == QStringLiteral("NOMENC")) nomenclature.append(l);
    // The first row by label.
    std::stable_sort(nomenclature.begin(), nomenclature.end(), [](const QStringList& a, const QStringList& b) {
      // Index 3 is libelle, the fourth column requested above. With one row labelled "B" holding 3
      // and another labelled "A" holding 2, "A" comes first and the account stays 7000.
      return a.value(3).compare(b.value(3), Qt::CaseInsensitive) < 0;
    });
    // Only the first row after sorting counts, and its VALEUR is compared as text once trimmed: "
    // 3 " matches, "3.0" does not.
    if (!nomenclature.isEmpty() && nomenclature.first().value(2).trimmed() == QStringLiteral("3"))
      compte = QStringLiteral("7060");
  } catch (const ErreurLb2035& e) {
    EcrireJournal(ctx, QStringLiteral("Lien Lb2035 : nomenclature : erreur %1 (%2)").arg(e.numero()).arg(e.description()));
  }
  return compte;
}

}  // namespace velorand::payments::lb2035
