#!/usr/bin/env python3
"""Writes referentiel.srt, the demo CCAM reference of the SRT stand-in.

The first block holds public CCAM codes and labels; every price, date and rule
value is demonstration data. The second block is generated: codes of the form
<letter>ZZX<nnn> that the CCAM does not use, all demo data.
Run: python3 generer_demo.py > referentiel.srt
"""

ENTETE = """\
# Référentiel CCAM de démonstration du stand-in SRT (libsrtw32.so).
# Format : une ligne par donnée, champs séparés par « | », UTF-8 ; « # » commente.
# Décrit dans data/sesam/README.md. Codes et libellés du premier bloc : faits publics
# de la CCAM ; prix, dates, règles et tous les actes en ZZX : DONNÉES DE DÉMONSTRATION.
version|DEMO0570|57.00|202501010000|1|Référentiel de démonstration|5.50
"""

CHAPITRES = [
    (1, 0, "Système nerveux central, périphérique et autonome", ""),
    (2, 0, "Œil et annexes", ""),
    (3, 0, "Appareil circulatoire", "Notes du chapitre : actes cardiaques et vasculaires."),
    (4, 3, "Actes diagnostiques sur le cœur", ""),
    (5, 0, "Appareil respiratoire", ""),
    (6, 0, "Appareil digestif", ""),
    (7, 6, "Actes sur les dents", "Actes bucco-dentaires."),
    (8, 0, "Appareils urinaire et génital", ""),
    (9, 0, "Système ostéoarticulaire et musculaire", ""),
    (10, 0, "Système tégumentaire", ""),
    (11, 0, "Actes sans précision topographique", ""),
    (12, 11, "Imagerie", ""),
]

# code, chapter, type22, type9, entente, deplacement, sexe, prevention, ccam10,
#   short label, long label, activities [(act, phases, regroupement, modifiers, radio, dental, min teeth,
#   specialities, age min, age max)], prices [(act, phase, price conv1 cents, supplement)]
REELS = [
    ("DEQP003", 4, "1", "1", "N", "A", "0", "N", "",
     "ECG sur au moins 12 dérivations", "Électrocardiographie sur au moins 12 dérivations",
     [("1", 1, "ATM", "FPSU", "N", "N", 0, "*", 0, 0)], [("1", 0, 1426, 0)]),
    ("ZBQK002", 12, "1", "1", "N", "N", "0", "N", "",
     "Radiographie du thorax", "Radiographie du thorax",
     [("1", 1, "ADI", "EZFPSU", "O", "N", 0, "*", 0, 0)], [("1", 0, 2128, 0)]),
    ("HBJD001", 7, "1", "1", "N", "N", "0", "N", "",
     "Détartrage et polissage des dents", "Détartrage et polissage des dents",
     [("1", 1, "TDS", "FU", "N", "O", 1, "19,36,45,53,54", 0, 0)], [("1", 0, 2892, 0)]),
    ("HBGD035", 7, "1", "1", "N", "N", "0", "N", "",
     "Avulsion d'1 dent permanente sur arcade", "Avulsion d'1 dent permanente sur arcade sans alvéolectomie",
     [("1", 1, "TDS", "FPSU", "N", "O", 1, "19,36,45,53,54", 0, 0)], [("1", 0, 3344, 0)]),
    ("HBQK002", 7, "1", "1", "N", "N", "0", "N", "",
     "Radiographie intrabuccale 1 à 3 dents", "Radiographie intrabuccale rétroalvéolaire et/ou rétrocoronaire d'un secteur de 1 à 3 dents contigües",
     [("1", 1, "ADC", "EZ", "O", "O", 1, "19,36,45,53,54,06", 0, 0)], [("1", 0, 798, 0)]),
    ("JKHD001", 8, "1", "1", "N", "N", "2", "O", "",
     "Prélèvement cervicovaginal", "Prélèvement cervicovaginal",
     [("1", 1, "ATM", "", "N", "N", 0, "01,07,22,23", 15, 0)], [("1", 0, 1246, 0)]),
    ("QZJA002", 10, "1", "1", "N", "A", "0", "N", "",
     "Suture de plaie superficielle < 3 cm", "Parage et/ou suture de plaie superficielle de la peau de moins de 3 cm de grand axe, en dehors de la face",
     [("1", 1, "ADC", "FPSUK", "N", "N", 0, "*", 0, 0), ("4", 1, "ADA", "7", "N", "N", 0, "02", 0, 0)],
     [("1", 0, 3135, 0), ("4", 0, 2400, 0)]),
    ("BGQP002", 2, "1", "1", "N", "N", "0", "N", "",
     "Fond d'œil par biomicroscopie", "Examen du fond d'œil par biomicroscopie avec verre de contact",
     [("1", 1, "ATM", "", "N", "N", 0, "15", 0, 0)], [("1", 0, 2802, 0)]),
    ("GLQP012", 5, "1", "1", "N", "N", "0", "N", "",
     "Spirométrie standard", "Mesure de la capacité vitale et du volume expiratoire maximal seconde",
     [("1", 1, "ATM", "FU", "N", "N", 0, "*", 0, 0)], [("1", 0, 4028, 0)]),
    ("ZCQM001", 12, "1", "1", "N", "N", "0", "N", "",
     "Échographie de l'abdomen", "Échographie transcutanée de l'étage supérieur de l'abdomen",
     [("1", 1, "ADE", "FPSU", "N", "N", 0, "*", 0, 0)], [("1", 0, 5670, 0)]),
    ("EBQM001", 3, "1", "1", "N", "N", "0", "N", "",
     "Écho-doppler des troncs supraaortiques", "Échographie-doppler des artères cervicocéphaliques extracrâniennes",
     [("1", 1, "ADE", "FPSU", "N", "N", 0, "*", 0, 0)], [("1", 0, 7560, 0)]),
    ("JQQM010", 8, "1", "1", "N", "N", "2", "O", "",
     "Échographie du premier trimestre", "Échographie biométrique et morphologique d'une grossesse uniembryonnaire au 1er trimestre",
     [("1", 1, "ADE", "", "N", "N", 0, "*", 0, 0)], [("1", 0, 5400, 0)]),
]

MODIFICATEURS = [
    # code, label, flat amount (TB11-1, cents), coefficient (TB11-2, thousandths), repeatable, AMC type, age min, age max
    ("E", "Âge inférieur à 5 ans (imagerie)", 0, 1500, "N", "E", 0, 4),
    ("F", "Urgence un dimanche ou jour férié", 1906, 1000, "N", "F", 0, 0),
    ("P", "Urgence la nuit de 20 h à 0 h ou de 6 h à 8 h", 3500, 1000, "N", "P", 0, 0),
    ("S", "Urgence la nuit de 0 h à 6 h", 4000, 1000, "N", "S", 0, 0),
    ("U", "Urgence la nuit de 20 h à 8 h, acte non prévu", 2515, 1000, "N", "U", 0, 0),
    ("K", "Majoration de chirurgie et d'anesthésie", 0, 1200, "N", "K", 0, 0),
    ("Z", "Acte de radiologie réalisé par un radiologue", 0, 1219, "N", "Z", 0, 0),
    ("7", "Anesthésie par un anesthésiste", 0, 1040, "N", "7", 0, 0),
    ("J", "Supplément pour acte de chirurgie en cabinet", 0, 1115, "O", "J", 0, 0),
]

INCOMPATIBLES = [("F", "P"), ("F", "S"), ("P", "S"), ("P", "U"), ("S", "U"), ("F", "U")]

REGROUPEMENTS = [
    ("ATM", "Actes techniques médicaux"), ("ADC", "Actes de chirurgie"), ("ADE", "Actes d'échographie"),
    ("ADI", "Actes d'imagerie (hors échographie)"), ("ACO", "Actes d'obstétrique"), ("ADA", "Actes d'anesthésie"),
    ("TDS", "Traitements et soins dentaires"), ("PRO", "Prothèses dentaires"), ("AXI", "Prophylaxie bucco-dentaire"),
]

ASSOCIATIONS = [("1", "Acte principal, 100 %", 1000), ("2", "Acte associé, 50 %", 500),
                ("3", "Acte associé, 75 %", 750), ("4", "Acte associé à taux plein", 1000),
                ("5", "Acte associé à taux plein (cas particuliers)", 1000)]

FERIES = []
for annee in (2024, 2025, 2026, 2027):
    for md in ("0101", "0501", "0508", "0714", "0815", "1101", "1111", "1225"):
        FERIES.append((f"{annee}{md}", "*"))
# Easter Monday, Ascension, Whit Monday; Good Friday and 26 December in Alsace-Moselle (funds 571, 671, 681).
MOBILES = {2024: ("20240401", "20240509", "20240520", "20240329"),
           2025: ("20250421", "20250529", "20250609", "20250418"),
           2026: ("20260406", "20260514", "20260525", "20260403"),
           2027: ("20270329", "20270506", "20270517", "20270326")}
for annee, (paques, ascension, pentecote, vendredi) in MOBILES.items():
    FERIES += [(paques, "*"), (ascension, "*"), (pentecote, "*")]
    for caisse in ("571", "671", "681"):
        FERIES += [(vendredi, caisse), (f"{annee}1226", caisse)]

MOTS = ["ABDOMEN", "ANESTHESIE", "ARTERE", "AVULSION", "BIOPSIE", "CŒUR", "DENT", "DETARTRAGE",
        "DOPPLER", "ECHOGRAPHIE", "ELECTROCARDIOGRAPHIE", "EXAMEN", "FOND D'ŒIL", "GROSSESSE", "OS",
        "PLAIE", "POUMON", "PRELEVEMENT", "RADIOGRAPHIE", "SPIROMETRIE", "SUTURE", "THORAX", "GENOU",
        "EPAULE", "RACHIS", "PEAU", "VEINE", "REIN", "VESSIE", "UTERUS"]

THEMES = [(1, "A", "du système nerveux", "ATM"), (2, "B", "de l'œil", "ATM"), (4, "D", "du cœur", "ATM"),
          (5, "G", "de l'appareil respiratoire", "ATM"), (6, "H", "de l'appareil digestif", "ADC"),
          (7, "H", "des dents", "TDS"), (8, "J", "de l'appareil urinaire", "ADC"),
          (9, "N", "du genou", "ADC"), (9, "M", "de l'épaule", "ADC"), (10, "Q", "de la peau", "ADC"),
          (12, "Z", "du rachis", "ADI")]
VERBES = ["Examen", "Radiographie", "Échographie", "Biopsie", "Ponction", "Exérèse", "Suture",
          "Infiltration", "Réparation", "Mesure"]


def ligne(*champs):
    return "|".join(str(c) for c in champs)


def main():
    out = [ENTETE]
    for c in CHAPITRES:
        out.append(ligne("chapitre", *c))
    out.append("# Actes réels (codes et libellés publics ; prix et règles de démonstration)")
    for a in REELS:
        code, chap, t22, t9, ent, dep, sexe, prev, c10, court, long_, activites, prix = a
        out.append(ligne("acte", code, chap, "20050325", "", t22, t9, ent, dep, sexe, prev, c10, court, long_,
                         "Notes de démonstration de l'acte " + code + "."))
        for act in activites:
            libelle = {"1": "Activité 1 (acte principal)", "4": "Activité 4 (anesthésie)"}[act[0]]
            out.append(ligne("activite", code, act[0], libelle, *act[1:]))
        for (act, phase, p, sup) in prix:
            out.append(ligne("prix", code, act, phase, "1", "20050325", round(p * 0.9), sup))
            out.append(ligne("prix", code, act, phase, "1", "20250101", p, sup))
            out.append(ligne("prix", code, act, phase, "2", "20250101", round(p * 0.85), sup))
    out.append("# Actes de démonstration (codes inventés <lettre>ZZX<nnn>)")
    n = 0
    for chap, lettre, sujet, regroupement in THEMES:
        for i in range(26):
            n += 1
            code = f"{lettre}ZZX{n:03d}"
            verbe = VERBES[(n + chap) % len(VERBES)]
            court = f"{verbe} {sujet} (démo {n})"
            long_ = f"{verbe} {sujet}, acte de démonstration numéro {n} du référentiel"
            fin = "20251231" if n % 37 == 0 else ""
            debut = "20200101" if n % 41 else "20260101"
            t22 = "3" if n % 7 == 0 else ("2" if n % 13 == 0 else "1")
            ccam10 = "Non pris en charge" if t22 == "2" else ""
            t9 = "2" if n % 17 == 0 else "1"
            entente = "O" if n % 19 == 0 else "N"
            dep = "A" if n % 3 == 0 else "N"
            dentaire = "O" if lettre == "H" and chap == 7 else "N"
            radio = "O" if regroupement == "ADI" else "N"
            phases = 2 if n % 5 == 0 else 1
            mods = "FPSU" + ("K" if regroupement == "ADC" else "") + ("EZ" if radio == "O" else "")
            specs = "19,36,45,53,54" if dentaire == "O" else "*"
            agemin, agemax = (0, 16) if n % 23 == 0 else (0, 0)
            out.append(ligne("acte", code, chap, debut, fin, t22, t9, entente, dep, "0", "N", ccam10,
                             court, long_, "Acte inventé pour la démonstration."))
            out.append(ligne("activite", code, "1", "Activité 1 (acte principal)", phases, regroupement, mods,
                             radio, dentaire, 1 if dentaire == "O" else 0, specs, agemin, agemax))
            for phase in range(phases):
                prix = 1000 + (n * 379) % 14000
                sup = 1500 if n % 7 == 0 else 0
                out.append(ligne("prix", code, "1", phase, "1", "20200101", prix, sup))
                out.append(ligne("prix", code, "1", phase, "2", "20200101", round(prix * 0.85), sup))
    for m in MODIFICATEURS:
        out.append(ligne("modificateur", *m))
    for a, b in INCOMPATIBLES:
        out.append(ligne("incompatible", a, b))
    for r in REGROUPEMENTS:
        out.append(ligne("regroupement", *r))
    for a in ASSOCIATIONS:
        out.append(ligne("association", *a))
    for f in FERIES:
        out.append(ligne("ferie", *f))
    for m in MOTS:
        out.append(ligne("motcle", m))
    out.append(ligne("acteassocie", "DEQP003", "GLQP012"))
    out.append(ligne("acteincompatible", "ZCQM001", "EBQM001"))
    out.append(ligne("ccamobligatoire", "01", "ECG"))
    out.append(ligne("ccamobligatoire", "*", "KE"))
    for p in (("TB07-1", "9999", "9100"), ("TB12-1", "", "1500"), ("TB12-2", "", "900"), ("TB15-2", "", "4")):
        out.append(ligne("parametre", *p))
    print("\n".join(out))


if __name__ == "__main__":
    main()
