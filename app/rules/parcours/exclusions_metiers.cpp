#include "rules/parcours/exclusions_metiers.h"

#include "common/contexte.h"
#include "data/bases.h"
#include "common/conversions.h"
#include "rules/parcours/reglages_communs.h"
#include "velorand/utf8_qt.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace velorand::parcours {

namespace {
using G = GenreControle;

const QString kToutes = QStringLiteral("   Toutes spécialités");

QString texte(const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }
// A duration: a number as the workstation reads it (decimal comma, or point).
bool dureeValide(const QString& t) { return EstNumerique(QVariant(t)) && !t.trimmed().isEmpty(); }
// An age: whole years, the columns hold no fraction.
bool ageValide(const QString& t) {
  static const QRegularExpression entier(QStringLiteral("^\\s*\\d{1,3}\\s*$"));
  return entier.match(t).hasMatch();
}
QVariant age(const QString& t) { return t.trimmed().toInt(); }

// The first T18 row of the pair: its id, or Null.
QVariant ligneT18(data::BasesDonnees& b, int contexte, int code, QVariant* durval = nullptr) {
  QSqlQuery q = b.executer(QStringLiteral("select id, durval from T18 where contexte = ? and specialite = ? order by id"),
                           {contexte, code});
  if (!q.next()) return {};
  if (durval) *durval = q.value(1);
  return q.value(0);
}

void ecrireT18(data::BasesDonnees& b, int contexte, int code, const QString& saisie) {
  const QVariant id = ligneT18(b, contexte, code);
  const bool vide = saisie.trimmed().isEmpty();
  if (id.isNull()) {
    if (!vide)
      b.executer(QStringLiteral("insert into T18 (contexte, specialite, durval) values (?, ?, ?)"),
                 {contexte, code, NZDouble(QVariant(saisie))});
  } else if (!vide) {
    b.executer(QStringLiteral("update T18 set durval = ? where id = ?"), {NZDouble(QVariant(saisie)), id});
  } else {
    b.executer(QStringLiteral("delete from T18 where id = ?"), {id});
  }
}
}  // namespace

ModeleFrmparspecia::ModeleFrmparspecia() : ModeleReglages({QStringLiteral("frmparspecia")}) {
  placer({N("List1"), G::Liste, {}, {}, {}, QRect(90, 90, 2805, 3765)});
  placer({N("Check1"), G::Case, {}, N("Spécialité exclue du parcours de soins"), {}, QRect(3210, 150, 3400, 255)});
  placer({N("Frame1"), G::Cadre, {}, N("Durée de validité de contextes particuliers"), {}, QRect(3150, 510, 3555, 1665)});
  placer({N("Label3"), G::Etiquette, N("Frame1"), N("Médecin installé en zone sous-médicalisée"), {},
           QRect(120, 270, 3300, 240)});
  placer({N("Text2"), G::Texte, N("Frame1"), {}, {}, QRect(120, 540, 900, 285)});
  placer({N("Label4"), G::Etiquette, N("Frame1"), N("mois"), {}, QRect(1100, 585, 600, 240)});
  placer({N("Label1"), G::Etiquette, N("Frame1"), N("Généraliste nouvellement installé"), {}, QRect(120, 960, 3300, 240)});
  placer({N("Text1"), G::Texte, N("Frame1"), {}, {}, QRect(120, 1230, 900, 285)});
  placer({N("Label2"), G::Etiquette, N("Frame1"), N("mois"), {}, QRect(1100, 1275, 600, 240)});
  placer({N("Frame2"), G::Cadre, {}, N("Accès direct spécifique"), {}, QRect(3150, 2280, 3555, 735)});
  placer({N("Check2"), G::Case, N("Frame2"), N("Compatible : age min"), {}, QRect(120, 330, 1900, 255)});
  placer({N("Text3"), G::Texte, N("Frame2"), {}, {}, QRect(2040, 300, 495, 285)});
  placer({N("Label5"), G::Etiquette, N("Frame2"), N("max"), {}, QRect(2580, 345, 360, 240)});
  placer({N("Text4"), G::Texte, N("Frame2"), {}, {}, QRect(2970, 300, 495, 285)});
  placer({N("Frame3"), G::Cadre, {}, N("Hors Accès direct spécifique"), {}, QRect(3150, 3120, 3555, 735)});
  placer({N("Check3"), G::Case, N("Frame3"), N("Compatible : age min"), {}, QRect(120, 330, 1900, 255)});
  placer({N("Text6"), G::Texte, N("Frame3"), {}, {}, QRect(2040, 300, 495, 285)});
  placer({N("Label6"), G::Etiquette, N("Frame3"), N("max"), {}, QRect(2580, 345, 360, 240)});
  placer({N("Text5"), G::Texte, N("Frame3"), {}, {}, QRect(2970, 300, 495, 285)});
  placer({N("Command2"), G::Bouton, {}, N("Appliquer"), {}, QRect(3180, 3930, 1335, 375)});
  placer({N("Command1"), G::Bouton, {}, N("Fermer"), {}, QRect(5250, 3930, 1335, 375)});
  for (const char* t : {"Text1", "Text2"}) definirLongueurMax(N(t), 6);
  for (const char* t : {"Text3", "Text4", "Text5", "Text6"}) definirLongueurMax(N(t), 3);
}

ControleurFrmparspecia::ControleurFrmparspecia(ContexteApplication& ctx, const DonneesCPS& cps)
    : ctx_(ctx), specialiteCourante_(CodeSpecialiteSituation(cps)) {
  m_.activer(N("Command2"), false);
  m_.brancher(N("List1"), Evenement::Click, [this] { afficher(); });
  for (const char* t : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"})
    m_.brancher(N(t), Evenement::Change, [this] { changement(); });
  for (const char* c : {"Check1", "Check2", "Check3"}) m_.brancher(N(c), Evenement::Click, [this] { changement(); });
  m_.brancher(N("Command2"), Evenement::Click, [this] {
    if (codeSelectionne() < 0) return;
    if (controle()) enregistre();
    afficher();
  });
}

void ControleurFrmparspecia::changement() {
  if (!chargement_) m_.activer(N("Command2"), true);
}

int ControleurFrmparspecia::codeSelectionne() const {
  const EtatControle& l = m_.c(N("List1"));
  if (l.index < 0 || l.index >= l.donnees.size()) return -1;
  return l.donnees[l.index].toInt();
}

bool ControleurFrmparspecia::chargespecia() {
  m_.viderListe(N("List1"));
  m_.ajouterElement(N("List1"), kToutes, 0);
  QSqlQuery q = ctx_.bases->executer(QStringLiteral("select code, libelle from specialites order by code"));
  const QString& courante = specialiteCourante_;
  int choisie = -1, n = 0;
  while (q.next()) {
    const QString code = QString::number(q.value(0).toInt()).rightJustified(2, u'0');
    m_.ajouterElement(N("List1"), code + u' ' + q.value(1).toString().trimmed(), q.value(0).toInt());
    ++n;
    if (code == courante) choisie = n;
  }
  if (n == 0) {
    Refuser(ctx_, N("Aucune spécialité n'existe"));
    return false;
  }
  if (choisie > 0) m_.definirIndex(N("List1"), choisie);
  return true;
}

void ControleurFrmparspecia::afficher() {
  const int code = codeSelectionne();
  if (code < 0) return;
  chargement_ = true;
  m_.activer(N("Command2"), false);
  data::BasesDonnees& b = *ctx_.bases;
  if (code == 0) {
    // Speciality 0 holds only the durations every speciality without its own reads.
    m_.montrer(N("Check1"), false);
    m_.montrer(N("Frame1"), true);
    m_.montrer(N("Frame2"), false);
    m_.montrer(N("Frame3"), false);
    for (const char* c : {"Check1", "Check2", "Check3"}) m_.definirValeur(N(c), 0);
    for (const char* t : {"Text3", "Text4", "Text5", "Text6"}) m_.definirTexte(N(t), {});
  } else {
    for (const char* c : {"Check1", "Frame1", "Frame2", "Frame3"}) m_.montrer(N(c), true);
    QSqlQuery q = b.executer(QStringLiteral("select excluparc, adsagemin, adsagemax, hadsagemin, hadsagemax "
                                            "from specialites where code = ?"),
                             {code});
    if (q.next()) {
      const bool exclue = NZEntier(q.value(0)) != 0;
      m_.definirValeur(N("Check1"), exclue ? 1 : 0);
      if (exclue)
        for (const char* c : {"Frame1", "Frame2", "Frame3"}) m_.montrer(N(c), false);
      m_.definirValeur(N("Check2"), q.value(1).isNull() ? 0 : 1);
      m_.definirTexte(N("Text3"), texte(q.value(1)));
      m_.definirTexte(N("Text4"), q.value(1).isNull() ? QString() : texte(q.value(2)));
      m_.definirValeur(N("Check3"), q.value(3).isNull() ? 0 : 1);
      m_.definirTexte(N("Text6"), texte(q.value(3)));
      m_.definirTexte(N("Text5"), q.value(3).isNull() ? QString() : texte(q.value(4)));
    }
  }
  // Context 1 belongs to general medicine, and to the durations of every speciality.
  const bool contexte1 = code == 1 || code == 0;
  for (const char* c : {"Label1", "Label2", "Text1"}) m_.montrer(N(c), contexte1);
  QVariant duree;
  if (contexte1 && !ligneT18(b, 1, code, &duree).isNull())
    m_.definirTexte(N("Text1"), FormeDeuxDecimales(duree));
  else
    m_.definirTexte(N("Text1"), {});
  duree = QVariant();
  m_.definirTexte(N("Text2"), ligneT18(b, 2, code, &duree).isNull() ? QString() : FormeDeuxDecimales(duree));
  chargement_ = false;
}

bool ControleurFrmparspecia::controle() {
  const QString t1 = m_.c(N("Text1")).texte, t2 = m_.c(N("Text2")).texte;
  if ((!t1.trimmed().isEmpty() && !dureeValide(t1)) || (!t2.trimmed().isEmpty() && !dureeValide(t2))) {
    Refuser(ctx_, N("Entrez une durée valide pour le contexte particulier"));
    return false;
  }
  chargement_ = true;  // the normalised entries are no user's change
  struct Remise {
    bool& b;
    ~Remise() { b = false; }
  } remise{chargement_};
  if (m_.estCoche(N("Check2"))) {
    if (m_.c(N("Text3")).texte.trimmed().isEmpty()) m_.definirTexte(N("Text3"), N("0"));
    if (m_.c(N("Text4")).texte.trimmed().isEmpty()) m_.definirTexte(N("Text4"), N("999"));
    if (!ageValide(m_.c(N("Text3")).texte) || !ageValide(m_.c(N("Text4")).texte)) {
      Refuser(ctx_, N("Entrez un age valide"));
      return false;
    }
  } else {
    m_.definirTexte(N("Text3"), {});
    m_.definirTexte(N("Text4"), {});
  }
  if (!m_.estCoche(N("Check3"))) {
    m_.definirTexte(N("Text5"), {});
    m_.definirTexte(N("Text6"), {});
    return true;
  }
  if (m_.c(N("Text6")).texte.trimmed().isEmpty()) m_.definirTexte(N("Text6"), N("0"));
  if (m_.c(N("Text5")).texte.trimmed().isEmpty()) m_.definirTexte(N("Text5"), N("999"));
  if (!ageValide(m_.c(N("Text5")).texte) || !ageValide(m_.c(N("Text6")).texte)) {
    Refuser(ctx_, N("Entrez un age valide"));
    return false;
  }
  return true;
}

void ControleurFrmparspecia::enregistre() {
  const int code = codeSelectionne();
  if (code < 0) return;
  data::BasesDonnees& b = *ctx_.bases;
  const bool exclue = m_.estCoche(N("Check1"));
  const bool ads = m_.estCoche(N("Check2")), hads = m_.estCoche(N("Check3"));
  const QVariant nul(QMetaType(QMetaType::Int));
  const QVariantList ages{ads ? age(m_.c(N("Text3")).texte) : nul, ads ? age(m_.c(N("Text4")).texte) : nul,
                          hads ? age(m_.c(N("Text6")).texte) : nul, hads ? age(m_.c(N("Text5")).texte) : nul};
  const bool contexte1 = m_.c(N("Text1")).visible;
  const QString t1 = m_.c(N("Text1")).texte, t2 = m_.c(N("Text2")).texte;
  b.enTransaction(
      [&] {
        if (code != 0) {
          QSqlQuery q = b.executer(QStringLiteral("select excluparc from specialites where code = ?"), {code});
          if (q.next()) {
            const bool avant = NZEntier(q.value(0)) != 0;
            q.finish();
            if (avant != exclue)
              b.executer(QStringLiteral("update specialites set excluparc = ? where code = ?"), {exclue ? 1 : 0, code});
            b.executer(QStringLiteral("update specialites set adsagemin = ?, adsagemax = ?, hadsagemin = ?, "
                                      "hadsagemax = ? where code = ?"),
                       ages + QVariantList{code});
          }
        }
        // A hidden duration box is no order to delete: context 1 only where it is shown.
        if (contexte1) ecrireT18(b, 1, code, t1);
        ecrireT18(b, 2, code, t2);
        PoserForcage(b, "FORCAGET");
      },
      {QStringLiteral("facturation")});
}

}  // namespace velorand::parcours
