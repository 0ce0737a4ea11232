-- DEMO complementary conventions of a new workspace, until a reference update
-- or a convention file brings the delivered ones: the AMC of the demo cards
-- (AMC number 99990001) has two conventions for its routing 01, in tiers
-- payant and out of it, so that the beneficiary's OK offers the convention choice;
-- its contract rule pays the patient's share of every medical act. Standard
-- rows (speciality 0): the practitioner's card copies them for its speciality.

-- base: facturation

INSERT INTO mutuelles4 (specialite, numcontrat, identsignataire, libellesignataire, libelleorganisme, typeconvention,
  criteresecondaire, typeaccord, Routage, hote, domaine, aiguillageSTS, activationsts, dreannul, dremodif,
  conventiongroupee, attestationpapier, typecontrat)
  VALUES (0, '99990001', '99990001', 'MUTUELLE DEMO', 'MUTUELLE DEMO', '01', '', 'T', '01', '999', 'demo.invalid',
    '1', 'N', 'O', 'O', '0', '0', 0);
INSERT INTO mutuelles4 (specialite, numcontrat, identsignataire, libellesignataire, libelleorganisme, typeconvention,
  criteresecondaire, typeaccord, Routage, hote, domaine, aiguillageSTS, activationsts, dreannul, dremodif,
  conventiongroupee, attestationpapier, typecontrat)
  VALUES (0, '99990001', '99990001', 'MUTUELLE DEMO', 'MUTUELLE DEMO HORS TP', '01', '', 'H', '01', '999',
    'demo.invalid', '1', 'N', 'O', 'O', '0', '0', 0);
-- The demo family card routes its AMC data "RO" (vitale-famille), and the
-- mutuelle card shows its mutuelle (group 107) in single management too
-- (vitale-mutuelle): that search only takes conventions of type RO, so the
-- contract has one of its own, with the complementary tarification on. No
-- signatory: the AMC search above keeps its two.
INSERT INTO mutuelles4 (specialite, numcontrat, libellesignataire, libelleorganisme, typeconvention,
  criteresecondaire, typeaccord, aiguillageSTS, activationsts, dreannul, dremodif, conventiongroupee,
  attestationpapier, typecontrat)
  VALUES (0, '99990001', 'MUTUELLE DEMO', 'MUTUELLE DEMO GESTION UNIQUE', 'RO', '', 'T', '1', 'O', 'N', 'N', '0',
    '0', 0);
-- The contract rule: mode 3, 100 % of the base less the AMO part, ceiling the fee less the AMO part.
INSERT INTO mutuelles4 (specialite, numcontrat, typecontrat, typepresta, stmalpres, malpres, stnrpres, nrres,
  stratlimit, tauxlimit, limite1, limforfait)
  VALUES (0, '99990001', 0, 'M', 3, 100, 0, 0, 0, 0, 0, 0);
