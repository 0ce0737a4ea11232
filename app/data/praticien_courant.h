#pragma once
// The current practitioner's globals, set from the practitioner row when a
// card is read or a practitioner logs in.

#include <QString>

namespace velorand {

struct ComptaPraticien {
  QString chelien, cherecettes, chenoemie, cpterecettese, cptetiersamo, cptetiersmut, prefixe;
  qint16 lboptccam = 0;
};

struct PraticienCourant {
  qint32 idpscourant = 0;       // IdPS of the current row; 0: none
  QString categoriepraticien;   // category letter of the situation's speciality (set by the card reading)
  ComptaPraticien comptapraticien;
  bool depcmupraticien = false;
  bool referentpraticien = false;
  QString optioncoordinationpraticien;  // "O" or "N" (one character)
  QString datepreminstallpraticien;     // dd/mm/yyyy or empty
  QString dateinstallsmpraticien;       // dd/mm/yyyy or empty
  // Speciality label and care-pathway part of the current situation.
  QString libellespecialiteps;
  bool specialiteparcours = false;
  // Fund number and options of the practitioner's row.
  qint32 caissepraticien = 0;
  bool gestionCCAM = true, gestionNGAP = true, gestionExecutant = false;
  bool utilisationSTS = false, utilisationSTSpraticien = false, STSassistanceAuto = false;
  bool STSaffichageinformation = false, traiterretours = false;
  // Replacement: 1 while the holder bills for the replaced practitioner below.
  int moderemplacement = 0;
  QString noidentfacremplace, cleidentfacremplace, noidentfacremplacant, cleidentfacremplacant;
  QString nomremplace, prenomremplace;
};

}  // namespace velorand
