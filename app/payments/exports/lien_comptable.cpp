#include "payments/exports/lien_comptable.h"

#include "common/erreur.h"
#include "common/espace.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "rules/parcours/masques.h"

#include <QDir>
#include <QFileInfo>

namespace velorand::exports {

namespace {

// The format has no escape: a quote or a line break inside a text would end
// the field or the record, so each is written as a blank.
QString Cite(const QString& valeur, int largeur) {
  QString v = valeur.left(largeur);
  for (QChar& c : v)
    if (c == u'"' || c == u'\r' || c == u'\n') c = u' ';
  return u'"' + v + u'"';
}

}  // namespace

QString LigneEcritureRetour(const EcritureRetour& e) {
  const QStringList champs{e.date,
                           Cite(QStringLiteral("90"), 2),
                           Cite(QStringLiteral("9"), 1),
                           e.montant.left(10),
                           QStringLiteral("0"),
                           Cite(e.libelle, 36),
                           Cite(e.reference, 8),
                           Cite(QStringLiteral("A"), 1),
                           Cite(QStringLiteral("REG"), 8),
                           QStringLiteral("0.00"),
                           Cite(QStringLiteral("9000"), 4),
                           Cite(e.payeur, 8),
                           QStringLiteral("1.0"),
                           Cite(QStringLiteral(" "), 1),
                           Cite(QString(), 8),
                           Cite(QString(), 1),
                           Cite(QStringLiteral(" "), 1),
                           QString(),
                           Cite(e.euros ? QStringLiteral("2") : QStringLiteral("1"), 1)};
  return champs.join(u',');
}

QString LibelleCaisseTPLb2035(const QString& ini, const QString& regime, const QString& caisse,
                              const QString& centre) {
  QString libelle = QStringLiteral("CPAM");
  const long n = LireEntier(ini, "options", "nbparcodetpamo", 0);
  for (long i = 1; i <= n; ++i) {
    const QByteArray numero = QByteArray::number(static_cast<qlonglong>(i));
    const QString masque = LireTexte(ini, "options", ("parcodetpamo" + numero).constData(), {}, 256);
    if (masque.size() != 9) continue;
    // The regime must equal the mask's; a "?" of the fund or centre part matches any character.
    using parcours::MasqueCorrespond;
    if (MasqueCorrespond(masque.left(2), regime) && MasqueCorrespond(caisse, masque.mid(2, 3)) &&
        MasqueCorrespond(centre, masque.mid(5, 4)))
      libelle = LireTexte(ini, "options", ("corcodetpamo" + numero).constData(), {}, 256);
  }
  return libelle;
}

FichierEchange::FichierEchange(const EspaceTravail& espace, const QString& chenoemie) {
  if (chenoemie.trimmed().isEmpty()) return;
  chemin_ = espace.chemin(chenoemie.trimmed());
  const QFileInfo info(chemin_);
  etat_ = !info.exists() && !info.dir().exists() ? Etat::CheminInvalide : Etat::Pret;
  fichier_.setFileName(chemin_);
}

void FichierEchange::ouvrir() {
  if (!fichier_.open(QIODevice::WriteOnly | QIODevice::Append))
    throw Erreur(numeros::AccesFichier,
                 QStringLiteral("Impossible d'ouvrir le fichier d'export vers Lb2035 %1 : %2")
                     .arg(chemin_, fichier_.errorString()));
}

void FichierEchange::ecrire(const QString& ligne) {
  const QByteArray octets = versAnsi(ligne) + "\r\n";
  if (fichier_.write(octets) != octets.size() || !fichier_.flush())
    throw Erreur(numeros::AccesFichier,
                 QStringLiteral("Impossible d'écrire dans le fichier d'export vers Lb2035 %1 : %2")
                     .arg(chemin_, fichier_.errorString()));
}

QString MontantSansZeroDeTete(qint64 centimes) {
  const qint64 a = centimes < 0 ? -centimes : centimes;
  QString t = centimes < 0 ? QStringLiteral("-") : QString();
  if (a >= 100) t += QString::number(a / 100);
  return t + u'.' + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace velorand::exports
