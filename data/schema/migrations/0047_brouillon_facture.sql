-- Velorand schema, version 47: a draft whose sheet was saved since keeps the
-- invoice that billed it (its number and date), so that the draft is never
-- brought back by itself to be billed again, and is said billed when the
-- user takes it back from the drafts' list.

-- base: brouillon

ALTER TABLE brouillon_DES ADD COLUMN SDES_FSE_FACTUREE {ENTIER};
ALTER TABLE brouillon_DES ADD COLUMN SDES_DATE_FACTUREE {DATE};
