#pragma once
// Fixture of the detailed act entry: the acts area's reference fixture (the
// SRT stand-in on the test's own reference, real bases) with a care sheet
// whose entry lines and act slots the tests fill, and the controller on its
// model, opened as the window's Load and first show open it.
#include "acts/detail/controleur_detail.h"
#include "acts/tests/referentiel_test.h"
#include "caresheet/formsoin/infos_presta.h"

#include "common/contexte.h"
#include "data/bases.h"
#include "velorand/utf8_qt.h"

namespace velorand::acts::test {

// The windows the entry opens, recorded: the detail windows opened, the acts
// the search window hands back; the input box answers from a queue.
class FenetresEnregistrees : public FenetresDetail {
 public:
  void AfficherDetailActe(ContexteApplication&, const QString& code, const QString& activite, const QString& phase,
                          const QString& caisse, const QDate& date) override {
    details << QStringList{code, activite, phase, caisse, date.toString(QStringLiteral("dd/MM/yyyy"))}.join(u'|');
  }
  ActeChoisiCCAM RechercherActeCCAM(ContexteApplication&, const RechercheCCAM& r) override {
    recherches << r.codeActe + u'|' + r.specialite + u'|' + (r.selection ? u'S' : u'-');
    return choix;
  }
  QStringList details, recherches;
  ActeChoisiCCAM choix;
  std::optional<QString> SaisirTexte(const QString& titre, const QString& question, const QString& defaut) override {
    saisies << titre + u'|' + question + u'|' + defaut;
    if (reponses.isEmpty()) return std::nullopt;
    return reponses.takeFirst();
  }
  std::optional<QDate> AfficheCalendrier(const QDate& depart) override {
    calendriers << depart;
    return calendrier;
  }
  void InfosCompPrestaCCAM(ContexteApplication& ctx, int w) override {
    ctx.actes.saisiedetail.lignesCCAM[w - 1].donneeforcee[4] = forcerAMO;
  }
  QStringList saisies;
  QList<std::optional<QString>> reponses;
  bool forcerAMO = false;
  QList<QDate> calendriers;
  std::optional<QDate> calendrier;
  // frmForcage: counted, then the test's own ticks.
  void AfficherForcage(ContexteApplication& ctx) override {
    ++forcages;
    if (forcage) forcage(ctx);
  }
  int forcages = 0;
  std::function<void(ContexteApplication&)> forcage;
  // Formdent: the tooth of the queue; none once it is empty.
  std::optional<QString> ChoisirDent() override {
    ++schemas;
    if (dents.isEmpty()) return std::nullopt;
    return dents.takeFirst();
  }
  QStringList dents;
  int schemas = 0;
  // frmInfosCompPresta of kind 1: the test's own answer over the slots.
  bool InfosCompPrestaNGAP(ContexteApplication& ctx, sheet::facture& f,
                           caresheet::LigneDetailNGAP& ligne) override {
    infosNGAP << ligne.emplacement;
    return infos ? infos(ctx, f, ligne) : false;
  }
  QList<int> infosNGAP;
  std::function<bool(ContexteApplication&, sheet::facture&, caresheet::LigneDetailNGAP&)> infos;
};

class AvecSaisieDetaillee : public AvecReferentielCCAM {
 protected:
  void SetUp() override {
    AvecReferentielCCAM::SetUp();
    Referentiel(kReferentielTest);
    OuvrirBases();
    ctx->cartes.praticien.idpscourant = 1;
  }
  // A billing situation (convention 1, speciality 01) and a chosen
  // beneficiary: the reference's rules price the lines.
  void Situation() {
    SSVbloc s;
    for (int i = 0; i <= 16; ++i) s.champ.append(QByteArray());
    s.champ[8] = "12345678";
    s.champ[9] = "9";
    s.champ[12] = "1";
    s.champ[13] = "01";
    s.nbchamps = static_cast<int32_t>(s.champ.size());
    ctx->cartes.cps.situcps = {SSVbloc{}, s};
    ctx->cartes.cps.situec = 1;
    ctx->cartes.benec = 1;
    ctx->cartes.praticien.caissepraticien = 571;
  }
  void TearDown() override {
    controleur.reset();
    modele.reset();
    AvecReferentielCCAM::TearDown();
  }

  // Act `code` in slot `s` of entry line `j` (dated 01/06/2025).
  sheet::prestation_facturee& Acte(int j, int s, const char* code, bool ccam = true) {
    sheet::lignesaisie& l = ctx->feuille.saisiefse[static_cast<std::size_t>(j)];
    l.datesaisie = QStringLiteral("01/06/2025");
    l.prestasaisie += (l.prestasaisie.isEmpty() ? QString() : QStringLiteral("+")) + QString::fromLatin1(code);
    int k = 0;
    while (l.prestfac[static_cast<std::size_t>(k)] != 0) ++k;
    l.prestfac[static_cast<std::size_t>(k)] = static_cast<qint16>(s);
    sheet::prestation_facturee& p = ctx->feuille.facfse.prest[static_cast<std::size_t>(s)];
    p.presta = QString::fromLatin1(code);
    p.prestaCCAM = ccam;
    p.activiteCCAM = QStringLiteral("1");
    p.phasetraitementCCAM = QStringLiteral("0");
    p.denombrement = 1;
    return p;
  }

  ControleurDetailCCAM& Ouvrir(OuvertureDetail o = {}) {
    controleur.reset();
    modele = std::make_unique<ModeleDetailCCAM>();
    auto f = std::make_unique<FenetresEnregistrees>();
    fenetres = f.get();
    controleur = std::make_unique<ControleurDetailCCAM>(*ctx, *modele, std::move(o), std::move(f));
    controleur->Charger();
    controleur->AfficherChampsSaisie();
    return *controleur;
  }
  // An empty entry line 0 dated 01/06/2025, opened.
  ControleurDetailCCAM& OuvrirVide(OuvertureDetail o = {}) {
    ctx->feuille.saisiefse[0].datesaisie = QStringLiteral("01/06/2025");
    return Ouvrir(std::move(o));
  }

  SaisieDetaillee& detail() { return ctx->actes.saisiedetail; }
  // Work line w (from 1); a line the list does not hold fails the test.
  lignetravailCCAM& W(int w) {
    auto& lignes = detail().lignesCCAM;
    if (w < 1 || w > lignes.size()) {
      ADD_FAILURE() << "ligne de travail " << w << " absente (" << lignes.size() << " lignes)";
      static lignetravailCCAM absente;
      absente = {};
      return absente;
    }
    return lignes[w - 1];
  }
  const EtatControle& c(const char* colonne, int i) const { return modele->c(Indice(colonne, i)); }
  QString T(const char* colonne, int i) const { return c(colonne, i).texte; }
  QString T(const char* nom) const { return modele->c(QString::fromLatin1(nom)).texte; }
  void Ajouter(const char* code, std::optional<Montant> montant = std::nullopt, bool local = false) {
    bool inconnu = local;
    controleur->DETCCAM_AjouterPrestationManuel(QString::fromLatin1(code), montant, controleur->activiteDefaut(),
                                                controleur->phaseDefaut(), inconnu);
  }
  void ActeLocal(const char* code, const char* prix, const char* regroupement = "ZZZ") {
    ctx->bases->executer(QStringLiteral("insert into ActesCCAM (CodeActeCCAM, Libelle, PrixUnitaire, CodeRegroupement) "
                                        "values (?, 'Acte local', ?, ?)"),
                         {QString::fromLatin1(code), QString::fromLatin1(prix).toDouble(), QString::fromLatin1(regroupement)});
  }

  std::unique_ptr<ModeleDetailCCAM> modele;
  std::unique_ptr<ControleurDetailCCAM> controleur;
  FenetresEnregistrees* fenetres = nullptr;
};

inline Montant m(const char* euros) { return Montant::DepuisTexte(QString::fromLatin1(euros)); }

}  // namespace velorand::acts::test
