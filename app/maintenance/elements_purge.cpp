/*
 * Holds the purge's fixed tables and turns a keeping time into a cutoff date. Items and keeping
 * times are known by their position in these tables, so the order of the rows matters to the code
 * that uses the numbers. DureeLue brings a stored setting into the range 0 to 7, and DateLimite
 * looks such a number up and takes its days and months off the given day. Each table is built on
 * first use and is constant, so the references returned stay valid.
 */
#include "maintenance/elements_purge.h"

#include <algorithm>

namespace velorand::maintenance {

// Row i describes the step at index i of EtapesDesElements, so both must be reordered together;
// row 13 has no step of its own. Each phrase ends with a blank because a keeping time follows it
// directly. A row left out would still compile and leave null texts at the end.
const std::array<ElementPurge, 14>& ElementsPurge() {
  // The labels keep their two blanks before "et" (0 and 12) and "Paiementsreçus" as the users know them.
  static const std::array<ElementPurge, 14> elements{{
      {"Factures sécurisées  et dégradées acceptées",
       "toutes les Feuilles de Soins Electroniques acceptées depuis plus de ", "stockage_DES, stockage_FSE",
       "SDES_DATE_ARL", false},
      {"Feuilles de Soins IRIS acceptées", "toutes les Feuilles de Soins IRIS acceptées depuis plus de ",
       "stockage_DES, stockage_FSE", "SDES_DATE_ARL", false},
      {"Factures sans Vitale", "toutes les FSE SESAM sans Vitale créées depuis plus de ", "stockage_DES, stockage_FSE",
       "SDES_DATFSE", false},
      {"Lots, FSE et ARL acceptés ou traités", "tous les lots acceptés ou traités manuellement depuis plus de ",
       "ENVOI_LOT, stockage_DES, stockage_FSE, ARL, fichiers Out", "ENV_DATE_RECEPT_ARL, ENV_DATE_T_MANUEL", true},
      {"Factures annulées", "toutes les Feuilles de Soins Electroniques annulées depuis plus de ",
       "stockage_DES, stockage_FSE", "SDES_DATFSE", false},
      {"Factures non signées",
       "toutes les Feuilles de Soins Electroniques non signées ou refusées créées depuis plus de ",
       "stockage_DES, stockage_FSE", "SDES_DATFSE", false},
      {"Accusés de Réception non rapprochés", "tous les accusés de réception non rapprochés reçus depuis plus de ",
       "ARL", "REC_DATE_RECEPT", false},
      {"Rejets/Signalement/Paiements", "tous les RSP (Rejets/Signalement/Paiements) reçus depuis plus de ",
       "RECEPTION_ARL, fichiers RSP et ETR", "REC_DATE_RECEPT", true},
      {"Erreurs de traitement corrigées", "toutes les erreurs de traitement corrigées depuis plus de ", "ERREURS_RSP",
       "ERSP_DATE_RSP", false},
      {"ANR, Messages de Service et Entetes SMTP",
       "tous les avis de non remise et les messages de service reçus depuis plus de ",
       "RECEPTION_ARL, fichiers FIC MES REM VIR ETA ARP ETR", "REC_DATE_RECEPT", true},
      {"Retours NOEMIE traités", "tous les retours NOEMIE traités reçus depuis plus de ", "retourpaiements",
       "datecreation", false},
      {"Retours NOEMIE traités ou non", "tous les retours NOEMIE reçus depuis plus de ", "retourpaiements",
       "datecreation", false},
      {"Paiementsreçus  et Tiers payants à recevoir", "tous les paiements et tiers payants reçus depuis plus de ",
       "paiements", "datefds", false},
      {"Effectuer toutes les purges de cette liste",
       "toutes les données dont le traitement est terminé depuis plus de ", "", "", true},
  }};
  return elements;
}

const std::array<DureeConservation, NombreDurees>& DureesConservation() {
  // Each row counts in days or in months, the other being 0. Settings store the position, so
  // moving a row changes what a saved value means.
  static const std::array<DureeConservation, NombreDurees> durees{{{"90 jours", "90 jours.", 90, 0},
                                                                   {"6 mois", "6 mois.", 0, 6},
                                                                   {"1 an", "1 an.", 0, 12},
                                                                   {"18 mois", "18 mois.", 0, 18},
                                                                   {"2 ans", "2 ans.", 0, 24},
                                                                   {"3 ans", "3 ans.", 0, 36},
                                                                   {"4 ans", "4 ans.", 0, 48},
                                                                   {"5 ans", "5 ans.", 0, 60}}};
  return durees;
}

QDate DateLimite(const QDate& aujourdhui, int duree) {
  // With 1 (6 months), 31 August 2024 gives 29 February 2024; with 0, 1 March 2025 gives 1
  // December 2024. A negative number becomes 0 here, not the 2 that DureeLue gives.
  const DureeConservation& d = DureesConservation()[static_cast<size_t>(std::clamp(duree, 0, NombreDurees - 1))];
  // QDate::addMonths keeps the day when it can, else takes the month's last day.
  return aujourdhui.addDays(-d.jours).addMonths(-d.mois);
}

int DureeLue(long valeur) {
  if (valeur < 0) return 2;
  // Bounded while still a long, so a huge value cannot wrap in the cast: 5 stays 5, 12 becomes 7.
  return static_cast<int>(std::min<long>(valeur, NombreDurees - 1));
}

}  // namespace velorand::maintenance
