/*
 * Checks that the CCAM base answers, reads and writes its parameter rows, and builds the version
 * text from the SRT reference. CCAM_OuvrirBase opens no file: it queries the connection already
 * held by ctx.bases, keeps a success in ctx.actes.baseCCAMouverte, and uses the path from
 * CheminBaseCCAM only in its error text. Reading a parameter with closed bases gives an empty
 * text, but writing one requires ctx.bases to be set.
 */
#include "acts/base_ccam.h"

#include "acts/question_srt.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/liaison_orvosv32.h"
#include "common/profil.h"
#include "data/bases.h"

#include <QSqlQuery>

namespace velorand::acts {

QString CheminBaseCCAM(ContexteApplication& ctx, const QString& fichierIni, const QString& section,
                       const QString& cle) {
  // Held in locals because the constData() pointers must stay valid through both reads.
  const QByteArray s = section.toLatin1(), c = cle.toLatin1();
  // Read without a default: an empty answer is what sends the search on to fichierIni, and a
  // default here would keep that file from being consulted.
  QString chemin = LireTexte(ctx.espace.profil(QStringLiteral("orvoccam.ini")), s.constData(), c.constData(), {}, 255);
  if (chemin.isEmpty())
    chemin = LireTexte(fichierIni, s.constData(), c.constData(), QStringLiteral("c:\\velorand\\bd\\CCAM.mdb"), 255);
  return ctx.espace.chemin(chemin);
}

bool CCAM_OuvrirBase(ContexteApplication& ctx, const QString& fichierIni, const QString& section,
                     const QString& cle) {
  if (ctx.actes.baseCCAMouverte) return true;
  // The number reported when there is no connection at all; a query that fails replaces it.
  int numero = 3024;
  QString description;
  const QString chemin = CheminBaseCCAM(ctx, fichierIni, section, cle);
  if (ctx.bases) {
    try {
      // A count gives one row even on an empty table, so a base without parameters still counts as
      // open.
      QSqlQuery q = ctx.bases->executer(QStringLiteral("select count(*) from ccam_parametres"));
      ctx.actes.baseCCAMouverte = q.next();
      if (ctx.actes.baseCCAMouverte) return true;
      numero = 3044;
      description = QStringLiteral("La base CCAM ne répond pas.");
    } catch (const Erreur& e) {
      numero = e.numero();
      description = e.description();
    }
  } else {
    description = QStringLiteral("Fichier '%1' introuvable.").arg(chemin);
  }
  QString texte = QStringLiteral("Erreur %1 : %2").arg(numero).arg(description) + kCRLF + kCRLF;
  // These two numbers are reported as a missing base, with its path and setting; another number
  // gets the general sentence.
  if (numero == 3044 || numero == 3024)
    texte += QStringLiteral("Impossible d'ouvrir la base de données CCAM (") + chemin + u')' + kCRLF +
             QStringLiteral("Vérifiez la présence de la base et le paramètre [") + section + u'/' + cle +
             QStringLiteral("] du fichier '") + fichierIni + u'\'';
  else
    texte += QStringLiteral("Impossible d'initialiser les fonctions CCAM");
  ctx.dialogues.message(TitreGestionCCAM(), texte, Dialogues::Icone::Critique);
  return false;
}

QString CCAM_LireParametre(ContexteApplication& ctx, const QString& nom) {
  if (!ctx.bases) return QString();
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select valeur from ccam_parametres where parametre = ?"), {nom});
  return q.next() ? q.value(0).toString() : QString();
}

bool CCAM_EcrireParametre(ContexteApplication& ctx, const QString& nom, const QString& valeur) {
  data::BasesDonnees& b = *ctx.bases;
  b.enTransaction(
      [&] {
        // The insert is tried first and the update runs only if the row was there. The update
        // takes valeur before nom, the reverse of the insert.
        if (!b.insererSiAbsent(QStringLiteral("ccam_parametres"), {QStringLiteral("parametre"), QStringLiteral("valeur")},
                               {nom, valeur}))
          b.executer(QStringLiteral("update ccam_parametres set valeur = ? where parametre = ?"), {valeur, nom});
      },
      {QStringLiteral("ccam")});
  return true;
}

QString CCAM_TexteVersion(ContexteApplication& ctx) {
  const ReponseSRT r = PoserQuestionSRT(
      ctx, {}, [](BibliothequeSV& sv) { return sv.ORVOSV_SRT_LireVersion(); }, TraitementCode::AfficheSuite, false);
  // A missing field becomes empty text, so the box keeps all its labels even when the question
  // failed.
  auto champ = [&r](int i) { return Texte(r.champ(0, i).value_or(QByteArray())); };
  const QString modification = champ(2);
  // Twelve characters are read as year, month, day and four more that are dropped: "202403151030"
  // gives "15/03/2024". Another length is shown as received.
  const QString date = modification.size() == 12
                           ? modification.mid(6, 2) + u'/' + modification.mid(4, 2) + u'/' + modification.left(4)
                           : modification;
  return QStringLiteral("Version de la CCAM utilisée : ") + kCRLF + kCRLF +
         QStringLiteral("Version du réferentiel : ") + champ(0) + kCRLF +
         QStringLiteral("Version base CCAM : ") + champ(1) + kCRLF +
         QStringLiteral("Date de modification : ") + date + kCRLF +
         QStringLiteral("Variante référentiel : ") + champ(3) + kCRLF +
         QStringLiteral("Commentaire : ") + champ(4) + kCRLF +
         QStringLiteral("Version partie logicielle : ") + champ(5) + kCRLF;
}

void CCAM_AfficherVersion(ContexteApplication& ctx) {
  ctx.dialogues.message(TitreGestionCCAM(), CCAM_TexteVersion(ctx), Dialogues::Icone::Information);
}

QString CCAM_PremierMot(const QString& texte) {
  // The cut comes before the trim, so a text that starts with a blank gives an empty word.
  const int blanc = texte.indexOf(u' ');
  return (blanc >= 0 ? texte.left(blanc) : texte).trimmed();
}

}  // namespace velorand::acts
