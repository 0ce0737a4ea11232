#include "shell/fenetres/minuteries.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"

namespace velorand::shell {

namespace {
void preparer(QTimer& t, const char* nom, int intervalle) {
  t.setObjectName(QString::fromLatin1(nom));
  t.setInterval(intervalle);
  t.stop();
}
}  // namespace

MinuteriesPrincipales::MinuteriesPrincipales(ContexteApplication& ctx, Aires& aires, QObject* parent)
    : QObject(parent), ctx_(ctx), aires_(aires) {
  preparer(timercps, "timercps", 3000);
  preparer(timervitale, "timervitale", 4000);
  preparer(Timxml, "Timxml", 2);
  preparer(TimerSignalerRejets, "TimerSignalerRejets", 10000);
  preparer(TimerEnvoiAuto, "TimerEnvoiAuto", 60000);
  preparer(Timerconnexion, "Timerconnexion", 1000);
  preparer(Timercps2, "Timercps2", 3000);
  connect(&timercps, &QTimer::timeout, this, &MinuteriesPrincipales::timercps_Timer);
  connect(&timervitale, &QTimer::timeout, this, &MinuteriesPrincipales::timervitale_Timer);
  connect(&Timxml, &QTimer::timeout, this, &MinuteriesPrincipales::Timxml_Timer);
  connect(&TimerSignalerRejets, &QTimer::timeout, this, &MinuteriesPrincipales::TimerSignalerRejets_Timer);
  connect(&TimerEnvoiAuto, &QTimer::timeout, this, &MinuteriesPrincipales::TimerEnvoiAuto_Timer);
  connect(&Timerconnexion, &QTimer::timeout, this, &MinuteriesPrincipales::Timerconnexion_Timer);
  // Timercps2 is only handed to the second card's reading; it has no handler.
}

void MinuteriesPrincipales::timercps_Timer() {
  Gerer(ctx_, cpsEnCours_, [this] {
    auto& s = ctx_.scrutation;
    if (!s.scrutationcps) return;
    if (s.reconstruirefeuille) {
      aires_.feuille->ChargerParamFeuille();
      aires_.feuille->ConstruireFeuilleSoins();
      aires_.feuille->AfficherDroitsPatient();
      s.reconstruirefeuille = false;
    }
    aires_.cartes->LectureCPS(timercps);
  });
}

void MinuteriesPrincipales::timervitale_Timer() {
  Gerer(ctx_, vitaleEnCours_, [this] {
    if (!ctx_.scrutation.modeimportxml && ctx_.scrutation.scrutationvitale) aires_.cartes->LectureVitale(timervitale);
  });
}

void MinuteriesPrincipales::TimerEnvoiAuto_Timer() {
  Gerer(ctx_, envoiEnCours_, [this] {
    TimerEnvoiAuto.stop();
    // Started again however the check ends: a failed check must not end automatic sending.
    struct Relance {
      QTimer& t;
      ~Relance() { t.start(); }
    } relance{TimerEnvoiAuto};
    aires_.transmission->VerifierEnvoiAutomatique();
  });
}

void MinuteriesPrincipales::TimerSignalerRejets_Timer() {
  Gerer(ctx_, rejetsEnCours_, [this] {
    TimerSignalerRejets.stop();
    // A failure of the base is said (Gerer): unseen at start-up, it would hide a fault.
    aires_.transmission->SignalerErreursTraitement();
  });
}

void MinuteriesPrincipales::Timerconnexion_Timer() {
  Gerer(ctx_, connexionEnCours_, [this] {
    ctx_.scrutation.compteurattenteconnexion -= 1;
    if (ctx_.scrutation.compteurattenteconnexion <= 0) Timerconnexion.stop();
  });
}

void MinuteriesPrincipales::Timxml_Timer() {
  Gerer(ctx_, xmlEnCours_, [this] {
    auto& s = ctx_.scrutation;
    // Only 1 is XML mode: any other value stops the polling after this tick.
    if (LireEntier(ctx_.fichierinilocal, "general", "gestionxml", 0) != 1) Timxml.stop();
    if (ctx_.cartes.cps.situec == 0) return;
    if (aires_.xml->DetecterFichierXML() == -1) return;
    // The last card is forgotten where the Vitale reading looks for it: the
    // next reading takes the card in the reader as a new one.
    ctx_.cartes.derniernirvitale = QStringLiteral("99999");
    const DonneesImportXml& x = aires_.xml->donneesImportXml();
    if (!x.assurenom.isEmpty() && aires_.xml->ControlerPatientXML() >= 0) aires_.xml->CreerPatientXML();
    if (x.benefnom.isEmpty() && x.benefssassure.isEmpty()) {
      s.importxmlencours = false;
      return;
    }
    if (x.modeforce == 1 || x.modeforce == 2 || ctx_.cartes.sanslecteur) {
      aires_.xml->RechercherPatientXML();
      if (ctx_.cartes.benec == 0) {
        EcrireJournal(ctx_, QStringLiteral("Patient non trouvé dans la base ") + x.benefnom + QLatin1Char(' ') +
                                x.benefprenom);
        s.importxmlencours = false;
        return;
      }
      aires_.cartes->IndicesChampsPeriodes();
      if (x.modeforce == 2 && aires_.xml->ControlerSituationSansVitale() < 0) return;
    } else {
      s.lecturevitaledemandee = true;
      // The import copies the card's identity onto the sheet itself when the first beneficiary is chosen.
      aires_.xml->LireCarteVitaleXML(timervitale);
      s.lecturevitaledemandee = false;
    }
    if (x.modeforce == 2) aires_.feuille->ChoisirModeSansVitale();
    if (aires_.xml->ControlerIdentFSEXML() < 0) return;
    if (aires_.xml->RemplirFSEXML() < 0) return;
    if (x.modeforce == 2) aires_.feuille->MarquerFeuilleSansVitale(!x.cmu);
    if (LireEntier(ctx_.fichierinilocal, "options", "xmlimprimauto", 0) == 1) {
      // The printed name is the chosen beneficiary's of the card data.
      const CarteVitale& carte = ctx_.cartes.vitale;
      const int b = ctx_.cartes.benec;
      const BeneficiaireVitale beneficiaire = b >= 1 && b <= carte.benef.size() ? carte.beneficiaire(b) : BeneficiaireVitale{};
      aires_.feuille->ImprimerFeuilleSoinsAuto(beneficiaire.nomusuel, beneficiaire.prenom);
    }
    aires_.feuille->CalculerRemboursements();
    aires_.feuille->CalculerTotauxFeuille();
    aires_.feuille->AfficherMontantsRembourses();
    if (LireEntier(ctx_.fichierinilocal, "options", "xmlenregauto", 0) == 1) {
      aires_.feuille->EnregistrerFeuille();
      // A save that stored nothing (a stopped server, a full disk, a refusal)
      // does not hold up the files behind it: its file is set aside.
      if (s.importxmlencours) {
        aires_.xml->FeuilleNonEnregistree();
        s.importxmlencours = false;
      }
    }
  });
}

void MinuteriesPrincipales::ArreterTout() {
  for (QTimer* t : {&timervitale, &timercps, &TimerEnvoiAuto, &TimerSignalerRejets, &Timxml, &Timercps2}) t->stop();
}

}  // namespace velorand::shell
