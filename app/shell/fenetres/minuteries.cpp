#include "shell/fenetres/minuteries.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "shell/profil.h"

namespace velorand::shell {

namespace {
void preparer(QTimer& t, const char* nom, int intervalle) {
  t.setObjectName(QString::fromLatin1(nom));
  t.setInterval(intervalle);
  t.stop();
}
}  // namespace

MinuteriesPrincipales::MinuteriesPrincipales(ContexteApplication& ctx, ServicesVoisins& voisins, QObject* parent)
    : QObject(parent), ctx_(ctx), voisins_(voisins) {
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
  SansReentree(cpsEnCours_, [this] {
    auto& s = ctx_.scrutation;
    if (!s.scrutationcps) return;
    if (s.reconstruirefeuille) {
      voisins_.ChargerParamFeuille();
      voisins_.ConstruireFeuilleSoins();
      voisins_.AfficherDroitsPatient();
      s.reconstruirefeuille = false;
    }
    voisins_.LectureCPS(timercps);
  });
}

void MinuteriesPrincipales::timervitale_Timer() {
  SansReentree(vitaleEnCours_, [this] {
    if (!ctx_.scrutation.modeimportxml && ctx_.scrutation.scrutationvitale) voisins_.LectureVitale(timervitale);
  });
}

void MinuteriesPrincipales::TimerEnvoiAuto_Timer() {
  SansReentree(envoiEnCours_, [this] {
    TimerEnvoiAuto.stop();
    voisins_.VerifierEnvoiAutomatique();
    TimerEnvoiAuto.start();
  });
}

void MinuteriesPrincipales::TimerSignalerRejets_Timer() {
  SansReentree(rejetsEnCours_, [this] {
    TimerSignalerRejets.stop();
    voisins_.SignalerErreursTraitement();
  });
}

void MinuteriesPrincipales::Timerconnexion_Timer() {
  SansReentree(connexionEnCours_, [this] {
    ctx_.scrutation.compteurattenteconnexion -= 1;
    if (ctx_.scrutation.compteurattenteconnexion <= 0) Timerconnexion.stop();
  });
}

void MinuteriesPrincipales::Timxml_Timer() {
  SansReentree(xmlEnCours_, [this] {
    auto& s = ctx_.scrutation;
    if (LireEntier(ctx_.fichierinilocal, "general", "gestionxml", 0) == 0) Timxml.stop();
    if (voisins_.situec() == 0) return;
    if (voisins_.DetecterFichierXML() == -1) return;
    s.seriederniervitale = QStringLiteral("99999");
    const DonneesImportXml& x = voisins_.donneesImportXml();
    if (!x.assurenom.isEmpty() && voisins_.ControlerPatientXML() >= 0) voisins_.CreerPatientXML();
    if (x.benefnom.isEmpty() && x.benefssassure.isEmpty()) {
      s.importxmlencours = false;
      return;
    }
    if (x.modeforce == 1 || x.modeforce == 2 || ctx_.parametres.sanslecteur) {
      voisins_.RechercherPatientXML();
      if (voisins_.benec() == 0) {
        EcrireJournal(ctx_, QStringLiteral("Patient non trouvé dans la base ") + x.benefnom + QLatin1Char(' ') +
                                x.benefprenom);
        s.importxmlencours = false;
        return;
      }
      voisins_.IndicesChampsPeriodes();
      if (x.modeforce == 2 && voisins_.ControlerSituationSansVitale() < 0) return;
    } else {
      s.lecturevitaledemandee = true;
      voisins_.LireCarteVitaleXML(timervitale);
      if (voisins_.benec() == 1) voisins_.RemplirIdentiteDepuisCarte();
      s.lecturevitaledemandee = false;
    }
    if (x.modeforce == 2) voisins_.ChoisirModeSansVitale();
    if (voisins_.ControlerIdentFSEXML() < 0) return;
    if (voisins_.RemplirFSEXML() < 0) return;
    if (x.modeforce == 2) voisins_.MarquerFeuilleSansVitale(!x.cmu);
    if (LireEntier(ctx_.fichierinilocal, "options", "xmlimprimauto", 0) == 1) voisins_.ImprimerFeuilleSoinsAuto();
    voisins_.CalculerRemboursements();
    voisins_.CalculerTotauxFeuille();
    voisins_.AfficherMontantsRembourses();
    if (LireEntier(ctx_.fichierinilocal, "options", "xmlenregauto", 0) == 1) voisins_.EnregistrerFeuille();
  });
}

void MinuteriesPrincipales::ArreterTout() {
  for (QTimer* t : {&timervitale, &timercps, &TimerEnvoiAuto, &TimerSignalerRejets, &Timxml, &Timercps2}) t->stop();
}

}  // namespace velorand::shell
