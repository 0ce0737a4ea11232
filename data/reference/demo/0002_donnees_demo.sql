-- Demo rows of the reference data, for the demo workspace only: the speciality
-- of the demo health centre's card, the demo cards' fund (regime 01, caisse 999,
-- centre 9999) and invented addresses and telephone numbers of the other funds.

-- base: facturation

INSERT INTO specialites (code, libelle, ouvratp, excluparc) VALUES (99, 'Centre de santé (démonstration)', 0, -1);
INSERT INTO orgadest (regime, caisse, centre, libelle, libelleregime, destinataire, centreinfo, adresse1, adresse2, codpost, ville, telephone, fax) VALUES (1, 999, '9999', 'CARTE DE DEMONSTRATION', 'Régime général', 1999, 999, '1 PLACE DE LA DEMONSTRATION', 'BP 99', '99999', 'VILLE-DEMO', '0100000000', '0100000001');
UPDATE orgadest SET adresse1 = '1 RUE DE DEMONSTRATION', codpost = '75000', ville = 'PARIS', telephone = '0100000002', fax = '0100000003' WHERE regime = 1 AND caisse = 751 AND centre = '0751';
UPDATE orgadest SET adresse1 = '2 RUE DE DEMONSTRATION', codpost = '92000', ville = 'NANTERRE', telephone = '0100000004', fax = '0100000005' WHERE regime = 1 AND caisse = 921 AND centre = '0921';
UPDATE orgadest SET adresse1 = '3 RUE DE DEMONSTRATION', codpost = '75000', ville = 'PARIS', telephone = '0100000006' WHERE regime = 2 AND caisse = 751 AND centre = '00751';
UPDATE orgadest SET adresse1 = '4 RUE DE DEMONSTRATION', codpost = '75000', ville = 'PARIS', telephone = '0100000007' WHERE regime = 3 AND caisse = 751 AND centre = '0751';
UPDATE orgadest SET adresse1 = '5 RUE DE DEMONSTRATION', codpost = '75000', ville = 'PARIS', telephone = '0100000008' WHERE regime = 5 AND caisse = 751 AND centre = '0751';
