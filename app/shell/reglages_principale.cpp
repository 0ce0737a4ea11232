/*
 * Turns settings kept as text in INI files and in the workstation store into typed values for the
 * main window, and writes window places back. The readers take paths or raw text and return plain
 * structures, with no state kept between calls. Paths found in settings go through
 * EspaceTravail::chemin before use. The two stores of the window's place are linked: once
 * EcrirePlacementIni has saved a width of 1 or more, PlacementAuChargement reads the INI and
 * ignores the store.
 */
#include "shell/reglages_principale.h"

#include "shell/commandes_documents.h"

#include <algorithm>

#include "common/erreur.h"
#include "common/fichiers.h"
#include "common/profil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace velorand::shell {

// The extern declarations in the header give these constants external linkage; a namespace-level
// const defined without them would be local to this file and other files could not link to it.
const char* const kArretSansQuestion = "Arrêt de Velorand message de sauvegarde désactivé";
const char* const kArretAvecSauvegarde = "Arrêt de Velorand avec demande de sauvegarde";
const char* const kArretSansSauvegarde = "Arrêt de Velorand avec demande de ne pas sauvegarder";
const char* const kArretBasesSurServeur =
    "Arrêt de Velorand sans question de sauvegarde : les bases sont sur le serveur PostgreSQL, qui les sauvegarde";

ReglagesChargement LireReglagesChargement(const QString& ini) {
  ReglagesChargement r;
  r.envoiauto = LireEntier(ini, "ParamEnv", "envoiauto", 0) == 1;
  r.teleservices = LireEntier(ini, "general", "okts", 0) == 1;
  r.siteTeleservices = !LireTexte(ini, "general", "siteTS", {}, 255).isEmpty();
  // Non-zero is enough here: a value of 2 turns this on, while the flags tested with == 1 stay off
  // for the same 2.
  r.testtarifs = LireEntier(ini, "general", "testtarifsenabled", 0) != 0;
  r.generertest = LireEntier(ini, "general", "generertestenabled", 0) == 1;
  r.lienlb2035 = LireEntier(ini, "general", "lienlb2035", 0) == 1;
  // The fallback text is not "OUI", so a missing key leaves the status bar hidden.
  r.barreEtat = BarreEtatVisible(LireTexte(ini, "general", "statusbar", QStringLiteral("10000")));
  r.etatinit = EtatInitial(LireTexte(ini, "general", "etatinit", QStringLiteral("0")));
  r.gestionxml = LireEntier(ini, "general", "gestionxml", 0) == 1;
  r.siteinternet = LireTexte(ini, "general", "siteinternet", QStringLiteral("https://velorand.example.org"));
  // One call fills two fields: the date is returned and messageAMPI is written through the
  // reference parameter.
  r.datealignementAMPI =
      DateAlignementAMPI(LireTexte(ini, "options", "datealignementampi", QStringLiteral("01/01/2001")), r.messageAMPI);
  r.formalerte = LireEntier(ini, "options", "formalerte", 0) == 1;
  return r;
}

namespace {
// A file of the program folder, else of the program's usual folder c:\velorand; empty when neither has it.
QString dansProgramme(const EspaceTravail& espace, const QString& nom) {
  const QString ici = espace.racine + QLatin1Char('/') + nom;
  if (QFileInfo::exists(ici)) return ici;
  const QString ailleurs = espace.chemin(QStringLiteral("c:\\velorand\\") + nom);
  if (QFileInfo::exists(ailleurs)) return ailleurs;
  return {};
}
}  // namespace

QString FichierAide(const EspaceTravail& espace) { return dansProgramme(espace, QStringLiteral("aide_velorand.html")); }

// Compares the copy embedded in the Qt resources with the file on disk and writes only when they
// differ, so an unchanged help file is not touched at each call.
void LivrerAide(const QString& racine) {
  const QString nom = QStringLiteral("aide_velorand.html");
  QFile livree(QStringLiteral(":/velorand/aide/") + nom);
  if (!livree.open(QIODevice::ReadOnly)) throw Erreur(53, QStringLiteral("L'aide « %1 » manque au programme.").arg(nom));
  const QByteArray octets = livree.readAll();
  const QString chemin = QDir(racine).filePath(nom);
  QFile presente(chemin);
  // The size test comes first so that a file of another length is rejected without being read;
  // equal lengths still need the byte comparison.
  if (presente.open(QIODevice::ReadOnly) && presente.size() == octets.size() && presente.readAll() == octets) return;
  // Closed before the replacement below, because Windows refuses to replace a file that is still
  // open.
  presente.close();
  // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
  // leaves the earlier help file intact. The three steps must stay in this order, and without
  // commit() nothing is installed.
  QSaveFile f(chemin);
  if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size() || !f.commit())
    throw Erreur(75, QStringLiteral("Impossible d'installer l'aide « %1 » dans « %2 » : %3")
                         .arg(nom, QDir::toNativeSeparators(racine), TexteErreurFichier(f)));
}

ModelesCerfa LireModelesCerfa(const EspaceTravail& espace) {
  // The forms were delivered under both spellings of their names.
  auto existe = [&espace](const char* nom) { return !FichierDossier(espace.racine, QLatin1String(nom)).isEmpty(); };
  // Returns the absent names joined in the order given, or an empty string when the form is
  // complete.
  auto manque = [&existe](std::initializer_list<const char*> noms) {
    QStringList absents;
    for (const char* nom : noms)
      if (!existe(nom)) absents << QLatin1String(nom);
    return absents.join(QStringLiteral(", "));
  };
  ModelesCerfa m;
  m.manqueAM = manque({"fcerfa.exe", "S3108_01.fce", "S3108_01.pdf"});
  m.manqueAT = manque({"fcerfa.exe", "S6905_01.fce", "S6905_01.pdf"});
  // The flags are derived from the lists, so they cannot disagree with them. Both lists start with
  // fcerfa.exe, so its absence alone disables the two forms.
  m.am = m.manqueAM.isEmpty();
  m.at = m.manqueAT.isEmpty();
  return m;
}

Commande CommandeOrvomed(const EspaceTravail& espace, const QString& ini, const QString& chefini) {
  Commande c{espace.chemin(LireTexte(ini, "general", "exeorvomed", QStringLiteral("c:\\orvomed\\orvomed.exe"))), {}};
  // Without an INI path the program gets no argument at all, rather than an empty one.
  if (!chefini.isEmpty()) c.arguments << chefini;
  return c;
}

std::optional<Commande> CommandeLb2035(const EspaceTravail& espace, const QString& chelb) {
  // Trimming matters for the cut below: a leading space would make the first section, the program,
  // empty.
  const QString ligne = chelb.trimmed();
  if (ligne.isEmpty()) return std::nullopt;
  // The text up to the first space is the program, the rest its arguments. "c:\lb\lb.exe /a  /b"
  // gives c:\lb\lb.exe with "/a" and "/b"; SkipEmptyParts drops the empty piece between the double
  // spaces.
  return Commande{espace.chemin(ligne.section(QLatin1Char(' '), 0, 0)),
                  ligne.section(QLatin1Char(' '), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)};
}

QRect BorneALEcran(const QRect& voulu, const QRect& disponible) {
  // An empty area would give std::clamp an upper bound below its lower one, which is undefined, so
  // the rectangle is returned unchanged.
  if (disponible.isEmpty()) return voulu;
  // The size is settled before the position, since the furthest left and top depend on it. On an
  // area of 1920 x 1040 at 0,0, a window of 800 x 600 at 1800,100 keeps its size and top, and its
  // left becomes 1920 - 800 = 1120.
  const int largeur = std::clamp(voulu.width(), 1, disponible.width());
  const int hauteur = std::clamp(voulu.height(), 1, disponible.height());
  // Uses left() + width() and not right(), which in QRect is one less than the true edge.
  const int gauche = std::clamp(voulu.left(), disponible.left(), disponible.left() + disponible.width() - largeur);
  const int haut = std::clamp(voulu.top(), disponible.top(), disponible.top() + disponible.height() - hauteur);
  return {gauche, haut, largeur, hauteur};
}

QString CheminRegistreVelorand(const EspaceTravail& espace) {
  return espace.windows() + QStringLiteral("/velorand-registre.ini");
}

// The object has no parent: the caller owns it and must delete it.
QSettings* OuvrirRegistreVelorand(const EspaceTravail& espace) {
  return new QSettings(CheminRegistreVelorand(espace), QSettings::IniFormat);
}

namespace {
// Reads the value as text, as EcrirePlacementRegistre stores it. A missing, blank or non-numeric
// value gives the default.
int lireRegistre(QSettings& r, const char* cle, int defaut) {
  bool ok = false;
  const int v = r.value(QStringLiteral("Settings/") + QLatin1String(cle)).toString().trimmed().toInt(&ok);
  return ok ? v : defaut;
}
}  // namespace

Placement PlacementAuChargement(const QString& ini, QSettings& registre, int largeurEcran, int hauteurEcran,
                                bool* depuisRegistre) {
  Placement p;
  // The width alone chooses the source: a missing key reads as -1, and 0 or a negative width also
  // sends the reading to the store.
  const bool reg = LireEntier(ini, "general", "MainWidth", -1) < 1;
  int largeur, hauteur;
  if (reg && lireRegistre(registre, "MainWidth", -1) < 1) {
    // A first start: a window that fits the screen, not a fixed small one.
    p.largeur = largeurEcran * 9 / 10;
    p.hauteur = hauteurEcran * 9 / 10;
    p.gauche = (largeurEcran - p.largeur) / 2;
    p.haut = (hauteurEcran - p.hauteur) / 2;
    // True here as well, although the store held no size: the flag means that the INI gave none.
    if (depuisRegistre) *depuisRegistre = true;
    return p;
  }
  if (reg) {
    // Defaults apply key by key, so a store that holds a width but no height still opens with a
    // height of 9000.
    p.gauche = lireRegistre(registre, "MainLeft", 1);
    p.haut = lireRegistre(registre, "MainTop", 1);
    largeur = lireRegistre(registre, "MainWidth", 11500);
    hauteur = lireRegistre(registre, "MainHeight", 9000);
  } else {
    p.gauche = static_cast<int>(LireEntier(ini, "general", "MainLeft", 400));
    p.haut = static_cast<int>(LireEntier(ini, "general", "MainTop", 400));
    largeur = static_cast<int>(LireEntier(ini, "general", "MainWidth", 10000));
    hauteur = static_cast<int>(LireEntier(ini, "general", "MainHeight", 8000));
  }
  // Only the size is limited to the screen; left and top are returned as read, even when they lie
  // outside it.
  p.largeur = largeur < largeurEcran ? largeur : largeurEcran;
  p.hauteur = hauteur < hauteurEcran ? hauteur : hauteurEcran;
  if (depuisRegistre) *depuisRegistre = reg;
  return p;
}

void EcrirePlacementIni(const QString& ini, const Placement& p) {
  EcrireTexte(ini, "general", "MainLeft", QString::number(p.gauche));
  EcrireTexte(ini, "general", "MainTop", QString::number(p.haut));
  EcrireTexte(ini, "general", "MainWidth", QString::number(p.largeur));
  EcrireTexte(ini, "general", "MainHeight", QString::number(p.hauteur));
}

void EcrirePlacementRegistre(QSettings& r, const Placement& p) {
  r.setValue(QStringLiteral("Settings/MainLeft"), QString::number(p.gauche));
  r.setValue(QStringLiteral("Settings/MainTop"), QString::number(p.haut));
  r.setValue(QStringLiteral("Settings/MainWidth"), QString::number(p.largeur));
  r.setValue(QStringLiteral("Settings/MainHeight"), QString::number(p.hauteur));
  // Writes the file at once instead of leaving it to QSettings' deferred saving.
  r.sync();
}

QString LigneDemarrage(const VersionFichier& v) {
  return QStringLiteral("Démarrage de Velorand version %1.%2.%3 - CdC 1.40.9").arg(v.majeur).arg(v.mineur).arg(v.build);
}

QString LegendeVersion(const VersionFichier& v) {
  // Pads to at least two digits without cutting longer numbers: 4 gives "04", 12 stays "12", 123
  // stays "123".
  auto deux = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  return QStringLiteral("       v") + deux(v.majeur) + QLatin1Char('.') + deux(v.mineur) + QLatin1Char('.') +
         deux(v.build) + QStringLiteral(" - CdC 1.40.9");
}

bool BarreEtatVisible(const QString& valeur) { return valeur.compare(QStringLiteral("OUI"), Qt::CaseInsensitive) == 0; }

// The two kinds of bad value end differently: text that is not a number, such as "abc", counts as
// 0, while a number outside the range, such as "3", gives -1.
int EtatInitial(const QString& valeur) {
  bool ok = false;
  int n = valeur.trimmed().toInt(&ok);
  if (!ok) n = 0;
  return n > -1 && n < 3 ? n : -1;
}

QDate DateDepuisTexte(const QString& texte) {
  const QString t = texte.trimmed();
  // The second format accepts days and months without a leading zero, such as "1/2/2001". An
  // impossible date such as 31/02/2001 fails both and yields the invalid date below.
  for (const char* format : {"dd/MM/yyyy", "d/M/yyyy"}) {
    const QDate d = QDate::fromString(t, QString::fromLatin1(format));
    if (d.isValid()) return d;
  }
  return {};
}

// Unreadable text gives the default silently. A date up to 31/12/2000 is kept but draws a warning,
// one in 2001 is kept silently, and a later one is replaced. So 15/06/1999 stays as it is, while
// 15/06/2003 becomes 01/01/2001 with a message.
QDate DateAlignementAMPI(const QString& valeur, QString& message) {
  // Cleared first so that a text left by an earlier call is not taken for a new warning.
  message.clear();
  const QDate defaut(2001, 1, 1);
  const QDate d = DateDepuisTexte(valeur);
  if (!d.isValid()) return defaut;
  if (d <= QDate(2000, 12, 31)) {
    message = QStringLiteral("Attention la date d'alignement de l'AMPI semble précoce");
    return d;
  }
  if (d <= QDate(2001, 12, 31)) return d;
  message = QStringLiteral("La date d'alignement AMPI semble incorrecte : on prend 01/01/2001");
  return defaut;
}

ReglagesBarreOutils LireReglagesBarreOutils(const EspaceTravail& espace, const QString& ini, int liencartebancaire) {
  ReglagesBarreOutils r;
  // Either source is enough; the second INI is read only when the flag is not 1.
  r.orvomed = LireEntier(ini, "general", "lienorvomed", 0) == 1 ||
              !LireTexte(espace.profil(QStringLiteral("orvom32.ini")), "path", "mdb", {}, 255).isEmpty();
  r.lb2035 = LireEntier(ini, "general", "lienlb2035", 0) == 1;
  r.cb = liencartebancaire == 1;
  r.visible = LireEntier(ini, "options", "opbouti", 0) == 1;
  // With the toolbar hidden, grande and texte stay false whatever the INI holds. The link flags
  // above are set before this return, so they stay usable.
  if (!r.visible) return r;
  r.grande = LireEntier(ini, "options", "opboutigi", 0) != 0;
  if (r.grande) r.texte = LireEntier(ini, "options", "opboutitx", 0) == 1;
  return r;
}

QString CheminIniLivre(const EspaceTravail& espace) {
  const QString chemin = espace.racine + QStringLiteral("/ref/vlsoin.ini");
  // A workspace made before kept it in a folder of its own, "Ref".
  const QString ancien = espace.racine + QStringLiteral("/Ref/vlsoin.ini");
  // When neither file exists the current path is returned, not an empty string, so a caller cannot
  // take a non-empty result as proof that the file is there.
  return !QFileInfo::exists(chemin) && QFileInfo::exists(ancien) ? ancien : chemin;
}

void CopierDispositionLivree(const QString& livree, const QString& ini) {
  const QStringList fenetre{QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("top"),
                            QStringLiteral("left")};
  // For sections given this list only the position is reset; any width and height they hold in the
  // main INI stay untouched.
  const QStringList place{QStringLiteral("top"), QStringLiteral("left")};
  // A list of pairs rather than a map, because "general" appears twice and the copy must follow
  // this order.
  const QList<QPair<QString, QStringList>> sections{
      {QStringLiteral("general"),
       {QStringLiteral("MainLeft"), QStringLiteral("MainTop"), QStringLiteral("MainWidth"), QStringLiteral("MainHeight")}},
      {QStringLiteral("general"),
       {QStringLiteral("largeurrfsoin"), QStringLiteral("largeurvfsoin"), QStringLiteral("hauteurrfsoin"),
        QStringLiteral("hauteurvfsoin")}},
      {QStringLiteral("frmoptions"), place},
      {QStringLiteral("detailfseCCAM"), fenetre},
      {QStringLiteral("fpatient"), place},
      {QStringLiteral("signfse"), fenetre},
      {QStringLiteral("inbox"), fenetre},
      {QStringLiteral("AutoPurge"), place},
      {QStringLiteral("ParamEnv"), place},
      {QStringLiteral("visuarl"), fenetre},
      {QStringLiteral("frmps"), place},
      {QStringLiteral("partab"), fenetre},
      {QStringLiteral("erreurstrans"), fenetre},
      {QStringLiteral("majtar"), place},
      {QStringLiteral("reglements"), fenetre},
      {QStringLiteral("reb"), fenetre},
      {QStringLiteral("statactes"), fenetre},
      {QStringLiteral("tierspayants"), fenetre},
      {QStringLiteral("retours"), fenetre},
      {QStringLiteral("etatrecettes"), fenetre},
      {QStringLiteral("majref"), place},
      {QStringLiteral("gestionfse"), fenetre},
      {QStringLiteral("calendrier"),
       {QStringLiteral("WindowState"), QStringLiteral("Top"), QStringLiteral("Left"), QStringLiteral("Width"),
        QStringLiteral("Height")}},
      {QStringLiteral("retoursrsp"), fenetre},
      {QStringLiteral("CCAMdetail"), fenetre},
      {QStringLiteral("CCAMdonnees"), fenetre},
      {QStringLiteral("CCAMrecherche"), fenetre},
      {QStringLiteral("Forcage"), fenetre},
      {QStringLiteral("frmSTS"), fenetre},
      {QStringLiteral("choixconvention"), {QStringLiteral("top"), QStringLiteral("left"), QStringLiteral("width")}},
      {QStringLiteral("fmajcomp"), place},
      {QStringLiteral("imptab"), fenetre},
      {QStringLiteral("choixbenvit"), place},
  };
  for (const auto& [section, cles] : sections)
    for (const QString& cle : cles) CopierCleIni(section, cle, livree, ini);
  // These sections have column widths to reset. "outbox" and "dretoursrsp" appear only here, with
  // no window keys above.
  const QStringList colonnes{QStringLiteral("signfse"),    QStringLiteral("inbox"),      QStringLiteral("outbox"),
                             QStringLiteral("erreurstrans"), QStringLiteral("retours"), QStringLiteral("gestionfse"),
                             QStringLiteral("retoursrsp"), QStringLiteral("dretoursrsp")};
  // Covers col1width to col30width in each section, whatever number of columns is in use; a key
  // numbered above 30 would be left as it is.
  for (int n = 1; n <= 30; ++n)
    for (const QString& section : colonnes)
      CopierCleIni(section, QStringLiteral("col%1width").arg(n), livree, ini);
  for (const char* cle : {"opbouti", "opboutigi", "opboutitx"})
    CopierCleIni(QStringLiteral("options"), QString::fromLatin1(cle), livree, ini);
}

QString OutilSauvegarde(const EspaceTravail& espace) { return dansProgramme(espace, QStringLiteral("orvost.exe")); }

QString DossierSauvegarde(const EspaceTravail& espace, const QString& ini) {
  // The choice rests on the text alone, not on the disk: "d:\copies" has no suffix and is taken as
  // a folder, while "d:\copies.zip" falls back to the default.
  const QString reglage = LireTexte(ini, "options", "backupfile").trimmed();
  // A file name (an archive for an outside tool) is not a folder to copy into.
  if (!reglage.isEmpty() && QFileInfo(espace.chemin(reglage)).suffix().isEmpty()) return espace.chemin(reglage);
  // Nothing here creates the folder, so the caller must allow for its absence.
  return espace.racine + QStringLiteral("/sauvegardes");
}

QString QuestionSauvegarde() {
  return QStringLiteral("Nous vous conseillons de sauvegarder régulièrement.\r\n\r\nSouhaitez-vous sauvegarder maintenant ?");
}

}  // namespace velorand::shell
