#pragma once
// "Valeurs par défaut patient" (fdefpat), modal: the seven default values of
// a patient typed by hand, from and to section defpatient1 of the main INI.

#include <QString>

class QWidget;

namespace velorand {
class Dialogues;
}  // namespace velorand

namespace velorand::caresheet {

// True when "&OK" wrote the values; "&Annuler", Escape and the close box
// write nothing.
bool AfficherDefautsPatient(QWidget* parent, const QString& fichierini, Dialogues& dialogues);

}  // namespace velorand::caresheet
