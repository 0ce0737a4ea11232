#pragma once
// The reference update: one group of reference tables of the billing base
// brought up to date from the reference base (an SQLite file opened read-only
// on a connection of its own), chosen by a mode number. Each table block is
// one unit of work on the program's connection: the copy is whole or the
// table stays as it was.

#include <QString>
#include <QStringList>

#include <functional>

namespace velorand {
class Dialogues;
}
namespace velorand::data {
class BasesDonnees;
}

namespace velorand::settings::refupdate {

// The caption of majref's Label3 for a mode; empty for a mode the form does
// not run (the form then closes by itself).
QString LegendeMajref(int mode);
// True for the modes that have a table block.
bool ModeMajrefConnu(int mode);

// The schema level from the reference base's table names (case ignored):
// 160 with a table A0T2, else 140 with a table PARAMETRES, else 131.
int NiveauSchema(const QStringList& tables);

inline const QString kSourceVide = QStringLiteral("La table de référence est vide !!!");

struct BilanMaj {
  bool sourceVide = false;  // the message was shown, nothing written but mode 17's special contract rows
  int supprimees = 0, ajoutees = 0, modifiees = 0;
};

// Runs the block of `mode`: progression receives the block's progress text;
// messages go through dialogues; one event-log line per block through
// journal. specialiteImport: the speciality mode 17 tags its rows with (0:
// none). Raises Erreur naming what is wrong (a reference file missing or not
// a database, a table or column missing, a value the billing base refuses),
// the billing base left as it was.
BilanMaj MajTablesReference(data::BasesDonnees& bases, Dialogues& dialogues, const QString& cheminReference, int mode,
                            int specialiteImport = 0, const std::function<void(const QString&)>& progression = {},
                            const std::function<void(const QString&)>& journal = {});

}  // namespace velorand::settings::refupdate
