#!/usr/bin/env python3
"""Writes the NGAP reference a new workspace starts with, and its table of sources.

Run by hand after changing a figure below:
    python3 generer_ngap.py
It rewrites 0020_nomenclature_ngap.sql (rows of prestations, prestadiv,
prestaqual, prixprestE, prixdepE, saisie_actesE) and the part of README.md
between its two marker lines. Both outputs are committed and reviewed.

Every figure carries the key of its source (SOURCES); a figure whose key is
DEMO is a demonstration value, not a public one.
"""
import pathlib

ICI = pathlib.Path(__file__).resolve().parent
FIN = "2999-12-31"  # open end of a validity period

SOURCES = {
    "NGAP": "Nomenclature générale des actes professionnels (arrêté du 27 mars 1972 modifié), "
            "dispositions générales : majorations de nuit, de dimanche et de jour férié (art. 14), "
            "frais de déplacement (art. 13) ; valeurs inchangées depuis 2003-2008",
    "CM2011": "Convention nationale des médecins généralistes et spécialistes du 26 juillet 2011 "
              "(arrêté du 22 septembre 2011) : C et V du généraliste à 23 € depuis le 1er janvier 2011",
    "CM2016": "Convention médicale du 25 août 2016 (arrêté du 20 octobre 2016) : G, VG et GS à 25 € au "
              "1er mai 2017 ; MCS, MCG et MEG à 5 €",
    "RA2023": "Règlement arbitral du 28 avril 2023 (arrêté du 28 avril 2023) : G, VG et GS à 26,50 € au "
              "1er novembre 2023",
    "CM2024": "Convention médicale du 4 juin 2024 (arrêté du 20 août 2024, JO du 21 août 2024) : G, VG, GS "
              "et CS à 30 €, APC à 60 € au 22 décembre 2024",
    "AUT": "Tarifs d'autorité des médecins non conventionnés (arrêté du 9 mars 1966 modifié) : 0,61 € la "
           "consultation du généraliste, 1,22 € celle du spécialiste",
    "CI2007": "Convention nationale des infirmiers (arrêté du 18 juillet 2007) et son avenant 3 (arrêté du "
              "28 mars 2012) : AMI 3,15 €, AIS 2,65 €, IFD 2,50 €, MAU 1,35 €, MCI 5 €, MIE 3,15 €, nuit "
              "9,15 €, dimanche et férié 8,50 €, IK 0,35 / 0,50 / 3,40 €",
    "CI2019": "Avenant 6 à la convention nationale des infirmiers (arrêté du 14 mars 2019) : bilans de soins "
              "infirmiers BSA 13 €, BSB 18,20 €, BSC 28,70 € (1er janvier 2020)",
    "DEMO": "Valeur de démonstration : non tirée d'un texte public (à remplacer par la mise à jour de la "
            "base de référence avant tout usage réel)",
}

# Specialities: code, label, category ("R" practitioner, "A" auxiliary).
SPECIALITES = {
    1: ("Médecine générale", "R"),
    3: ("Pathologie cardio-vasculaire (médecin spécialiste)", "R"),
    21: ("Sage-femme", "R"),
    24: ("Infirmier", "A"),
    26: ("Masseur-kinésithérapeute", "A"),
}

# Tariff zones: convention 1 (metropolitan, then overseas), convention 2
# (fees above the tariff allowed), convention 0 (outside the convention).
ZONES_C1_METRO = [10, 11, 20, 22, 23, 24, 25, 30]
ZONES_OUTREMER = [96, 97, 98]
ZONES_C2_METRO = [80, 81, 82, 83, 84, 85]
ZONES_C0 = [40, 50, 60, 70]

# Acts: code -> (label, type, night/holiday majoration applies, travel allowed,
# coefficient range applies, prescription needed, age limit in years or None).
# Type: "A" main act, "S" majoration, "D" flat travel allowance, "K" per kilometre.
ACTES = {
    "C": ("Consultation au cabinet", "A", "O", "N", "N", "N", None),
    "V": ("Visite au domicile du malade", "A", "O", "O", "N", "N", None),
    "G": ("Consultation au cabinet du médecin généraliste", "A", "O", "N", "N", "N", None),
    "VG": ("Visite au domicile du médecin généraliste", "A", "O", "O", "N", "N", None),
    "GS": ("Consultation du médecin spécialiste en médecine générale", "A", "O", "N", "N", "N", None),
    "CS": ("Consultation au cabinet du médecin spécialiste", "A", "O", "N", "N", "N", None),
    "APC": ("Avis ponctuel de consultant", "A", "O", "N", "N", "N", None),
    "K": ("Acte technique (lettre clé K)", "A", "O", "O", "O", "N", None),
    "MPC": ("Majoration provisoire clinique", "S", "N", "O", "N", "N", None),
    "MCS": ("Majoration de coordination du spécialiste", "S", "N", "O", "N", "N", None),
    "MCG": ("Majoration de coordination du généraliste", "S", "N", "O", "N", "N", None),
    "MEG": ("Majoration du généraliste pour un enfant de moins de 6 ans", "S", "N", "O", "N", "N", 6),
    "MD": ("Majoration de déplacement (visite justifiée)", "S", "N", "O", "N", "N", None),
    "MDN": ("Majoration de déplacement de nuit (20 h à 0 h, 6 h à 8 h)", "S", "N", "O", "N", "N", None),
    "MDI": ("Majoration de déplacement de milieu de nuit (0 h à 6 h)", "S", "N", "O", "N", "N", None),
    "MDD": ("Majoration de déplacement du dimanche et des jours fériés", "S", "N", "O", "N", "N", None),
    "MN": ("Majoration de nuit (20 h à 0 h, 6 h à 8 h)", "S", "N", "O", "N", "N", None),
    "MM": ("Majoration de milieu de nuit (0 h à 6 h)", "S", "N", "O", "N", "N", None),
    "F": ("Majoration du dimanche et des jours fériés", "S", "N", "O", "N", "N", None),
    "ID": ("Indemnité forfaitaire de déplacement", "D", "N", "O", "N", "N", None),
    "IF": ("Indemnité forfaitaire de déplacement de la sage-femme", "D", "N", "O", "N", "N", None),
    "IFD": ("Indemnité forfaitaire de déplacement de l'auxiliaire médical", "D", "N", "O", "N", "N", None),
    "IFA": ("Indemnité forfaitaire de déplacement, par acte", "D", "N", "O", "N", "N", None),
    "IK": ("Indemnité kilométrique (plaine)", "K", "N", "O", "O", "N", None),
    "IKM": ("Indemnité kilométrique (montagne)", "K", "N", "O", "O", "N", None),
    "IKS": ("Indemnité kilométrique (à pied ou à ski)", "K", "N", "O", "O", "N", None),
    "SF": ("Acte de sage-femme (lettre clé SF)", "A", "O", "O", "O", "N", None),
    "SFI": ("Soin infirmier de sage-femme (lettre clé SFI)", "A", "O", "O", "O", "N", None),
    "AMI": ("Acte médico-infirmier", "A", "O", "O", "O", "O", None),
    "AIS": ("Acte infirmier de soins", "A", "O", "O", "O", "O", None),
    "BSA": ("Bilan de soins infirmiers, dépendance légère", "A", "O", "O", "N", "O", None),
    "BSB": ("Bilan de soins infirmiers, dépendance intermédiaire", "A", "O", "O", "N", "O", None),
    "BSC": ("Bilan de soins infirmiers, dépendance lourde", "A", "O", "O", "N", "O", None),
    "MAU": ("Majoration d'acte unique infirmier", "S", "N", "O", "N", "N", None),
    "MCI": ("Majoration de coordination infirmière", "S", "N", "O", "N", "N", None),
    "MIE": ("Majoration infirmière pour un enfant de moins de 7 ans", "S", "N", "O", "N", "N", 7),
    "AMK": ("Acte de masso-kinésithérapie", "A", "O", "O", "O", "O", None),
    "AMS": ("Acte de rééducation des affections orthopédiques et rhumatologiques", "A", "O", "O", "O", "O", None),
    "AMC": ("Acte de masso-kinésithérapie en établissement", "A", "O", "O", "O", "O", None),
}

# Regulated prices, by speciality: (act, [(start, end, price, source)], night, holiday, source of the two).
G_HISTOIRE = [("2017-05-01", "2023-10-31", 25.00, "CM2016"), ("2023-11-01", "2024-12-21", 26.50, "RA2023"),
              ("2024-12-22", FIN, 30.00, "CM2024")]
MAJ_MEDECIN = (35.00, 19.06, "NGAP")
TARIFS = {
    1: [
        ("C", [("2011-01-01", "2017-04-30", 23.00, "CM2011")], *MAJ_MEDECIN),
        ("V", [("2011-01-01", "2017-04-30", 23.00, "CM2011")], *MAJ_MEDECIN),
        ("G", G_HISTOIRE, *MAJ_MEDECIN),
        ("VG", G_HISTOIRE, *MAJ_MEDECIN),
        ("GS", G_HISTOIRE, *MAJ_MEDECIN),
        ("K", [("2011-01-01", FIN, 1.92, "NGAP")], 0, 0, "NGAP"),
        ("MCG", [("2017-07-01", FIN, 5.00, "CM2016")], 0, 0, "NGAP"),
        ("MEG", [("2017-05-01", FIN, 5.00, "CM2016")], 0, 0, "NGAP"),
        ("MD", [("2011-01-01", FIN, 10.00, "NGAP")], 0, 0, "NGAP"),
        ("MDN", [("2011-01-01", FIN, 38.50, "NGAP")], 0, 0, "NGAP"),
        ("MDI", [("2011-01-01", FIN, 43.50, "NGAP")], 0, 0, "NGAP"),
        ("MDD", [("2011-01-01", FIN, 22.60, "NGAP")], 0, 0, "NGAP"),
        ("MN", [("2011-01-01", FIN, 35.00, "NGAP")], 0, 0, "NGAP"),
        ("MM", [("2011-01-01", FIN, 40.00, "NGAP")], 0, 0, "NGAP"),
        ("F", [("2011-01-01", FIN, 19.06, "NGAP")], 0, 0, "NGAP"),
        ("ID", [("2011-01-01", FIN, 3.50, "NGAP")], 0, 0, "NGAP"),
        ("IK", [("2011-01-01", FIN, 0.61, "NGAP")], 0, 0, "NGAP"),
        ("IKM", [("2011-01-01", FIN, 0.91, "NGAP")], 0, 0, "NGAP"),
        ("IKS", [("2011-01-01", FIN, 4.57, "NGAP")], 0, 0, "NGAP"),
    ],
    3: [
        ("CS", [("2024-12-22", FIN, 30.00, "CM2024")], *MAJ_MEDECIN),
        ("APC", [("2024-12-22", FIN, 60.00, "CM2024")], *MAJ_MEDECIN),
        ("K", [("2011-01-01", FIN, 1.92, "NGAP")], 0, 0, "NGAP"),
        ("MPC", [("2011-01-01", FIN, 2.00, "DEMO")], 0, 0, "NGAP"),
        ("MCS", [("2017-07-01", FIN, 5.00, "CM2016")], 0, 0, "NGAP"),
        ("MD", [("2011-01-01", FIN, 10.00, "NGAP")], 0, 0, "NGAP"),
        ("MN", [("2011-01-01", FIN, 35.00, "NGAP")], 0, 0, "NGAP"),
        ("MM", [("2011-01-01", FIN, 40.00, "NGAP")], 0, 0, "NGAP"),
        ("F", [("2011-01-01", FIN, 19.06, "NGAP")], 0, 0, "NGAP"),
        ("ID", [("2011-01-01", FIN, 3.50, "NGAP")], 0, 0, "NGAP"),
        ("IK", [("2011-01-01", FIN, 0.61, "NGAP")], 0, 0, "NGAP"),
        ("IKM", [("2011-01-01", FIN, 0.91, "NGAP")], 0, 0, "NGAP"),
        ("IKS", [("2011-01-01", FIN, 4.57, "NGAP")], 0, 0, "NGAP"),
    ],
    21: [
        ("C", [("2011-01-01", FIN, 25.00, "DEMO")], 35.00, 19.06, "DEMO"),
        ("V", [("2011-01-01", FIN, 25.00, "DEMO")], 35.00, 19.06, "DEMO"),
        ("SF", [("2011-01-01", FIN, 2.80, "DEMO")], 0, 0, "DEMO"),
        ("SFI", [("2011-01-01", FIN, 3.15, "DEMO")], 0, 0, "DEMO"),
        ("IF", [("2011-01-01", FIN, 4.00, "DEMO")], 0, 0, "DEMO"),
        ("IFA", [("2011-01-01", FIN, 4.00, "DEMO")], 0, 0, "DEMO"),
        ("IK", [("2011-01-01", FIN, 0.61, "DEMO")], 0, 0, "DEMO"),
    ],
    24: [
        ("AMI", [("2012-04-01", FIN, 3.15, "CI2007")], 9.15, 8.50, "CI2007"),
        ("AIS", [("2012-04-01", FIN, 2.65, "CI2007")], 9.15, 8.50, "CI2007"),
        ("BSA", [("2020-01-01", FIN, 13.00, "CI2019")], 9.15, 8.50, "CI2007"),
        ("BSB", [("2020-01-01", FIN, 18.20, "CI2019")], 9.15, 8.50, "CI2007"),
        ("BSC", [("2020-01-01", FIN, 28.70, "CI2019")], 9.15, 8.50, "CI2007"),
        ("IFD", [("2012-04-01", FIN, 2.50, "CI2007")], 0, 0, "CI2007"),
        ("IFA", [("2012-04-01", FIN, 2.50, "DEMO")], 0, 0, "CI2007"),
        ("MAU", [("2012-04-01", FIN, 1.35, "CI2007")], 0, 0, "CI2007"),
        ("MCI", [("2012-04-01", FIN, 5.00, "CI2007")], 0, 0, "CI2007"),
        ("MIE", [("2012-04-01", FIN, 3.15, "CI2007")], 0, 0, "CI2007"),
        ("IK", [("2012-04-01", FIN, 0.35, "CI2007")], 0, 0, "CI2007"),
        ("IKM", [("2012-04-01", FIN, 0.50, "CI2007")], 0, 0, "CI2007"),
        ("IKS", [("2012-04-01", FIN, 3.40, "CI2007")], 0, 0, "CI2007"),
    ],
    26: [
        ("AMK", [("2011-01-01", FIN, 2.15, "DEMO")], 0, 0, "DEMO"),
        ("AMS", [("2011-01-01", FIN, 2.15, "DEMO")], 0, 0, "DEMO"),
        ("AMC", [("2011-01-01", FIN, 2.15, "DEMO")], 0, 0, "DEMO"),
        ("IFD", [("2011-01-01", FIN, 2.50, "DEMO")], 0, 0, "DEMO"),
        ("IFA", [("2011-01-01", FIN, 2.50, "DEMO")], 0, 0, "DEMO"),
        ("IK", [("2011-01-01", FIN, 0.25, "DEMO")], 0, 0, "DEMO"),
    ],
}

# Authority prices (convention 0), practitioners only.
AUTORITE = {1: [("G", 0.61), ("VG", 0.61), ("GS", 0.61)], 3: [("CS", 1.22)]}

# Travel tariffs by speciality: (ID, IF, IFA, IK plain, IK mountain, IK on foot or ski, start, source).
DEPLACEMENTS = {
    1: (3.50, 0, 0, 0.61, 0.91, 4.57, "2011-01-01", "NGAP"),
    3: (3.50, 0, 0, 0.61, 0.91, 4.57, "2011-01-01", "NGAP"),
    21: (4.00, 4.00, 4.00, 0.61, 0.91, 4.57, "2011-01-01", "DEMO"),
    24: (2.50, 2.50, 2.50, 0.35, 0.50, 3.40, "2012-04-01", "CI2007"),
    26: (2.50, 2.50, 2.50, 0.25, 0.38, 2.29, "2011-01-01", "DEMO"),
}

# The personal act list of each speciality: typed code -> (act it stands for,
# coefficient allowed). Its price is the act's regulated price in force; the
# special rows NUIT and FERIE hold the night and holiday supplements.
LISTES = {
    1: [("C", "G", False), ("G", "G", False), ("V", "VG", False), ("VG", "VG", False), ("GS", "GS", False),
        ("MD", "MD", False), ("MDN", "MDN", False), ("MDI", "MDI", False), ("MDD", "MDD", False),
        ("MEG", "MEG", False), ("MCG", "MCG", False), ("MN", "MN", False), ("MM", "MM", False), ("F", "F", False),
        ("K", "K", True), ("ID", "ID", False), ("IK", "IK", True)],
    3: [("CS", "CS", False), ("APC", "APC", False), ("MPC", "MPC", False), ("MCS", "MCS", False),
        ("MD", "MD", False), ("MN", "MN", False), ("MM", "MM", False), ("F", "F", False), ("K", "K", True),
        ("ID", "ID", False), ("IK", "IK", True)],
    21: [("C", "C", False), ("V", "V", False), ("SF", "SF", True), ("SFI", "SFI", True), ("IF", "IF", False),
         ("IK", "IK", True)],
    24: [("AMI", "AMI", True), ("AIS", "AIS", True), ("BSA", "BSA", False), ("BSB", "BSB", False),
         ("BSC", "BSC", False), ("IFD", "IFD", False), ("IFA", "IFA", False), ("MAU", "MAU", False),
         ("MCI", "MCI", False), ("MIE", "MIE", False), ("IK", "IK", True)],
    26: [("AMK", "AMK", True), ("AMS", "AMS", True), ("AMC", "AMC", True), ("IFD", "IFD", False),
         ("IK", "IK", True)],
}
SUPPLEMENTS = {1: (35.00, 19.06), 3: (35.00, 19.06), 21: (35.00, 19.06), 24: (9.15, 8.50)}

DATE_LISTE = "2026-01-01"  # the day the personal lists' prices are taken at


def sql_texte(v):
    if v is None:
        return "NULL"
    if isinstance(v, bool):
        return "-1" if v else "0"
    if isinstance(v, (int, float)):
        return f"{v:.2f}" if isinstance(v, float) else str(v)
    return "'" + str(v).replace("'", "''") + "'"


def inserer(table, colonnes, lignes, par=50):
    sortie = []
    for i in range(0, len(lignes), par):
        valeurs = ",\n  ".join("(" + ", ".join(sql_texte(v) for v in l) + ")" for l in lignes[i:i + par])
        sortie.append(f"INSERT INTO {table} ({', '.join(colonnes)}) VALUES\n  {valeurs};")
    return sortie


def zones(specialite):
    z = [(1, n) for n in ZONES_C1_METRO + ZONES_OUTREMER]
    if SPECIALITES[specialite][1] == "R":
        z += [(2, n) for n in ZONES_C2_METRO + ZONES_OUTREMER]
    return z


def prix_en_vigueur(specialite, acte, date=DATE_LISTE):
    for code, periodes, *_ in TARIFS[specialite]:
        if code == acte:
            for debut, fin, prix, _ in periodes:
                if debut <= date <= fin:
                    return prix
    raise SystemExit(f"no price in force for {acte} of speciality {specialite}")


def taux(code):
    categories = {SPECIALITES[s][1] for s, lignes in TARIFS.items() for l in lignes if l[0] == code}
    # A code both categories use carries the auxiliaries' rate: the rate
    # rules give the practitioners' travel codes their own.
    return 60 if "A" in categories else 70


def generer_sql():
    l = ["-- The national NGAP reference of a new workspace, written by generer_ngap.py (do not edit",
         "-- by hand): acts, complements and rules, regulated prices and travel tariffs in euros by",
         "-- speciality, convention and tariff zone, and each speciality's personal act list. Each",
         "-- figure's source is listed in README.md; DEMO figures are demonstration values.",
         "", "-- base: facturation", ""]
    l += inserer("prestations", ["code", "libelle", "Type", "forcage", "codageaffine", "nonsoumisemtm",
                                  "typenomenclature", "groupefonctgeneral", "groupefonctdetail"],
                 [(c, a[0], a[1], None, False, False, "NGAP", None, None) for c, a in ACTES.items()])
    l += inserer("prestadiv", ["codeprestation", "actnatass", "actnatasat", "actnatasm", "prescription",
                                "coefficient", "coefmin", "coefmax", "inddepl", "majnuit", "trtheorRGA",
                                "TRtheorAMPIN3", "TRtheorAMPI", "trtheorCRPCEN", "SDSMG", "actnatassmg"],
                 [(c, "O", "O", "O", a[5], a[4], None, None, a[3], a[2], taux(c), taux(c), 50, taux(c), False, True)
                  for c, a in ACTES.items()])
    l += inserer("prestaqual", ["codeprestation", "assure", "Conjoint", "concubin", "enfant", "autreayantdroit",
                                 "conjointdivorce", "conjointveuf", "conjointsepare", "collateral", "actegratuit",
                                 "deplanp", "exigence", "entente", "nonremb", "ageminm", "agemaxm", "agemina",
                                 "agemaxa", "da", "dm", "daed", "dmde"],
                 [(c,) + (True,) * 14 + (None, None, None, a[6], True, True, True, True) for c, a in ACTES.items()])
    prix = []
    for s in TARIFS:
        for code, periodes, nuit, ferie, _ in TARIFS[s]:
            for convention, zone in zones(s):
                for debut, fin, valeur, _ in periodes:
                    prix.append([s, code, zone, convention, float(valeur), 0.0, float(nuit), float(ferie), debut, fin])
        for code, valeur in AUTORITE.get(s, []):
            periodes = next(p for c, p, *_ in TARIFS[s] if c == code)
            for zone in ZONES_C0:
                for debut, fin, _, _ in periodes:
                    prix.append([s, code, zone, 0, 0.0, float(valeur), 0.0, 0.0, debut, fin])
    prix = [[i + 1] + p for i, p in enumerate(prix)]
    l += inserer("prixprestE", ["numero", "specia", "Prestation", "zonetarif", "convention", "prixconv", "prixauto",
                                 "majornuit", "majordjf", "debutvalid", "finvalid"], prix)
    dep = []
    for s, (idf, iff, ifa, ik, ikm, iks, debut, _) in DEPLACEMENTS.items():
        for convention, zone in zones(s):
            dep.append((s, convention, zone, float(ik), float(ikm), float(iks), float(idf), float(iff), float(ifa),
                        debut, FIN))
    l += inserer("prixdepE", ["specia", "convention", "zonetarif", "prixik", "prixikm", "prixiks", "indemid",
                               "indemif", "indemifa", "debutvalid", "finvalid"], dep)
    liste = []
    for s, actes in LISTES.items():
        for saisi, acte, coef in actes:
            liste.append((str(s), saisi, acte, None, coef, prix_en_vigueur(s, acte), None, None, None, None, False))
        if s in SUPPLEMENTS:
            nuit, ferie = SUPPLEMENTS[s]
            liste.append((str(s), "NUIT", "NUIT", None, False, nuit, None, None, None, None, True))
            liste.append((str(s), "FERIE", "FERIE", None, False, ferie, None, None, None, None, True))
    l += inserer("saisie_actesE", ["specialite", "acte_saisi", "acte", "acte_equiv", "coef_autorise", "prix_acte",
                                    "complement_prest", "qualif_depense", "ancien_prix_acte", "ANCIEN_PRIX_DATE_FIN",
                                    "pasliste"], liste)
    return "\n".join(l) + "\n"


def euros(v):
    return f"{v:.2f}".replace(".", ",")


def generer_tableau():
    l = ["| spécialité | acte | prix (€, convention 1) | nuit / dimanche-férié (€) | période | source |",
         "|---|---|---|---|---|---|"]
    for s in TARIFS:
        for code, periodes, nuit, ferie, src_maj in TARIFS[s]:
            maj = f"{euros(nuit)} / {euros(ferie)} ({src_maj})" if nuit or ferie else "—"
            for debut, fin, valeur, src in periodes:
                periode = f"depuis le {debut}" if fin == FIN else f"du {debut} au {fin}"
                l.append(f"| {s:02d} | {code} | {euros(valeur)} | {maj} | {periode} | {src} |")
    l += ["", "| spécialité | ID | IF | IFA | IK plaine | IK montagne | IK à pied ou à ski | depuis | source |",
          "|---|---|---|---|---|---|---|---|---|"]
    for s, (idf, iff, ifa, ik, ikm, iks, debut, src) in DEPLACEMENTS.items():
        l.append(f"| {s:02d} | " + " | ".join(euros(v) for v in (idf, iff, ifa, ik, ikm, iks)) + f" | {debut} | {src} |")
    l += ["", "Tarifs d'autorité (convention 0, zones 40 à 70, source AUT) : " +
          ", ".join(f"{c} {euros(v)} € (spécialité {s:02d})" for s, lignes in AUTORITE.items() for c, v in lignes) + ".",
          "", "| clé | source |", "|---|---|"]
    l += [f"| {k} | {v} |" for k, v in SOURCES.items()]
    return "\n".join(l) + "\n"


DEBUT_TABLEAU = "<!-- tableau généré par generer_ngap.py : début -->\n"
FIN_TABLEAU = "<!-- tableau généré par generer_ngap.py : fin -->\n"


def main():
    (ICI / "0020_nomenclature_ngap.sql").write_text(generer_sql(), encoding="utf-8")
    readme = ICI / "README.md"
    texte = readme.read_text(encoding="utf-8")
    avant, reste = texte.split(DEBUT_TABLEAU)
    _, apres = reste.split(FIN_TABLEAU)
    readme.write_text(avant + DEBUT_TABLEAU + generer_tableau() + FIN_TABLEAU + apres, encoding="utf-8")


if __name__ == "__main__":
    main()
