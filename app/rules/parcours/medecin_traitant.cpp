/*
 * Works out which doctor a patient has declared and records changes to that declaration. Two
 * stores are read: the Convention text of the patient row, and the "TRT" rows of medtraitant
 * joined to confrere. The display path asks first whether the card holder is that doctor, then
 * looks for a name in the row, then in the declarations. The recording path reads the same two
 * stores, compares them with the new name, asks where a replacement needs agreement, and then
 * writes in one transaction. Both paths work on ctx.idpatientcourant, so the patient has to be
 * chosen before either is called.
 */
#include "rules/parcours/medecin_traitant.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/pliage.h"
#include "common/profil.h"
#include "data/bases.h"
#include "data/carte_ps.h"

#include <QDateTime>
#include <QSqlQuery>

#include <optional>

namespace velorand::rules::parcours {
namespace {

const QString kTitre = QStringLiteral("Velorand");
// Marks a medtraitant row as a current declaration. Retiring a doctor blanks this value and keeps
// the row, so the link can be found and marked again later.
const QString kTRT = QStringLiteral("TRT");

// The patient's Convention column; nullopt without a row (Null reads as empty).
std::optional<QString> ConventionPatient(data::BasesDonnees& bases, qint32 idpatient) {
  // Callers rely on the difference between nullopt (no patient, so nothing to show or record) and
  // an empty string (a patient with no doctor named in his row).
  if (idpatient <= 0) return std::nullopt;
  QSqlQuery q = bases.executer(QStringLiteral("select Convention from patient where identifiant = ?"), {idpatient});
  if (!q.next()) return std::nullopt;
  return q.value(0).isNull() ? QString() : q.value(0).toString();
}

// Card fields are read by position: 5 gives the name and 6 the first name in the callers below. A
// card that was not read, or has fewer fields, gives an empty string instead of an access past the
// end.
QString ChampCPS(const DonneesCPS& cps, int i) {
  return i < cps.bloc1cps.champ.size() ? DonneesCPS::champ(cps.bloc1cps, i).trimmed() : QString();
}

struct Declaration {
  // Key of the link row, not of the colleague: this is what Retirer expects.
  qint64 id = 0;  // medtraitant.id
  QString nom, prenom;
};

// The patient's current "TRT" declarations with their colleague's names, in the order they were made.
QList<Declaration> DeclarationsTRT(data::BasesDonnees& bases, qint32 idpatient) {
  // The inner join drops a declaration whose colleague no longer has a row in confrere, so each
  // entry returned has a colleague behind it.
  QSqlQuery q = bases.executer(QStringLiteral("select medtraitant.id, medtraitant.convention, confrere.nom, "
                                              "confrere.prenom from medtraitant inner join confrere "
                                              "on medtraitant.identconfrere = confrere.identconfrere "
                                              "where medtraitant.identgene = ? order by medtraitant.id"),
                               {idpatient});
  QList<Declaration> r;
  while (q.next()) {
    // Compared here after trimming rather than in the SQL, so a value padded with spaces still
    // counts as a declaration.
    if (q.value(1).toString().trimmed() != kTRT) continue;
    r.append({q.value(0).toLongLong(), q.value(2).toString().trimmed(), q.value(3).toString().trimmed()});
  }
  return r;
}

// Any answer other than Non counts as agreement.
bool Oui(ContexteApplication& ctx, const QString& question, Dialogues::Icone icone) {
  return ctx.dialogues.message(kTitre, question, icone, Dialogues::Boutons::OuiNon) != Dialogues::Non;
}

void EcrireConvention(data::BasesDonnees& bases, qint32 idpatient, const QString& valeur) {
  bases.executer(QStringLiteral("update patient set Convention = ? where identifiant = ?"), {valeur, idpatient});
}

void Retirer(data::BasesDonnees& bases, qint64 id) {
  // Only the mark is cleared; EnregistrerMedecinTraitant may set it again on this same row if the
  // doctor is declared anew.
  bases.executer(QStringLiteral("update medtraitant set convention = '' where id = ?"), {id});
}

// The key of the colleague so named (the first one), none when absent.
std::optional<qint64> Confrere(data::BasesDonnees& bases, const QString& nom, const QString& prenom) {
  // A Null first name in the table is compared as an empty one. With several colleagues of the
  // same name, the lowest key wins, so repeated calls agree on the same row.
  QSqlQuery q = bases.executer(QStringLiteral("select identconfrere from confrere where nom = ? and "
                                              "coalesce(prenom, '') = ? order by identconfrere"),
                               {nom, prenom});
  if (!q.next()) return std::nullopt;
  return q.value(0).toLongLong();
}

// The colleague added with the engine's own key (no largest-plus-one race
// between workstations), and that key.
qint64 AjouterConfrere(data::BasesDonnees& bases, const QString& nom, const QString& prenom) {
  bases.executer(QStringLiteral("insert into confrere (nom, prenom, datemaj) values (?, ?, ?)"),
                 {nom, prenom, bases.valeurDateHeure(QDateTime::currentDateTime())});
  // The key is found by reading the name back. Callers insert only after Confrere found nobody, so
  // the row read is the one just added; if it still cannot be found, the throw keeps a declaration
  // from being linked to no one.
  const std::optional<qint64> id = Confrere(bases, nom, prenom);
  if (!id) throw data::ErreurBase(0, QStringLiteral("Le confrère %1 %2 n'a pas pu être enregistré.").arg(nom, prenom));
  return *id;
}

}  // namespace

bool AfficherMedecinTraitant(data::BasesDonnees& bases, qint32 idpatient, const DonneesCPS& cps) {
  const std::optional<QString> convention = ConventionPatient(bases, idpatient);
  if (!convention) return false;
  const QString nom = MajusculeSansAccent(ChampCPS(cps, 5));
  // Without this test a patient with an empty Convention would match a card with no holder name,
  // and the panel would tick the box for nobody.
  if (nom.isEmpty()) return false;
  // Convention may hold the name alone or the name and first name: for a holder DUPONT JEAN, both
  // "DUPONT" and "DUPONT/JEAN" match, while "DUPONT/PAUL" does not.
  return *convention == nom || *convention == nom + u'/' + MajusculeSansAccent(ChampCPS(cps, 6));
}

bool ChargerMedecinTraitant(data::BasesDonnees& bases, qint32 idpatient, QString& nom, QString& prenom) {
  const std::optional<QString> convention = ConventionPatient(bases, idpatient);
  if (!convention) return false;
  // The patient row takes precedence: the declarations are read only when it is empty.
  if (!convention->isEmpty()) {
    const qsizetype barre = convention->indexOf(u'/');
    // "DUPONT/JEAN" has its slash at 6, giving "DUPONT" and "JEAN". Without a slash the whole text
    // is the name and prenom keeps what the caller put in it, so callers should pass it empty.
    if (barre < 0) {
      nom = *convention;
    } else {
      nom = convention->left(barre);
      prenom = convention->mid(barre + 1);
    }
    return true;
  }
  const QList<Declaration> d = DeclarationsTRT(bases, idpatient);
  if (d.isEmpty()) return false;
  // The list is in ascending id order, so the last entry is the most recent declaration.
  nom = d.last().nom;
  prenom = d.last().prenom;
  return true;
}

void AfficherPanneauMedecinTraitant(const std::function<bool()>& afficher,
                                    const std::function<bool(QString& nom, QString& prenom)>& charger,
                                    const PanneauMedecinTraitant& panneau) {
  QString nom, prenom;
  // The first lookup that succeeds decides, and charger is not called once afficher has answered
  // true. A missing panel action is skipped without falling through to the next case, but both
  // lookups are called untested and must be set.
  if (afficher()) {
    if (panneau.jesuismt) panneau.jesuismt();
  } else if (charger(nom, prenom)) {
    if (panneau.autremt) panneau.autremt(nom, prenom);
  } else if (panneau.raz) {
    panneau.raz();
  }
}

void AfficherPanneauMedecinTraitant(ContexteApplication& ctx, const DonneesCPS& cps,
                                    const PanneauMedecinTraitant& panneau) {
  AfficherPanneauMedecinTraitant(
      [&ctx, &cps] { return ctx.bases && AfficherMedecinTraitant(*ctx.bases, ctx.idpatientcourant, cps); },
      [&ctx](QString& nom, QString& prenom) {
        return ctx.bases && ChargerMedecinTraitant(*ctx.bases, ctx.idpatientcourant, nom, prenom);
      },
      panneau);
}

void ProposerMedecinTraitant(ContexteApplication& ctx, const DonneesCPS& cps) {
  if (!ctx.bases) return;
  data::BasesDonnees& b = *ctx.bases;
  const qint32 id = ctx.idpatientcourant;
  const std::optional<QString> convention = ConventionPatient(b, id);
  if (!convention) return;
  const QString nom = MajusculeSansAccent(ChampCPS(cps, 5));
  const QString prenom = MajusculeSansAccent(ChampCPS(cps, 6));
  // No card holder read: nobody to record (the name would be a lone "/").
  if (nom.trimmed().isEmpty()) return;
  // Two forms of the same name: slash ("DUPONT/JEAN") is what the patient row stores, blanc
  // ("DUPONT JEAN") is what is shown in the questions and compared with the colleagues' names.
  const QString slash = nom + u'/' + prenom;
  const QString blanc = MajusculeSansAccent(ChampCPS(cps, 5) + u' ' + ChampCPS(cps, 6));
  // 1 fills an empty Convention without asking and leaves a filled one alone; 2, the default, asks
  // before adding or replacing; other values record nothing.
  switch (LireEntier(ctx.fichierinilocal, "general", "optionjemt", 2)) {
    case 1:
      if (convention->isEmpty()) b.enTransaction([&] { EcrireConvention(b, id, slash); }, {QStringLiteral("patient")});
      return;
    case 2: {
      bool ecrire = false;
      if (*convention != slash) {
        const QString question =
            convention->isEmpty()
                ? QStringLiteral("Voulez-vous ajouter le médecin traitant ") + nom + u' ' + prenom + QStringLiteral(" ?")
                : QStringLiteral("Voulez-vous remplacer le médecin traitant ") + *convention + QStringLiteral(" par ") +
                      blanc + QStringLiteral(" ?");
        ecrire = Oui(ctx, question, Dialogues::Icone::Question);
      }
      QList<qint64> retraits;
      for (const Declaration& d : DeclarationsTRT(b, id)) {
        // A declaration that already names the card holder is retired without a question, since
        // the || stops there. For another doctor the user is asked, once per declaration.
        if (d.nom + u' ' + d.prenom == blanc ||
            Oui(ctx,
                QStringLiteral("Voulez-vous remplacer le médecin traitant ") + d.nom + u' ' + d.prenom +
                    QStringLiteral(" par ") + blanc + QStringLiteral(" ?"),
                Dialogues::Icone::Question))
          retraits << d.id;
      }
      // Nothing agreed and nothing to retire: no transaction is opened.
      if (!ecrire && retraits.isEmpty()) return;
      b.enTransaction(
          [&] {
            if (ecrire) EcrireConvention(b, id, slash);
            for (qint64 r : retraits) Retirer(b, r);
          },
          {QStringLiteral("patient")});
      return;
    }
    default:
      return;
  }
}

void MajMedecinTraitant(ContexteApplication& ctx, const QString& nomSaisi, const QString& prenomSaisi) {
  if (!ctx.bases) return;
  data::BasesDonnees& b = *ctx.bases;
  const qint32 id = ctx.idpatientcourant;
  const std::optional<QString> convention = ConventionPatient(b, id);
  if (!convention) return;
  const QString nom = nomSaisi.trimmed(), prenom = prenomSaisi.trimmed();
  // 1 links a colleague already known, 2 also creates him when absent, and 3, the default,
  // replaces the current doctor after confirmation.
  const long option = LireEntier(ctx.fichierinilocal, "general", "optionautmt", 3);
  switch (option) {
    case 1:
    case 2:
      b.enTransaction(
          [&] {
            std::optional<qint64> confrere = Confrere(b, nom, prenom);
            if (!confrere) {
              // Leaves the lambda only: under option 1 an unknown name is not added to the
              // colleagues and nothing is linked.
              if (option == 1) return;
              confrere = AjouterConfrere(b, nom, prenom);
            }
            QSqlQuery q = b.executer(
                QStringLiteral("select count(*) from medtraitant where identgene = ? and convention = ?"), {id, kTRT});
            // Options 1 and 2 never replace: a patient who already has a declaration keeps it.
            if (q.next() && q.value(0).toInt() > 0) return;
            b.executer(QStringLiteral("insert into medtraitant (identgene, identconfrere, convention) values (?, ?, ?)"),
                       {id, *confrere, kTRT});
          },
          {QStringLiteral("patient")});
      return;
    case 3: {
      const QList<Declaration> d = DeclarationsTRT(b, id);
      const QString nouveau = nom + u' ' + prenom;
      const QString question = QStringLiteral("Confirmez-vous le remplacement de Médecin Traitant : ");
      bool viderConvention = false;
      // The doctor is named in the patient row alone. The typed name is compared in both its
      // forms, so "DUPONT/JEAN" or "DUPONT JEAN" against DUPONT and JEAN ends here without a
      // question. When neither store names a doctor, both branches are skipped and the new one is
      // recorded unasked.
      if (d.isEmpty() && !convention->isEmpty()) {
        if (*convention == nom + u'/' + prenom || *convention == nouveau) return;
        if (!Oui(ctx, question + *convention + QStringLiteral(" par ") + nouveau, Dialogues::Icone::Aucune)) return;
        viderConvention = true;
      } else if (!d.isEmpty()) {
        // With several declarations, the oldest is the one compared and named in the question, but
        // agreement retires them all below.
        if (d.first().nom == nom && d.first().prenom == prenom) return;
        if (!Oui(ctx, question + d.first().nom + u' ' + d.first().prenom + QStringLiteral(" par ") + nouveau,
                 Dialogues::Icone::Aucune))
          return;
      }
      // The former declarations retired and the new one recorded together.
      b.enTransaction(
          [&] {
            if (viderConvention) EcrireConvention(b, id, QString());
            // Must come before the new recording: EnregistrerMedecinTraitant may reuse one of
            // these rows and mark it "TRT" again, and retiring afterwards would wipe out the
            // declaration just made.
            for (const Declaration& x : d) Retirer(b, x.id);
            EnregistrerMedecinTraitant(b, id, nom, prenom);
          },
          {QStringLiteral("patient")});
      return;
    }
    case 4:
      ctx.dialogues.message(kTitre, QStringLiteral(" a faire"));
      return;
    default:
      return;
  }
}

void EnregistrerMedecinTraitant(data::BasesDonnees& bases, qint32 idpatient, const QString& nom,
                                const QString& prenom) {
  // Folded before the search, so "Dupont" typed with or without capitals or accents leads to the
  // same colleague.
  const QString nomf = MajusculeSansAccent(nom), prenomf = MajusculeSansAccent(prenom);
  std::optional<qint64> confrere = Confrere(bases, nomf, prenomf);
  if (!confrere) confrere = AjouterConfrere(bases, nomf, prenomf);
  // Any existing link between the two is reused whatever its mark, which avoids a second row for
  // the same pair. Other doctors' declarations are not touched here; retiring them is the caller's
  // task.
  QSqlQuery q = bases.executer(
      QStringLiteral("select id from medtraitant where identgene = ? and identconfrere = ? order by id"),
      {idpatient, *confrere});
  if (q.next()) {
    const qint64 ligne = q.value(0).toLongLong();
    bases.executer(QStringLiteral("update medtraitant set convention = ? where id = ?"), {kTRT, ligne});
  } else {
    bases.executer(QStringLiteral("insert into medtraitant (identgene, identconfrere, convention) values (?, ?, ?)"),
                   {idpatient, *confrere, kTRT});
  }
}

}  // namespace velorand::rules::parcours
