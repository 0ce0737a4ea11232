#pragma once
// Taking the care-sheet XML file: the watched path ([trfse] fichierxml, a
// directory-search pattern), the wait until the file stops changing, the
// move into the workspace's xml/encours/ before reading; the file is deleted
// once its sheet is stored. A refused file, or one whose sheet was not
// stored, is set aside in xml/refuses, its reason in the event log. A file a
// crash left in xml/encours is taken
// again once, before the drop folder; marked first, so that one that kills
// the program again is set aside in xml/refuses at the next start. One whose
// save a stop or a failure of the bases interrupted is taken again once by
// the next start when its sheet was not stored.

#include <QDateTime>
#include <QHash>
#include <QString>

#include "invoice/services_facturation.h"
#include "xmlimport/etat_importxml.h"

namespace velorand {

struct ContexteApplication;

namespace xmlimport {

// Above this size a file is refused unread: a care sheet is a few kilobytes.
inline constexpr qint64 TailleMaxFichierXML = 4 * 1024 * 1024;

// What the watch keeps between ticks.
struct SuiviFichierXML {
  QString fichierxml;  // [trfse] fichierxml as read at start-up
  // The file being watched until stable: path, size, date and since when.
  QString candidat;
  qint64 taille = -1;
  QDateTime date;
  qint64 depuisMs = 0;
  // Files that could not be moved or read: skipped until their size or date changes.
  struct Empreinte {
    qint64 taille;
    QDateTime date;
  };
  QHash<QString, Empreinte> ecartes;
  QString dossierRefuse;  // why the drop folder is refused, logged once while it lasts
  // The files of xml/refuses set aside for an interruption were looked at
  // (once a session, at its first tick with nothing left in xml/encours).
  bool interrompusRevus = false;
  // The user was told that sheets wait in xml/refuses after a failed save.
  bool avertiNonEnregistrees = false;
};

// The suffix that marks a file of xml/encours taken again after a crash.
inline constexpr char MarqueReprise[] = ".reprise";
// The suffix of a file of xml/encours whose sheet is being stored, after its
// witness (TemoinEnregistrement) when one could be read: found so at start,
// the store may or may not be done. Taken again when the witness shows that
// its sheet was not stored and it was never taken again before; set aside in
// xml/refuses otherwise.
inline constexpr char MarqueEnregistrement[] = ".enregistrement";
// The suffix, after the witness, of a file of xml/refuses set aside only for
// an interruption (a save the bases failed, or whose outcome could not be
// read at start): taken again by the next start when its sheet was not stored.
inline constexpr char MarqueInterruption[] = ".interrompu";
// The suffix of a file of xml/encours brought back from xml/refuses after an
// interruption: taken as a file just dropped.
inline constexpr char MarqueRetour[] = ".retour";

// What tells later whether the sheet of a file was stored: the highest
// invoice number when its save began, and the digest of the file, which
// each invoice of its sheet keeps (SDES_EMPREINTE_XML). Invoice numbers only
// grow, so a sheet stored since has an invoice of that digest numbered
// above; none means that it was not stored. Written in a file name as
// ".f<number>-h<digest>". A file an older program set aside carries the
// sheet's patient instead (".f<number>-p<patient>"): any invoice of that
// patient stored since counts.
struct TemoinEnregistrement {
  qint64 dernier = 0;
  qint64 patient = 0;
  QString empreinte;
  QString texte() const;
};

// The file of the sheet taken, at a step of its save: marked before the
// store, deleted once it is done, unmarked when it was not;
// nothing when no file waits. The save's classementFichierXML.
void ClasserFeuilleXML(ContexteApplication& ctx, invoice::EtapeEnregistrementXML etape);

// The workspace folders of the files taken (created readable by their owner only).
QString DossierXML(const ContexteApplication& ctx, const QString& sousDossier);

// After an automatic save that stored nothing: the sheet's file is set aside
// in xml/refuses, its reason in the event log (the failure of the bases that
// stopped the save, marked to be taken again at the next start; else the
// refusal said on screen); the user is told once in the session that sheets
// wait there. Nothing when no file waits.
void MettreDeCoteFeuilleNonEnregistree(ContexteApplication& ctx, SuiviFichierXML& suivi);

// The detection step: -1 when nothing was taken; 0 when a file was taken
// (read and parsed into ctx.importxml.donnees, its file waiting in
// xml/encours for the sheet's save, or refused and moved aside). A file whose
// import ended without a stored sheet is set aside in xml/refuses first. At
// the session's first tick with nothing left in xml/encours, the files of
// xml/refuses set aside for an interruption whose sheet was not stored go
// back to xml/encours, to be taken again.
// maintenantMs: a monotonic clock in milliseconds (the stability wait).
int DetecterFichierXML(ContexteApplication& ctx, SuiviFichierXML& suivi, qint64 maintenantMs);

}  // namespace xmlimport
}  // namespace velorand
