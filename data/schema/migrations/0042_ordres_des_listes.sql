-- Velorand schema, version 42: the invoice lists read page by page in their
-- own orders (by lot, and the prescriptions bordereau's), each page after
-- the last row read; an index on each order lets a page be an index walk
-- that stops at its end, not a sort of every invoice (a base that has them
-- already keeps them).

-- base: facturation

CREATE INDEX IF NOT EXISTS ix_stockage_des_ordre_lot ON stockage_DES (COALESCE(SDES_NO_LOT, 0), SDES_CODE);
CREATE INDEX IF NOT EXISTS ix_stockage_des_ordre_bordereau ON stockage_DES (COALESCE(SDES_CODE_PRATICIEN, 0),
  COALESCE(SDES_TRIBORDEREAU, ''), COALESCE(SDES_NO_LOT, 0), SDES_CODE);
