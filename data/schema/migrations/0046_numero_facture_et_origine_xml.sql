-- Velorand schema, version 46: the invoice number is taken from a counter
-- row updated in the unit that stores the invoice, so that a unit rolled
-- back or cut by a crash spends no number and two workstations wait for one
-- another on that row; it starts past every number already given (stored,
-- or spent by the identity's own sequence). Each invoice also keeps the
-- digest of the care-sheet file it was made from, written in the same unit:
-- what tells at the next start whether that very file's sheet was stored.

-- base: facturation

ALTER TABLE stockage_DES ADD COLUMN SDES_EMPREINTE_XML {MEMO};
CREATE TABLE numfacture (
  nofacture {ENTIER} NOT NULL
);
INSERT INTO numfacture (nofacture) SELECT MAX(n) FROM (SELECT COALESCE(MAX(SDES_CODE), 0) AS n FROM stockage_DES UNION ALL SELECT COALESCE({DERNIER_NUMERO_FACTURE}, 0) AS n) AS numeros;
