#!/usr/bin/env python3
"""The insurers' side of the claims road, for the end-to-end tests.

Written apart from the program it checks, on Python's standard library alone
(its own MIME, Base64, gzip and group decoding), so that a fault shared with
the program cannot hide behind a matching fault here.

    pair_assureur.py <instructions.json> recevoir | repondre | forger

recevoir  reads over POP3 every insurer mailbox of the instructions, checks
          each message and the lot file it carries byte by byte, records its
          lots in the state file (a lot seen twice is an error) and deletes
          the message from the server.
repondre  answers every recorded lot not yet answered, from the insurer's
          address: one message with the acknowledgement (ARL) of the file's
          lots, one with the payment return (RSP) of their invoices.
forger    sends the forged answers the instructions list.

The instructions (JSON):
  pop3, smtp          "127.0.0.1:port" (loopback only)
  boites              [{"adresse": ..., "mdp": ...}] the insurer mailboxes to read
  praticien           the practitioner's address (expected sender, answers' addressee)
  domaine             the insurers' domain
  etat                the state file (JSON) kept between calls
  description         the expected content description without "/Z" (default "FSE/B2")
  compression         "/Z" expected or not (default false)
  lots                {"<lot number>": {"arl": "accepte" | {"type", "code", "libelle"},
                                        "rsp": "payer" | "rejeter" | "rien"}}
                      a lot not named is accepted and paid
  compresser_retours  the answers' parts gzipped with "/Z" (default false)
  renvoyer            `repondre` sends again the answers of the lots already
                      answered, as an insurer's system sending a file twice
                      does (default false)
  authentification    the practice's mail server name: the true answers open
                      with its passing Authentication-Results (the test servers
                      write none; the first one of a message stands for it)
  forgeries           [{"genre": "expediteur" | "from_usurpe" | "sections" | "non_base64" | "lot_inconnu" | "octets"
                                 | "services",
                        "depuis": address, "de": address}]
                      "sections": from another domain, the message text posing as
                      the [RSS_Message] FromAddr / [Velorand] Emetteur lines;
                      "non_base64": a return whose part is not base64;
                      "from_usurpe": the insurer's From, `depuis` as the envelope sender
                      "domaine_usurpe": the insurer's From, an envelope sender of a
                      sub-domain of its own (`depuis`, default intrus@999.<its domain>):
                      an accepting ARL, a refusing ARL, an RSP paying every
                      invoice, a file refusal and an opposition list of one card,
                      each opening with the `authres` Authentication-Results given
                      "rapport": a delivery failure report (RFC 3464) of the first
                      message received, quoting its subject as the envelope ID and
                      its true Message-ID when "vrai" is set, an invented one otherwise
                      "services": one message of each service kind (file refused,
                      provisional acknowledgement, mail refused, virus, opposition
                      list with its right check value), From `de` (default the
                      insurer), `depuis` as the envelope sender (default `de`)

Exit status 0 when every check passed; each failed check is one line on
standard error. `recevoir` and `repondre` print a JSON summary on standard output.
"""

import base64
import binascii
import email
import email.encoders
import email.policy
import email.utils
import gzip
import json
import os
import poplib
import re
import smtplib
import sys
import time
import zlib
from email.mime.application import MIMEApplication
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

ERREURS = []


def erreur(texte):
    ERREURS.append(texte)


def hote_port(texte):
    hote, port = texte.rsplit(":", 1)
    if hote not in ("127.0.0.1", "localhost", "::1"):
        raise SystemExit("only loopback servers: " + texte)
    return hote, int(port)


# ------------------------------------------------------------------ groups

def longueur(octets, p):
    """A length field at p: (value, position after it)."""
    if p >= len(octets):
        raise ValueError("length field past the end")
    b = octets[p]
    if b < 0x80:
        return b, p + 1
    n = b - 0x80
    if n > 4 or p + 1 + n > len(octets):
        raise ValueError("bad length field")
    return int.from_bytes(octets[p + 1:p + 1 + n], "big"), p + 1 + n


def groupes(octets):
    """[(type, [fields as bytes])] of a whole zone; ValueError when the bytes are not whole groups."""
    sortie, p = [], 0
    while p < len(octets):
        if p + 2 > len(octets):
            raise ValueError("group type cut")
        type_ = int.from_bytes(octets[p:p + 2], "big")
        taille, p = longueur(octets, p + 2)
        fin = p + taille
        if fin > len(octets):
            raise ValueError("group %d past the end" % type_)
        champs = []
        while p < fin:
            n, p = longueur(octets, p)
            if p + n > fin:
                raise ValueError("field past its group")
            champs.append(octets[p:p + n])
            p += n
        sortie.append((type_, champs))
    return sortie


def fin_premier_groupe(octets):
    taille, p = longueur(octets, 2)
    return p + taille


def deballer(marque, texte):
    """The pieces MARK:base64; one after another; ValueError on anything else."""
    pieces = []
    texte = texte.decode("latin-1") if isinstance(texte, bytes) else texte
    motif = re.compile(re.escape(marque) + r":([A-Za-z0-9+/=]*);")
    p = 0
    while p < len(texte):
        m = motif.match(texte, p)
        if not m:
            raise ValueError("not a %s piece at %d" % (marque, p))
        pieces.append(base64.b64decode(m.group(1), validate=True))
        p = m.end()
    return pieces


def champ(g, i):
    return g[1][i].decode("latin-1") if i < len(g[1]) else ""


def premier(liste, type_):
    for g in liste:
        if g[0] == type_:
            return g
    return None


def centimes(texte):
    texte = texte.strip()
    return int(texte) if texte else 0


# ------------------------------------------------------------------ the lot file

def lire_fichier(octets):
    """The file's lots and invoices, every signature checked. Raises ValueError."""
    (fichier,) = deballer("FICHIERDEMO", octets.rstrip(b"\r\n"))
    tout = groupes(fichier)
    if [g[0] for g in tout] != [90, 92, 94]:
        raise ValueError("file groups %s, not 90 92 94" % [g[0] for g in tout])
    g90, g92, g94 = tout
    emetteur = champ(g90, 0).strip()
    lots = []
    for texte in g92[1]:
        (zone,) = deballer("LOTDEMO", texte)
        gl = groupes(zone)
        g6, g9 = premier(gl, 6), premier(gl, 9)
        if not g6 or not g9:
            raise ValueError("lot without its groups 6 and 9")
        factures = []
        for piece in deballer("FACTDEMO", g9[1][0]):
            fg = groupes(piece)
            tete, corps = fg[0], piece[fin_premier_groupe(piece):]
            signature = "DEMO-%08X" % (zlib.crc32(corps) & 0xFFFFFFFF)
            if champ(tete, 3) != signature:
                raise ValueError("invoice signature %s, its groups give %s" % (champ(tete, 3), signature))
            reste = fg[1:]
            g1110, g1910, g1310 = premier(reste, 1110), premier(reste, 1910), premier(reste, 1310)
            if not g1110 or not g1910:
                raise ValueError("invoice without its groups 1110 and 1910")
            factures.append({
                "numero": int(champ(g1110, 0)),
                "emetteur": champ(tete, 2).strip(),
                "regime": champ(tete, 6).strip() or (champ(g1310, 0) if g1310 else ""),
                "caisse": champ(tete, 7).strip() or (champ(g1310, 1) if g1310 else ""),
                "centre": champ(tete, 8).strip(),
                "total": centimes(champ(g1910, 1)),
                "amo": centimes(champ(g1910, 2)),
                "amc": centimes(champ(g1910, 4)),
                "date": champ(g1110, 2)[:8],
            })
        if len(factures) != int(champ(g6, 4) or -1):
            raise ValueError("lot %s announces %s invoices, holds %d" % (champ(g6, 2), champ(g6, 4), len(factures)))
        lots.append({"numero": champ(g6, 2).strip(), "date": champ(g6, 3), "factures": factures})
    if int(champ(g94, 0)) != len(lots) or int(champ(g90, 3)) != len(lots):
        raise ValueError("the file announces %s lots, holds %d" % (champ(g94, 0), len(lots)))
    if int(champ(g94, 1)) != sum(len(l["factures"]) for l in lots):
        raise ValueError("the file announces %s invoices" % champ(g94, 1))
    return {"emetteur": emetteur, "lots": lots}


# ------------------------------------------------------------------ state

def lire_etat(chemin):
    try:
        with open(chemin, encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError:
        return {"lots": [], "reponses": 0}


def ecrire_etat(chemin, etat):
    temporaire = chemin + ".tmp"
    with open(temporaire, "w", encoding="utf-8") as f:
        json.dump(etat, f, indent=1)
    os.replace(temporaire, chemin)


# ------------------------------------------------------------------ receive

SUJET = re.compile(r"^(?P<prefixe>[A-Z0-9]{1,8})/(?P<emetteur>\d{14})/(?P<date>\d{14})(?P<premier>\d{5})/(?P<nombre>\d{5})$")


def verifier_message(inst, adresse, brut):
    """The lots of one message, every check made; None when it cannot be read."""
    m = email.message_from_bytes(brut, policy=email.policy.compat32)
    de, a, sujet = m.get("From", ""), m.get("To", ""), m.get("Subject", "")
    ou = "message %r to %s" % (sujet, adresse)
    if email.utils.parseaddr(de)[1].lower() != inst["praticien"].lower():
        erreur("%s: From %r, expected %s" % (ou, de, inst["praticien"]))
    if email.utils.parseaddr(a)[1].lower() != adresse.lower():
        erreur("%s: To %r" % (ou, a))
    if m.get_content_type() != "application/edi-consent":
        erreur("%s: content type %s" % (ou, m.get_content_type()))
    if (m.get("Content-Transfer-Encoding") or "").strip().lower() != "base64":
        erreur("%s: encoding %r" % (ou, m.get("Content-Transfer-Encoding")))
    description = (m.get("Content-Description") or "").strip()
    compresse = description.endswith("/Z")
    if compresse != bool(inst.get("compression", False)):
        erreur("%s: description %r, compression expected %s" % (ou, description, inst.get("compression", False)))
    attendue = inst.get("description", "FSE/B2")
    if (description[:-2] if compresse else description) != attendue:
        erreur("%s: description %r, expected %r" % (ou, description, attendue))
    corps = m.get_payload()
    if not isinstance(corps, str) or any(len(l) > 76 for l in corps.splitlines()):
        erreur("%s: body lines not Base64 lines" % ou)
        return None
    try:
        octets = base64.b64decode("".join(corps.split()), validate=True)
    except binascii.Error as e:
        erreur("%s: Base64: %s" % (ou, e))
        return None
    if compresse:
        try:
            octets = gzip.decompress(octets)
        except (OSError, EOFError) as e:
            erreur("%s: gzip: %s" % (ou, e))
            return None
    try:
        fichier = lire_fichier(octets)
    except (ValueError, IndexError) as e:
        erreur("%s: lot file: %s" % (ou, e))
        return None
    s = SUJET.match(sujet)
    nombre = sum(len(l["factures"]) for l in fichier["lots"])
    if not s:
        erreur("%s: subject form" % ou)
    else:
        if s.group("emetteur") != "00000" + fichier["emetteur"]:
            erreur("%s: subject emitter, the file's is %s" % (ou, fichier["emetteur"]))
        if int(s.group("nombre")) != nombre:
            erreur("%s: subject counts %s invoices, the file holds %d" % (ou, s.group("nombre"), nombre))
        attendu = inst.get("prefixe")
        if attendu and s.group("prefixe") != attendu:
            erreur("%s: subject prefix %s, expected %s" % (ou, s.group("prefixe"), attendu))
    # The insurer's address comes from the regime and fund the invoices carry.
    for lot in fichier["lots"]:
        for f in lot["factures"]:
            dest = "%s%s@%s.%s.%s" % (f["regime"], f["caisse"], f["caisse"], f["regime"], inst["domaine"])
            if dest.lower() != adresse.lower():
                erreur("%s: invoice %d of regime %s fund %s belongs to %s" % (ou, f["numero"], f["regime"], f["caisse"], dest))
    return {"caisse": adresse, "sujet": sujet, "praticien": email.utils.parseaddr(de)[1],
            "message_id": (m.get("Message-ID") or "").strip(),
            "emetteur": fichier["emetteur"], "lots": fichier["lots"]}


def recevoir(inst, etat):
    hote, port = hote_port(inst["pop3"])
    vus = {(l["emetteur"], l["numero"], l["date"]) for m in etat["lots"] for l in m["lots"]}
    recus = 0
    for boite in inst["boites"]:
        pop = poplib.POP3(hote, port, timeout=15)
        try:
            pop.user(boite["adresse"])
            pop.pass_(boite["mdp"])
            nombre = len(pop.list()[1])
            for i in range(1, min(nombre, 1000) + 1):
                brut = b"\r\n".join(pop.retr(i)[1]) + b"\r\n"
                message = verifier_message(inst, boite["adresse"], brut)
                if message:
                    for l in message["lots"]:
                        l["emetteur"] = message["emetteur"]
                        cle = (message["emetteur"], l["numero"], l["date"])
                        if cle in vus:
                            erreur("lot %s of %s received twice" % (l["numero"], message["emetteur"]))
                        vus.add(cle)
                    message["repondu"] = False
                    etat["lots"].append(message)
                    recus += 1
                pop.dele(i)
        finally:
            pop.quit()
    return {"messages": recus}


# ------------------------------------------------------------------ answers

def enregistrement(type_, zones, longueur_=128):
    r = bytearray(b" " * longueur_)
    r[0:3] = type_.encode("latin-1")
    for debut, valeur in zones:
        b = valeur.encode("cp1252")
        if len(r) < debut - 1 + len(b):
            r.extend(b" " * (debut - 1 + len(b) - len(r)))
        r[debut - 1:debut - 1 + len(b)] = b
    return bytes(r)


def fichier_rsp(records):
    return b"".join(r + (b"\r\n" if len(r) == 128 else b"@") for r in records)


def jjmmaa(aaaammjj):
    return aaaammjj[6:8] + aaaammjj[4:6] + aaaammjj[2:4] if len(aaaammjj) >= 8 else ""


def arl(message, consignes, lots=None):
    texte = ""
    for lot in lots or message["lots"]:
        c = consignes.get(str(int(lot["numero"])) if lot["numero"].isdigit() else lot["numero"], {}).get("arl", "accepte")
        type_, code, libelle = ("", "", "Lot accepte") if c == "accepte" else (c["type"], c["code"], c.get("libelle", "Lot rejete"))
        texte += ("ARLDEMO\r\nlot=%s\r\nemetteur=%s\r\ntype=%s\r\ncode=%s\r\nlibelle=%s\r\ndate=%s\r\nFIN\r\n"
                  % (lot["numero"], message["emetteur"], type_, code, libelle, time.strftime("%Y%m%d%H%M")))
    return texte.encode("cp1252")


def rsp(message, consignes, numero_facture=None):
    premiere = message["lots"][0]["factures"][0]
    records = [enregistrement("000", [(12, premiere["regime"]), (14, premiere["caisse"]), (17, premiere["centre"][:3]),
                                      (62, "580"), (70, "U")]),
               enregistrement("040", [(6, message["emetteur"].rjust(15, "0"))]),
               enregistrement("070", [(6, time.strftime("%d%m%y"))]),
               enregistrement("071", [(6, time.strftime("%d%m%y")), (12, "VIREMENT ASSURANCE MALADIE"), (76, "CPAM")])]
    for lot in message["lots"]:
        c = consignes.get(str(int(lot["numero"])) if lot["numero"].isdigit() else lot["numero"], {}).get("rsp", "payer")
        if c == "rien":
            continue
        for f in lot["factures"]:
            numero = numero_facture if numero_facture is not None else f["numero"]
            records.append(enregistrement("102", [(6, "%09d" % numero), (21, lot["numero"][-3:].rjust(3, "0")),
                                                  (24, jjmmaa(lot["date"])), (30, "1"), (31, jjmmaa(f["date"])),
                                                  (38, "10")]))
            if c == "rejeter":
                records.append(enregistrement("290", [(8, "R01"), (18, "FACTURE REJETEE PAR LA CAISSE")]))
                continue
            # AMO paid as the act line, the AMC part beside it; the expense is the invoice's total.
            records.append(enregistrement("210", [(16, "      "), (22, jjmmaa(f["date"])), (53, "%08d" % f["amo"]), (61, "P"),
                                                  (78, "%08d" % f["total"]), (86, " "), (88, "000"), (91, "00000000"),
                                                  (99, "000"), (102, "%08d" % f["amc"]), (110, "00000000")]))
    return fichier_rsp(records)


def crc16(octets):
    """The check value of an opposition list: CRC-16, polynomial 0x1021, register 0, two zero bytes appended."""
    r = 0
    for o in octets + b"\0\0":
        for bit in range(7, -1, -1):
            haut = r & 0x8000
            r = ((r << 1) & 0xFFFF) | ((o >> bit) & 1)
            if haut:
                r ^= 0x1021
    return r


def liste_opposition(numeros):
    """A 46-byte header (record length at 37, count at 38), 9-digit records, the check value high byte first."""
    tete = b"LISTE OPPOSITION FORGEE".ljust(37) + b"9" + str(len(numeros)).encode().ljust(8)
    corps = tete + b"".join(n.encode() for n in numeros)
    return corps + crc16(corps).to_bytes(2, "big")


SERVICES = [("FIC", "SERVICE/REJET_FICHIER"), ("ARP", "SERVICE/AR_PROVISOIRE"), ("MES", "SERVICE/REJET_SMTP"),
            ("VIR", "SERVICE/REJET_VIRUS"), ("OPP", "SERVICE/OPPV_LISTE")]


def envoyer(inst, depuis, sujet, parties, compresser, texte=None, enveloppe=None, reponse_a=None, authres=()):
    m = MIMEMultipart("mixed")
    for a in authres:
        m["Authentication-Results"] = a
    m["From"] = depuis
    m["To"] = inst["praticien"]
    m["Subject"] = sujet
    if reponse_a is not None:
        m["In-Reply-To"] = reponse_a
    m["Date"] = email.utils.formatdate(localtime=True)
    if texte is not None:
        # Plain text in the preamble and in a part of its own (7bit, not base64).
        m.preamble = texte
        m.attach(MIMEText(texte, "plain", "us-ascii"))
    for description, octets in parties:
        if compresser:
            octets, description = gzip.compress(octets), description + "/Z"
        p = MIMEApplication(octets, "EDI-consent")
        p.add_header("Content-Description", description)
        m.attach(p)
    hote, port = hote_port(inst["smtp"])
    with smtplib.SMTP(hote, port, timeout=15) as s:
        s.sendmail(enveloppe or depuis, [inst["praticien"]], m.as_bytes())


def sujet_reponse(message, genre):
    return "SV/00000%s/%s/%s" % (message["emetteur"], genre, message["sujet"].split("/")[-2])


def repondre(inst, etat):
    consignes = inst.get("lots", {})
    compresser = bool(inst.get("compresser_retours", False))
    n = 0
    for message in etat["lots"]:
        if message["repondu"] and not inst.get("renvoyer", False):
            continue
        serveur = inst.get("authentification")
        authres = ["%s; dkim=pass header.d=%s" % (serveur, message["caisse"].split("@")[1])] if serveur else []
        # Sent again, the answers are the very bytes sent the first time.
        deja = message.get("reponses") if message["repondu"] else None
        if deja:
            octets_arl, octets_rsp = base64.b64decode(deja["arl"]), base64.b64decode(deja["rsp"])
        else:
            octets_arl, octets_rsp = arl(message, consignes), rsp(message, consignes)
            message["reponses"] = {"arl": base64.b64encode(octets_arl).decode("ascii"),
                                   "rsp": base64.b64encode(octets_rsp).decode("ascii")}
        envoyer(inst, message["caisse"], sujet_reponse(message, "ARL"),
                [("ARL/SV140601/%s" % message["lots"][0]["numero"], octets_arl)], compresser, authres=authres)
        envoyer(inst, message["caisse"], sujet_reponse(message, "RSP"),
                [("RSP/SV140601/%s" % message["lots"][0]["numero"], octets_rsp)], compresser, authres=authres)
        message["repondu"] = True
        n += 1
    return {"repondus": n}


def forger(inst, etat):
    if not etat["lots"]:
        erreur("nothing received to forge answers from")
        return {}
    message = etat["lots"][0]
    for f in inst.get("forgeries", []):
        genre = f["genre"]
        if genre == "expediteur":
            # A sender outside the insurers' domain: the practitioner's program must not trust it.
            depuis = f.get("depuis", "intrus@ailleurs.example")
            envoyer(inst, depuis, sujet_reponse(message, "ARL"),
                    [("ARL/SV140601/%s" % message["lots"][0]["numero"],
                      arl(message, {l["numero"]: {"arl": {"type": "1", "code": "1001", "libelle": "FAUX"}} for l in message["lots"]}))],
                    False)
            envoyer(inst, depuis, sujet_reponse(message, "RSP"), [("RSP/SV140601/X", rsp(message, {}))], False)
        elif genre == "from_usurpe":
            # The insurer's address in From, sent by anyone: only the envelope sender says who.
            depuis = f.get("depuis", "intrus@evil.example")
            envoyer(inst, message["caisse"], sujet_reponse(message, "ARL"),
                    [("ARL/SV140601/%s" % message["lots"][0]["numero"],
                      arl(message, {l["numero"]: {"arl": {"type": "1", "code": "1001", "libelle": "FAUX REFUS"}}
                                    for l in message["lots"]}))],
                    False, enveloppe=depuis)
            envoyer(inst, message["caisse"], sujet_reponse(message, "RSP"),
                    [("RSP/SV140601/%s" % message["lots"][0]["numero"], rsp(message, {}))], False, enveloppe=depuis)
        elif genre == "rapport":
            ident = message.get("message_id", "") if f.get("vrai") else "<invente.%d@mx.example>" % int(time.time())
            domaine = inst["domaine"]
            texte = ("From: Mail Delivery System <MAILER-DAEMON@mx.%s>\r\nTo: %s\r\n"
                     "Subject: Delivery Status Notification (Failure)\r\nMIME-Version: 1.0\r\n"
                     "Message-ID: <dsn.%d@mx.%s>\r\n"
                     "Content-Type: multipart/report; report-type=delivery-status; boundary=\"b2\"\r\n\r\n"
                     "--b2\r\nContent-Type: text/plain\r\n\r\nLe message n'a pu etre remis.\r\n"
                     "--b2\r\nContent-Type: message/delivery-status\r\n\r\n"
                     "Reporting-MTA: dns; mx.%s\r\nOriginal-Envelope-Id: %s\r\n\r\n"
                     "Final-Recipient: rfc822; %s\r\nAction: failed\r\nStatus: 5.1.1\r\n"
                     "--b2\r\nContent-Type: text/rfc822-headers\r\n\r\nMessage-ID: %s\r\nSubject: %s\r\n\r\n"
                     "--b2--\r\n") % (domaine, inst["praticien"], int(time.time() * 1000), domaine, domaine,
                                      message["sujet"], message["caisse"], ident, message["sujet"])
            hote, port = hote_port(inst["smtp"])
            with smtplib.SMTP(hote, port, timeout=15) as s:
                s.sendmail("", [inst["praticien"]], texte.encode("ascii"))
        elif genre == "domaine_usurpe":
            # The envelope sender is as free to write as From: a sub-domain of the insurer's own.
            depuis = f.get("depuis", "intrus@999." + message["caisse"].split("@")[1])
            authres = f.get("authres", [])
            numero = message["lots"][0]["numero"]
            refus = {l["numero"]: {"arl": {"type": "1", "code": "1001", "libelle": "FAUX REFUS"}} for l in message["lots"]}
            for consignes in ({}, refus):
                envoyer(inst, message["caisse"], sujet_reponse(message, "ARL"),
                        [("ARL/SV140601/%s" % numero, arl(message, consignes))], False, enveloppe=depuis, authres=authres)
            envoyer(inst, message["caisse"], sujet_reponse(message, "RSP"),
                    [("RSP/SV140601/%s" % numero, rsp(message, {}))], False, enveloppe=depuis, authres=authres)
            envoyer(inst, message["caisse"], sujet_reponse(message, "FIC"), [("SERVICE/REJET_FICHIER", b"FIC du lot\r\n")],
                    False, enveloppe=depuis, reponse_a=message["sujet"], authres=authres)
            envoyer(inst, message["caisse"], sujet_reponse(message, "OPP"),
                    [("SERVICE/OPPV_LISTE", liste_opposition(["123454321"]))], False, enveloppe=depuis, authres=authres)
        elif genre == "services":
            # The network's service messages about the practitioner's lot, and an opposition list.
            de = f.get("de", message["caisse"])
            for kind, description in SERVICES:
                octets = liste_opposition(["123454321"]) if kind == "OPP" else ("%s du lot\r\n" % kind).encode()
                envoyer(inst, de, sujet_reponse(message, kind), [(description, octets)], False,
                        enveloppe=f.get("depuis", de), reponse_a=None if kind == "OPP" else message["sujet"])
        elif genre == "sections":
            # Another domain, whose message text poses as the sections that name the insurer as sender.
            depuis = f.get("depuis", "faussaire@autre.example")
            texte = ("[RSS_Message]\r\nFromAddr=%s\r\n\r\n[Velorand]\r\nEmetteur=%s\r\n\r\nFrom: %s\r\n"
                     % (message["caisse"], message["caisse"], message["caisse"]))
            envoyer(inst, depuis, sujet_reponse(message, "ARL"),
                    [("ARL/SV140601/%s" % message["lots"][0]["numero"],
                      arl(message, {l["numero"]: {"arl": {"type": "1", "code": "1001", "libelle": "FAUX"}} for l in message["lots"]}))],
                    False, texte)
            envoyer(inst, depuis, sujet_reponse(message, "RSP"), [("RSP/SV140601/X", rsp(message, {}))], False, texte)
        elif genre == "non_base64":
            # A return from the insurer whose part is sent as plain text, not base64: unreadable for the practitioner.
            m = MIMEMultipart("mixed")
            m["From"], m["To"], m["Subject"] = message["caisse"], inst["praticien"], sujet_reponse(message, "RSP")
            p = MIMEApplication(rsp(message, {}), "EDI-consent", _encoder=email.encoders.encode_7or8bit)
            p.add_header("Content-Description", "RSP/SV140601/X")
            m.attach(p)
            hote, port = hote_port(inst["smtp"])
            with smtplib.SMTP(hote, port, timeout=15) as s:
                s.sendmail(message["caisse"], [inst["praticien"]], m.as_bytes())
        elif genre == "lot_inconnu":
            faux = dict(message, lots=[dict(message["lots"][0], numero="998")])
            envoyer(inst, message["caisse"], sujet_reponse(message, "ARL"),
                    [("ARL/SV140601/998", arl(faux, {"998": {"arl": {"type": "1", "code": "1001", "libelle": "FAUX"}}}))],
                    False)
            envoyer(inst, message["caisse"], sujet_reponse(message, "RSP"),
                    [("RSP/SV140601/998", rsp(message, {}, numero_facture=999999))], False)
        elif genre == "octets":
            # A compressed part damaged on the way: its check value no longer matches.
            corrompu = bytearray(gzip.compress(rsp(message, {})))
            corrompu[-8] ^= 0xFF
            m = MIMEMultipart("mixed")
            m["From"], m["To"], m["Subject"] = message["caisse"], inst["praticien"], sujet_reponse(message, "RSP")
            p = MIMEApplication(bytes(corrompu), "EDI-consent")
            p.add_header("Content-Description", "RSP/SV140601/X/Z")
            m.attach(p)
            hote, port = hote_port(inst["smtp"])
            with smtplib.SMTP(hote, port, timeout=15) as s:
                s.sendmail(message["caisse"], [inst["praticien"]], m.as_bytes())
        else:
            erreur("unknown forgery " + genre)
    return {"forgees": len(inst.get("forgeries", []))}


def main(argv):
    if len(argv) != 3 or argv[2] not in ("recevoir", "repondre", "forger"):
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        inst = json.load(f)
    etat = lire_etat(inst["etat"])
    resultat = {"recevoir": recevoir, "repondre": repondre, "forger": forger}[argv[2]](inst, etat)
    ecrire_etat(inst["etat"], etat)
    resultat["lots"] = [{"caisse": m["caisse"], "emetteur": m["emetteur"], "sujet": m["sujet"],
                         "lots": [{"numero": l["numero"], "factures": l["factures"]} for l in m["lots"]]}
                        for m in etat["lots"]]
    print(json.dumps(resultat))
    for e in ERREURS:
        print(e, file=sys.stderr)
    return 1 if ERREURS else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
