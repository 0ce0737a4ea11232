-- The national rules of the coordinated care pathway a new workspace starts
-- with (sources in README.md, section "Parcours de soins et dépassements").
--
-- Outside the pathway the insured person's share of a doctor's act is raised
-- by 40 % of its base, so that a consultation is reimbursed at 30 % instead of
-- 70 %, for every act subject to the majoration (T141: the NGAP acts whose
-- nonsoumisemtm is false and every CCAM act), under the illness insurance
-- only: under maternity or a work accident the insured person pays no share.
-- The majoration of one act never exceeds the same rate applied to the
-- specialist's consultation (ACTE_HP "CS+MPC", TAUX_UNCAM in hundredths of a
-- percent).
--
-- A beneficiary under 16 on the act dates is outside the pathway: no
-- majoration, no situation to choose.

-- base: facturation

INSERT INTO T14 (natureassu, regime, caisse, Prestation, justifexo, parcours, topMT, tauxhorsparcours)
  VALUES ('M', 0, 0, 'T141', '', 'Hors parcours - S', '', 40);
INSERT INTO T14 (natureassu, regime, caisse, Prestation, justifexo, parcours, topMT, tauxhorsparcours)
  VALUES ('M', 0, 0, 'T141', '', 'Hors Accès direct spécifique - S', '', 40);

UPDATE parametres SET valeur = '4000' WHERE nom = 'TAUX_UNCAM';

INSERT INTO T152 (libelle, regime, caisse, centre, NIR, mutuelle, agemina, agemaxa)
  VALUES ('Moins de 16 ans', 0, 0, 0, '', '', 0, 16);
