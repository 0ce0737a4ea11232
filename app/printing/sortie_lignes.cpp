/*
 * Turns a print job into numbered lines and sends each where the mode says: into the preview
 * page's map, onto the printer page as a placed text, or as bytes bound for the file.
 * PreparerSortie must return true first; before that, a line moves LigneCourante on and leaves no
 * output. ImprimerEntete then opens a page, its lines follow, and TerminerSortie closes the job.
 * File bytes gather in sortie_ and go out through EcrireSortie; a failed open, write or commit
 * ends in ErreurFichier, which throws.
 */
#include "printing/sortie_lignes.h"
#include "common/fichiers.h"

#include "common/erreur.h"
#include "common/profil.h"
#include "common/texte_ansi.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace velorand::printing {

namespace {
constexpr int ValeurIncorrecte = 380;
}

QString CadrerAGauche(const QString& texte, int largeur) {
  QString r;
  AjouterCadre(r, texte, largeur, false);
  return r;
}

QString CadrerADroite(const QString& texte, int largeur) {
  QString r;
  AjouterCadre(r, texte, largeur, true);
  return r;
}

// "ABCDE" on 3 gives "ABC", or "CDE" when aDroite, the copy then starting at 5 - 3 = 2. A width of
// 0 or less adds nothing.
void AjouterCadre(QString& dest, const QString& texte, int largeur, bool aDroite) {
  if (largeur <= 0) return;
  const qsizetype n = texte.size();
  if (n >= largeur) {
    dest.append(texte.constData() + (aDroite ? n - largeur : 0), largeur);
    return;
  }
  const qsizetype debut = dest.size();
  // The blanks go in before the text: "AB" on 5 grows dest by 3, and the append completes the 5.
  if (aDroite) dest.resize(debut + largeur - n, u' ');
  dest.append(texte);
  if (!aDroite) dest.resize(debut + largeur, u' ');
}

void AjouterCadreAnsi(QByteArray& dest, const QString& texte, int largeur, bool aDroite) {
  if (largeur <= 0) return;
  const qsizetype n = texte.size();
  const qsizetype pris = std::min<qsizetype>(n, largeur);
  const QChar* debut = texte.constData() + (aDroite && n > largeur ? n - largeur : 0);
  if (aDroite && pris < largeur) dest.append(largeur - pris, ' ');
  const qsizetype avant = dest.size();
  dest.resize(avant + pris);
  char* p = dest.data() + avant;
  for (qsizetype i = 0; i < pris; ++i) {
    const char16_t u = debut[i].unicode();
    if (u >= 0x80 && (u < 0xA0 || u > 0xFF)) {
      // Outside the characters Windows-1252 shares with Latin-1: the whole conversion.
      dest.resize(avant);
      // The bytes copied so far were dropped, so the kept piece is converted from its start;
      // blanks on the left stay, as they lie before avant. The loop must end here: p may point
      // into a buffer this append has moved.
      dest += versAnsi(QString(debut, pris));
      break;
    }
    p[i] = static_cast<char>(u);
  }
  if (!aDroite && pris < largeur) dest.append(largeur - pris, ' ');
}

int LireNombreLignes(const QString& ini, const char* cle, long defaut) {
  const long n = LireEntier(ini, "impressions", cle, defaut);
  if (n <= 0 || n > 32767)
    throw Erreur(ValeurIncorrecte, QStringLiteral("La clé %1 de la section [impressions] du fichier %2 doit donner un "
                                                  "nombre de lignes par page supérieur à 0 (valeur lue : %3).")
                                       .arg(QString::fromLatin1(cle), ini)
                                       .arg(n));
  return static_cast<int>(n);
}

QDate DateDe(const QVariant& date) {
  switch (date.metaType().id()) {
    case QMetaType::QDateTime:
      return date.toDateTime().date();
    case QMetaType::QDate:
      return date.toDate();
    case QMetaType::QString:
      // A time after the date does no harm: "15/04/2026 10:30" is cut to its first 10 characters.
      return QDate::fromString(date.toString().trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
    default:
      return {};
  }
}

QString LigneTitre(const QVariant& date, const QString& titre, int page, int largeurTitre) {
  const QDate d = DateDe(date);
  // Both forms take 18 characters, so the title starts in the same column with or without a date;
  // with the default width the page number comes after 18 + 70 + 12 = 100 characters.
  const QString debut = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) + QString(8, u' ') : QString(18, u' ');
  return debut + CadrerAGauche(titre, largeurTitre) + QStringLiteral("     Page : ") + QString::number(page);
}

TravailImpression::TravailImpression(ModeImpression mode, const QString& fichierIni, Imprimante imprimante)
    : ModeImpression_(mode), FichierIniImpression(fichierIni), imprimante_(std::move(imprimante)) {}

// Defined here because the header only declares QSaveFile, and the unique_ptr needs the complete
// type to destroy it.
TravailImpression::TravailImpression(TravailImpression&&) noexcept = default;
TravailImpression::~TravailImpression() = default;

void TravailImpression::ErreurFichier() {
  // The cause is read before the reset, which destroys the file object holding it.
  const QString cause = fichier_ ? TexteErreurFichier(*fichier_) : QString();
  fichier_.reset();  // the temporary file goes; the file in place stays whole
  sortie_.truncate(0);
  throw Erreur(numeros::AccesFichier,
               QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(QFileInfo(FichierSortie).absoluteFilePath(), cause));
}

bool TravailImpression::PreparerSortie() {
  pages_.clear();
  fichier_.reset();
  sortie_.truncate(0);
  termine_ = false;
  switch (ModeImpression_) {
    case ModeImpression::Apercu:
      pages_.append(PageImprimee{});
      break;
    case ModeImpression::Imprimante: {
      // A job built without a choisir function counts as cancelled.
      if (!imprimante_.choisir || !imprimante_.choisir()) return false;
      const int orientation = imprimante_.orientation ? imprimante_.orientation() : 1;
      // Read after the choice window, since the orientation chosen there decides which key and
      // default apply.
      LignesParPage = orientation == 1 ? LireNombreLignes(FichierIniImpression, "nblignep", 50)
                                       : LireNombreLignes(FichierIniImpression, "nblignel", 40);
      police = LireTexte(FichierIniImpression, "impressions", "polimp", QStringLiteral("Lineprinter"));
      if (imprimante_.police) imprimante_.police(police, 10);
      // The font has just been set, so a height measured earlier is forgotten and HauteurX
      // measures again.
      hauteurX_ = 0;
      pages_.append(PageImprimee{});
      break;
    }
    case ModeImpression::Fichier:
      if (FichierSortie.isEmpty()) return false;
      fichier_ = std::make_unique<QSaveFile>(FichierSortie);
      if (!fichier_->open(QIODevice::WriteOnly)) ErreurFichier();
      break;
  }
  prete_ = true;
  return true;
}

void TravailImpression::ImprimerEntete(const QString& titre, const QVariant& date) {
  LigneCourante = 1;
  // PreparerSortie has already added the first page, so a new one is opened from the second
  // heading on.
  if (++NumeroPage > 1) NouvellePage();
  ImprimerLigne(LigneTitre(date, titre, NumeroPage));
  if (ModeImpression_ == ModeImpression::Fichier) return;
  for (int i = 1; i <= 9; ++i) {
    const QByteArray cle = "entetel" + QByteArray::number(i);
    const QString t = LireTexte(FichierIniImpression, "impressions", cle.constData());
    if (i <= 3 || !t.isEmpty()) ImprimerLigne(t);
  }
}

int TravailImpression::HauteurX() const {
  // Measured at the first call, then kept; without a printer function, 240 twips, that is 12
  // points.
  if (hauteurX_ <= 0) hauteurX_ = imprimante_.hauteurX ? imprimante_.hauteurX() : 240;
  return hauteurX_;
}

int TravailImpression::Largeur(const QString& texte) const {
  // Without a printer: a fixed pitch of 10 characters an inch.
  return imprimante_.largeur ? imprimante_.largeur(texte) : static_cast<int>(texte.size()) * 144;
}

void TravailImpression::Placer(int x, int y, const QString& texte) {
  if (ModeImpression_ != ModeImpression::Imprimante || pages_.isEmpty()) return;
  Trace t;
  t.x = x;
  t.y = y;
  t.texte = texte;
  pages_.last().traces.append(t);
}

void TravailImpression::Tracer(int x1, int y1, int x2, int y2, quint32 couleur) {
  if (ModeImpression_ != ModeImpression::Imprimante || pages_.isEmpty()) return;
  Trace t;
  t.genre = Trace::Genre::Trait;
  t.x = x1;
  t.y = y1;
  t.x2 = x2;
  t.y2 = y2;
  t.couleur = couleur;
  pages_.last().traces.append(t);
}

void TravailImpression::ImprimerLigne(const QString& texte) {
  if (prete_) switch (ModeImpression_) {
      case ModeImpression::Apercu:
        if (pages_.isEmpty()) pages_.append(PageImprimee{});
        pages_.last().lignes.insert(LigneCourante, texte);
        break;
      case ModeImpression::Imprimante:
        Placer(MargeGauche, LigneCourante * HauteurX(), texte);
        break;
      case ModeImpression::Fichier:
        sortie_ += versAnsi(texte);
        TerminerLigneAnsi();
        // The return skips the increment below, as TerminerLigneAnsi has already counted the line.
        return;
    }
  ++LigneCourante;
}

void TravailImpression::TerminerLigneAnsi() {
  if (!prete_ || ModeImpression_ != ModeImpression::Fichier) {
    sortie_.truncate(0);
  } else {
    sortie_.append("\r\n", 2);
    // Written out once 1 MiB has gathered, so memory stays bounded on a long file.
    if (sortie_.size() >= (1 << 20)) EcrireSortie();
  }
  ++LigneCourante;
}

void TravailImpression::EcrireSortie() {
  // A short write counts as a failure too, not just an error return.
  if (!fichier_ || fichier_->write(sortie_) != sortie_.size()) ErreurFichier();
  sortie_.truncate(0);  // its room serves the next lines
}

void TravailImpression::NouvellePage() {
  if (prete_ && ModeImpression_ != ModeImpression::Fichier) pages_.append(PageImprimee{});
}

void TravailImpression::TerminerSortie() {
  if (!prete_ || termine_) return;
  // Set before the write, so a second call does nothing, even after the first one threw.
  termine_ = true;
  if (ModeImpression_ != ModeImpression::Fichier) return;
  EcrireSortie();
  // The last block must be written before the commit, which is what puts the new file in place of
  // the old.
  if (!fichier_ || !fichier_->commit()) ErreurFichier();
  fichier_.reset();
}

}  // namespace velorand::printing
