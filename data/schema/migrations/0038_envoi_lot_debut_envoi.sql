-- Velorand schema, version 38: a lot whose message is about to leave keeps
-- the subject and the moment of that sending before the message is handed to
-- the mail server. A run that finds such a lot still packed (the message may
-- have left before a crash or a failed recording) records it sent without
-- mailing it again; a message that never arrived comes back by the rule of
-- lots without acknowledgement.

-- base: facturation

ALTER TABLE ENVOI_LOT ADD COLUMN ENV_DEBUT_ENVOI_SUJET {TEXTE};
ALTER TABLE ENVOI_LOT ADD COLUMN ENV_DEBUT_ENVOI_DEST {TEXTE};
ALTER TABLE ENVOI_LOT ADD COLUMN ENV_DEBUT_ENVOI_DATE {DATEHEURE};
