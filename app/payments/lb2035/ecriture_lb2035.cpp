#include "payments/lb2035/ecriture_lb2035.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/espace.h"
#include "common/fichiers.h"
#include "common/journal.h"
#include "common/montant.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "rules/parcours/masques.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velorand::lb2035 {

namespace {

QString Texte(const QString& valeur) {
  QString v = valeur;
  for (QChar& c : v) {
    if (c == u'"') c = u'\'';
    else if (c == u'\r' || c == u'\n') c = u' ';
  }
  return v;
}

QString Cite(const QString& valeur, int largeur) { return u'"' + Texte(valeur).left(largeur) + u'"'; }
QString Nu(const QString& valeur, int largeur) { return Texte(valeur).left(largeur); }

struct Forme {
  bool dateCitee, champ16Cite;
  enum { Rien, Cite } champ18;
};

Forme FormeDe(GenreLigne g) {
  switch (g) {
    case GenreLigne::LigneUnique: return {true, false, Forme::Cite};
    case GenreLigne::ActeParLigneSaisie: return {true, true, Forme::Rien};
    case GenreLigne::ActeParActe: return {true, false, Forme::Rien};
    case GenreLigne::Reglement: return {true, true, Forme::Cite};
    case GenreLigne::ReglementNul: return {true, false, Forme::Cite};
    case GenreLigne::TiersPayant: return {true, false, Forme::Rien};
    case GenreLigne::RetourRSP: return {false, true, Forme::Rien};
    case GenreLigne::Stockee: return {true, true, Forme::Rien};
    case GenreLigne::RecuPatientStockee: return {true, true, Forme::Cite};
  }
  return {true, true, Forme::Rien};
}

}  // namespace

QString LigneLb2035(const EcritureLb2035& e, GenreLigne genre) {
  const Forme f = FormeDe(genre);
  const QStringList champs{
      f.dateCitee ? Cite(e.date, 8) : Nu(e.date, 10),
      Cite(e.journal, 2),
      Cite(e.mode, 1),
      Nu(e.montant, 10),
      Nu(e.pourcentage, 3),
      Cite(e.libelle, 36),
      Cite(e.piece, 8),
      Cite(e.nature, 1),
      Cite(e.rubrique, 8),
      Nu(e.depassement, 10),
      Cite(e.compte, 4),
      Cite(e.tiers.trimmed(), 8),
      Nu(e.quantite, 8),
      Cite(e.zone14, 1),
      Cite(e.banque, 8),
      f.champ16Cite ? Cite(e.detaille, 1) : Nu(e.detaille, 1),
      Cite(e.zone17, 1),
      f.champ18 == Forme::Cite ? u'"' + Texte(e.dateencaissement.trimmed()) + u'"' : QString(),
      Cite(e.devise, 1)};
  return champs.join(u',');
}

QString FormatMontant(qint64 centimes) {
  const qint64 a = centimes < 0 ? -centimes : centimes;
  return (centimes < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + u'.' +
         QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString FormatQuantite(const Decimal& valeur) {
  const Decimal d = valeur.arrondiDemiEloigne(1);
  qint64 n = d.mantisse();
  int e = d.echelle();
  for (; e < 1; ++e) n *= 10;
  for (; e > 1; --e) n /= 10;  // zeros once rounded
  const qint64 a = n < 0 ? -n : n;
  return (n < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10) + u'.' + QString::number(a % 10);
}

QString PieceFSE(qint64 numero) {
  if (numero < 100000) return QStringLiteral("FSE") + QString::number(numero);
  return u'F' + QString::number(numero).right(7);
}

QString CheminLocal(const EspaceTravail& espace, const QString& chemin) {
  const QString local = espace.chemin(chemin.trimmed());
  if (chemin.trimmed().startsWith(u'/')) return local;
  const QString propre = QDir::cleanPath(local);
  const QString racine = QDir::cleanPath(espace.racine);
  if (propre != racine && !propre.startsWith(racine + u'/'))
    throw ErreurLb2035(CheminRefuse,
                       QStringLiteral("Le chemin %1 sort du dossier de travail : il est refusé.").arg(chemin));
  return propre;
}

QString ResoudreCheminRecettes(ComptaPraticien& compta) {
  if (compta.chelien.isEmpty()) return {};
  QString& r = compta.cherecettes;
  if (!r.isEmpty() && r.endsWith(u'\\')) {
    r += QStringLiteral("lb2035.lb");
  } else if (r.isEmpty()) {
    if (compta.chelien.size() < 10)
      throw ErreurLb2035(CheminRefuse, QStringLiteral("Le chemin du lien Lb2035 n'est pas valide"));
    r = compta.chelien.left(compta.chelien.size() - 10) + QStringLiteral("lb2035.lb");
  }
  return r;
}

bool GardeResultatExport(ContexteApplication& ctx, const QString& chemin) {
  QFile f(chemin);
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly))
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être lu : %2").arg(chemin, f.errorString()));
  const qint64 taille = f.size();
  if (taille < 1) return true;
  char dernier = 0;
  if (!f.seek(taille - 1) || f.read(&dernier, 1) != 1)
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être lu : %2").arg(chemin, f.errorString()));
  f.close();
  if (dernier != 26) return true;
  if (ctx.dialogues.message(QStringLiteral("Attention"),
                            QStringLiteral("Le fichier d'échange Lb2035 contient le resultat d'un export.\n\r"
                                           "Voulez vous l'effacer pour enregistrer ?"),
                            Dialogues::Icone::Exclamation, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return false;
  if (!QFile::remove(chemin))
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être effacé.").arg(chemin));
  return true;
}

void VerrouillerEchange(QFile& f, const QString& chemin, QIODevice::OpenMode mode) {
  // Writers replace the file by a rename: a lock taken on a file already
  // replaced would guard nothing, so the path is checked to still name it.
  for (int essai = 0; essai < 50; ++essai) {
    if (!f.open(mode))
      throw ErreurLb2035(75,
                         QStringLiteral("Le fichier d'échange %1 ne peut être ouvert : %2").arg(chemin, f.errorString()));
    if (::flock(f.handle(), LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      f.close();
      if (e == EWOULDBLOCK)
        throw ErreurLb2035(SessionOuverte, QStringLiteral("Le fichier d'échange %1 est ouvert par Lb2035.").arg(chemin));
      throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être verrouillé.").arg(chemin));
    }
    struct stat ouvert {}, nomme {};
    if (::fstat(f.handle(), &ouvert) == 0 && ::stat(QFile::encodeName(chemin).constData(), &nomme) == 0 &&
        ouvert.st_dev == nomme.st_dev && ouvert.st_ino == nomme.st_ino)
      return;
    f.close();
    ::usleep(1000);
  }
  throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être verrouillé.").arg(chemin));
}

void AjouterLignes(const QString& chemin, const QStringList& lignes) {
  QByteArray octets;
  for (const QString& l : lignes) octets += versAnsi(l) + "\r\n";
  const QFileInfo info(chemin);
  if (!info.dir().exists())
    throw ErreurLb2035(76, QStringLiteral("Le dossier du fichier d'échange %1 n'existe pas.").arg(chemin));
  const bool existait = info.exists();
  // Created if missing so that it can carry the lock during the write. Left
  // as it is when the lock fails: another writer may have replaced it since.
  QFile source(chemin);
  VerrouillerEchange(source, chemin, QIODevice::ReadWrite);
  const QByteArray contenu = source.readAll();
  if (contenu.size() != source.size())
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être lu : %2").arg(chemin, source.errorString()));
  // An append can be cut short by a kill within its write: the file with the
  // transfer is written whole beside it and renamed over, so that the
  // accounting program only ever finds whole transfers.
  try {
    EcrireFichierPourAutres(chemin, contenu + octets);
  } catch (const Erreur& e) {
    // Still the file this writer created: no one replaces it while it is locked.
    if (!existait && contenu.isEmpty()) QFile::remove(chemin);
    throw ErreurLb2035(75, e.description());
  }
}

bool RetirerAjout(const AjoutLb2035& ajout) {
  if (ajout.lignes.isEmpty()) return true;
  if (!QFileInfo(ajout.chemin).isFile()) return false;
  QByteArray bloc;
  for (const QString& l : ajout.lignes) bloc += versAnsi(l) + "\r\n";
  QFile source(ajout.chemin);
  VerrouillerEchange(source, ajout.chemin, QIODevice::ReadWrite);
  const QByteArray contenu = source.readAll();
  if (contenu.size() != source.size())
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être lu : %2").arg(ajout.chemin, source.errorString()));
  qsizetype i = contenu.lastIndexOf(bloc);
  // The block starts a line: the same lines written by an earlier transfer
  // stand before, never inside another line.
  while (i > 0 && contenu.at(i - 1) != '\n') i = contenu.lastIndexOf(bloc, i - 1);
  if (i < 0) return false;
  try {
    EcrireFichierPourAutres(ajout.chemin, contenu.left(i) + contenu.mid(i + bloc.size()));
  } catch (const Erreur& e) {
    throw ErreurLb2035(75, e.description());
  }
  return true;
}

void SignalerErreurLb2035(ContexteApplication& ctx, const Erreur& e, const QString& refus) {
  EcrireJournal(ctx, QStringLiteral("Lien Lb2035 : erreur %1 (%2)").arg(e.numero()).arg(e.description()));
  if (e.numero() == SessionOuverte) {
    ctx.dialogues.message(QStringLiteral("Attention"), QStringLiteral("Une session d'LB2035 est ouverte !\r\n") + refus,
                          Dialogues::Icone::Critique);
    return;
  }
  if (e.numero() == CheminRefuse) {
    ctx.dialogues.message(QStringLiteral("Attention"), e.description(), Dialogues::Icone::Critique);
    return;
  }
  ctx.dialogues.message(QStringLiteral("Annulé"),
                        QStringLiteral("Lien Lb2035 Erreur n° %1. impossible enregistrement!\r\n%2")
                            .arg(e.numero())
                            .arg(e.description()),
                        Dialogues::Icone::Critique);
}

QString LibelleCaisseTPLb2035(const QString& ini, const QString& regime, const QString& caisse, const QString& centre) {
  QString libelle = QStringLiteral("CPAM");
  const long n = LireEntier(ini, "options", "nbparcodetpamo", 0);
  for (long i = 1; i <= n; ++i) {
    const QByteArray numero = QByteArray::number(static_cast<qlonglong>(i));
    const QString masque = LireTexte(ini, "options", ("parcodetpamo" + numero).constData(), {}, 256);
    if (masque.size() != 9) continue;
    // The regime must equal the mask's; a "?" of the caisse or centre part matches any character.
    using parcours::MasqueCorrespond;
    if (MasqueCorrespond(masque.left(2), regime) && MasqueCorrespond(caisse, masque.mid(2, 3)) &&
        MasqueCorrespond(centre, masque.mid(5, 4)))
      libelle = LireTexte(ini, "options", ("corcodetpamo" + numero).constData(), {}, 256);
  }
  return libelle;
}

QString LibelleCaisseTPCompLb2035(const QString& ini, int modegestion, const QString& regime, const QString& caisse,
                                  const QString& centre) {
  return modegestion == 1 ? LibelleCaisseTPLb2035(ini, regime, caisse, centre) : QStringLiteral("CPAM");
}

}  // namespace velorand::lb2035
