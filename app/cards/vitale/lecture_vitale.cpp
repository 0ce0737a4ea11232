/*
 * Reads the rights from the Vitale card in the reader, turns the library's return codes into
 * messages and a next step, and applies one beneficiary of the card to the care sheet and the
 * patient table. A reading asks for the rights, fetches the assured group, then either refreshes
 * the beneficiary already applied or decodes the card and opens the choice window, whose OK comes
 * back through ChoixBeneficiaireVitale::valider to AppliquerBeneficiaire. The context carries the
 * shared state: flags that keep a second reading from starting inside the first, the card data and
 * the field positions. Those positions must match the card's layout before a field is looked up.
 */
#include "cards/vitale/lecture_vitale.h"

#include "cards/bibliotheques_absentes.h"

#include "cards/decodage_vitale.h"
#include "cards/lecture_cartes.h"
#include "cards/rights/droits_complementaires.h"
#include "cards/vitale/dates_carte.h"
#include "common/contexte.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "data/patient.h"
#include "sheet/noms_formsoin.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>
#include <QTimer>

#include <optional>

namespace velorand::cards::vitale {

namespace {

const QString kTitre = QStringLiteral("Velorand");

// The lines of a card-reading message: a line feed then a carriage return between them.
QString lignes(const QStringList& l) { return l.join(QStringLiteral("\n\r")); }

// Clears a busy flag on every way out.
struct Liberer {
  // A reference, so the flag must outlive the guard. The guard does not raise the flag: the caller
  // does so just before declaring it.
  bool& b;
  ~Liberer() { b = false; }
};

// A bound on the rounds of one reading: each round is answered by a person,
// this only keeps a reader that never stops failing from holding the program.
constexpr int kToursMax = 50;

// The index is checked against both the announced field count and the real size of the list, as
// the two may differ in a short block. A position outside either gives an empty string, so callers
// can pass a position without testing it first.
QString champAnsi(const SSVbloc& g, int i) {
  return i >= 0 && i < g.nbchamps && i < g.champ.size() ? depuisAnsi(g.champ[i]) : QString();
}

}  // namespace

// ---------------------------------------------------------------- choixbenvit

ChoixBeneficiaireVitale::ChoixBeneficiaireVitale(LecteurVitale& lecteur, FormulaireCartes& formulaire)
    : lecteur_(lecteur), formulaire_(formulaire) {}

// The lines keep the order of the card's beneficiaries: valider relies on row 0 being beneficiary
// 1, row 1 beneficiary 2, and so on.
QStringList ChoixBeneficiaireVitale::lignes() const {
  QStringList l;
  for (const BeneficiaireVitale& b : lecteur_.contexte().cartes.vitale.benef)
    l << QStringList{b.nomusuel, b.prenom, FormatDateCarte(b.naissance.left(8)), b.qualite}.join(u' ');
  return l;
}

// Applies the row with the default decision, Automatique. Rows count from 0 and beneficiaries from
// 1, hence the + 1.
bool ChoixBeneficiaireVitale::valider(int ligne) {
  if (ligne < 0 || ligne >= lecteur_.contexte().cartes.vitale.benef.size()) return false;
  lecteur_.AppliquerBeneficiaire(ligne + 1);
  valide_ = true;
  return true;
}

// The copy must hold as many beneficiaries as the current card data: a different count means it
// was taken from another card. With 3 beneficiaries on both sides, row 2 applies beneficiary 3 and
// row 3 is refused.
bool ChoixBeneficiaireVitale::valider(int ligne, const CarteVitale& carte, DecisionPatient decision,
                                      const sheet::complemebtairemutuelle* contrat, const QString& numeroAdherent) {
  if (ligne < 0 || ligne >= carte.benef.size() || carte.benef.size() != lecteur_.contexte().cartes.vitale.benef.size())
    return false;
  // Replaced before the call, because AppliquerBeneficiaire reads the beneficiary from the context
  // and not from the form's copy.
  lecteur_.contexte().cartes.vitale = carte;
  lecteur_.AppliquerBeneficiaire(ligne + 1, decision, contrat, numeroAdherent);
  valide_ = true;
  return true;
}

// ---------------------------------------------------------------- LecteurVitale

LecteurVitale::LecteurVitale(ContexteApplication& ctx, FormulaireCartes& formulaire, FenetresVitale& fenetres)
    : ctx_(ctx), formulaire_(formulaire), fenetres_(fenetres) {}

// Passes this object as the RelectureDroits, so that code given the source can call
// RelireDroitsVitale.
rights::SourceDroits LecteurVitale::source() { return {ctx_, formulaire_.feuille(), formulaire_, this}; }

// Sets the positions expected from the reader's version. Run after each rights read, it also drops
// the layout that groupeAssure may have chosen for the previous card, so it has to come before
// groupeAssure.
void LecteurVitale::poserDisposition() {
  if (ctx_.cartes.lecteurV140) {
    IndicesChampsGroupes101(ctx_.cartes.positions);
  } else {
    IndicesChampsGroupes40(ctx_.cartes.positions);
    IndicesChampsPeriodes(ctx_.cartes.positions);
  }
}

// Turns a return code into Continuer, Arreter or Relire, asking the user where there is a choice.
// It reads nothing itself: the callers loop while the answer is Relire. Continuer does not mean
// that the read succeeded, since Cancel gives it for several errors, so callers must test the code
// as well.
int LecteurVitale::TraiteRetourLectureVitale(int code) {
  EtatCartes& c = ctx_.cartes;
  // OK and Cancel: the first answer for OK, the second for Cancel.
  auto question = [this](const QStringList& l, int siOk, int siAnnuler) {
    // Whatever answer is not OK counts as Cancel.
    return ctx_.dialogues.message(kTitre, lignes(l), Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler) ==
                   Dialogues::Ok
               ? siOk
               : siAnnuler;
  };
  auto information = [this](const QString& texte, int resultat) {
    ctx_.dialogues.message(kTitre, texte);
    return resultat;
  };
  const QStringList cpsAbsente{QStringLiteral("Carte CPS absente ou mal introduite"),
                               QStringLiteral("Vérifier si elle est bien introduite et recommencez la lecture de la "
                                              "carte VITALE")};
  const QStringList vitaleAbsente{QStringLiteral("Carte vitale absente"),
                                  QStringLiteral("Vérifier si elle est bien introduite et recommencez")};
  const QStringList horsUsage{QStringLiteral("Vérifier si elle est bien introduite et recommencez"),
                              QStringLiteral("Si le problème persiste, la carte VITALE doit être hors d'usage")};
  switch (code) {
    case 0:
      return Continuer;
    case 0xF001:
      // A desynchronised sheet goes on without a message and keeps codeporteurvalide as it was.
      // LectureVitale accepts this code and carries on with the Vitale card.
      if (formulaire_.desynchronise()) return Continuer;
      // With this flag down, SelectionBeneficiaire does not tick the Fsevalid box. The other
      // practitioner card errors below lower it for the same effect.
      c.codeporteurvalide = false;
      return question(cpsAbsente, Relire, Continuer);
    case 0xF005:
      c.codeporteurvalide = false;
      return question(cpsAbsente, Relire, Continuer);
    case 0xF002:
      c.codeporteurvalide = false;
      return question({QStringLiteral("Carte CPS bloquée"),
                       QStringLiteral("Votre carte est inutilisable tant qu'elle n'a pas été remise en état")},
                      Relire, Continuer);
    case 0xF003: {
      c.codeporteurvalide = false;
      const int r = question({QStringLiteral("Code porteur carte CPS erroné"),
                              QStringLiteral("Entrez à nouveau ce code et recommencez la lecture de la carte VITALE")},
                             Relire, Continuer);
      // The PIN dialog opens before Relire is returned, so the caller's next round reads with what
      // was entered there. Cancel skips the dialog.
      if (r == Relire && !c.sanslecteur) fenetres_.codePin();
      return r;
    }
    case 0xF004:
    case 0xF007:
      c.codeporteurvalide = false;
      return question({QStringLiteral("Carte CPS non valide"),
                       QStringLiteral("Vérifier si elle est bien introduite et recommencez la lecture de la carte "
                                      "VITALE"),
                       QStringLiteral("Si le problème persiste, vérifiez la date du lecteur ou contactez votre "
                                      "assistance technique")},
                      Relire, Continuer);
    case 0xF011:
      // An empty reader is the ordinary case while polling: without this test a message would open
      // at each tick. Only a reading asked for by the user gets the question.
      if (!ctx_.scrutation.lecturevitaledemandee) return Arreter;
      return question(vitaleAbsente, Relire, Arreter);
    case 0xF015:
      return question(vitaleAbsente, Relire, Arreter);
    case 0xF017:
      return question(QStringList{QStringLiteral("Anomalie dans la date d'exonération TM de l'assuré")} + horsUsage,
                      Relire, Continuer);
    case 0xF018:
      return question(QStringList{QStringLiteral("Anomalie dans la date d'exonération TM du bénéficiaire")} + horsUsage,
                      Relire, Continuer);
    case 0xF026:
      return question({QStringLiteral("Les cartes VITALE et CPS sont incompatibles"),
                       QStringLiteral("Une des cartes est carte de test et l'autre réelle")},
                      Relire, Continuer);
    case 0xF031:
      return question({QStringLiteral("Le délai de saisie du code porteur a été dépassé"),
                       QStringLiteral("Maximum 2 minutes pour saisir ce code sur le clavier du lecteur")},
                      Relire, Continuer);
    case 0xF014:
      return question({QStringLiteral("Carte VITALE introduite à l'envers"),
                       QStringLiteral("OU défaut de personnalisation de la carte VITALE"),
                       QStringLiteral("OU date de fin de validité de la carte atteinte"), QString(),
                       QStringLiteral("Si elle n'a pas été introduite à l'envers, cette carte n'est pas utilisable."),
                       QStringLiteral("Vous pouvez aussi facturer en mode dégradé")},
                      Relire, Arreter);
    case 0xF016:
      return information(lignes({QStringLiteral("Code régime assurance maladie de la carte VITALE non géré"),
                                 QStringLiteral("Cette carte est inutilisable tant que les services SESAM-VITALE "
                                                "n'ont pas intégré ce régime")}),
                         Arreter);
    case 0xF022: {
      // The same code has two readings. The first time it offers the compatibility mode; once that
      // mode is accepted, the code is taken as a securing of batches in progress.
      if (c.compatibiliteancienlecteur)
        return question({QStringLiteral("Sécurisation d'une série de lots en cours"),
                         QStringLiteral("Attendez la fin de cette action et recommencez la lecture")},
                        Relire, Arreter);
      const QString texte =
          QStringLiteral("Votre lecteur ne contient pas la bonne version du logiciel Sesam-Vitale. Vous devez charger "
                         "une version plus récente de ce logiciel.\r\n\r\nVoulez-vous continuer en mode "
                         "'Compatibilité avec ancien lecteur périmé' ?");
      if (ctx_.dialogues.message(QStringLiteral("Velorand"), texte, Dialogues::Icone::Critique,
                                 Dialogues::Boutons::OkAnnuler) == Dialogues::Ok) {
        c.compatibiliteancienlecteur = true;
        return Relire;
      }
      // Refusing the compatibility mode turns the reader off for the program: LectureVitale and
      // RelireDroitsVitale both return at once while sanslecteur is set.
      c.sanslecteur = true;
      return Arreter;
    }
    case 0xF030:
      return question({QStringLiteral("Erreur lecteur de cartes"),
                       QStringLiteral("Vérifier si la carte est bien introduite et recommencez")},
                      Relire, Arreter);
    case 0xF0F0:
      return information(QStringLiteral("Cette carte contient à la fois des périodes de droits mutuelle et des "
                                        "périodes de droits AMC : il est impossible de l'utiliser."),
                         Arreter);
    // A message with OK alone followed by Relire gives the user no way to stop the rounds. If the
    // error persists, kToursMax ends them.
    case 0xF0FF:
      return information(lignes({QStringLiteral("Message lecteur de cartes incohérent"),
                                 QStringLiteral("Eteignez le lecteur puis mettez-le sous tension, et attendez le "
                                                "message ATTENTE ORDRE")}),
                         Relire);
    case 0xF101:
      return information(QStringLiteral("Le lecteur n'est pas installé correctement"), Relire);
    case 0xF810:
      return information(QStringLiteral("Bloc ne contenant aucun champ dans la zone de mémoire en entrée\n\r"), Relire);
    case 0xFF00:
      return question({QStringLiteral("Le lecteur de carte est en mode sécurisation des lots"),
                       QStringLiteral("Attendez la fin de cette action et recommencez la lecture")},
                      Relire, Arreter);
    // Needs its own case: 99999 is above 0xFF00 (65280) and would otherwise fall under the general
    // test after the switch, which reads again instead of stopping.
    case 99999:
      return information(QStringLiteral("Erreur interne aux services ORVOSV32"), Arreter);
    default:
      break;
  }
  // 0xFF00 itself was handled above, so this starts at 65281. Other unlisted codes, negative ones
  // included, reach the question below with the number in decimal: 0xF012 shows as "Erreur 61458".
  if (code > 0xFF00) return information(QStringLiteral("Erreur interne aux services SESAM-vitale"), Relire);
  return question({QStringLiteral("Erreur %1").arg(code)}, Relire, Arreter);
}

// Layout 0 and a program without its database both answer false, without a query.
bool LecteurVitale::CarteEnOpposition(const QString& serie) {
  if (ctx_.cartes.positions.dispositionvitale == 0 || !ctx_.bases) return false;
  // Brought to 20 characters to compare with the table: "123" becomes seventeen zeros followed by
  // 123, and a longer number keeps its last 20 characters.
  const QString numero = (QString(20, u'0') + serie.trimmed()).right(20);
  return ctx_.bases->executer(QStringLiteral("select 1 from oppositionvitale where noserie = ?"), {numero}).next();
}

// With vitalelue down, the next reading cannot take the card for the sheet's own, even with the
// same NIR: it goes through the decoding and the choice again.
void LecteurVitale::RazLectureVitale() {
  EtatCartes& c = ctx_.cartes;
  c.vitalelue = false;
  IndicesChampsGroupes4(c);
  c.vitale.assure.champs.clear();
  formulaire_.cocherFsevalid(false);
  rights::RazDonneesComplementaire(ctx_, formulaire_.feuille().facfse, formulaire_);
  rights::RazDonneesFSE(ctx_, formulaire_.feuille());
}

// Prepares the reading that follows: reads the card once for its serial number, looks that number
// up in cartest.ini and, if a file is named there, writes it to the testssv settings. A single
// attempt is made, whatever the user answers to an error.
void LecteurVitale::modeCarteTest() {
  const QString sesam = ctx_.espace.profil(ctx_.parametres.fichiersesamini);
  // Reset before the read, so that each early return below leaves the test file switched off and
  // not the one of a former card.
  EcrireTexte(sesam, "testssv", "numerofichiervitale", QStringLiteral("0"));
  EcrireTexte(sesam, "testssv", "nomfichiervitale1", QString());
  EtatCartes& c = ctx_.cartes;
  const int code = ctx_.orvosv32.ORVOSV_LireDroitsVitale(
      c.ressourcecps, c.ressourcevitale, c.codeporteur, formulaire_.dateDernierActe().toString(QStringLiteral("yyyyMMdd")));
  IndicesChampsGroupes101(c.positions);
  cards::AfficheRetourNegatif(ctx_.dialogues, code);
  // Both tests are needed: Cancel on a practitioner card error gives Continuer with a code other
  // than 0.
  if (TraiteRetourLectureVitale(code) != Continuer || code != 0) return;
  QByteArray tampon;
  const int g = ctx_.orvosv32.ORVOSV_RecupStruct(0, tampon, tailles::Groupes);
  cards::AfficheRetourNegatif(ctx_.dialogues, g);
  if (g != c.positions.groupeassure) return;
  const SSVbloc assure = DecoupeBufferSSV(tampon);
  if (assure.nbchamps <= 2) return;
  const QString serie = champAnsi(assure, c.positions.posnumserie);
  const QString fichier = LireTexte(ctx_.espace.profil(QStringLiteral("cartest.ini")), serie.toLatin1().constData(),
                                    "fichier", QString())
                              .left(255);
  if (fichier.isEmpty()) return;
  EcrireTexte(sesam, "testssv", "numerofichiervitale", QStringLiteral("1"));
  EcrireTexte(sesam, "testssv", "nomfichiervitale1", fichier);
}

// Keeps the polling on, so that another card can still be picked up after this one is forgotten.
void LecteurVitale::sansCarteUtilisable(QTimer& minuterie) {
  RazLectureVitale();
  minuterie.setInterval(ctx_.parametres.intervallevitalesanscarte);
  ctx_.scrutation.scrutationvitale = true;
}

// Fetches group 0 of the last rights read and settles the layout for the rest of the reading, so
// call it before using the positions. With a 1.40 reader, 101 is expected; if group 40 comes back,
// the positions of 40 and of the periods are set and the reading goes on.
std::optional<SSVbloc> LecteurVitale::groupeAssure(QTimer& minuterie) {
  QByteArray tampon;
  const int g = ctx_.orvosv32.ORVOSV_RecupStruct(0, tampon, tailles::Groupes);
  cards::AfficheRetourNegatif(ctx_.dialogues, g);
  // A card answers in its own layout whatever the reader's version leads to
  // expect (an older card in a 1.40 reader gives groups 40 and 41): the card
  // is read in the layout of its assured group rather than passed over.
  PositionsVitale& p = ctx_.cartes.positions;
  if (g != p.groupeassure && g == 4) {
    IndicesChampsGroupes4(p);
  } else if (g != p.groupeassure && g == 40) {
    IndicesChampsGroupes40(p);
    IndicesChampsPeriodes(p);
  } else if (g != p.groupeassure && g == 101) {
    IndicesChampsGroupes101(p);
  }
  // Tested again because the positions may just have changed. What still differs is an error code
  // or a group that no layout here handles; the card already applied is left alone.
  if (g != p.groupeassure) {
    minuterie.setInterval(ctx_.parametres.intervallevitalesanscarte);
    return std::nullopt;
  }
  SSVbloc assure = DecoupeBufferSSV(tampon);
  if (assure.nbchamps <= 2) {
    ctx_.dialogues.message(kTitre, QStringLiteral("carte bizarre "));
    return std::nullopt;
  }
  return assure;
}

// Runs one reading from the checks to the refreshed or newly chosen beneficiary. The polling, the
// Vitale command and the save share it, and the flags in scrutation tell them apart. It may open
// several windows before it returns.
void LecteurVitale::LectureVitale(QTimer& minuterie) {
  EtatCartes& c = ctx_.cartes;
  EtatScrutation& s = ctx_.scrutation;
  // Kept even if the reading is refused just below, for the RelireDroitsVitale without a timer
  // argument. The timer must therefore outlive this object's use of it.
  minuterie_ = &minuterie;
  formulaire_.definirFsesansvitale(false);
  // Tested before the guard exists: a call refused here, such as a tick arriving while a message
  // is open, must not clear the flag of the reading in progress.
  if (c.sanslecteur || s.lecturecpsencours || s.lecturevitaleencours) return;
  // Forgets the last pair of dates, so that the next RelireDroitsVitale with real dates is not
  // skipped as already done.
  c.datesdernierelecture = {DateZero, DateZero};
  s.lecturevitaleencours = true;
  Liberer liberer{s.lecturevitaleencours};
  if (!LireDateSaisie(formulaire_.datefds()).isValid()) {
    ctx_.dialogues.message(kTitre, QStringLiteral("Date de la feuille de soins non numérique"));
    return;
  }
  // Done ahead of the loop, since it rewrites the settings and makes a rights read of its own. The
  // loop's read then replaces that one.
  if (LireEntier(ctx_.fichierinilocal, "options", "vitaleforceeentest", 0) == 1) modeCarteTest();

  int code = 0;
  int action = Relire;
  for (int tour = 0; tour < kToursMax && action == Relire; ++tour) {
    s.lecturevitaleencours = true;
    QString libelle;
    const PremiereLigneFeuille premiere = formulaire_.premiereLigne();
    // Worked out again in each round, from the sheet as it stands after the messages of the round
    // before.
    const QDate reference = rights::DateReferenceDroits(
        c.praticien.categoriepraticien, SpecialiteSituationCourante(c.cps), formulaire_.dateDernierActe(),
        premiere.datpres, premiere.datesaisie, premiere.prestasaisie, libelle);
    code = ctx_.orvosv32.ORVOSV_LireDroitsVitale(c.ressourcecps, c.ressourcevitale, c.codeporteur,
                                                 reference.toString(QStringLiteral("yyyyMMdd")));
    poserDisposition();
    c.datelecturevitale = reference;
    // Tested ahead of the return codes, so that missing libraries neither open an error question
    // nor start another round.
    if (cards::BibliothequeSVAbsente(code)) {
      // The sheet turns the polling on again at each focus: said once a run.
      cards::DireBibliothequesSVAbsentes(ctx_.dialogues, ctx_.espace.profil(QStringLiteral("c:\\windows\\orvosv32.ini")));
      s.scrutationvitale = false;
      return;
    }
    cards::AfficheRetourNegatif(ctx_.dialogues, code);
    action = TraiteRetourLectureVitale(code);
    if (action == Arreter) {
      // The polling finding no card in the reader keeps the card already
      // applied to the sheet: it was taken out once read, as it may be, and
      // forgetting it (with the invoice data) would lose the sheet being
      // typed. The save's re-read needs the card itself: none there forgets it.
      const bool pasDeCarte = code == 0xF011 && !s.lecturevitaledemandee && !s.lecturevitaleenregistrement;
      // The card has come out: put back in, the same card will be offered again.
      if (code == 0xF011) serieNonRetiree_.clear();
      if (!pasDeCarte) RazLectureVitale();
      if (!pasDeCarte) {
        s.scrutationvitale = false;
        return;
      }
      // The reader empty (the card taken out, or none yet): the polling goes
      // on, slower, so that the next card is read as it goes in, without F2
      // or the sheet losing and regaining the focus.
      s.scrutationvitale = true;
      minuterie.setInterval(ctx_.parametres.intervallevitalesanscarte);
      return;
    }
  }
  // Relire here means that the rounds ran out. A code passed over with Cancel, such as 0xF017,
  // gives no usable card either; only 0xF001, the practitioner card missing, lets the Vitale card
  // be used.
  if (action == Relire || (code != 0 && code != 0xF001)) {
    sansCarteUtilisable(minuterie);
    return;
  }
  QByteArray tampon;
  const std::optional<SSVbloc> lu = groupeAssure(minuterie);
  if (!lu) return;
  const SSVbloc& assure = *lu;
  // Has to follow groupeAssure: the position of the serial number depends on the layout it
  // settled, and so does the layout 0 exemption.
  if (CarteEnOpposition(champAnsi(assure, c.positions.posnumserie))) {
    s.scrutationvitale = true;
    RazLectureVitale();
    // Not polled again until the program starts again.
    minuterie.stop();
    ctx_.dialogues.message(QStringLiteral("Lire carte VITALE"),
                           lignes({QStringLiteral("   ATTENTION ! "),
                                   QStringLiteral("Cette carte VITALE est déclarée en OPPOSITION !"),
                                   QStringLiteral("Elle ne peut être utilisée !")}),
                           Dialogues::Icone::Exclamation, Dialogues::Boutons::OkAnnuler);
    return;
  }
  const QString nir = champAnsi(assure, c.positions.posnirassure);
  const QString serie = champAnsi(assure, c.positions.posnumserie);
  // The same NIR is not enough: the card must still count as read and the beneficiary's number
  // must exist in the card data, since it is used below to find the group to refresh.
  const bool carteDeLaFeuille = nir == c.derniernirvitale && c.vitalelue && c.benec > 0 && c.benec <= c.vitale.benef.size();
  // Holds back polled readings only. A commanded reading or a save's re-read goes on, and so does
  // a card without a serial number, which could not be told from another.
  if (!carteDeLaFeuille && !s.lecturevitaledemandee && !s.lecturevitaleenregistrement && !serie.isEmpty() &&
      serie == serieNonRetiree_) {
    // The card just billed is still in the reader: its beneficiary choice
    // does not open again after the save; polled until it comes out.
    minuterie.setInterval(ctx_.parametres.intervallevitalesanscarte);
    s.scrutationvitale = true;
    return;
  }
  // Noted before the choice opens, so a choice closed without OK also keeps the polling from
  // offering this card again.
  serieNonRetiree_ = serie;
  if (carteDeLaFeuille) {
    // The card of the sheet is still in the reader: its beneficiary refreshed.
    cards::RelireAssure(c.vitale, c.positions.dispositionvitale, assure);
    int vus = 0;
    int dernier = -4;
    SSVbloc groupe;
    // Beneficiary groups may be mixed with others, so they are counted until the one applied is
    // reached. With benec 2 and the groups beneficiary, other, beneficiary, vus reaches 2 at i = 3
    // and that group is kept. A negative return ends the search.
    for (int i = 1; i <= 300 && vus < c.benec; ++i) {
      dernier = ctx_.orvosv32.ORVOSV_RecupStruct(i, tampon, tailles::Groupes);
      cards::AfficheRetourNegatif(ctx_.dialogues, dernier);
      if (dernier < 0) break;
      if (dernier == c.positions.groupebenef) {
        ++vus;
        groupe = DecoupeBufferSSV(tampon);
      }
    }
    if (dernier == c.positions.groupebenef && vus == c.benec)
      cards::RelireBeneficiaire(c.vitale, c.positions.dispositionvitale, c.benec, groupe);
    else
      ctx_.dialogues.message(kTitre, QStringLiteral("Erreur de lecture carte vitale"));
    SelectionBeneficiaire(c.benec);
  } else {
    // Another insured person's card over a sheet made for a patient: the acts
    // typed for that patient do not pass to this card's beneficiary unasked.
    // Gone back to the sheet, the card is not offered again while it stays in.
    if (c.benec > 0 && nir.left(13) != c.vitale.assure.nir.left(13) && !formulaire_.laisserFeuillePrecedente()) {
      // The serial number was noted above, so the next polls stop at the serieNonRetiree_ test and
      // do not ask again. The comparison covers the first 13 characters of the NIR only.
      minuterie.setInterval(ctx_.parametres.intervallevitalesanscarte);
      s.scrutationvitale = true;
      return;
    }
    DecodeDonneesVitale();
  }
  // The sheet's card refreshed by the polling (its sheet kept as a draft, the
  // sheet's window back in front), or the beneficiary choice ended whatever
  // way (the sheet has the focus again): the polling goes on, slower, so
  // that the next card is read as it goes in, as after a save; the card left
  // in the reader is not offered again. The save's own re-read leaves the
  // polling to the save.
  const bool surveiller =
      carteDeLaFeuille ? !s.lecturevitaledemandee && !s.lecturevitaleenregistrement : !s.lecturevitaleenregistrement;
  if (surveiller) minuterie.setInterval(ctx_.parametres.intervallevitalesanscarte);
  // False also switches the polling off, as during a save, which then decides when it starts
  // again.
  s.scrutationvitale = surveiller;
}

// The flag makes LectureVitale ask about an empty reader and ignore serieNonRetiree_. The guard
// lowers it on return, even when the reading was refused at once.
void LecteurVitale::LireVitaleCommande(QTimer& minuterie) {
  EtatCartes& c = ctx_.cartes;
  // Replaces the NIR of the sheet's card so that the comparison in LectureVitale fails: the card
  // is decoded and its beneficiaries offered, even if it is the one already applied.
  c.derniernirvitale = QStringLiteral("99999");
  ctx_.scrutation.lecturevitaledemandee = true;
  Liberer liberer{ctx_.scrutation.lecturevitaledemandee};
  LectureVitale(minuterie);
}

void LecteurVitale::RelireDroitsVitale(const QDate& date1, const QDate& date2, const QString& date3) {
  if (minuterie_) {
    RelireDroitsVitale(*minuterie_, date1, date2, date3);
  } else {
    // No reading has given a timer yet. This one is never started, so the interval set on it has
    // no effect.
    QTimer sansMinuterie;
    RelireDroitsVitale(sansMinuterie, date1, date2, date3);
  }
}

// Chooses a pair of dates from the practitioner's category and the acts, and reads again only when
// the pair differs from the last one. The read itself is made at the second date, b.
void LecteurVitale::RelireDroitsVitale(QTimer& minuterie, const QDate& date1, const QDate& date2,
                                       const QString& date3) {
  EtatCartes& c = ctx_.cartes;
  EtatScrutation& s = ctx_.scrutation;
  if (c.sanslecteur || s.lecturecpsencours || s.lecturevitaleencours) return;
  s.lecturevitaleencours = true;
  Liberer liberer{s.lecturevitaleencours};
  const QString& categorie = c.praticien.categoriepraticien;
  const QDate d3 = LireDateSaisie(date3);
  // A category not handled below leaves both at DateZero, the pair that LectureVitale resets to,
  // so no read follows directly after such a reading.
  QDate a = DateZero, b = DateZero;
  if (categorie == QLatin1String("R")) {
    // A dental act comes before a series. For a series with date1 on 10 March, date2 on 3 March
    // and a date3 that is not a date, a is 3 March and b is 10 March.
    if (formulaire_.presenceactedentaire())
      a = b = formulaire_.dateDernierActe();
    else if (formulaire_.actserie())
      a = date2, b = d3.isValid() ? d3 : date1;
    else
      a = b = date1;
  } else if (categorie == QLatin1String("A")) {
    // A prescription date that is not a date: the care date.
    if (formulaire_.actserie())
      a = date2, b = d3.isValid() ? d3 : date1;
    else
      a = b = date1;
  } else if (categorie == QLatin1String("B") || categorie == QLatin1String("H")) {
    a = date1;
    b = d3.isValid() ? d3 : date1;
  }
  if (a == c.datesdernierelecture[0] && b == c.datesdernierelecture[1]) return;
  // Stored before the read, so a later call with the same dates returns at once.
  c.datesdernierelecture = {a, b};
  int code = 0;
  int action = Relire;
  for (int tour = 0; tour < kToursMax && action == Relire; ++tour) {
    s.lecturevitaleencours = true;
    code = ctx_.orvosv32.ORVOSV_LireDroitsVitale(c.ressourcecps, c.ressourcevitale, c.codeporteur,
                                                 b.toString(QStringLiteral("yyyyMMdd")));
    poserDisposition();
    c.datelecturevitale = date1;
    cards::AfficheRetourNegatif(ctx_.dialogues, code);
    action = TraiteRetourLectureVitale(code);
    // Stricter than LectureVitale: an empty reader also forgets the card and stops the polling
    // here.
    if (action == Arreter) {
      s.scrutationvitale = false;
      // Undoes the pair stored above, so that the same dates can be tried again.
      c.datesdernierelecture = {DateZero, DateZero};
      RazLectureVitale();
      return;
    }
  }
  // Unlike LectureVitale, a missing practitioner card (0xF001) is not accepted here.
  if (code != 0 || action == Relire) {
    sansCarteUtilisable(minuterie);
    return;
  }
  // Set before groupeAssure, which puts the slower interval back if the group does not fit.
  minuterie.setInterval(ctx_.parametres.intervallevitaleaveccarte);
  QByteArray tampon;
  const std::optional<SSVbloc> lu = groupeAssure(minuterie);
  if (!lu) return;
  const SSVbloc& assure = *lu;
  // No beneficiary is applied yet, so there is nothing to refresh: the card is decoded and the
  // choice opens.
  if (c.benec < 1 || c.benec > c.vitale.benef.size()) {
    DecodeDonneesVitale();
  } else {
    cards::RelireAssure(c.vitale, c.positions.dispositionvitale, assure);
    const int gb = ctx_.orvosv32.ORVOSV_RecupStruct(c.benec, tampon, tailles::Groupes);
    cards::AfficheRetourNegatif(ctx_.dialogues, gb);
    if (gb == c.positions.groupebenef)
      cards::RelireBeneficiaire(c.vitale, c.positions.dispositionvitale, c.benec, DecoupeBufferSSV(tampon));
    else
      ctx_.dialogues.message(kTitre, QStringLiteral("Erreur de lecture carte vitale"));
    SelectionBeneficiaire(c.benec);
  }
  s.scrutationvitale = false;
}

// Uses the groups of the last rights read, so the layout must be settled first. A choice closed
// without OK leaves benec at 0 and vitalelue down: only AppliquerBeneficiaire sets them again.
void LecteurVitale::DecodeDonneesVitale() {
  EtatCartes& c = ctx_.cartes;
  rights::RazDonneesFSE(ctx_, formulaire_.feuille());
  // The card data are replaced: no beneficiary of the former card stays applied to them.
  c.benec = 0;
  c.vitalelue = false;
  if (!cards::DecodeDonneesVitale(ctx_.orvosv32, ctx_.dialogues, c.positions.dispositionvitale, c.vitale)) {
    RazLectureVitale();
    return;
  }
  // Groups 40 and 41 whatever the reader: the sheet's assured group 101 is built from them.
  if (c.positions.dispositionvitale == 1) rights::PrepareGroupeAssure101(ctx_);
  // Lives on the stack, so the window must not keep it after choixbenvit returns. The beneficiary
  // is applied from inside that call, when the window calls valider.
  ChoixBeneficiaireVitale choix(*this, formulaire_);
  ctx_.scrutation.choixbeneficiaireencours = true;
  Liberer liberer{ctx_.scrutation.choixbeneficiaireencours};
  fenetres_.choixbenvit(choix);
}

// Works out the rights codes, finds or writes the patient row, then marks the card as read and
// fills in the identity. n counts from 1 and must be a beneficiary of the card data; valider
// checks this.
void LecteurVitale::AppliquerBeneficiaire(int n, DecisionPatient decision,
                                          const sheet::complemebtairemutuelle* contrat,
                                          const QString& numeroAdherent) {
  EtatCartes& c = ctx_.cartes;
  // The rights at the latest act date and the patient row first: a card whose
  // periods cannot be read, or a row that cannot be written, applies nothing.
  BeneficiaireVitale& b = c.vitale.beneficiaire(n);
  rights::SourceDroits source{ctx_, formulaire_.feuille(), formulaire_, this};
  const QDate dernier = formulaire_.dateDernierActe();
  QDate reference = dernier;
  QString ald = b.champs.value(c.positions.poscodeald);
  QString situation = b.champs.value(c.positions.possituation);
  // Layout 0 takes the codes straight from the beneficiary's fields, with defaults when they are
  // empty. The other layouts work them out at the latest act date. For complementary rights,
  // whatever is not exactly "O" becomes "N".
  if (c.positions.dispositionvitale == 0) {
    b.codeALD = ald.isEmpty() ? QStringLiteral("0") : ald;
    b.codeSituation = situation.isEmpty() ? QStringLiteral("0100") : situation;
    b.droitsComplementaires = b.champs.value(c.positions.posdroitsmutuelle) == QLatin1String("O")
                                  ? QStringLiteral("O")
                                  : QStringLiteral("N");
  } else {
    b.codeALD = rights::CodeALDBenef(source, n, ald, reference, dernier);
    b.codeSituation = rights::CodeSituationBenef(source, n, situation, reference, dernier);
  }
  // Without a database the patient row and the postcode are skipped, but the card is still applied
  // to the sheet.
  if (ctx_.bases) {
    data::ContexteRemplissage remplissage;
    remplissage.dispositionvitale = c.positions.dispositionvitale;
    remplissage.identifiantPraticienCarte = champAnsi(c.cps.bloc1cps, 2);
    remplissage.patientmedecinreferent = formulaire_.patientmedecinreferent();
    if (contrat)
      remplissage.cc = {contrat->contrat,  contrat->noadherent, contrat->identifiantassureAMC,
                        contrat->indictrt, contrat->Routage,    contrat->hote,
                        contrat->domaine,  contrat->aiguillage, contrat->noamc.trimmed()};
    remplissage.numeroAdherentSaisi = numeroAdherent;
    remplissage.droitsComplementaires =
        rights::DroitsComplementairesOuverts(source, n, b.champs.value(c.positions.posdroitsmutuelle), dernier);
    const QList<qint32> trouves = data::RechercherPatient(*ctx_.bases, c.vitale, n);
    // Automatique is settled here, so the code below sees only the other three decisions. With
    // matches 12 and 40, row 12 is updated and becomes the current patient; with none, a row is
    // created.
    if (decision == DecisionPatient::Automatique)
      decision = trouves.isEmpty() ? DecisionPatient::Creer : DecisionPatient::MettreAJour;
    if (decision == DecisionPatient::Creer) {
      ctx_.idpatientcourant = data::CreerPatient(*ctx_.bases, c.vitale, n, remplissage);
    } else {
      // Aucune also makes the first match the current patient, without writing to it. MettreAJour
      // without a match writes nothing and leaves 0, for which AfficherCPPatient does nothing.
      ctx_.idpatientcourant = trouves.isEmpty() ? 0 : trouves.first();
      if (decision == DecisionPatient::MettreAJour && !trouves.isEmpty())
        data::MajPatient(*ctx_.bases, trouves.first(), c.vitale, n, remplissage);
    }
    AfficherCPPatient();
  }
  // Both are set before SelectionBeneficiaire, which needs vitalelue to tick the Fsevalid box.
  c.benec = n;
  c.vitalelue = true;
  rights::RazDonneesComplementaire(ctx_, formulaire_.feuille().facfse, formulaire_);
  SelectionBeneficiaire(n);
}

// The database must be open when a patient is current; AppliquerBeneficiaire calls this only in
// that case. An empty column clears the box, while a missing row leaves it as it is.
void LecteurVitale::AfficherCPPatient() {
  if (ctx_.idpatientcourant <= 0) return;
  QSqlQuery q = ctx_.bases->executer(QStringLiteral("select cp from patient where identifiant = ?"),
                                     {ctx_.idpatientcourant});
  if (q.next())
    formulaire_.definirTexteFeuille(N(sheet::formsoin::kCodePostalAssure),
                                    q.value(0).isNull() ? QString() : q.value(0).toString());
}

// Called for a new choice and also after a refresh, so it must give the same result when repeated.
// It does not touch the patient table.
void LecteurVitale::SelectionBeneficiaire(int n) {
  EtatCartes& c = ctx_.cartes;
  const BeneficiaireVitale& b = c.vitale.beneficiaire(n);
  // The insured person's name is taken from beneficiary 1, while the NIR comes from the assured
  // group.
  const BeneficiaireVitale& assure = c.vitale.beneficiaire(1);
  // The next reading compares the card's NIR with this one to recognise the sheet's own card.
  c.derniernirvitale = c.vitale.assure.nir;
  const QString& naissance = b.naissance;
  // The whole record: the end dates of a patient chosen before go with him.
  QStringList& id = c.identitepatient;
  id = QStringList(ChampsIdentite);
  id[IdentiteNom] = b.nomusuel;
  id[IdentitePrenom] = b.prenom;
  id[IdentiteNomAssure] = assure.nomusuel;
  id[IdentitePrenomAssure] = assure.prenom;
  id[IdentiteAdresse] = b.adresse[0];
  // From year, month, day without separators to the sheet's form: 19840517 gives 17/05/1984.
  id[IdentiteNaissance] = naissance.mid(6, 2) + u'/' + naissance.mid(4, 2) + u'/' + naissance.left(4);
  id[IdentiteNIR] = c.vitale.assure.nir;
  id[IdentiteQualite] = b.qualite;
  id[IdentiteTypeImmat] = c.vitale.assure.typeimmat;
  // A practitioner card error in this reading has lowered codeporteurvalide, and the box is then
  // left as it is, not unticked.
  if (c.cps.situec != 0 && c.codeporteurvalide && c.vitalelue) {
    formulaire_.cocherFsevalid(true);  // the box and the sheet's flag
  }
}

}  // namespace velorand::cards::vitale
