-- Velorand schema, version 44: the Message-ID a lot's message left with. A
-- delivery report ("Message non remis") counts only when it returns a
-- message this base sent, which its Message-ID alone proves: a subject can
-- be guessed, a random identifier cannot.

-- base: facturation

ALTER TABLE ENVOI_LOT ADD COLUMN ENV_MESSAGE_ID {TEXTE};
