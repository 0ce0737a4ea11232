/*
 * Checks that a teleservice request may be made, writes it as an XML file and starts the outside
 * client on it. DemanderTeleservice drives the rest: it refuses at the first check that fails,
 * then LignesRequete builds the text from the card state in the context, EcrireRequete saves it
 * and the client is launched with the file's path. That card state is shared with the rest of the
 * program, so the Vitale counter is read again just before writing, to be sure the data in memory
 * still matches the card.
 */
#include "shell/teleservices/teleservices.h"
#include "common/fichiers.h"

#include "cards/compteur_carte.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "common/versions.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace velorand::shell::teleservices {

namespace {

const QString kTitre = QStringLiteral("Velorand");
const QString kCrLf = QStringLiteral("\r\n");

// The messages, the age rule, the extra lines and both file names are all chosen through this
// test. A value added to the enum would therefore be handled as the history until each of those
// places is extended.
bool declaration(Teleservice t) { return t == Teleservice::DeclarationMedecinTraitant; }

// Card texts go into an XML file: an "&" or "<" written as is would make
// the request unreadable by the client's XML parser.
QString echapper(QString v) {
  // The ampersand has to go first: done after "<", it would turn the fresh "&lt;" into "&amp;lt;".
  v.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  v.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  v.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return v;
}

// A field of a practitioner-card group; a group the card did not give is empty.
QString champCPS(const SSVbloc& groupe, int i) {
  // Just the upper bound is tested, so i must not be negative; the callers pass constants.
  return i < groupe.champ.size() ? depuisAnsi(groupe.champ[i]) : QString();
}

// messages() fills these by position, so the order of the fields must stay that of its two lists.
struct Messages {
  QString patient, beneficiaire, parametrage, absente, relue;
};

Messages messages(Teleservice t) {
  if (declaration(t)) {
    const QString relire = QStringLiteral("Relisez la carte VITALE avant d'accéder à la déclaration médecin traitant");
    return {QStringLiteral("Choisissez d'abord un patient en lisant sa carte VITALE avant d'accéder à la déclaration "
                           "médecin traitant"),
            QStringLiteral("Bénéficiaire invalide pour accès à la déclaration de médecin traitant :") + kCrLf +
                QStringLiteral("La déclaration de médecin traitant ne s'applique pas aux assurés de moins de 16 ans"),
            QStringLiteral("L'accès au téléservice déclaration médecin traitant n'a pas été paramétré correctement sur "
                           "votre poste") +
                kCrLf + QStringLiteral("Consultez votre installateur"),
            QStringLiteral("La carte VITALE n'est plus présente dans le lecteur") + kCrLf + relire,
            QStringLiteral("La carte VITALE a été relue depuis le choix du bénéficiaire") + kCrLf + relire};
  }
  const QString relire = QStringLiteral("Relisez la carte VITALE avant de demander l'historique");
  return {QStringLiteral("Choisissez d'abord un patient en lisant sa carte VITALE avant de demander l'historique"),
          QStringLiteral("Bénéficiaire invalide pour accès à l'historique") + kCrLf +
              QStringLiteral("Accès réservé au propriétaire de la carte et aux moins de 16 ans"),
          QStringLiteral("L'accès au téléservice historique des remboursements n'a pas été paramétré correctement sur "
                         "votre poste") +
              kCrLf + QStringLiteral("Consultez votre installateur"),
          QStringLiteral("La carte VITALE n'est plus présente dans le lecteur") + kCrLf + relire,
          QStringLiteral("La carte VITALE a été relue depuis le choix du bénéficiaire") + kCrLf + relire};
}

QString racine(const ContexteApplication& ctx) { return QDir(ctx.espace.racine).absolutePath(); }

}  // namespace

// Year first and fixed width, so that comparing two such texts compares the dates. For 10 May 2024
// the result is "200805100000".
QString DateSeizeAns(const QDate& jour) {
  // QDate takes 29 February to 28 February in a year without it.
  return jour.addYears(-16).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000");
}

bool BeneficiaireAdmis(Teleservice t, int b, const QString& naissance, const QDate& jour) {
  // The first beneficiary passes for both services, whatever the birth field holds.
  if (b == 1) return true;
  // A later birth gives a greater text. With a limit of "200805100000", a birth of "200805110000"
  // gives c > 0, under 16, which the history alone accepts; an equal text gives 0 and passes for
  // both.
  const int c = QString::compare(naissance, DateSeizeAns(jour), Qt::CaseSensitive);
  return declaration(t) ? c <= 0 : c >= 0;
}

QStringList LignesRequete(const ContexteApplication& ctx, Teleservice t) {
  const cards::EtatCartes& cartes = ctx.cartes;
  const AssureVitale& a = cartes.vitale.assure;
  const BeneficiaireVitale& b = cartes.vitale.beneficiaire(cartes.benec);
  // Builds one element, indented by `blancs` spaces: v(12, "rang", "1") gives <rang>1</rang> after
  // twelve spaces. The value is escaped but the tag is not, so tags must be plain literals.
  auto v = [](int blancs, const char* balise, const QString& valeur) {
    const QString nom = QString::fromLatin1(balise);
    return QString(blancs, QLatin1Char(' ')) + QLatin1Char('<') + nom + QLatin1Char('>') + echapper(valeur) +
           QStringLiteral("</") + nom + QLatin1Char('>');
  };
  auto l = [](int blancs, const char* texte) { return QString(blancs, QLatin1Char(' ')) + QString::fromLatin1(texte); };
  // Each part is padded to two digits below: major 3 and minor 7 are written "03.07".
  const VersionFichier version = VersionProgramme();
  QStringList r{
      l(0, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"),
      l(0, "<requests>"),
      l(4, "<request>"),
      l(8, "<donnes_Session>"),
      v(12, "compteur", QString::number(cartes.compteurvitale)),
      v(12, "resvitale", cartes.ressourcevitale),
      v(12, "versionVL", QStringLiteral("%1.%2").arg(version.majeur, 2, 10, QLatin1Char('0')).arg(version.mineur, 2, 10, QLatin1Char('0'))),
      v(12, "pointini", QFileInfo(ctx.fichierinilocal).absoluteFilePath()),
      l(8, "</donnes_Session>"),
      l(8, "<donnes_Vitale>"),
      v(12, "nature", a.nature),
      v(12, "numserie", a.serie),
      v(12, "NIR_Assure", a.nir),
      v(12, "cle_NIR_Assure", a.cle),
      v(12, "code_Regime", a.regime),
      v(12, "code_Caisse", a.caisse),
      v(12, "code_Centre", a.centre),
      v(12, "nom_Usuel", b.nomusuel),
      v(12, "nom_Famille", b.nompatronymique),
      v(12, "prenom", b.prenom),
  };
  // These two elements make the difference between the 39 lines of the declaration and the 37 of
  // the history.
  if (declaration(t)) {
    // The assured person: the first slot holding a group, when it is the assured one.
    QString nom, prenom;
    for (int i = 0; i < 19 && i < cartes.vitale.benef.size(); ++i) {
      const BeneficiaireVitale& s = cartes.vitale.benef[i];
      if (s.champs.isEmpty()) continue;
      if (s.qualite == QLatin1String("00")) {
        nom = s.nomusuel.isEmpty() ? s.nompatronymique : s.nomusuel;
        prenom = s.prenom;
      }
      // The search ends at the first filled slot whatever its quality; if that is not "00", both
      // names stay empty and their elements are still written.
      break;
    }
    r << v(12, "nom_assure", nom) << v(12, "prenom_assure", prenom);
  }
  const SSVbloc& cps = cartes.cps.bloc1cps;
  // A named object rather than a temporary, so that the reference below can bind to either choice
  // without a copy.
  static const SSVbloc kAucune;
  // With an index outside the list, the empty group is used and champCPS gives empty texts for
  // both identifier fields.
  const SSVbloc& situation =
      cartes.cps.situec >= 0 && cartes.cps.situec < cartes.cps.situcps.size() ? cartes.cps.situcps[cartes.cps.situec] : kAucune;
  r << v(12, "NIR_Beneficiaire", b.nircertifie) << v(12, "cle_NIR_Beneficiaire", b.clenircertifie)
    << v(12, "date_Naissance", b.naissance) << v(12, "rang", b.rang) << l(8, "</donnes_Vitale>") << l(8, "<donnes_CPS>")
    << v(12, "type_Carte", champCPS(cps, 0)) << v(12, "type_Id_National", champCPS(cps, 1))
    << v(12, "id_National", champCPS(cps, 2)) << v(12, "cle_Id_National", champCPS(cps, 3))
    << v(12, "nom_Patronymique", champCPS(cps, 5)) << v(12, "prenom_Usuel", champCPS(cps, 6))
    << v(12, "identifiant_Type", champCPS(situation, 8)) << v(12, "cle_Identifiant_Type", champCPS(situation, 9))
    << l(8, "</donnes_CPS>") << l(4, "</request>") << l(0, "</requests>");
  return r;
}

bool EcrireRequete(const QString& chemin, const QStringList& lignes, QString* erreur) {
  // Nothing reaches `chemin` before commit(). If an earlier step fails, the chain stops there and
  // a previous request stays as it was.
  QSaveFile f(chemin);
  // Gathered whole before writing, so that a single size comparison detects a short write.
  QByteArray contenu;
  // Written as the first line declares it: accented bytes of another code
  // page would make the whole request unreadable to an XML parser.
  for (const QString& ligne : lignes) contenu += ligne.toUtf8() + "\r\n";
  // The request holds the patient's identity: its owner alone reads it.
  const bool ok = f.open(QIODevice::WriteOnly) && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                  f.write(contenu) == contenu.size() && f.commit();
  if (!ok && erreur) *erreur = TexteErreurFichier(f);
  return ok;
}

// The name is fixed for each service, so a new request replaces the last one of the same service
// and leaves the other's alone.
QString FichierRequete(const ContexteApplication& ctx, Teleservice t) {
  return racine(ctx) + (declaration(t) ? QStringLiteral("/orvoDT.xml") : QStringLiteral("/orvoHRI.xml"));
}

QString ClientTeleservice(const ContexteApplication& ctx, Teleservice t) {
  return racine(ctx) + (declaration(t) ? QStringLiteral("/OrvoDMT") : QStringLiteral("/OrvoHR"));
}

void DemanderTeleservice(ContexteApplication& ctx, Teleservice t) {
  const Messages m = messages(t);
  // Returns nothing, which lets a refusal show its box and leave in one statement.
  auto dire = [&ctx](const QString& texte) { ctx.dialogues.message(kTitre, texte); };
  cards::EtatCartes& cartes = ctx.cartes;
  // Must come first: the steps below look up the beneficiary by this number, which counts from 1,
  // with 0 for none chosen.
  if (cartes.benec == 0 || !cartes.vitalelue) return dire(m.patient);
  if (!BeneficiaireAdmis(t, cartes.benec, cartes.vitale.beneficiaire(cartes.benec).naissance, QDate::currentDate()))
    return dire(m.beneficiaire);
  // What the installer sets, and where.
  if (LireEntier(ctx.fichierinilocal, "general", "teleservices", 0) != 1)
    return dire(m.parametrage + kCrLf +
                QStringLiteral("(le réglage : fichier %1, section [general], clé teleservices=1)")
                    .arg(QDir::toNativeSeparators(ctx.fichierinilocal)));
  const cards::CompteurCarte c = cards::LireCompteurVitale(ctx.espace, cartes.ressourcevitale);
  // Stored before the test, so the shared state is up to date even when the request is refused.
  cartes.presencevitale = c.presence;
  if (cartes.presencevitale != 1) return dire(m.absente);
  // The counter kept from the reading must equal the one just read: 12 kept against 13 now means
  // another reading took place, and the beneficiary chosen may no longer be the right one.
  if (c.compteur != cartes.compteurvitale) return dire(m.relue);

  const QString requete = FichierRequete(ctx, t);
  QString erreur;
  if (!EcrireRequete(requete, LignesRequete(ctx, t), &erreur))
    return dire(QStringLiteral("La demande n'a pas pu être écrite dans %1 : %2").arg(requete, erreur));
  // Looked for after the request is written, so when the client is absent the file stays on disk
  // and the message can name it.
  const QString client = ClientTeleservice(ctx, t);
  const QFileInfo programme(client);
  // Said, not silent: the user would otherwise see the command do nothing.
  if (!programme.isFile() || !programme.isExecutable())
    return dire(QStringLiteral("Le programme du téléservice (%1) est absent du dossier de Velorand : la demande écrite "
                               "dans %2 n'a pas été transmise.")
                    .arg(client, requete));
  // A negative result means the start failed, with the reason in `erreur`. The client runs in the
  // program folder, and both paths are absolute, so neither depends on the current directory.
  if (ctx.programmesLances.Lancer(Commande{client, {requete}}, racine(ctx), &erreur) < 0)
    dire(QStringLiteral("Le programme du téléservice (%1) n'a pas pu être lancé : %2").arg(client, erreur));
}

}  // namespace velorand::shell::teleservices
