-- Velorand schema, version 45: the purge reads the lots that name a file by
-- the name as it compares it (trimmed, ASCII letters lowered whatever the
-- server's locale); an index on that expression finds them without reading
-- every lot with a file. Names holding a character outside printable ASCII
-- compare in the program only: a partial index keeps them apart, so that
-- they are read without a scan too (covering the purge's read: SQLite,
-- without statistics, prefers a whole covering index to a partial one that
-- is not). The two expressions must stay the ones the purge's statement
-- writes, or neither index serves it.

-- base: facturation

CREATE INDEX IF NOT EXISTS ix_envoi_lot_nom_fichier ON ENVOI_LOT ((lower(trim(CAST(ENV_FICHIER AS text)){COLLATION_C})));
CREATE INDEX IF NOT EXISTS ix_envoi_lot_nom_fichier_autre ON ENVOI_LOT (ENV_BAL, ENV_FICHIER) WHERE CAST(ENV_FICHIER AS text) {HORS_ASCII};
