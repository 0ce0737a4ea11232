-- DEMO care-pathway rule of a new workspace, until a reference update brings
-- the delivered tables: out of the pathway ("Hors parcours - S"), an illness
-- act subject to the co-payment increase is reimbursed 40 points of its base
-- less, within the ceiling worked out from ACTE_HP and TAUX_UNCAM.

-- base: facturation

INSERT INTO T14 (natureassu, regime, caisse, Prestation, justifexo, parcours, topMT, tauxhorsparcours)
  VALUES ('M', 0, 0, 'T141', '', 'Hors parcours - S', '', 40);
