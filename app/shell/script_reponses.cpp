/*
 * Answers the program's questions from a script file and journals each one as it is asked. The
 * constructor reads the script once and sorts its lines by kind: input, PIN and login answers go
 * into queues held here, message box answers to the base class through repondre. Each question
 * takes the front of its own queue, so order counts within a kind but not between kinds. A
 * question of one kind never uses up an answer meant for another.
 */
#include "shell/script_reponses.h"

#include <QTextStream>

#include <cstdlib>

namespace velorand::shell {
namespace {

// The whole line must equal a name, in any case; the other keywords of the script are matched with
// their exact case.
std::optional<Dialogues::Reponse> reponseNommee(const QString& mot) {
  static const QList<QPair<QString, Dialogues::Reponse>> kNoms = {
      {QStringLiteral("ok"), Dialogues::Ok},           {QStringLiteral("annuler"), Dialogues::Annuler},
      {QStringLiteral("abandon"), Dialogues::Abandon}, {QStringLiteral("reessayer"), Dialogues::Reessayer},
      {QStringLiteral("ignorer"), Dialogues::Ignorer}, {QStringLiteral("oui"), Dialogues::Oui},
      {QStringLiteral("non"), Dialogues::Non}};
  for (const auto& [nom, reponse] : kNoms)
    if (mot.compare(nom, Qt::CaseInsensitive) == 0) return reponse;
  return std::nullopt;
}

QString nomBoutons(Dialogues::Boutons b) {
  switch (b) {
    case Dialogues::Boutons::Ok: return QStringLiteral("Ok");
    case Dialogues::Boutons::OkAnnuler: return QStringLiteral("OkAnnuler");
    case Dialogues::Boutons::AbandonReessayerIgnorer: return QStringLiteral("AbandonReessayerIgnorer");
    case Dialogues::Boutons::OuiNonAnnuler: return QStringLiteral("OuiNonAnnuler");
    case Dialogues::Boutons::OuiNon: return QStringLiteral("OuiNon");
    case Dialogues::Boutons::ReessayerAnnuler: return QStringLiteral("ReessayerAnnuler");
  }
  // Reached only for a value outside the listed cases. With no default label, compilers can warn
  // when a new button set is not handled.
  return {};
}

}  // namespace

std::unique_ptr<ScriptReponses> ScriptReponses::depuisEnvironnement() {
  const char* fichier = std::getenv(kVariable);
  // A variable set to an empty text counts as not set.
  if (!fichier || !*fichier) return nullptr;
  return std::make_unique<ScriptReponses>(QString::fromLocal8Bit(fichier));
}

// If the script cannot be opened the object still works: its queues stay empty, so questions take
// their defaults, and the journal path is already set.
ScriptReponses::ScriptReponses(const QString& fichier) : journal_(fichier + QStringLiteral(".journal")) {
  QFile f(fichier);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream flux(&f);
  // Bounded: a script is a short file of answers.
  for (int n = 0; n < 10000 && !flux.atEnd(); ++n) {
    const QString ligne = flux.readLine().trimmed();
    // Skipped lines still count towards the bound of the loop.
    if (ligne.isEmpty() || ligne.startsWith(QLatin1Char('#'))) continue;
    if (ligne.startsWith(QLatin1String("saisie="))) {
      // "saisie=" with nothing after it is an empty text that was accepted, which differs from
      // Cancel, stored as false below.
      saisies_.emplace_back(true, ligne.mid(7));
    } else if (ligne == QLatin1String("saisie-annuler")) {
      saisies_.emplace_back(false, QString());
    } else if (ligne.startsWith(QLatin1String("pin="))) {
      pins_.push_back({FenetresDemarrage::ChoixPin::Valider, ligne.mid(4)});
    } else if (ligne == QLatin1String("pin-annuler")) {
      pins_.push_back({FenetresDemarrage::ChoixPin::Annuler, {}});
    } else if (ligne == QLatin1String("pin-quitter")) {
      pins_.push_back({FenetresDemarrage::ChoixPin::Quitter, {}});
    } else if (ligne.startsWith(QLatin1String("login="))) {
      // The name ends at the first colon; the password may hold colons.
      const QString reste = ligne.mid(6);
      // "login=poste1:ab:cd" gives the name "poste1" and the password "ab:cd". Without a colon the
      // index is -1, for which left() returns the whole text, so the name is complete and the
      // password empty.
      const qsizetype deuxPoints = reste.indexOf(QLatin1Char(':'));
      logins_.push_back({FenetresDemarrage::ChoixLogin::Valider, reste.left(deuxPoints),
                         deuxPoints < 0 ? QString() : reste.mid(deuxPoints + 1)});
    } else if (ligne == QLatin1String("login-annuler")) {
      logins_.push_back({FenetresDemarrage::ChoixLogin::Annuler, {}, {}});
    } else if (ligne == QLatin1String("quitter")) {
      quitter_ = true;
    } else if (const auto r = reponseNommee(ligne)) {
      // A line that matches nothing is dropped without any message.
      repondre(*r);
    }
  }
}

void ScriptReponses::noter(const QString& entete, const QString& texte) {
  // Opened and closed for each entry, so what was asked stays on disk if the run stops abruptly.
  // Append mode keeps the entries of earlier runs, and a failure to open is ignored.
  QFile f(journal_);
  if (!f.open(QIODevice::Append | QIODevice::Text)) return;
  QTextStream flux(&f);
  flux << "=== " << entete << "\n" << texte << "\n===\n";
}

Dialogues::Reponse ScriptReponses::afficher(const QString& titre, const QString& texte, Icone icone, Boutons boutons,
                                           int boutonParDefaut) {
  // Journaled before the base class picks the answer, so the question is recorded whatever
  // follows.
  noter(titre + QStringLiteral(" [") + nomBoutons(boutons) + QStringLiteral("]"), texte);
  return DialoguesScriptees::afficher(titre, texte, icone, boutons, boutonParDefaut);
}

std::optional<QString> ScriptReponses::saisie(const QString& question, const QString& proposition) {
  noter(QStringLiteral("saisie"), question);
  // With no answer left the proposed text is accepted as it stands; it is not a Cancel.
  if (saisies_.empty()) return proposition;
  // The pair is copied, as pop_front() would leave a reference to it dangling.
  const auto [repondu, texte] = saisies_.front();
  saisies_.pop_front();
  if (!repondu) return std::nullopt;
  return texte;
}

FenetresDemarrage::SaisiePin ScriptReponses::codePin(int essai) {
  // The PIN itself is never written to the journal.
  noter(QStringLiteral("Sécurité CPS"), QStringLiteral("essai %1").arg(essai));
  // The attempt number does not choose the answer: two attempts use two lines of the script, and
  // when they run out the form is cancelled.
  if (pins_.empty()) return {FenetresDemarrage::ChoixPin::Annuler, {}};
  auto r = pins_.front();
  pins_.pop_front();
  return r;
}

FenetresDemarrage::SaisieLogin ScriptReponses::login(int essai) {
  // Starts as a Cancel, which stands when the queue is empty. The answer is taken before the
  // journal entry because the entry shows it: "essai 1 : poste1", or "essai 2 : Annuler".
  FenetresDemarrage::SaisieLogin r{FenetresDemarrage::ChoixLogin::Annuler, {}, {}};
  if (!logins_.empty()) {
    r = logins_.front();
    logins_.pop_front();
  }
  // The name only: the password never reaches the journal.
  noter(QStringLiteral("Sécurité Velorand"),
        QStringLiteral("essai %1 : %2").arg(essai).arg(r.choix == FenetresDemarrage::ChoixLogin::Valider
                                                           ? r.nom
                                                           : QStringLiteral("Annuler")));
  return r;
}

}  // namespace velorand::shell
