-- Velorand schema, version 39: the patient search compares the name, the
-- insured person's name and the NIR with its key in one query; with an index
-- on each, the engine answers it from the indexes instead of reading every
-- patient.

-- base: patient

CREATE INDEX ix_patient_secu ON patient (secu);
CREATE INDEX ix_patient_nomassu ON patient (nomassu);
