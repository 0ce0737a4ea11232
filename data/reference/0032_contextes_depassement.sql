-- The contexts in which a doctor may bill an exceeding qualifier (sources in
-- README.md, section "Parcours de soins et dépassements"). One row per
-- allowed context; a qualifier without a row for the sheet's context gets the
-- invoice check's warning.
--
-- A (dépassement autorisé, DA): a specialist under convention 1 (opposable
-- tariffs), every speciality but general practice (01, and 22 and 23 read as
-- 01), consulted outside the coordinated pathway (pathway code S: "Hors
-- parcours - S" or "Hors Accès direct spécifique - S"), whether or not the
-- patient declared a treating doctor; never for a CMU-C patient, in an
-- emergency (U) or away from home (H). The coordination option does not
-- change it.
--
-- B, M and C: no context shipped.

-- base: facturation

INSERT INTO A0T2 (convention, coord, qd, declamt, IPS, CMUC, specialite, nonspecialite) VALUES
  (1, 'N', 'A', 0, 'S', 0, 0, 1),
  (1, 'N', 'A', -1, 'S', 0, 0, 1),
  (1, 'O', 'A', 0, 'S', 0, 0, 1),
  (1, 'O', 'A', -1, 'S', 0, 0, 1);
