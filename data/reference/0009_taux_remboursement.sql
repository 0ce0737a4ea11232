-- AMO reimbursement rates (continued).

-- base: facturation

-- A beneficiary in ALD (ALD code 1, 2 or 3): 100 % with justification 4 for the acts
-- linked to the ALD (flag "O"), the general rate for the others (flag "N").
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (7, '2000-01-01', '3999-12-31', 1, 'R', '10100', 'N', NULL, NULL, 70, 0);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (8, '2000-01-01', '3999-12-31', 1, 'R', '10100', 'O', NULL, NULL, 100, 4);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (9, '2000-01-01', '3999-12-31', 1, 'A', '10100', 'N', NULL, NULL, 60, 0);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (10, '2000-01-01', '3999-12-31', 1, 'A', '10100', 'O', NULL, NULL, 100, 4);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (11, '2000-01-01', '3999-12-31', 1, 'R', '20100', 'N', NULL, NULL, 70, 0);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (12, '2000-01-01', '3999-12-31', 1, 'R', '20100', 'O', NULL, NULL, 100, 4);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (13, '2000-01-01', '3999-12-31', 1, 'A', '20100', 'N', NULL, NULL, 60, 0);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (14, '2000-01-01', '3999-12-31', 1, 'A', '20100', 'O', NULL, NULL, 100, 4);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (15, '2000-01-01', '3999-12-31', 1, 'R', '30100', 'N', NULL, NULL, 70, 0);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (16, '2000-01-01', '3999-12-31', 1, 'R', '30100', 'O', NULL, NULL, 100, 4);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (17, '2000-01-01', '3999-12-31', 1, 'A', '30100', 'N', NULL, NULL, 60, 0);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (18, '2000-01-01', '3999-12-31', 1, 'A', '30100', 'O', NULL, NULL, 100, 4);

-- Local regime of Alsace-Moselle (situation 0190 of the demo labels): 90 %.
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (19, '2000-01-01', '3999-12-31', 1, 'R', '00190', NULL, NULL, NULL, 90, 0);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (20, '2000-01-01', '3999-12-31', 1, 'A', '00190', NULL, NULL, NULL, 90, 0);

-- Mines (regime 7): 100 % for the acts linked to an ALD, looked up with ALD code 0.
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (21, '2000-01-01', '3999-12-31', 7, 'R', '00700', 'O', NULL, NULL, 100, 4);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (22, '2000-01-01', '3999-12-31', 7, 'A', '00700', 'O', NULL, NULL, 100, 4);

-- Pharmacy (category H) on the general regime, by vignette: 65 % (PH7), 35 % (PH4),
-- 15 % (PH2), 100 % (PH1); PHN not reimbursed (-1).
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (23, '2000-01-01', '3999-12-31', 1, 'H', '00100', NULL, NULL, 'PH7', 65, 0);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (24, '2000-01-01', '3999-12-31', 1, 'H', '00100', NULL, NULL, 'PH4', 35, 0);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (25, '2000-01-01', '3999-12-31', 1, 'H', '00100', NULL, NULL, 'PH2', 15, 0);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (26, '2000-01-01', '3999-12-31', 1, 'H', '00100', NULL, NULL, 'PH1', 100, 0);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (27, '2000-01-01', '3999-12-31', 1, 'H', '00100', NULL, NULL, 'PHN', -1, 0);

-- DEMO: the general-regime exonerating situations that the SNCF situations translate to
-- (00102, 00104 to 00107): 100 % with justification 5; the delivered reference holds the real rows.
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (28, '2000-01-01', '3999-12-31', 1, 'R', '00102', NULL, NULL, NULL, 100, 5);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (29, '2000-01-01', '3999-12-31', 1, 'A', '00102', NULL, NULL, NULL, 100, 5);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (30, '2000-01-01', '3999-12-31', 1, 'R', '00104', NULL, NULL, NULL, 100, 5);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (31, '2000-01-01', '3999-12-31', 1, 'A', '00104', NULL, NULL, NULL, 100, 5);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (32, '2000-01-01', '3999-12-31', 1, 'R', '00105', NULL, NULL, NULL, 100, 5);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (33, '2000-01-01', '3999-12-31', 1, 'A', '00105', NULL, NULL, NULL, 100, 5);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (34, '2000-01-01', '3999-12-31', 1, 'R', '00106', NULL, NULL, NULL, 100, 5);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (35, '2000-01-01', '3999-12-31', 1, 'A', '00106', NULL, NULL, NULL, 100, 5);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (36, '2000-01-01', '3999-12-31', 1, 'R', '00107', NULL, NULL, NULL, 100, 5);
INSERT INTO tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, ald, accident, prest, tauxremb, justifexo) VALUES (37, '2000-01-01', '3999-12-31', 1, 'A', '00107', NULL, NULL, NULL, 100, 5);
