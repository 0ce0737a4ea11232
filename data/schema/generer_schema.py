#!/usr/bin/env python3
"""Writes the first schema migration from the merged table reference.

Run once by hand:  python3 generer_schema.py <tables.md> > 0001_schema_initial.sql
Its output is committed and reviewed; later schema changes are new migration
files written by hand. Column types are written as placeholders ({TEXTE},
{DATE}...) that the migration runner turns into each engine's types.
"""
import re
import sys

TYPES = {"COMPTEUR", "ENTIER", "COURT", "OUINON", "TEXTE", "MEMO", "DATE",
         "DATEHEURE", "DOUBLE", "SIMPLE"}

BASES = {"billing": "facturation", "sending": "facturation", "patient": "patient",
         "draft": "brouillon", "CCAM": "ccam", "detail": "detail"}

# Primary keys that are not counters (counters are found from the kind "counter"
# or from the list below).
CLES = {
    "actes": ("ident", True), "appareils": ("ident", True), "ARL": ("ARL_CODE", True),
    "ActesCCAM": ("CodeActeCCAM", False), "banque": ("nom", False),
    "brouillon_DES": ("SDES_CODE", True), "brouillon_FSE": ("SFSE_CODE", True),
    "CCAM_Acte": ("id", True), "CCAM_Arborescence": ("id", True),
    "CCAM_InfosPraticien": ("IdPS", False), "ccam_parametres": ("parametre", False),
    "CCAM_Praticien": ("id", True), "CCAM_Saisie": ("id", True), "CCAM_SaisieLigne": ("id", True),
    "confrere": ("identconfrere", True), "ENVOI_LOT": ("ENV_CODE", True),
    "ERREURS_RSP": ("ERSP_IDENT", True), "executants": ("ident", True),
    "jourferies": ("ident", True), "libellevitale": ("ident", False),
    "modereglement": ("ident", False), "mutuelles4": ("numero", True),
    "oppositionvitale": ("noserie", False), "paiements": ("identpaiement", True),
    "parametres": ("nom", False), "patient": ("identifiant", True),
    "periodecodecouv": ("id", True), "praticien": ("IdPS", True),
    "prestadiv": ("codeprestation", False), "prestaqual": ("codeprestation", False),
    "prestations": ("code", False), "RECEPTION_ARL": ("REC_CODE", True),
    "regimes": ("code", False), "remplacant": ("ident", True),
    "retourpaiements": ("ident", True), "specialites": ("code", False),
    "stockage_DES": ("SDES_CODE", True), "stockage_FSE": ("SFSE_CODE", True),
    "stockage_STS": ("SSTS_CODE", True), "T152": ("ident", True), "TLA": ("codeTLA", True),
    "tnb": ("code", False),
}
CLES_COMPOSEES = {
    "mutregroup": ["AMC", "critsec", "orgsignataire"],
    "saisie_actes": ["specialite", "acte_saisi"],
    "saisie_actesE": ["specialite", "acte_saisi"],
}
UNIQUES = {
    "jourferies": [["dateferie"]], "CCAM_Acte": [["acte"]],
    "CCAM_Arborescence": [["libelle_recherche", "parent"]],
    "prescripteur": [["nompresc", "identpresc"]],
    "remplacant": [["identremplacant", "situationremplacant", "identremplace", "situationremplace"]],
    "TLA": [["enteteNumeroFse"], ["numeroSerie", "WHERE supprime = 0"]],
}
# Columns no part names but their users need.
COLONNES_AJOUTEES = {"numlot": [("nolot", "whole number", ""), ("nolotdre", "text 3", "")]}
# Rows a new base needs before any program writes.
LIGNES = {"numlot": "INSERT INTO numlot (nolot, nolotdre) VALUES (0, '');"}
# Yes/No columns the program alone writes: NOT NULL DEFAULT 0.
OUINON_NON_NUL = {"SDES_FSE_SIGNEE", "SDES_TRANS_EN_COURS", "SDES_TRANS_DEMANDEE", "SDES_TRANSMISE",
                  "SDES_ARL", "SDES_ACCEPTEE", "SDES_ANNULEE", "SDES_ATRAITERMAN", "SDES_TRAITEMAN",
                  "SFSE_SIGNEE", "ENV_ACCEPTE", "ENV_ARL_PROV", "ENV_FSE_MAJ", "ERSP_CORRIGEE",
                  "ERSP_SIGNALEE", "TLA.supprime", "CCAM_Praticien.acteperso"}
# Other stated defaults.
DEFAUTS = {"numlot.nolot": "NOT NULL DEFAULT 0", "numlot.nolotdre": "NOT NULL DEFAULT ''",
           "ENVOI_LOT.ENV_ARL_NO_LOT": "NOT NULL DEFAULT 0", "mutregroup.critsec": "NOT NULL DEFAULT ''",
           "CCAM_Praticien.frequence": "DEFAULT 0"}
for c in ("fcnom", "fcprenom", "fcadresse", "fccp", "fcville", "fctel", "fctelp", "fcsecu", "fcdnaiss", "fclnaiss"):
    DEFAUTS["patient." + c] = "DEFAULT -2147483640"
# Columns whose kind is given only as a name list in the reference.
SURCHARGES_MANUELLES = {
    ("numlot", "nolot"): "ENTIER", ("numlot", "nolotdre"): "TEXTE",
    ("CCAM_Arborescence", "niveau"): "COURT", ("CCAM_Arborescence", "parent"): "ENTIER",
}
for c in ("gestionCCAM", "gestionNGAP", "gestionExecutant", "utilisationSTS", "STSassistanceAuto",
          "STSaffichageinformation", "detailOptionRechCCAM", "detailCadreRechCCAM", "detailMinLettresRechCCAM"):
    SURCHARGES_MANUELLES[("praticien", c)] = "COURT"
# Tables that copy another's definition.
COPIES = {"brouillon_DES": "stockage_DES", "brouillon_FSE": "stockage_FSE", "prixdepE": "prixdep",
          "prixprestE": "prixprest", "saisie_actesE": "saisie_actes"}


# Unique indexes whose generated name would pass PostgreSQL's 63 characters.
NOMS_COURTS = {"remplacant": "ux_remplacant_remplacant_remplace"}

def noms(cellule):
    return re.findall(r"`([^`]+)`", cellule)


def type_moteurs(sqlite, pg):
    s, p = sqlite.strip(), pg.strip()
    if s.startswith("TEXT COLLATE"):
        return "TEXTE"
    if s == "INTEGER":
        return "COURT" if p == "smallint" else "ENTIER"
    if s == "REAL":
        return "SIMPLE" if p == "real" else "DOUBLE"
    return None


def type_genre(genre):
    g = genre.lower()
    if "counter" in g:
        return "COMPTEUR"
    if "yes/no" in g:
        return "OUINON"
    if "date and time" in g:
        return "DATEHEURE"
    if g.startswith("date"):
        return "DATE"
    if "long text" in g:
        return "MEMO"
    if any(m in g for m in ("double", "currency", "amount")):
        return "DOUBLE"
    if "single" in g:
        return "SIMPLE"
    if "16-bit" in g or g.startswith("integer") or "small integer" in g:
        return "COURT"
    if any(m in g for m in ("long", "32-bit", "whole number", "integer")):
        return "ENTIER"
    if "text" in g:
        return "TEXTE"
    if g.startswith("=") or g.startswith("key"):
        return "ENTIER"
    return None


def lire(chemin):
    lignes = open(chemin, encoding="utf-8").read().split("\n")
    index, sections, surcharges = {}, {}, {}
    partie, courant = None, None
    for ligne in lignes:
        if ligne.startswith("## "):
            partie = ligne[3:5]
            courant = None
            continue
        if partie == "1." and ligne.startswith("| `"):
            c = [x.strip() for x in ligne.strip("|").split("|")]
            nom = noms(c[0])[0]
            if "outside" in c[1]:
                continue
            index[nom] = {"base": re.split(r"[;,(]", c[1])[0].strip(), "id": "(+id)" in c[2]}
        elif partie == "2.":
            if ligne.startswith("### "):
                nom = ligne[4:].strip()
                courant = nom if nom in index else None
                if courant:
                    sections[courant] = {"colonnes": [], "index": [], "entete": None}
            elif courant and ligne.startswith("|"):
                c = [x.strip() for x in ligne.strip().strip("|").split("|")]
                if c[0].startswith("---"):
                    continue
                s = sections[courant]
                if s["entete"] is None or not c[0].startswith("`") and not c[0].isdigit():
                    s["entete"] = [x.lower() for x in c]
                    continue
                i = next(k for k, x in enumerate(s["entete"]) if x.startswith("column"))
                for n in noms(c[i]):
                    s["colonnes"].append((n, c[i + 1], c[i + 2]))
            elif courant and ligne.startswith("- Index:"):
                for groupe in re.findall(r"\(([^)]*)\)", ligne):
                    cols = noms(groupe)
                    if cols:
                        sections[courant]["index"].append(cols)
        elif partie == "4." and ligne.startswith("| `"):
            c = [x.strip() for x in ligne.strip("|").split("|")]
            tables = noms(c[0])
            t = type_moteurs(c[3], c[4])
            if t is None:
                continue
            for table in tables:
                for col in noms(c[1]):
                    surcharges[(table, col)] = t
                    for jumeau, source in COPIES.items():
                        if source == table:
                            surcharges[(jumeau, col)] = t
    return index, sections, surcharges


def main():
    index, sections, surcharges = lire(sys.argv[1])
    surcharges.update(SURCHARGES_MANUELLES)
    for table, cols in COLONNES_AJOUTEES.items():
        sections[table]["colonnes"].extend(cols)
    for jumeau, source in COPIES.items():
        sections[jumeau]["colonnes"] = list(sections[source]["colonnes"])
        if not sections[jumeau]["index"]:
            sections[jumeau]["index"] = list(sections[source]["index"])
    par_base = {}
    for table in sorted(index, key=str.lower):
        par_base.setdefault(BASES[index[table]["base"]], []).append(table)
    print("-- Velorand schema, version 1: every table of every base.")
    print("-- Written by generer_schema.py from the merged table reference, then reviewed.")
    print("-- Types are placeholders turned into each engine's types by the migration runner.")
    inconnus = []
    for base in ("facturation", "patient", "brouillon", "ccam", "detail"):
        print()
        print("-- base: " + base)
        for table in par_base.get(base, []):
            s = sections[table]
            cle = CLES.get(table)
            defs, vus = [], set()
            for col, genre, defaut in s["colonnes"]:
                if col.lower() in vus:
                    continue
                vus.add(col.lower())
                t = surcharges.get((table, col)) or type_genre(genre)
                if cle and col == cle[0]:
                    t = "COMPTEUR" if cle[1] else (t if t != "COMPTEUR" else "ENTIER")
                if t is None:
                    inconnus.append((table, col, genre))
                    t = "TEXTE"
                if t == "COMPTEUR" and not (cle and col == cle[0]):
                    t = "ENTIER"
                nom_sql = '"code postal"' if col == "code postal" else col
                d = "{%s}" % t
                if cle and col == cle[0] and not cle[1]:
                    d += " NOT NULL PRIMARY KEY"
                elif table in CLES_COMPOSEES and col in CLES_COMPOSEES[table] and not DEFAUTS.get(f"{table}.{col}"):
                    d += " NOT NULL"
                if t == "OUINON":
                    d += " NOT NULL DEFAULT 0" if (col in OUINON_NON_NUL or f"{table}.{col}" in OUINON_NON_NUL) else " DEFAULT 0"
                extra = DEFAUTS.get(f"{table}.{col}")
                if extra:
                    d += " " + extra
                if col == "SDES_CODE" and table == "stockage_DES":
                    d += " CHECK (SDES_CODE <= 999999999)"
                defs.append(f"  {nom_sql} {d}")
            if index[table]["id"]:
                defs.append("  id {COMPTEUR}")
            if table in CLES_COMPOSEES:
                defs.append("  PRIMARY KEY (%s)" % ", ".join(CLES_COMPOSEES[table]))
            print(f"CREATE TABLE {table} (\n" + ",\n".join(defs) + "\n);")
            for cols in s["index"]:
                nom = "ix_%s_%s" % (table.lower(), "_".join(c.lower().replace(" ", "") for c in cols))
                assert len(nom) <= 63, nom
                print("CREATE INDEX %s ON %s (%s);" % (nom, table, ", ".join('"code postal"' if c == "code postal" else c for c in cols)))
            for cols in UNIQUES.get(table, []):
                ou = [c for c in cols if c.startswith("WHERE ")]
                cols = [c for c in cols if not c.startswith("WHERE ")]
                nom = NOMS_COURTS.get(table, "ux_%s_%s" % (table.lower(), "_".join(c.lower() for c in cols)))
                # PostgreSQL cuts names past 63 characters, at every new database.
                assert len(nom) <= 63, nom
                print("CREATE UNIQUE INDEX %s ON %s (%s)%s;" % (nom, table, ", ".join(cols), "".join(" " + w for w in ou)))
            if table in LIGNES:
                print(LIGNES[table])
    for t, c, g in inconnus:
        print(f"unresolved kind: {t}.{c}: {g}", file=sys.stderr)


main()
