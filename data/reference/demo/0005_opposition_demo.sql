-- DEMO opposition list of a new workspace: the serial number of the demo card
-- vitale-opposition (data/sesam/cartes), so that reading it shows the warning.

-- base: facturation

INSERT INTO oppositionvitale (noserie) VALUES ('99000000000000000099');
