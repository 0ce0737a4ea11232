-- Velorand schema, version 40: one lot-number counter per emitter, a lot and
-- its acknowledgement being the emitter's. The row without an emitter keeps
-- the last number shared by every emitter before; an emitter's counter starts
-- from it the first time that emitter numbers a lot, so no number still
-- awaiting its acknowledgement is given again.

-- base: facturation

ALTER TABLE numlot ADD COLUMN emetteur {TEXTE};
CREATE UNIQUE INDEX ix_numlot_emetteur ON numlot (emetteur);
