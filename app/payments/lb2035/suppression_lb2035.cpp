#include "payments/lb2035/suppression_lb2035.h"
#include "common/fichiers.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "payments/lb2035/ecriture_lb2035.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <optional>

#include <unistd.h>

namespace velorand::payments::lb2035 {

namespace {

// Each field of a line, in order, as its span of bytes, to `champ(rang,
// span)` until it returns false. The writer never leaves a quote inside a
// text, so a comma between quotes belongs to its field.
template <typename F>
void ParcourirChamps(QByteArrayView ligne, F&& champ) {
  bool cite = false;
  int rang = 0;
  qsizetype debut = 0;
  for (qsizetype i = 0; i < ligne.size(); ++i) {
    if (ligne[i] == '"') {
      cite = !cite;
    } else if (ligne[i] == ',' && !cite) {
      if (!champ(rang++, ligne.sliced(debut, i - debut))) return;
      debut = i + 1;
    }
  }
  champ(rang, ligne.sliced(debut));
}

// A field's text: its bytes without their quotes; in place when none is
// inside it (nearly every field), else made in `tampon`.
QByteArrayView TexteChamp(QByteArrayView champ, QByteArray& tampon) {
  qsizetype debut = 0, fin = champ.size();
  if (fin >= 2 && champ.front() == '"' && champ.back() == '"') {
    ++debut;
    --fin;
  }
  const QByteArrayView interieur = champ.sliced(debut, fin - debut);
  if (!interieur.contains('"')) return interieur;
  tampon = champ.toByteArray();
  tampon.replace('"', QByteArrayView());
  return tampon;
}

// The fields' texts of a line.
QList<QByteArray> Decouper(const QByteArray& ligne) {
  QList<QByteArray> champs;
  QByteArray tampon;
  ParcourirChamps(ligne, [&](int, QByteArrayView champ) {
    champs << TexteChamp(champ, tampon).toByteArray();
    return true;
  });
  return champs;
}

// Fields 6 and 7 (label and piece) of a line that has all its fields.
bool Champs(const QByteArray& ligne, QByteArray& libelle, QByteArray& piece) {
  const QList<QByteArray> champs = Decouper(ligne);
  if (champs.size() < 8) return false;
  libelle = champs[5];
  piece = champs[6];
  return true;
}

// Field 1 (the date) and field 4 (the amount) of a line.
QByteArray Champ(const QByteArray& ligne, int rang) { return Decouper(ligne).value(rang); }

// Champs read in place, for a whole file's lines: the texts point into
// `ligne` or into the buffers.
bool ChampsEnPlace(QByteArrayView ligne, QByteArrayView& libelle, QByteArrayView& piece, QByteArray& tamponLibelle,
                   QByteArray& tamponPiece) {
  bool huit = false;
  ParcourirChamps(ligne, [&](int rang, QByteArrayView champ) {
    if (rang == 5) libelle = TexteChamp(champ, tamponLibelle);
    if (rang == 6) piece = TexteChamp(champ, tamponPiece);
    huit = rang == 7;
    return !huit;
  });
  return huit;
}

// The references the writers give one invoice: its pieces, and the endings
// of its labels written with a manual reference.
struct References {
  QList<QByteArray> pieces, fins;
  void ajouter(QList<QByteArray>& l, const QByteArray& r) {
    if (!l.contains(r)) l << r;
  }
  bool croise(const References& o) const {
    for (const QByteArray& p : o.pieces)
      if (pieces.contains(p)) return true;
    for (const QByteArray& f : o.fins)
      if (fins.contains(f)) return true;
    return false;
  }
};

// An invoice known by its number alone (its row gone): the care sheet's
// piece, and for an eight-digit terminal number the stored invoice's (its
// last seven digits as a number). A code's stored piece ("FSE" and its last
// five digits) is left out: without the row a code cannot be told from a
// terminal number, and the line may be another invoice's.
References ReferencesDuNumero(qint64 numero) {
  References r;
  r.ajouter(r.pieces, PieceFSE(numero).toLatin1());
  r.ajouter(r.fins, " / FSE" + QByteArray::number(numero));
  if (numero >= 10000000) r.ajouter(r.pieces, 'F' + QByteArray::number(numero % 10000000));
  return r;
}

// A stored invoice's references, from its code and terminal number.
References ReferencesDeLaFacture(qint64 code, qint64 tla) {
  References r;
  const qint64 n = tla > 0 ? tla : code;
  r.ajouter(r.pieces, PieceFSE(n).toLatin1());
  r.ajouter(r.pieces, tla > 0 ? 'F' + QByteArray::number(tla % 10000000) : "FSE" + QByteArray::number(code % 100000));
  r.ajouter(r.fins, " / FSE" + QByteArray::number(n));
  r.ajouter(r.fins, " / FSE" + QByteArray::number(code % 100000));
  return r;
}

// Which lines carry one invoice's references (LigneDeFacture).
class ReferenceFacture {
 public:
  explicit ReferenceFacture(References r) : r_(std::move(r)) {}
  bool porte(QByteArrayView ligne) {
    QByteArrayView libelle, piece;
    if (!ChampsEnPlace(ligne, libelle, piece, tamponLibelle_, tamponPiece_)) return false;
    for (const QByteArray& p : r_.pieces)
      if (piece == p) return true;
    for (const QByteArray& f : r_.fins)
      if (libelle.endsWith(f)) return true;
    return false;
  }

 private:
  References r_;
  QByteArray tamponLibelle_, tamponPiece_;
};

// A stored invoice as its receipts lines show it: "NOM PRENOM" at the start
// of the label (or after " / " when a text was typed) and its date.
struct IdentiteRecette {
  QString nom;
  QString date;  // dd/MM/yy
};

bool MemeNom(const QString& libelle, const QString& nom) {
  if (nom.trimmed().isEmpty()) return false;
  // The label is cut to 36 characters: a label that long matches a beginning.
  auto egal = [&](const QString& partie) {
    return partie == nom || partie.startsWith(nom + QStringLiteral(" / ")) ||
           (libelle.size() >= 36 && !partie.isEmpty() && nom.startsWith(partie));
  };
  if (egal(libelle)) return true;
  for (qsizetype i = libelle.indexOf(QStringLiteral(" / ")); i >= 0; i = libelle.indexOf(QStringLiteral(" / "), i + 1))
    if (egal(libelle.mid(i + 3))) return true;
  return false;
}

// The invoice's references (from its row when it is still there), its
// identity, and the other stored invoices that share one of its references
// (numbers alike in their last five or seven digits; cancelled ones left
// out).
References FacturesDeLaPiece(ContexteApplication& ctx, qint64 numero, std::optional<IdentiteRecette>& propre,
                             QList<IdentiteRecette>& autres) {
  References siennes = ReferencesDuNumero(numero);
  if (!ctx.bases) return siennes;
  struct Ligne {
    References refs;
    IdentiteRecette id;
    bool annulee;
  };
  QList<Ligne> lues;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("SELECT SDES_CODE, SDES_NO_FACT_TLA, SDES_NOMPATIENT, SDES_PRENOMPATIENT, SDES_DATFSE, "
                     "SDES_ANNULEE FROM stockage_DES WHERE SDES_CODE % 100000 = ? OR (CASE WHEN "
                     "COALESCE(SDES_NO_FACT_TLA, 0) > 0 THEN SDES_NO_FACT_TLA ELSE SDES_CODE END) % 100000 = ?"),
      {numero % 100000, numero % 100000});
  while (q.next()) {
    const qint64 code = q.value(0).toLongLong(), tla = q.value(1).toLongLong();
    const QDate d = data::BasesDonnees::lireDate(q.value(4));
    IdentiteRecette id{q.value(2).toString().trimmed() + u' ' + q.value(3).toString().trimmed(),
                       d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString()};
    if ((tla > 0 ? tla : code) == numero) {
      propre = id;
      siennes = ReferencesDeLaFacture(code, tla);
      siennes.ajouter(siennes.pieces, PieceFSE(numero).toLatin1());
    } else {
      lues.append({ReferencesDeLaFacture(code, tla), id, q.value(5).toInt() != 0});
    }
  }
  for (const Ligne& l : lues)
    if (!l.annulee && l.refs.croise(siennes)) autres << l.id;
  return siennes;
}

}  // namespace

bool LigneDeFacture(const QByteArray& ligne, qint64 numero) {
  return ReferenceFacture(ReferencesDuNumero(numero)).porte(ligne);
}

void SupprimerFSELb2035(ContexteApplication& ctx, qint64 numero) {
  ComptaPraticien& compta = ctx.cartes.praticien.comptapraticien;
  const QString n = QString::number(numero);
  const QString entete = QStringLiteral("Suppression fse lb2035 : ");
  EcrireJournal(ctx, entete + n + QStringLiteral(" pour dossier : ") + compta.chelien + QStringLiteral(" ou ") +
                         compta.cherecettes);
  if (compta.chelien.isEmpty()) return;
  const QString recettes = ResoudreCheminRecettes(compta);
  EcrireJournal(ctx, entete + n + QStringLiteral(" pour dossier déterminé : ") + recettes);
  const QString chemin = recettes.isEmpty() ? QString() : CheminLocal(ctx.espace, recettes);
  if (chemin.isEmpty() || !QFileInfo::exists(chemin)) return;
  EcrireJournal(ctx, entete + n + QStringLiteral(" pour dossier trouvé : ") + chemin);

  QFile source(chemin);
  VerrouillerEchange(source, chemin, QIODevice::ReadOnly);
  if (source.size() == 0) {
    EcrireJournal(ctx, QStringLiteral("Suppression fse lb2035 : longueur nulle : sortie"));
    return;
  }
  const QByteArray contenu = source.readAll();
  if (contenu.size() != source.size())
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être lu : %2").arg(chemin, TexteErreurFichier(source)));

  const QString temporaire = QFileInfo(chemin).absolutePath() + QStringLiteral("/templb.lb");
  if (QFileInfo::exists(temporaire)) {
    EcrireJournal(ctx, QStringLiteral("Suppression fse lb2035 : kill de templb : ") + temporaire);
    QFile::remove(temporaire);
  }
  QFile cible(temporaire);
  if (!cible.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw ErreurLb2035(75, QStringLiteral("Le fichier %1 ne peut être créé : %2").arg(temporaire, TexteErreurFichier(cible)));
  EcrireJournal(ctx, QStringLiteral("Suppression fse lb2035 : open de templb : ") + temporaire + QStringLiteral(" OK"));

  // Invoices numbered alike in their last seven digits (a terminal's
  // 12000005 and 2000005) or five (codes 123 and 100123, both stored as
  // FSE123) share a piece: a line of that piece goes only when its name and
  // date are this invoice's; one that could be either invoice's stops the
  // removal, and the user deletes it by hand.
  std::optional<IdentiteRecette> propre;
  QList<IdentiteRecette> autres;
  ReferenceFacture reference(FacturesDeLaPiece(ctx, numero, propre, autres));
  auto aRetirer = [&](QByteArrayView vue, bool& douteuse) {
    douteuse = false;
    if (!reference.porte(vue)) return false;
    if (autres.isEmpty()) return true;
    const QByteArray ligne = vue.toByteArray();
    QByteArray libelle, piece;
    Champs(ligne, libelle, piece);
    const QString nom = depuisAnsi(libelle), date = QString::fromLatin1(Champ(ligne, 0));
    QList<IdentiteRecette> memes;
    for (const IdentiteRecette& a : autres)
      if (MemeNom(nom, a.nom)) memes << a;
    if (!propre) {  // its row is gone: a line is another's only by name and date
      bool autreDate = false;
      for (const IdentiteRecette& a : memes) autreDate = autreDate || a.date == date;
      douteuse = !memes.isEmpty() && !autreDate;
      return memes.isEmpty();
    }
    if (!MemeNom(nom, propre->nom)) return false;
    if (memes.isEmpty()) return true;
    bool autreDate = false;
    for (const IdentiteRecette& a : memes) autreDate = autreDate || a.date == date;
    if (propre->date == date && !autreDate) return true;
    if (propre->date != date && autreDate) return false;
    douteuse = true;
    return false;
  };

  QByteArray sortie;
  sortie.reserve(contenu.size());
  QStringList douteuses;
  qsizetype debut = 0;
  while (debut < contenu.size()) {
    qsizetype fin = contenu.indexOf('\n', debut);
    const bool derniere = fin < 0;  // a last line without line feed is kept too
    if (derniere) fin = contenu.size();
    // The line without its carriage returns: in place when its only one ends it.
    QByteArrayView ligne = QByteArrayView(contenu).sliced(debut, fin - debut);
    if (ligne.endsWith('\r')) ligne.chop(1);
    QByteArray copie;
    if (ligne.contains('\r')) {
      copie = ligne.toByteArray();
      copie.replace('\r', QByteArray());
      ligne = copie;
    }
    bool douteuse = false;
    if (!(derniere && ligne.isEmpty()) && !aRetirer(ligne, douteuse)) {
      sortie += ligne;
      sortie += "\r\n";
    }
    if (douteuse) {
      const QByteArray l = ligne.toByteArray();
      douteuses << QStringLiteral("%1  %2  %3  %4")
                       .arg(QString::fromLatin1(Champ(l, 0)), depuisAnsi(Champ(l, 5)), QString::fromLatin1(Champ(l, 3)),
                            QString::fromLatin1(Champ(l, 6)));
    }
    debut = fin + 1;
  }
  if (!douteuses.isEmpty()) {
    cible.close();
    QFile::remove(temporaire);
    const QString texte =
        QStringLiteral("Le fichier d'échange Lb2035 contient des lignes qui peuvent être celles de la facture N° %1 "
                       "ou d'une autre facture de même pièce : aucune ligne n'a été supprimée.\r\n"
                       "Supprimez à la main dans le fichier %2 la ligne de la facture N° %1 parmi :\r\n")
            .arg(numero)
            .arg(chemin) +
        douteuses.join(QStringLiteral("\r\n"));
    EcrireJournal(ctx, entete + n + QStringLiteral(" : lignes douteuses, rien n'est supprimé"));
    ctx.dialogues.message(QStringLiteral("Attention"), texte, Dialogues::Icone::Exclamation);
    return;
  }
  const bool ecrit = cible.write(sortie) == sortie.size() && cible.flush() && ::fsync(cible.handle()) == 0;
  cible.close();
  if (!ecrit) {
    QFile::remove(temporaire);
    throw ErreurLb2035(75, QStringLiteral("Le fichier %1 ne peut être écrit.").arg(temporaire));
  }
  EcrireJournal(ctx, QStringLiteral("Suppression fse lb2035 : fin traitement de templb : ") + temporaire +
                         QStringLiteral(" OK"));
  EcrireJournal(ctx, QStringLiteral("Suppression fse lb2035 : copie de : ") + temporaire + QStringLiteral(" vers ") +
                         chemin);
  // Renamed over (the file's group and mode kept), or copied into a file that
  // is a link to the accounting program's file or not this user's.
  RemplacerParTemporaire(source, chemin, temporaire, contenu, sortie);
  source.close();
  EcrireJournal(ctx, QStringLiteral("Fin Suppression fse lb2035 : ") + n);
}

}  // namespace velorand::payments::lb2035
