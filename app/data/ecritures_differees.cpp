// The deferred writes: on a server a unit's writes whose results nobody
// reads wait and go in as few statements as their tables allow (ecrire).
// Tested in tests/test_ecritures_differees.cpp.
#include "data/bases.h"

#include "data/classement_sql.h"
#include "data/lectures_gardees.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace velorand::data {

namespace {

// The statement with its values written in place of its ? marks (none
// inside quotes), each as the driver writes it for a prepared run.
QString avecValeurs(const QSqlDriver& driver, const QString& sql, const QVariantList& valeurs) {
  QString texte;
  texte.reserve(sql.size() + valeurs.size() * 12);
  qsizetype n = 0;
  bool manque = false;
  QChar guillemet;
  qsizetype debut = 0;  // the text not copied yet, up to the next mark
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (!guillemet.isNull()) {
      if (c == guillemet) guillemet = QChar();
    } else if (c == u'\'' || c == u'"') {
      guillemet = c;
    } else if (c == u'?') {
      if (n == valeurs.size()) {
        manque = true;
        break;
      }
      texte += QStringView(sql).sliced(debut, i - debut);
      debut = i + 1;
      const QVariant& v = valeurs[n++];
      QSqlField champ(QString(), v.metaType());
      if (!CleLecture::nulle(v)) champ.setValue(v);
      texte += driver.formatValue(champ);
    }
  }
  if (!manque) texte += QStringView(sql).sliced(debut);
  if (manque || n != valeurs.size())
    throw ErreurBase(numeros::ErreurMoteur,
                     QStringLiteral("%1 valeurs pour l'instruction : ").arg(valeurs.size()) + sql.left(200));
  return texte;
}
}  // namespace

void BasesDonnees::ecrire(const QString& sql, const QVariantList& valeurs) {
  if (!transaction_) {
    executer(sql, valeurs);
    return;
  }
  const Classement c = moteur_ == Moteur::PostgreSQL && mecanismes_.ecrituresDifferees ? classement(sql) : Classement();
  const QString& table = c.table;
  if (table.isEmpty()) {
    executerPreparee(sql, valeurs);
    return;
  }
  rouvrirSiPerdue();
  refuserSiRompue();
  if (Memoire* memoire = memoireDe(this)) oublierApres(*memoire, sql);
  if (c.valeursSeules) {
    if (marques(sql) != valeurs.size())
      throw ErreurBase(numeros::ErreurMoteur,
                       QStringLiteral("%1 valeurs pour l'instruction : ").arg(valeurs.size()) + sql.left(200));
    differees_.push_back({table.toLower(), QString(), sql, valeurs, c.empreinte});
    return;
  }
  differees_.push_back({table.toLower(), avecValeurs(*connexion().driver(), sql, valeurs), QString(), {}});
}

// The waiting writes as statements, in their order: one WITH statement
// for writes that neither write a table twice nor name a table that
// another of them writes (its parts see the rows as they were before it,
// in no set order); a new statement where one would.
// Where every write of a statement binds its values (the same text from
// one unit to the next), it goes prepared: the server parses and plans the
// text once on the connection, not at each unit, and the unit waits that
// much less for its answer.
std::vector<BasesDonnees::InstructionDifferee> BasesDonnees::instructionsDifferees() {
  std::vector<InstructionDifferee> instructions;
  std::vector<const EcritureDifferee*> groupe;
  auto fermer = [&] {
    if (groupe.empty()) return;
    InstructionDifferee instruction;
    instruction.preparee =
        std::all_of(groupe.begin(), groupe.end(), [](const EcritureDifferee* e) { return e->texte.isEmpty(); });
    auto texteDe = [&](const EcritureDifferee& e) {
      if (instruction.preparee) {
        instruction.valeurs += e.valeurs;
        return e.marques;
      }
      return e.texte.isEmpty() ? avecValeurs(*connexion().driver(), e.marques, e.valeurs) : e.texte;
    };
    if (instruction.preparee) {
      qsizetype n = 0;
      for (const EcritureDifferee* e : groupe) n += e->valeurs.size();
      instruction.valeurs.reserve(n);
    }
    QString& texte = instruction.texte;
    if (groupe.size() > 1) {
      texte = QStringLiteral("WITH ");
      for (std::size_t i = 0; i + 1 < groupe.size(); ++i) {
        if (i > 0) texte += QStringLiteral(", ");
        texte += u'e' + QString::number(i) + QStringLiteral(" AS (") + texteDe(*groupe[i]) + u')';
      }
      texte += u' ';
    }
    texte += texteDe(*groupe.back());
    instructions.push_back(std::move(instruction));
    groupe.clear();
  };
  auto nommeParmi = [&](std::size_t ecrit, std::size_t table) {
    const EcritureDifferee &e = differees_[ecrit], &t = differees_[table];
    return nomme(e.nom(), t.table);
  };
  std::vector<std::size_t> membres;  // of groupe, by their place in differees_
  for (std::size_t i = 0; i < differees_.size(); ++i) {
    const EcritureDifferee& e = differees_[i];
    bool separee = false;
    for (const std::size_t autre : membres)
      separee = separee || differees_[autre].table == e.table || nommeParmi(autre, i) || nommeParmi(i, autre);
    if (separee) {
      fermer();
      membres.clear();
    }
    groupe.push_back(&e);
    membres.push_back(i);
  }
  fermer();
  return instructions;
}

void BasesDonnees::envoyerTexte(const QString& sql) {
  ++instructionsExecutees_;
  QSqlQuery q(connexion());
  q.setForwardOnly(true);
  if (q.exec(sql)) {
    derniereReponse_.start();
    return;
  }
  traiterEchec(q, sql, 1);
  throw ErreurBase(numeros::ErreurMoteur, texteErreurMoteur(QString(), sql, sql.left(200)));
}

void BasesDonnees::envoyerInstruction(const InstructionDifferee& instruction) {
  if (!instruction.preparee) {
    envoyerTexte(instruction.texte);
    return;
  }
  ++instructionsExecutees_;
  lancerPreparee(preparee(instruction.texte), instruction.texte, instruction.valeurs).finish();
}
void BasesDonnees::envoyerEnAttente() {
  if (debutEnAttente_) {
    // Nothing of the unit was done: a connection found lost at BEGIN is
    // opened again and BEGIN sent once more, as outside a unit.
    executerHorsUnite(QStringLiteral("BEGIN"));
    debutEnAttente_ = false;
  }
  if (differees_.empty()) return;
  const std::vector<InstructionDifferee> instructions = instructionsDifferees();
  differees_.clear();
  for (const InstructionDifferee& instruction : instructions) envoyerInstruction(instruction);
}

bool BasesDonnees::envoyerPourValider() {
  if (moteur_ != Moteur::PostgreSQL) return false;
  // Nothing of the unit reached the server yet. Its writes go as one
  // statement without BEGIN only on a connection that answered a moment
  // ago: on one idle longer, BEGIN goes first, so that a connection lost
  // meanwhile is found before anything is written and opened again.
  if (debutEnAttente_ && differees_.empty()) {
    debutEnAttente_ = false;
    return true;
  }
  if (debutEnAttente_ && derniereReponse_.isValid() && derniereReponse_.elapsed() < 1000 && !aRouvrir_) {
    const std::vector<InstructionDifferee> instructions = instructionsDifferees();
    if (instructions.size() == 1) {
      differees_.clear();
      debutEnAttente_ = false;
      try {
        envoyerInstruction(instructions.front());
      } catch (const ConnexionPerdue&) {
        // The statement was the unit's commit (its failure is in the log).
        throw ConnexionPerdue(QStringLiteral("La connexion au serveur de bases %1 a été perdue pendant la validation : "
                                             "l'écriture a pu être faite ou non ; vérifiez avant de recommencer.")
                                  .arg(NomServeur(*serveur_)),
                              true);
      }
      return true;
    }
  }
  envoyerEnAttente();
  return false;
}

}  // namespace velorand::data
