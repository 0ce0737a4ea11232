-- Velorand schema, version 43: the purge selects invoices, lots and payment
-- returns by their state and a date before its cutoff; an index on each
-- lets it visit only the old rows, not every row of a table that the
-- recent ones fill (a base that has them already keeps them).

-- base: facturation

CREATE INDEX IF NOT EXISTS ix_stockage_des_purge_arl ON stockage_DES (SDES_TYPE_FSE, SDES_DATE_ARL);
CREATE INDEX IF NOT EXISTS ix_stockage_des_purge_type_datfse ON stockage_DES (SDES_TYPE_FSE, SDES_DATFSE);
CREATE INDEX IF NOT EXISTS ix_envoi_lot_purge_arl ON ENVOI_LOT (ENV_ETAT, ENV_DATE_RECEPT_ARL);
CREATE INDEX IF NOT EXISTS ix_envoi_lot_purge_manuel ON ENVOI_LOT (ENV_ETAT, ENV_DATE_T_MANUEL);
CREATE INDEX IF NOT EXISTS ix_retourpaiements_purge_datecreation ON retourpaiements (datecreation);
