#pragma once
// The sheet's state (sheet/etat_feuille.h) as the care-sheet area names it:
// this area fills that state and holds its operations, and its code names
// the state's types and helpers without their namespace.

#include "sheet/etat_feuille.h"

namespace velorand::caresheet {
using sheet::ActePersonnel;
using sheet::Blancs;
using sheet::ChoixLigneCopie;
using sheet::complemebtairemutuelle;
using sheet::couverturefse;
using sheet::DemandeCopie;
using sheet::DerniereLigne;
using sheet::DernierEmplacement;
using sheet::DernierEmplacementLibre;
using sheet::ElementFeuille;
using sheet::ErreurSaisie;
using sheet::EtatEnregistrement;
using sheet::EtatFeuille;
using sheet::EtatFormsoin;
using sheet::EtatSaisieActes;
using sheet::EtatSTS;
using sheet::executant;
using sheet::facture;
using sheet::FeuilleXML;
using sheet::FinDesLignes;
using sheet::FinLignesSaisies;
using sheet::Fixe;
using sheet::identfse;
using sheet::lignesaisie;
using sheet::ListeCodes;
using sheet::ListeGroupes;
using sheet::MaxLignesFeuille;
using sheet::MinLignesFeuille;
using sheet::NombreElementsFeuille;
using sheet::ParamFeuille;
using sheet::ParcourirLignes;
using sheet::prestation_facturee;
using sheet::ReponsesControleFacture;
using sheet::tableaumodificateursCCAM;
using sheet::tSaisieActe;
using sheet::tSP_PrixPresta;
}  // namespace velorand::caresheet
