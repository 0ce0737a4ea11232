-- Velorand schema, version 1: every table of every base.
-- Written by generer_schema.py from the merged table reference, then reviewed.
-- Types are placeholders turned into each engine's types by the migration runner.

-- base: facturation
CREATE TABLE A0T2 (
  convention {COURT},
  coord {TEXTE},
  qd {TEXTE},
  declamt {OUINON} DEFAULT 0,
  IPS {TEXTE},
  CMUC {OUINON} DEFAULT 0,
  specialite {COURT},
  nonspecialite {COURT},
  id {COMPTEUR}
);
CREATE TABLE actes (
  ident {COMPTEUR},
  nofse {ENTIER},
  DateFSE {DATE},
  IdPS {ENTIER},
  idpatient {ENTIER},
  prixacte {DOUBLE},
  monnaie {TEXTE},
  coefficient {SIMPLE},
  quantite {SIMPLE},
  diviseur {SIMPLE},
  Prestation {TEXTE},
  patient {TEXTE}
);
CREATE INDEX ix_actes_nofse ON actes (nofse);
CREATE INDEX ix_actes_datefse_idps ON actes (DateFSE, IdPS);
CREATE TABLE ActesCCAM (
  CodeActeCCAM {TEXTE} NOT NULL PRIMARY KEY,
  Libelle {TEXTE},
  CodeRegroupement {TEXTE},
  PrixUnitaire {DOUBLE}
);
CREATE TABLE annuaireCSV (
  civilite {TEXTE},
  nom {TEXTE},
  prenom {TEXTE},
  fonction {TEXTE},
  service {TEXTE},
  telephone {TEXTE},
  fax {TEXTE},
  email {TEXTE},
  caisse {TEXTE},
  adresse1 {TEXTE},
  adresse2 {TEXTE},
  commune {TEXTE},
  "code postal" {TEXTE},
  cedex {TEXTE},
  id {COMPTEUR}
);
CREATE INDEX ix_annuairecsv_codepostal_nom ON annuaireCSV ("code postal", nom);
CREATE TABLE appareils (
  ident {COMPTEUR},
  libelle {TEXTE},
  discipline {TEXTE},
  modetraitement {TEXTE},
  identification {TEXTE},
  Dateinstallation {DATE},
  Puissance {TEXTE},
  zoneimplantation {TEXTE},
  numeroordre {ENTIER},
  classe {TEXTE},
  zone {TEXTE},
  seuil {DOUBLE},
  FTN {DOUBLE},
  FTR {DOUBLE}
);
CREATE TABLE ARL (
  ARL_CODE {COMPTEUR},
  ARL_CODE_RECEPTION {ENTIER},
  ARL_NO_LOT {TEXTE},
  ARL_TYPE_CODE_TRAIT {TEXTE},
  ARL_CODE_TRAIT {TEXTE},
  ARL_LIBELLE_TRAIT {TEXTE}
);
CREATE INDEX ix_arl_arl_code_reception ON ARL (ARL_CODE_RECEPTION);
CREATE TABLE banque (
  nom {TEXTE} NOT NULL PRIMARY KEY
);
CREATE TABLE banquemedecin (
  nom {TEXTE},
  nombanque {TEXTE},
  codebanque {TEXTE},
  codeguichet {TEXTE},
  numerodecompte {TEXTE},
  cle {TEXTE},
  domiciliation {TEXTE},
  comptecomptable {TEXTE},
  id {COMPTEUR}
);
CREATE TABLE centreservice (
  id {COMPTEUR}
);
CREATE TABLE entente (
  codeprestation {TEXTE},
  coefficient {SIMPLE},
  specialite {COURT},
  id {COMPTEUR}
);
CREATE INDEX ix_entente_codeprestation_specialite ON entente (codeprestation, specialite);
CREATE TABLE ENVOI_LOT (
  ENV_CODE {COMPTEUR},
  ENV_ETAT {COURT},
  ENV_ACCEPTE {OUINON} NOT NULL DEFAULT 0,
  ENV_ARL_PROV {OUINON} NOT NULL DEFAULT 0,
  ENV_FSE_MAJ {OUINON} NOT NULL DEFAULT 0,
  NB_TRANS {ENTIER},
  ENV_NO_EMETTEUR {TEXTE},
  ENV_ARL_EMETTEUR {TEXTE},
  ENV_TYPE_EMETTEUR {TEXTE},
  ENV_NOM_PRAT {TEXTE},
  ENV_NBRE_FSE {ENTIER},
  ENV_TYPE_FACTURE {COURT},
  ENV_REGROUP_FIC {TEXTE},
  ENV_TYPE_FLUX {TEXTE},
  ENV_PREFIXE_SUJET {TEXTE},
  ENV_DRE_ADRESSE {TEXTE},
  ENV_DRE_DOMAINE {TEXTE},
  ENV_DESTINATAIRE {TEXTE},
  ENV_BAL {TEXTE},
  ENV_FICHIER {TEXTE},
  ENV_DATE_ENVOI {DATEHEURE},
  ENV_RSS_SUJET {TEXTE},
  ENV_RSS_DEST {TEXTE},
  ENV_ARL_NO_LOT {COURT} NOT NULL DEFAULT 0,
  ENV_ARL_NO_LOT_DRE {TEXTE},
  ENV_CODE_ARL {ENTIER},
  ENV_DATE_ARL {DATEHEURE},
  ENV_DATE_RECEPT_ARL {DATEHEURE},
  ENV_DATE_T_MANUEL {DATEHEURE}
);
CREATE INDEX ix_envoi_lot_env_etat ON ENVOI_LOT (ENV_ETAT);
CREATE INDEX ix_envoi_lot_env_bal_env_fichier ON ENVOI_LOT (ENV_BAL, ENV_FICHIER);
CREATE INDEX ix_envoi_lot_env_arl_no_lot ON ENVOI_LOT (ENV_ARL_NO_LOT);
CREATE INDEX ix_envoi_lot_env_arl_no_lot_dre ON ENVOI_LOT (ENV_ARL_NO_LOT_DRE);
CREATE INDEX ix_envoi_lot_env_code_arl ON ENVOI_LOT (ENV_CODE_ARL);
CREATE TABLE ERREURS_RSP (
  ERSP_IDENT {COMPTEUR},
  ERSP_NO_LOT {TEXTE},
  ERSP_NO_LOT_RSP {TEXTE},
  ERSP_NO_LOT_TRANS {TEXTE},
  ERSP_NO_FSE {ENTIER},
  ERSP_LIBELLE {TEXTE},
  ERSP_DATE_RSP {DATEHEURE},
  ERSP_CORRIGEE {OUINON} NOT NULL DEFAULT 0,
  ERSP_DATE_CORR {DATEHEURE},
  ERSP_REMARQUES {TEXTE},
  ERSP_SIGNALEE {OUINON} NOT NULL DEFAULT 0,
  ERSP_DATE_SIGN {DATEHEURE},
  ERSP_CODEBAL {TEXTE},
  ERSP_NOM_FICHIER {TEXTE},
  ERSP_CHEMIN_FICHIER {TEXTE}
);
CREATE INDEX ix_erreurs_rsp_ersp_no_fse ON ERREURS_RSP (ERSP_NO_FSE);
CREATE INDEX ix_erreurs_rsp_ersp_no_lot ON ERREURS_RSP (ERSP_NO_LOT);
CREATE INDEX ix_erreurs_rsp_ersp_signalee ON ERREURS_RSP (ERSP_SIGNALEE);
CREATE INDEX ix_erreurs_rsp_ersp_date_rsp ON ERREURS_RSP (ERSP_DATE_RSP);
CREATE TABLE executants (
  ident {COMPTEUR},
  nomexecutant {TEXTE},
  identfac {TEXTE},
  cleidentfac {TEXTE},
  specialite {COURT},
  zonetarif {COURT},
  modeexercice {TEXTE},
  codeconvention {COURT},
  depass {TEXTE},
  options {TEXTE}
);
CREATE INDEX ix_executants_identfac ON executants (identfac);
CREATE INDEX ix_executants_nomexecutant ON executants (nomexecutant);
CREATE TABLE gestionAccident (
  regime {COURT},
  risqueat {OUINON} DEFAULT 0,
  caisse {COURT},
  centre {COURT},
  fseAT {OUINON} DEFAULT 0,
  fseatps {OUINON} DEFAULT 0,
  refusFSEAVP {COURT},
  fseatic {OUINON} DEFAULT 0,
  id {COMPTEUR}
);
CREATE INDEX ix_gestionaccident_regime_caisse_centre ON gestionAccident (regime, caisse, centre);
CREATE TABLE jourferies (
  ident {COMPTEUR},
  dateferie {DATE}
);
CREATE UNIQUE INDEX ux_jourferies_dateferie ON jourferies (dateferie);
CREATE TABLE lbccam (
  ccam {TEXTE},
  codelb {TEXTE},
  id {COMPTEUR}
);
CREATE INDEX ix_lbccam_ccam ON lbccam (ccam);
CREATE TABLE libellevitale (
  ident {ENTIER} NOT NULL PRIMARY KEY,
  libelle {TEXTE},
  couvertequiv {TEXTE}
);
CREATE TABLE modereglement (
  ident {COURT} NOT NULL PRIMARY KEY,
  libelle {TEXTE}
);
CREATE TABLE mutcorresp (
  mutnum {TEXTE},
  regcaicen {TEXTE},
  noamc {TEXTE},
  libelle {TEXTE},
  id {COMPTEUR}
);
CREATE INDEX ix_mutcorresp_regcaicen_mutnum ON mutcorresp (regcaicen, mutnum);
CREATE TABLE mutregroup (
  AMC {TEXTE} NOT NULL,
  libelleOC {TEXTE},
  typconv {TEXTE},
  Libelletyp {TEXTE},
  critsec {TEXTE} NOT NULL DEFAULT '',
  orgsignataire {TEXTE} NOT NULL,
  libelleOS {TEXTE},
  PRIMARY KEY (AMC, critsec, orgsignataire)
);
CREATE TABLE mutuelles4 (
  numcontrat {TEXTE},
  typecontrat {COURT},
  convent {TEXTE},
  typeps {TEXTE},
  typepresta {TEXTE},
  presta {TEXTE},
  stmalpres {COURT},
  malpres {DOUBLE},
  stnrpres {COURT},
  nrres {DOUBLE},
  ortpres {TEXTE},
  phres {TEXTE},
  stratlimit {COURT},
  tauxlimit {DOUBLE},
  limite1 {DOUBLE},
  limforfait {DOUBLE},
  franchise {DOUBLE},
  seuil {DOUBLE},
  typassure {TEXTE},
  obsstrateg {TEXTE},
  obslimit {TEXTE},
  specialite {COURT},
  identsignataire {TEXTE},
  libellesignataire {TEXTE},
  libelleorganisme {TEXTE},
  typeconvention {TEXTE},
  criteresecondaire {TEXTE},
  typeaccord {TEXTE},
  Routage {TEXTE},
  hote {TEXTE},
  domaine {TEXTE},
  oper {TEXTE},
  aiguillageSTS {TEXTE},
  activationsts {TEXTE},
  dreannul {TEXTE},
  dremodif {TEXTE},
  conventiongroupee {TEXTE},
  attestationpapier {TEXTE},
  mutnumcorresp {TEXTE},
  numero {COMPTEUR}
);
CREATE INDEX ix_mutuelles4_numcontrat ON mutuelles4 (numcontrat);
CREATE INDEX ix_mutuelles4_specialite ON mutuelles4 (specialite);
CREATE INDEX ix_mutuelles4_identsignataire ON mutuelles4 (identsignataire);
CREATE TABLE numlot (
  nolot {ENTIER} NOT NULL DEFAULT 0,
  nolotdre {TEXTE} NOT NULL DEFAULT '',
  id {COMPTEUR}
);
INSERT INTO numlot (nolot, nolotdre) VALUES (0, '');
CREATE TABLE oppositionvitale (
  noserie {TEXTE} NOT NULL PRIMARY KEY
);
CREATE TABLE orgadest (
  regime {ENTIER},
  caisse {ENTIER},
  centre {TEXTE},
  libelle {TEXTE},
  destinataire {ENTIER},
  centreinfo {ENTIER},
  libelleregime {TEXTE},
  adresse1 {TEXTE},
  adresse2 {TEXTE},
  ville {TEXTE},
  codpost {TEXTE},
  cedex {TEXTE},
  telephone {TEXTE},
  fax {TEXTE},
  id {COMPTEUR}
);
CREATE INDEX ix_orgadest_regime_caisse_centre ON orgadest (regime, caisse, centre);
CREATE TABLE paiements (
  identpaiement {COMPTEUR},
  nofse {ENTIER},
  novisite {ENTIER},
  identps {ENTIER},
  identpatient {TEXTE},
  patient {TEXTE},
  payeur {TEXTE},
  typetierspayant {TEXTE},
  montantdu {DOUBLE},
  montantpaye {DOUBLE},
  montanttotal {DOUBLE},
  modereglement {TEXTE},
  banquepayeur {TEXTE},
  datepaiement {DATE},
  datefds {DATE},
  datevisite {DATE},
  remisenbanque {TEXTE},
  devise {TEXTE},
  hp {TEXTE}
);
CREATE INDEX ix_paiements_nofse ON paiements (nofse);
CREATE INDEX ix_paiements_identps_datepaiement ON paiements (identps, datepaiement);
CREATE INDEX ix_paiements_typetierspayant ON paiements (typetierspayant);
CREATE INDEX ix_paiements_datefds ON paiements (datefds);
CREATE TABLE parametres (
  nom {TEXTE} NOT NULL PRIMARY KEY,
  valeur {TEXTE}
);
CREATE TABLE praticien (
  IdPS {COMPTEUR},
  typcarteps {TEXTE},
  typidentnat {TEXTE},
  noidentnat {TEXTE},
  cleidentnat {TEXTE},
  codecivilite {TEXTE},
  nomps {TEXTE},
  prenomps {TEXTE},
  numerosituation {COURT},
  modeexercice {TEXTE},
  statutexercice {TEXTE},
  secteuractivite {TEXTE},
  typidentstruc {TEXTE},
  noidentstruc {TEXTE},
  cleidentstruc {TEXTE},
  raisonsocstruc {TEXTE},
  noidentfac {TEXTE},
  cleidentfac {TEXTE},
  noidentremplace {TEXTE},
  cleidentremplace {TEXTE},
  codconventionnel {TEXTE},
  specialite {TEXTE},
  zonetarifaire {TEXTE},
  zoneik {TEXTE},
  agrement1 {TEXTE},
  agrement2 {TEXTE},
  agrement3 {TEXTE},
  habfse {TEXTE},
  hablot {TEXTE},
  typidentfacps {COURT},
  depcmu {OUINON} DEFAULT 0,
  referent {OUINON} DEFAULT 0,
  optioncoordination {TEXTE},
  datepreminstall {DATE},
  dateinstallsm {DATE},
  Password {TEXTE},
  chelien {TEXTE},
  chelb {TEXTE},
  cherecettes {TEXTE},
  chenoemie {TEXTE},
  prefixe {TEXTE},
  cpterecettese {TEXTE},
  cptetiersamo {TEXTE},
  cptetiersmut {TEXTE},
  lboptccam {ENTIER},
  traiterretours {OUINON} DEFAULT 0,
  chefini {TEXTE},
  cheflien {TEXTE},
  caisseexecutant {COURT},
  gestionCCAM {COURT},
  gestionNGAP {COURT},
  utilisationSTS {COURT},
  STSassistanceAuto {COURT},
  gestionExecutant {COURT},
  STSaffichageinformation {COURT},
  detailOptionRechCCAM {COURT},
  detailCadreRechCCAM {COURT},
  detailMinLettresRechCCAM {COURT},
  defautCodeActivite {TEXTE},
  defautCodePhase {TEXTE}
);
CREATE INDEX ix_praticien_nomps_noidentfac ON praticien (nomps, noidentfac);
CREATE INDEX ix_praticien_noidentfac ON praticien (noidentfac);
CREATE TABLE prescripteur (
  nompresc {TEXTE},
  identpresc {ENTIER},
  id {COMPTEUR}
);
CREATE UNIQUE INDEX ux_prescripteur_nompresc_identpresc ON prescripteur (nompresc, identpresc);
CREATE TABLE prestaass (
  specia {COURT},
  presta {TEXTE},
  associe {TEXTE},
  id {COMPTEUR}
);
CREATE INDEX ix_prestaass_presta ON prestaass (presta);
CREATE TABLE prestadiv (
  codeprestation {TEXTE} NOT NULL PRIMARY KEY,
  actnatass {TEXTE},
  actnatasat {TEXTE},
  actnatasm {TEXTE},
  prescription {TEXTE},
  coefficient {TEXTE},
  coefmin {DOUBLE},
  coefmax {DOUBLE},
  inddepl {TEXTE},
  majnuit {TEXTE},
  trtheorRGA {DOUBLE},
  TRtheorAMPIN3 {COURT},
  TRtheorAMPI {COURT},
  trtheorCRPCEN {DOUBLE},
  SDSMG {OUINON} DEFAULT 0,
  actnatassmg {OUINON} DEFAULT 0
);
CREATE TABLE prestaqual (
  codeprestation {TEXTE} NOT NULL PRIMARY KEY,
  assure {OUINON} DEFAULT 0,
  Conjoint {OUINON} DEFAULT 0,
  concubin {OUINON} DEFAULT 0,
  enfant {OUINON} DEFAULT 0,
  autreayantdroit {OUINON} DEFAULT 0,
  conjointdivorce {OUINON} DEFAULT 0,
  conjointveuf {OUINON} DEFAULT 0,
  conjointsepare {OUINON} DEFAULT 0,
  collateral {OUINON} DEFAULT 0,
  actegratuit {OUINON} DEFAULT 0,
  deplanp {OUINON} DEFAULT 0,
  exigence {OUINON} DEFAULT 0,
  entente {OUINON} DEFAULT 0,
  nonremb {OUINON} DEFAULT 0,
  ageminm {SIMPLE},
  agemaxm {SIMPLE},
  agemina {SIMPLE},
  agemaxa {SIMPLE},
  da {COURT},
  dm {COURT},
  daed {COURT},
  dmde {COURT}
);
CREATE TABLE prestations (
  code {TEXTE} NOT NULL PRIMARY KEY,
  libelle {TEXTE},
  Type {TEXTE},
  forcage {TEXTE},
  codageaffine {OUINON} DEFAULT 0,
  nonsoumisemtm {OUINON} DEFAULT 0,
  typenomenclature {TEXTE},
  groupefonctgeneral {TEXTE},
  groupefonctdetail {TEXTE}
);
CREATE TABLE prixdep (
  specia {COURT},
  convention {COURT},
  zonetarif {COURT},
  prixik {DOUBLE},
  prixikm {DOUBLE},
  prixiks {DOUBLE},
  indemid {DOUBLE},
  indemif {DOUBLE},
  indemifa {DOUBLE},
  debutvalid {DATE},
  finvalid {DATE},
  id {COMPTEUR}
);
CREATE INDEX ix_prixdep_specia_convention_zonetarif_debutvalid ON prixdep (specia, convention, zonetarif, debutvalid);
CREATE TABLE prixdepE (
  specia {COURT},
  convention {COURT},
  zonetarif {COURT},
  prixik {DOUBLE},
  prixikm {DOUBLE},
  prixiks {DOUBLE},
  indemid {DOUBLE},
  indemif {DOUBLE},
  indemifa {DOUBLE},
  debutvalid {DATE},
  finvalid {DATE},
  id {COMPTEUR}
);
CREATE INDEX ix_prixdepe_specia_convention_zonetarif_debutvalid ON prixdepE (specia, convention, zonetarif, debutvalid);
CREATE TABLE prixprest (
  numero {ENTIER},
  specia {COURT},
  Prestation {TEXTE},
  zonetarif {COURT},
  convention {COURT},
  prixconv {DOUBLE},
  prixauto {DOUBLE},
  majornuit {DOUBLE},
  majordjf {DOUBLE},
  debutvalid {DATE},
  finvalid {DATE},
  id {COMPTEUR}
);
CREATE INDEX ix_prixprest_specia_prestation_zonetarif_convention_debutvalid ON prixprest (specia, Prestation, zonetarif, convention, debutvalid);
CREATE INDEX ix_prixprest_prestation ON prixprest (Prestation);
CREATE TABLE prixprestE (
  numero {ENTIER},
  specia {COURT},
  Prestation {TEXTE},
  zonetarif {COURT},
  convention {COURT},
  prixconv {DOUBLE},
  prixauto {DOUBLE},
  majornuit {DOUBLE},
  majordjf {DOUBLE},
  debutvalid {DATE},
  finvalid {DATE},
  id {COMPTEUR}
);
CREATE INDEX ix_prixpreste_specia_prestation_zonetarif_convention_debutvalid ON prixprestE (specia, Prestation, zonetarif, convention, debutvalid);
CREATE INDEX ix_prixpreste_prestation ON prixprestE (Prestation);
CREATE TABLE RECEPTION_ARL (
  REC_CODE {COMPTEUR},
  REC_CODEBAL {TEXTE},
  REC_NOM_FICHIER {TEXTE},
  REC_CHEMIN_FICHIER {TEXTE},
  REC_DATE_RECEPT {DATEHEURE}
);
CREATE INDEX ix_reception_arl_rec_codebal_rec_nom_fichier ON RECEPTION_ARL (REC_CODEBAL, REC_NOM_FICHIER);
CREATE INDEX ix_reception_arl_rec_date_recept ON RECEPTION_ARL (REC_DATE_RECEPT);
CREATE TABLE regimes (
  code {TEXTE} NOT NULL PRIMARY KEY,
  libelle {TEXTE}
);
CREATE TABLE remplacant (
  ident {COMPTEUR},
  identremplace {TEXTE},
  situationremplace {COURT},
  identremplacant {TEXTE},
  situationremplacant {COURT},
  idps {ENTIER}
);
CREATE INDEX ix_remplacant_identremplacant_situationremplacant ON remplacant (identremplacant, situationremplacant);
CREATE INDEX ix_remplacant_identremplace_situationremplace ON remplacant (identremplace, situationremplace);
CREATE UNIQUE INDEX ux_remplacant_remplacant_remplace ON remplacant (identremplacant, situationremplacant, identremplace, situationremplace);
CREATE TABLE retourpaiements (
  ident {COMPTEUR},
  identrsp {ENTIER},
  fsecreation {ENTIER},
  facture {TEXTE},
  lot {TEXTE},
  complementfacture {TEXTE},
  devise {TEXTE},
  datecreation {DATE},
  dernieredate {DATE},
  datecomptable {DATE},
  datecreationlot {DATE},
  datefacturation {DATE},
  Dateprescription {DATE},
  datedessoins {DATE},
  Datefinsoins {DATE},
  nompatient {TEXTE},
  prenompatient {TEXTE},
  remarques {TEXTE},
  regimeemetteur {TEXTE},
  caisseemetteur {TEXTE},
  centreemetteur {TEXTE},
  archivage {TEXTE},
  destinataire {TEXTE},
  libellevir1 {TEXTE},
  libellevir2 {TEXTE},
  payeur {TEXTE},
  typeretour {TEXTE},
  lieuexecution {TEXTE},
  typefacturePS {TEXTE},
  traitementAMC {TEXTE},
  Natureass {TEXTE},
  immatass {TEXTE},
  cleimmatass {TEXTE},
  nomass {TEXTE},
  nomusageass {TEXTE},
  prenomass {TEXTE},
  NIRindiv {TEXTE},
  cleNIRindiv {TEXTE},
  bendnaiss {TEXTE},
  benrnaiss {TEXTE},
  bennom {TEXTE},
  benprenom {TEXTE},
  benunitegest {TEXTE},
  montantact {DOUBLE},
  montantsup {DOUBLE},
  depense {DOUBLE},
  tpcomp {DOUBLE},
  mtcomp {DOUBLE},
  basecomp {DOUBLE},
  tcalsace {DOUBLE},
  mtalsace {DOUBLE},
  retourtraite {TEXTE}
);
CREATE INDEX ix_retourpaiements_identrsp ON retourpaiements (identrsp);
CREATE INDEX ix_retourpaiements_fsecreation ON retourpaiements (fsecreation);
CREATE INDEX ix_retourpaiements_dernieredate ON retourpaiements (dernieredate);
CREATE INDEX ix_retourpaiements_destinataire ON retourpaiements (destinataire);
CREATE TABLE saisie_actes (
  specialite {TEXTE} NOT NULL,
  acte_saisi {TEXTE} NOT NULL,
  acte {TEXTE},
  acte_equiv {TEXTE},
  coef_autorise {OUINON} DEFAULT 0,
  prix_acte {DOUBLE},
  complement_prest {TEXTE},
  qualif_depense {TEXTE},
  ancien_prix_acte {DOUBLE},
  ANCIEN_PRIX_DATE_FIN {DATE},
  pasliste {OUINON} DEFAULT 0,
  coefficientb {DOUBLE},
  PRIMARY KEY (specialite, acte_saisi)
);
CREATE TABLE saisie_actesE (
  specialite {TEXTE} NOT NULL,
  acte_saisi {TEXTE} NOT NULL,
  acte {TEXTE},
  acte_equiv {TEXTE},
  coef_autorise {OUINON} DEFAULT 0,
  prix_acte {DOUBLE},
  complement_prest {TEXTE},
  qualif_depense {TEXTE},
  ancien_prix_acte {DOUBLE},
  ANCIEN_PRIX_DATE_FIN {DATE},
  pasliste {OUINON} DEFAULT 0,
  coefficientb {DOUBLE},
  PRIMARY KEY (specialite, acte_saisi)
);
CREATE TABLE specialites (
  code {COURT} NOT NULL PRIMARY KEY,
  libelle {TEXTE},
  ouvratp {OUINON} DEFAULT 0,
  autorisessvitale {COURT},
  adsagemin {ENTIER},
  adsagemax {ENTIER},
  hadsagemin {ENTIER},
  hadsagemax {ENTIER},
  excluparc {OUINON} DEFAULT 0
);
CREATE TABLE stockage_DES (
  SDES_CODE {COMPTEUR} CHECK (SDES_CODE <= 999999999),
  SDES_DATFSE {DATE},
  SDES_NOPATIENT {ENTIER},
  SDES_NOMPATIENT {TEXTE},
  SDES_PRENOMPATIENT {TEXTE},
  SDES_NOSECU {TEXTE},
  SDES_ALDFSE {TEXTE},
  SDES_ACCFSE {TEXTE},
  SDES_TPAMO {TEXTE},
  SDES_TPCOMP {TEXTE},
  SDES_LIEUEXEC {COURT},
  SDES_CARNETM {TEXTE},
  SDES_ATNBJOURS {TEXTE},
  SDES_ATDATEFIN {TEXTE},
  SDES_DATPRES {TEXTE},
  SDES_IDPRESCRIPTEUR {TEXTE},
  SDES_IDPRESCRIPTION {TEXTE},
  SDES_NOFSEANN {ENTIER},
  SDES_DATEFSEANN {DATE},
  SDES_NOM_PRESCRIPT {TEXTE},
  SDES_CODE_PRATICIEN {ENTIER},
  SDES_FSE_SIGNEE {OUINON} NOT NULL DEFAULT 0,
  SDES_TYPE_FSE {TEXTE},
  SDES_IDENT_PS {TEXTE},
  SDES_CLE_IDENT_PS {TEXTE},
  SDES_NO_SITU {COURT},
  SDES_NO_EMETTEUR {TEXTE},
  SDES_NOM_PRAT {TEXTE},
  SDES_RAISON_SOCIALE {TEXTE},
  SDES_CENTREINFO {TEXTE},
  SDES_TYPE_IDENT_STRUCTURE {TEXTE},
  SDES_IDENT_STRUCTURE {TEXTE},
  SDES_CLE_IDENT_STRUCTURE {TEXTE},
  SDES_TYPE_FACTURE {TEXTE},
  SDES_EMPLACEMENT_FACTURE {TEXTE},
  SDES_NO_FSE_ASSOCIEE {ENTIER},
  SDES_NO_DRE_ASSOCIEE {ENTIER},
  SDES_NO_FACTURE_ASSOCIEE {ENTIER},
  SDES_IDREMPLACANT {TEXTE},
  SDES_TYPE_FLUX {TEXTE},
  SDES_ETAT_TLA {COURT},
  SDES_NO_FACT_TLA {ENTIER},
  SDES_NO_SERIE_TLA {TEXTE},
  SDES_NB_CHARG_TLA {COURT},
  SDES_REGROUP_LOT {TEXTE},
  SDES_TRANS_EN_COURS {OUINON} NOT NULL DEFAULT 0,
  SDES_TRANS_DEMANDEE {OUINON} NOT NULL DEFAULT 0,
  SDES_DATE_DEMANDE {DATEHEURE},
  SDES_NO_LOT {ENTIER},
  SDES_ANCIEN_NO_LOT {ENTIER},
  SDES_TRANSMISE {OUINON} NOT NULL DEFAULT 0,
  SDES_DATE_TRANS {DATE},
  SDES_ARL {OUINON} NOT NULL DEFAULT 0,
  SDES_DATE_ARL {DATEHEURE},
  SDES_ACCEPTEE {OUINON} NOT NULL DEFAULT 0,
  SDES_ANNULEE {OUINON} NOT NULL DEFAULT 0,
  SDES_ATRAITERMAN {OUINON} NOT NULL DEFAULT 0,
  SDES_TRAITEMAN {OUINON} NOT NULL DEFAULT 0,
  SDES_ABSENCEORDO {TEXTE},
  SDES_TRIBORDEREAU {TEXTE},
  SDES_NAISSBENEF {TEXTE}
);
CREATE INDEX ix_stockage_des_sdes_no_lot ON stockage_DES (SDES_NO_LOT);
CREATE INDEX ix_stockage_des_sdes_code_praticien ON stockage_DES (SDES_CODE_PRATICIEN);
CREATE INDEX ix_stockage_des_sdes_no_fact_tla ON stockage_DES (SDES_NO_FACT_TLA);
CREATE INDEX ix_stockage_des_sdes_nopatient ON stockage_DES (SDES_NOPATIENT);
CREATE INDEX ix_stockage_des_sdes_datfse ON stockage_DES (SDES_DATFSE);
CREATE INDEX ix_stockage_des_sdes_regroup_lot ON stockage_DES (SDES_REGROUP_LOT);
CREATE TABLE stockage_FSE (
  SFSE_CODE {COMPTEUR},
  SFSE_CODE_STOCK {ENTIER},
  SFSE_SIGNEE {OUINON} NOT NULL DEFAULT 0,
  SFSE_SSVBLOC {MEMO}
);
CREATE INDEX ix_stockage_fse_sfse_code_stock_sfse_signee_sfse_code ON stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_CODE);
CREATE TABLE stockage_STS (
  SSTS_CODE {COMPTEUR},
  SSTS_CODE_STOCK {ENTIER},
  SSTS_TYPE {TEXTE},
  SSTS_SSVBLOC {MEMO}
);
CREATE INDEX ix_stockage_sts_ssts_code_stock_ssts_code ON stockage_STS (SSTS_CODE_STOCK, SSTS_CODE);
CREATE TABLE T05BIS (
  Prestation {TEXTE},
  complement {TEXTE},
  ccam {TEXTE},
  modCCAM {TEXTE},
  id {COMPTEUR}
);
CREATE TABLE T14 (
  natureassu {TEXTE},
  regime {COURT},
  caisse {COURT},
  Prestation {TEXTE},
  justifexo {TEXTE},
  parcours {TEXTE},
  topMT {TEXTE},
  tauxhorsparcours {DOUBLE},
  id {COMPTEUR}
);
CREATE TABLE T152 (
  ident {COMPTEUR},
  libelle {TEXTE},
  regime {COURT},
  caisse {COURT},
  centre {COURT},
  NIR {TEXTE},
  mutuelle {TEXTE},
  agemina {COURT},
  agemaxa {COURT}
);
CREATE TABLE T153 (
  Prestation {TEXTE},
  acteCCAM {TEXTE},
  justifexo {TEXTE},
  natureassu {TEXTE},
  id {COMPTEUR}
);
CREATE TABLE T17BIS (
  convention {COURT},
  coord {OUINON} DEFAULT 0,
  acte {TEXTE},
  horscmu {OUINON} DEFAULT 0,
  encmu {OUINON} DEFAULT 0,
  parcours {TEXTE},
  id {COMPTEUR}
);
CREATE TABLE T18 (
  contexte {COURT},
  specialite {COURT},
  durval {DOUBLE},
  id {COMPTEUR}
);
CREATE INDEX ix_t18_contexte_specialite ON T18 (contexte, specialite);
CREATE TABLE T20X (
  notable {COURT},
  specia {COURT},
  id {COMPTEUR}
);
CREATE TABLE T21X (
  notable {COURT},
  presta {TEXTE},
  id {COMPTEUR}
);
CREATE TABLE tauremb1 (
  numero {ENTIER},
  debutvalid {DATE},
  finvalid {DATE},
  regimepat {ENTIER},
  typeps {TEXTE},
  codecouverture {TEXTE},
  ald {TEXTE},
  accident {TEXTE},
  prest {TEXTE},
  tauxremb {DOUBLE},
  justifexo {COURT},
  id {COMPTEUR}
);
CREATE INDEX ix_tauremb1_regimepat_typeps_codecouverture ON tauremb1 (regimepat, typeps, codecouverture);
CREATE TABLE TLA (
  codeTLA {COMPTEUR},
  identTLA {TEXTE},
  versionLogiciel {TEXTE},
  numeroSerie {TEXTE},
  typeFonct {TEXTE},
  enteteNumeroFse {ENTIER},
  nbreIdentFact {TEXTE},
  supprime {OUINON} NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_tla_entetenumerofse ON TLA (enteteNumeroFse);
CREATE UNIQUE INDEX ux_tla_numeroserie ON TLA (numeroSerie) WHERE supprime = 0;
CREATE TABLE typedest (
  regime {ENTIER},
  typedestinataire {TEXTE},
  id {COMPTEUR}
);

-- base: patient
CREATE TABLE confrere (
  identconfrere {COMPTEUR},
  nom {TEXTE},
  prenom {TEXTE},
  datemaj {DATEHEURE}
);
CREATE INDEX ix_confrere_nom_prenom ON confrere (nom, prenom);
CREATE TABLE medtraitant (
  identgene {ENTIER},
  identconfrere {ENTIER},
  convention {TEXTE},
  datemaj {DATE},
  id {COMPTEUR}
);
CREATE INDEX ix_medtraitant_identgene ON medtraitant (identgene);
CREATE INDEX ix_medtraitant_identconfrere ON medtraitant (identconfrere);
CREATE TABLE patient (
  identifiant {COMPTEUR},
  numdossier {TEXTE},
  datecre {DATE},
  datemaj {DATE},
  nom {TEXTE},
  prenom {TEXTE},
  nomjf {TEXTE},
  adresse {TEXTE},
  cp {TEXTE},
  ville {TEXTE},
  dnaiss {DATE},
  datelunaire {TEXTE},
  sEXE {TEXTE},
  serievitale {TEXTE},
  nomassu {TEXTE},
  prenomassu {TEXTE},
  adresseassu {TEXTE},
  cpassu {TEXTE},
  villeassu {TEXTE},
  secu {TEXTE},
  secuassu {TEXTE},
  clesecuassu {TEXTE},
  typeimmat {TEXTE},
  regime {TEXTE},
  caissegest {ENTIER},
  centregest {ENTIER},
  codegestion {TEXTE},
  qualite {COURT},
  ranggem {TEXTE},
  codald {TEXTE},
  situationfactu {TEXTE},
  lienassu {TEXTE},
  datefindroits {DATE},
  datefincentpcent {DATE},
  identmutuelle {TEXTE},
  garantiesmutuelle {TEXTE},
  noadhermut {TEXTE},
  droitsmutuelle {TEXTE},
  datefinmutuelle {DATE},
  datedebutcomp {DATE},
  noamc {TEXTE},
  noassureAMC {TEXTE},
  routagefluxAMC {TEXTE},
  domaineAMC {TEXTE},
  traitementAMC {TEXTE},
  hotegestionnaireAMC {TEXTE},
  aiguillageSTS {TEXTE},
  conventionreferent {TEXTE},
  Convention {TEXTE},
  libellecartevitale {ENTIER},
  situassu {COURT},
  notesituassu {TEXTE},
  tla_recup {OUINON} DEFAULT 0,
  tla_datelecture {DATE},
  tla_typecontexte {TEXTE},
  tla_accidentdc {TEXTE},
  tla_dateaccdc {DATE},
  tla_datemater {DATE},
  tla_dateacctrav {DATE},
  tla_noacctrav {TEXTE},
  tla_zoneamc {TEXTE},
  fcnom {ENTIER} DEFAULT -2147483640,
  fcprenom {ENTIER} DEFAULT -2147483640,
  fcadresse {ENTIER} DEFAULT -2147483640,
  fccp {ENTIER} DEFAULT -2147483640,
  fcville {ENTIER} DEFAULT -2147483640,
  fctel {ENTIER} DEFAULT -2147483640,
  fctelp {ENTIER} DEFAULT -2147483640,
  fcsecu {ENTIER} DEFAULT -2147483640,
  fcdnaiss {ENTIER} DEFAULT -2147483640,
  fclnaiss {ENTIER} DEFAULT -2147483640
);
CREATE INDEX ix_patient_nom_prenom ON patient (nom, prenom);
CREATE INDEX ix_patient_datelunaire ON patient (datelunaire);
CREATE INDEX ix_patient_dnaiss ON patient (dnaiss);
CREATE INDEX ix_patient_secuassu ON patient (secuassu);
CREATE TABLE periodecodecouv (
  id {COMPTEUR},
  idpatient {ENTIER},
  datedebut {DATE},
  datefin {DATE},
  codeald {TEXTE},
  codesitu {TEXTE}
);
CREATE INDEX ix_periodecodecouv_idpatient ON periodecodecouv (idpatient);

-- base: brouillon
CREATE TABLE brouillon_DES (
  SDES_CODE {COMPTEUR},
  SDES_DATFSE {DATE},
  SDES_NOPATIENT {ENTIER},
  SDES_NOMPATIENT {TEXTE},
  SDES_PRENOMPATIENT {TEXTE},
  SDES_NOSECU {TEXTE},
  SDES_ALDFSE {TEXTE},
  SDES_ACCFSE {TEXTE},
  SDES_TPAMO {TEXTE},
  SDES_TPCOMP {TEXTE},
  SDES_LIEUEXEC {COURT},
  SDES_CARNETM {TEXTE},
  SDES_ATNBJOURS {TEXTE},
  SDES_ATDATEFIN {TEXTE},
  SDES_DATPRES {TEXTE},
  SDES_IDPRESCRIPTEUR {TEXTE},
  SDES_IDPRESCRIPTION {TEXTE},
  SDES_NOFSEANN {ENTIER},
  SDES_DATEFSEANN {DATE},
  SDES_NOM_PRESCRIPT {TEXTE},
  SDES_CODE_PRATICIEN {ENTIER},
  SDES_FSE_SIGNEE {OUINON} NOT NULL DEFAULT 0,
  SDES_TYPE_FSE {TEXTE},
  SDES_IDENT_PS {TEXTE},
  SDES_CLE_IDENT_PS {TEXTE},
  SDES_NO_SITU {COURT},
  SDES_NO_EMETTEUR {TEXTE},
  SDES_NOM_PRAT {TEXTE},
  SDES_RAISON_SOCIALE {TEXTE},
  SDES_CENTREINFO {TEXTE},
  SDES_TYPE_IDENT_STRUCTURE {TEXTE},
  SDES_IDENT_STRUCTURE {TEXTE},
  SDES_CLE_IDENT_STRUCTURE {TEXTE},
  SDES_TYPE_FACTURE {TEXTE},
  SDES_EMPLACEMENT_FACTURE {TEXTE},
  SDES_NO_FSE_ASSOCIEE {ENTIER},
  SDES_NO_DRE_ASSOCIEE {ENTIER},
  SDES_NO_FACTURE_ASSOCIEE {ENTIER},
  SDES_IDREMPLACANT {TEXTE},
  SDES_TYPE_FLUX {TEXTE},
  SDES_ETAT_TLA {COURT},
  SDES_NO_FACT_TLA {ENTIER},
  SDES_NO_SERIE_TLA {TEXTE},
  SDES_NB_CHARG_TLA {COURT},
  SDES_REGROUP_LOT {TEXTE},
  SDES_TRANS_EN_COURS {OUINON} NOT NULL DEFAULT 0,
  SDES_TRANS_DEMANDEE {OUINON} NOT NULL DEFAULT 0,
  SDES_DATE_DEMANDE {DATEHEURE},
  SDES_NO_LOT {ENTIER},
  SDES_ANCIEN_NO_LOT {ENTIER},
  SDES_TRANSMISE {OUINON} NOT NULL DEFAULT 0,
  SDES_DATE_TRANS {DATE},
  SDES_ARL {OUINON} NOT NULL DEFAULT 0,
  SDES_DATE_ARL {DATEHEURE},
  SDES_ACCEPTEE {OUINON} NOT NULL DEFAULT 0,
  SDES_ANNULEE {OUINON} NOT NULL DEFAULT 0,
  SDES_ATRAITERMAN {OUINON} NOT NULL DEFAULT 0,
  SDES_TRAITEMAN {OUINON} NOT NULL DEFAULT 0,
  SDES_ABSENCEORDO {TEXTE},
  SDES_TRIBORDEREAU {TEXTE},
  SDES_NAISSBENEF {TEXTE}
);
CREATE INDEX ix_brouillon_des_sdes_code_praticien_sdes_nopatient ON brouillon_DES (SDES_CODE_PRATICIEN, SDES_NOPATIENT);
CREATE TABLE brouillon_FSE (
  SFSE_CODE {COMPTEUR},
  SFSE_CODE_STOCK {ENTIER},
  SFSE_SIGNEE {OUINON} NOT NULL DEFAULT 0,
  SFSE_SSVBLOC {MEMO}
);
CREATE INDEX ix_brouillon_fse_sfse_code_stock_sfse_signee_sfse_code ON brouillon_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_CODE);

-- base: ccam
CREATE TABLE CCAM_Acte (
  id {COMPTEUR},
  acte {TEXTE},
  libelle_court {TEXTE},
  libelle {TEXTE},
  notes {TEXTE},
  parent {ENTIER}
);
CREATE UNIQUE INDEX ux_ccam_acte_acte ON CCAM_Acte (acte);
CREATE TABLE CCAM_Arborescence (
  id {COMPTEUR},
  libelle {TEXTE},
  libelle_recherche {TEXTE},
  notes {TEXTE},
  niveau {COURT},
  parent {ENTIER}
);
CREATE UNIQUE INDEX ux_ccam_arborescence_libelle_recherche_parent ON CCAM_Arborescence (libelle_recherche, parent);
CREATE TABLE CCAM_InfosPraticien (
  IdPS {ENTIER} NOT NULL PRIMARY KEY,
  NomPrenom {TEXTE},
  specialite {TEXTE},
  codeconvention {TEXTE},
  identps {TEXTE},
  cleidentps {TEXTE},
  CaisseExecutant {TEXTE},
  OptionParDefaut {COURT},
  CadreRecherche {COURT},
  NombreMinimumLettres {COURT},
  DefautActivite {TEXTE},
  DefautPhase {TEXTE}
);
CREATE TABLE CCAM_MotsCles (
  mc {TEXTE},
  id {COMPTEUR}
);
CREATE INDEX ix_ccam_motscles_mc ON CCAM_MotsCles (mc);
CREATE TABLE ccam_parametres (
  parametre {TEXTE} NOT NULL PRIMARY KEY,
  valeur {TEXTE}
);
CREATE TABLE CCAM_Praticien (
  id {COMPTEUR},
  idps {ENTIER},
  code_acte {TEXTE},
  activite {TEXTE},
  phase {TEXTE},
  libelle {TEXTE},
  libelle_long {TEXTE},
  montant {DOUBLE},
  acteperso {OUINON} NOT NULL DEFAULT 0,
  frequence {COURT} DEFAULT 0
);
CREATE INDEX ix_ccam_praticien_idps_code_acte ON CCAM_Praticien (idps, code_acte);
CREATE TABLE CCAM_Saisie (
  id {COMPTEUR},
  idps {ENTIER},
  libelle {TEXTE},
  CodeActe {TEXTE}
);
CREATE INDEX ix_ccam_saisie_idps ON CCAM_Saisie (idps);
CREATE TABLE CCAM_SaisieLigne (
  id {COMPTEUR},
  idsaisie {ENTIER},
  idligne {COURT},
  acte {TEXTE},
  noprestfac {COURT},
  montantpaye {DOUBLE},
  modAMO {TEXTE},
  activite {TEXTE},
  phasetraitement {TEXTE},
  association {TEXTE},
  remboursementexceptionnel {TEXTE},
  supplementcharge {TEXTE},
  regroupement {TEXTE},
  prixunitaire {DOUBLE},
  montantpersonnelpresta {DOUBLE},
  donneeforcee {TEXTE},
  baseremb {DOUBLE},
  baserembhorsforfait {DOUBLE},
  cp {TEXTE},
  qd {TEXTE},
  detaildent {TEXTE},
  rmo {TEXTE},
  qte {SIMPLE},
  coefficient {SIMPLE},
  diviseur {SIMPLE},
  rembamo {DOUBLE},
  forcageacteNGAP {TEXTE}
);
CREATE INDEX ix_ccam_saisieligne_idsaisie_idligne ON CCAM_SaisieLigne (idsaisie, idligne);

-- base: detail
CREATE TABLE tnb (
  code {ENTIER} NOT NULL PRIMARY KEY,
  coefficientb {DOUBLE},
  codesincompatibles {TEXTE}
);
