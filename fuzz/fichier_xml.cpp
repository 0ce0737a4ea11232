// Care-sheet XML files from the practice program, parsed by the byte
// scanner: no crash, every list sized by its counter, and the same file
// parsed twice gives the same record.

#include "commun.h"
#include "xmlimport/analyse_xml.h"

using namespace velorand;

namespace {

// The counter is the highest index, not the number of entries: a counter of 3 needs a list of 4,
// and a counter of 0 still needs one entry, so an empty list fails. The sum is done in int, so a
// qint16 counter cannot wrap.
template <typename T>
bool Dimensionnee(const QList<T>& liste, qint16 compteur) {
  return compteur >= 0 && compteur <= xmlimport::MaxEntreesXML && liste.size() == compteur + 1;
}

// Besides the sizes, the CCAM acts may not outnumber the line's acts, and every RECCAM entry must
// equal an empty string, which for Qt a null QString does too.
bool LigneValide(const LigneActeXML& l) {
  return Dimensionnee(l.DETAIL, l.nbDETAIL) && Dimensionnee(l.PRIX, l.nbPRIX) && Dimensionnee(l.QD, l.nbQD) &&
         Dimensionnee(l.CP, l.nbCP) && Dimensionnee(l.QTE, l.nbQTE) && Dimensionnee(l.JUST, l.nbJUST) &&
         Dimensionnee(l.EP, l.nbEP) && Dimensionnee(l.DATEP, l.nbDATEP) && Dimensionnee(l.ACTCCAM, l.nbACTCCAM) &&
         Dimensionnee(l.PTCCAM, l.nbPTCCAM) && Dimensionnee(l.ASSCCAM, l.nbASSCCAM) &&
         Dimensionnee(l.RECCAM, l.nbRECCAM) && Dimensionnee(l.MODCCAM, l.nbMODCCAM) &&
         Dimensionnee(l.FORMULE, l.nbFORMULE) && l.nbACTE >= 0 && l.nbACTCCAM <= l.nbACTE &&
         l.RECCAM.count(QString()) == l.RECCAM.size();
}

// The lists' own counters are left out because QList's == already compares sizes; nbACTE sizes no
// list here, so it is compared itself.
bool MemeLigne(const LigneActeXML& a, const LigneActeXML& b) {
  return a.DATEACTES == b.DATEACTES && a.ACTES == b.ACTES && a.APPAREIL == b.APPAREIL && a.ALD == b.ALD &&
         a.FERIE == b.FERIE && a.NUIT == b.NUIT && a.CODEENTENTE == b.CODEENTENTE &&
         a.DATEENTENTE == b.DATEENTENTE && a.DETAIL == b.DETAIL && a.PRIX == b.PRIX && a.QD == b.QD &&
         a.CP == b.CP && a.QTE == b.QTE && a.JUST == b.JUST && a.EP == b.EP && a.DATEP == b.DATEP &&
         a.ACTCCAM == b.ACTCCAM && a.PTCCAM == b.PTCCAM && a.ASSCCAM == b.ASSCCAM && a.MODCCAM == b.MODCCAM &&
         a.FORMULE == b.FORMULE && a.nbACTE == b.nbACTE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The explicit length keeps NUL bytes inside the input; an empty input gives an empty array.
  const QByteArray fichier(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  xmlimport::ParametresAnalyseXML p;
  // A fixed time, given to both parses, keeps the clock from making them differ or a replayed
  // input behave otherwise.
  p.maintenant = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
  const xmlimport::AnalyseXML r = xmlimport::AnalyserFichierXML(fichier, p);
  const DonneesXML& d = r.donnees;
  // With no act line counted, one entry is still there, at index 0.
  VERIFIER(d.nblignesacte >= 0 && d.lignesacte.size() == d.nblignesacte + 1);
  for (const LigneActeXML& l : d.lignesacte) VERIFIER(LigneValide(l));
  VERIFIER(d.IDFSEPARCOURSIPS.size() == 1);
  VERIFIER(d.IDFSESITUATIONSSVITALE.isEmpty() || d.IDFSESITUATIONSSVITALE.size() == 5);
  VERIFIER(d.IDFSENATUREPJ >= 0 && d.IDFSENATUREPJ <= xmlimport::EntreesPieceJustificative);
  VERIFIER(d.IDFSEFORCERMODE >= 0 && d.IDFSEFORCERMODE <= 2 && d.IDFSELIEUEXEC >= 0 && d.IDFSELIEUEXEC <= 1);
  VERIFIER(r.remarques.size() <= 100);

  const xmlimport::AnalyseXML r2 = xmlimport::AnalyserFichierXML(fichier, p);
  const DonneesXML& e = r2.donnees;
  VERIFIER(e.nblignesacte == d.nblignesacte);
  // The bound is inclusive, as the count is the last index; the equality checked just before lets
  // d's count index e too.
  for (int i = 0; i <= d.nblignesacte; ++i) VERIFIER(MemeLigne(d.lignesacte[i], e.lignesacte[i]));
  VERIFIER(e.PATIENTASSURENOM == d.PATIENTASSURENOM && e.BENEFNOM == d.BENEFNOM && e.BENEFRANGSV == d.BENEFRANGSV &&
           e.IDFSEDATEFSE == d.IDFSEDATEFSE && e.IDFSECONTRATCOMP == d.IDFSECONTRATCOMP &&
           e.IDFSEPARCOURSIPS == d.IDFSEPARCOURSIPS && e.IDFSEATTCMU == d.IDFSEATTCMU);
  // The remarks must match in order as well as in text.
  VERIFIER(r.remarques == r2.remarques);
  return 0;
}
