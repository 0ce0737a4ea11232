/*
 * Groups the acts of a sheet by coverage key and records the groups as invoices. DecouperFSE walks
 * the acts, builds a key for each and numbers the keys as they appear; CompterFSE runs that split,
 * then writes the keys on the sheet and the counters in the builders' context. ActesDeLaCle goes
 * the other way and walks the sheet again to find the acts of one key. Both walks get the pathway
 * code from CodeT153ActeCourant, so they agree only while the exclusion gives the same answer for
 * a date.
 */
#include "invoice/groups/decoupage_fse.h"

#include "common/conversions.h"
#include "common/dialogues.h"
#include "invoice/groupes_fse.h"

#include <QList>

namespace velorand::invoice {

// Dates are compared as texts, so two spellings of one day count as two dates and are asked
// separately.
bool ExclusionParDate::operator()(const QString& date) {
  for (const auto& [connue, reponse] : reponses_)
    if (connue == date) return reponse;
  const bool reponse = exclusion_(date);
  reponses_.append({date, reponse});
  return reponse;
}

// The act is reached in two steps: rang picks an entry of the line's prestfac, and that entry is
// the slot in facfse.prest. When the exclusion does not hold, 0 is returned before either is
// looked up.
qint16 CodeT153ActeCourant(const sheet::EtatFeuille& feuille, int ligne, int rang,
                           const ExclusionParcoursFn& exclusion) {
  const sheet::lignesaisie& l = feuille.saisiefse.at(static_cast<std::size_t>(ligne));
  QString date = l.datesaisie;
  if (!exclusion(date)) return 0;
  const int k = l.prestfac.at(static_cast<std::size_t>(rang));
  return feuille.facfse.prest.at(static_cast<std::size_t>(k)).codeT153;
}

namespace {

sheet::couverturefse CleActe(const sheet::EtatFeuille& feuille, const caresheet::ActeParcouru& a,
                             const ExclusionParcoursFn& exclusion) {
  const sheet::couverturefse& ligne = feuille.saisiefse[static_cast<std::size_t>(a.ligne)].couvertureligne;
  return sheet::couverturefse{ligne.ald, ligne.situation, CodeT153ActeCourant(feuille, a.ligne, a.rang, exclusion)};
}

bool MemeCle(const sheet::couverturefse& a, const sheet::couverturefse& b) {
  return a.ald == b.ald && a.codeT153 == b.codeT153 && a.situation == b.situation;
}

}  // namespace

// Relies on fse and actes having the same length and order, as DecouperFSE leaves them. An index
// that no act carries gives an empty list.
QList<caresheet::ActeParcouru> DecoupageFSE::actesDeLaFSE(int index) const {
  QList<caresheet::ActeParcouru> l;
  for (qsizetype i = 0; i < actes.size(); ++i)
    if (fse[i] == index) l.append(actes[i]);
  return l;
}

DecoupageFSE DecouperFSE(const sheet::EtatFeuille& feuille, const ExclusionParcoursFn& exclusion) {
  // Every distinct key, in the order met; one key per act, the same value
  // used to look it up and to store it.
  DecoupageFSE d;
  ExclusionParDate exclusionParDate(exclusion);
  // Captured by reference so that copies of this function share one set of answers; it must not
  // outlive the local exclusionParDate.
  const ExclusionParcoursFn parDate = [&exclusionParDate](const QString& date) { return exclusionParDate(date); };
  d.actes = caresheet::ActesParcourus(feuille.saisiefse, feuille.facfse);
  d.fse.reserve(d.actes.size());
  for (const caresheet::ActeParcouru& a : d.actes) {
    const sheet::couverturefse cle = CleActe(feuille, a, parDate);
    // Linear search for the key; index ends at cles.size() when it is new. Acts with keys A, B, A
    // give cles = A, B and fse = 1, 2, 1.
    int index = 0;
    while (index < d.cles.size() && !MemeCle(d.cles[index], cle)) ++index;
    if (index == d.cles.size()) d.cles.append(cle);
    d.fse.append(index + 1);
  }
  return d;
}

// The exclusion is passed on as received, with no memory of the dates already asked, unlike in
// DecouperFSE.
QList<caresheet::ActeParcouru> ActesDeLaCle(const sheet::EtatFeuille& feuille, const sheet::couverturefse& cle,
                                            const ExclusionParcoursFn& exclusion) {
  QList<caresheet::ActeParcouru> actes;
  for (const caresheet::ActeParcouru& a : caresheet::ActesParcourus(feuille.saisiefse, feuille.facfse)) {
    // The pathway is asked only for an act of the key's line codes.
    const sheet::couverturefse& l = feuille.saisiefse[static_cast<std::size_t>(a.ligne)].couvertureligne;
    if (l.ald == cle.ald && l.situation == cle.situation &&
        CodeT153ActeCourant(feuille, a.ligne, a.rang, exclusion) == cle.codeT153)
      actes.append(a);
  }
  return actes;
}

int CompterFSE(sheet::EtatFeuille& feuille, ContexteConstructeurs& c, const ExclusionParcoursFn& exclusion,
               Dialogues& dialogues, bool afficher, DecoupageFSE* decoupage) {
  sheet::facture& f = feuille.facfse;
  // Entries 1 to 10 are emptied first, so that keys of an earlier, larger count do not remain;
  // entry 0 is left alone.
  for (int i = 1; i <= NombreFSEMaximum; ++i) f.couvfse[static_cast<std::size_t>(i)] = sheet::couverturefse{};
  c.indexfse = 1;
  c.nbfse = 0;

  DecoupageFSE d = DecouperFSE(feuille, exclusion);
  if (!d.actes.isEmpty()) {
    c.lignefse = static_cast<qint16>(d.actes.last().ligne);
    c.rangprestfse = static_cast<qint16>(d.actes.last().rang);
    c.indexfse = static_cast<qint16>(d.fse.last());
  }
  // Copied because d may be moved away on the next line, while the keys are still needed below.
  const QList<sheet::couverturefse> cles = d.cles;
  // Handed over before the limit is tested, so the caller receives the split even when the result
  // is -1.
  if (decoupage) *decoupage = std::move(d);

  if (cles.size() > NombreFSEMaximum) {
    c.indexfse = 1;
    dialogues.message(QStringLiteral("Velorand"),
                      QStringLiteral("Les actes de la feuille de soins relèvent de %1 couvertures différentes "
                                     "(ALD, situation d'exonération, parcours de soins) : ils demanderaient %1 FSE, "
                                     "%2 au plus sont possibles.\r\nRépartissez les actes sur plusieurs feuilles de "
                                     "soins.")
                          .arg(cles.size())
                          .arg(NombreFSEMaximum),
                      Dialogues::Icone::Exclamation);
    return -1;
  }
  // Keys count from 0 in the split and from 1 on the sheet: cles[0] goes to couvfse[1].
  for (int i = 0; i < cles.size(); ++i) f.couvfse[static_cast<std::size_t>(i + 1)] = cles[i];
  c.nbfse = static_cast<qint16>(cles.size());
  // With no invoice or a single one, the prescription date stays as entered and no count is shown.
  if (c.nbfse < 2) return c.nbfse;

  if (!LireDateSaisie(f.datpres).isValid()) f.datpres = feuille.saisiefse[0].datesaisie;
  if (afficher)
    dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Le nombre de fse à générer est :") +
                                                      QString::number(c.nbfse));
  return c.nbfse;
}

}  // namespace velorand::invoice
