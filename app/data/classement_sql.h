#pragma once
// What the data layer reads from a statement's text before running it: its
// kind, whether its rows may be kept (a read with no effect), the tables it
// writes, whether a kept read's text names a table. The read cache is right
// only under the rule of README.md ("The reads kept within an operation").
// Tested in tests/test_lectures_memorisees.cpp.

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velorand::data {

// The statement's first word is `mot`, whatever its case.
bool commencePar(const QString& sql, QLatin1StringView mot);

enum class GenreInstruction { Donnees, Schema, Autre };

// What the data layer asks of a statement's text before running it.
struct Classement {
  bool memorisable = false;  // a SELECT that changes nothing and takes no lock: its rows may be kept
  bool sequence = false;     // a SELECT that takes or sets a sequence's number and changes no row
  bool neutre = false;       // the start or the commit of a unit: changes no row
  GenreInstruction genre = GenreInstruction::Autre;
  QString table;               // tableEcriteLue
  std::size_t empreinte = 0;   // qHash of the text
};


Classement classement(const QString& sql);
QString tableEcrite(const QString& sql);
QStringList tablesEcrites(const QString& sql);
// The same from the statement's classification (`c` is classement(sql)).
QStringList tablesEcrites(const QString& sql, const Classement& c);
// `texte` names `table` as a word of its own, whatever the case.
bool nomme(const QString& texte, const QString& table);

// The words of a text as nomme() sees them, each as a number of its
// letters whatever their case: a text read once answers every table a
// write names by a look-up, with no new search of its letters.
struct MotsDuTexte {
  std::vector<std::uint32_t> empreintes;  // sorted, each once
  static MotsDuTexte de(const QString& texte);
  // False when `texte` surely does not name `table`; true when it may
  // (nomme() then says).
  bool peutNommer(const QString& table) const;
};

}  // namespace velorand::data
