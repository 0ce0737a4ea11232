/*
 * Holds the fixed description of each table the editor can open and finds one by its mode number.
 * The grid model takes the table name, the visible columns and the order from the entry found, and
 * places the order in its SQL as written, so these texts must stay valid SQL and never come from
 * input.
 */
#include "settings/tables/modes_partab.h"

namespace velorand::settings::tables {

// The entries are static, so the returned pointer stays valid until the program ends and callers
// may keep it.
const ModePartab* ModeDuPartab(int mode) {
  // The last three fields, columns, order and forcing parameter, share one type, so swapping two
  // of them still compiles. Numbers 16 and 23 are not used. One table may serve two modes: 6 shows
  // all of prestations, 24 only three of its columns. In mode 8 the order puts the row without an
  // emitter first, because "IS NOT NULL" is false for it and false sorts before true.
  static const ModePartab k[] = {
      {0, "Paramétrage table spécialités", "specialites", nullptr, "libelle", nullptr},
      {1, "Paramétrage table organismes destinataires", "orgadest", nullptr, "regime, caisse", nullptr},
      {2, "Paramétrage table modes de règlement", "modereglement", nullptr, nullptr, nullptr},
      {3, "Paramétrage table banques médecin", "banquemedecin",
       "nom,nombanque,codebanque,codeguichet,numerodecompte,cle,domiciliation,comptecomptable", nullptr, nullptr},
      {4, "Paramétrage table remboursements mutuelles", "mutuelles4", nullptr, "numcontrat", nullptr},
      {5, "Paramétrage table banques patients", "banque", nullptr, "nom", nullptr},
      {6, "Paramétrage table prestations", "prestations", nullptr, "code", nullptr},
      {7, "Paramétrage table Compléments prestations", "prestadiv", nullptr, "codeprestation", nullptr},
      {8, "Paramétrage de la numérotation des lots", "numlot", "emetteur,nolot,nolotdre",
       "emetteur IS NOT NULL, emetteur", nullptr},
      {9, "Paramétrage table nécessité d'entente pour une presta", "entente", nullptr,
       "specialite, codeprestation, coefficient", "FORCAGEC"},
      {10, "Paramétrage de la Compatibilité bénéficiaire prestation", "prestaqual", nullptr, nullptr, "FORCAGEC"},
      {11, "Paramétrage des taux de remboursement AMO", "tauremb1", nullptr, nullptr, "FORCAGEC"},
      {12, "Paramétrage de la table nationale de biologie", "tnb", nullptr, "code", nullptr},
      {13, "Paramétrage de la table des types de destinataires", "typedest", nullptr, "regime", nullptr},
      {14, "Paramétrage de la table des regroupements AMC", "mutregroup", nullptr, "AMC", nullptr},
      {15, "Paramétrage de la table des correspondances mutuelles", "mutcorresp", nullptr, "regcaicen, mutnum", nullptr},
      {17, "Paramétrage de la table des Associations prestations", "prestaass", nullptr, "presta, associe, specia",
       "FORCAGEC"},
      {18, "Paramétrage de la table des Compatibilités Accident / AT", "gestionAccident", nullptr, "regime, caisse",
       "FORCAGEW"},
      {19, "Paramétrage de la table des Correspondance", "lbccam", nullptr, "ccam", nullptr},
      {20, "Paramétrage de la table des Majorations de coordination selon le contexte", "T17BIS", nullptr,
       "convention, coord, acte", "FORCAGET"},
      {21, "Paramétrage de la table des dépassements possibles selon le contexte", "A0T2", nullptr, nullptr, nullptr},
      {22, "Paramétrage de la table des exclusions en fonction de la nature des soins", "T153", nullptr, nullptr,
       "FORCAGET"},
      {24, "Paramétrage de la table des Prestations soumises à la majoration du T.M.", "prestations",
       "code,libelle,nonsoumisemtm", nullptr, "FORCAGET"},
      {25, "Paramétrage de la table des spécialités utilisées dans les calculs SNCF", "T20X", nullptr, nullptr,
       "FORCAGEU"},
      {26, "Paramétrage de la table des prestations utilisées dans les calculs SNCF", "T21X", nullptr, nullptr,
       "FORCAGEU"},
      {27, "Paramétrage de la table des prestations impliquant un contexte d'urgence", "T05BIS", nullptr, nullptr,
       "FORCAGET"},
      {28, "Paramétrage de la table des diminution de taux hors parcours de soins", "T14", nullptr, nullptr, nullptr},
      {29, "Paramétrage de la table des confrères médecins traitants", "confrere", nullptr, "nom, prenom", nullptr},
  };
  // The search goes by the mode field and not by position: because of the gap at 16, mode 17 sits
  // at index 16. If a number appeared twice, the first entry would win.
  for (const ModePartab& m : k)
    if (m.mode == mode) return &m;
  // The grid model turns this null into an Erreur carrying kTableNonParametrable.
  return nullptr;
}

}  // namespace velorand::settings::tables
