/*
 * Writes payment returns as entries in the Lb2035 exchange file and, if the user agrees, marks
 * them as treated in retourpaiements. One entry point takes whole RSP files and reads their rows
 * from the base; the other takes rows chosen in the follow-up grid and works from their cell
 * texts. Both build the lines in memory, append them in one go and only then set the marks in one
 * transaction. Amounts go out with their sign reversed, and the optionrsplb setting chooses what
 * serves as the reference. The value returned tells the caller whether to reload its grid.
 */
#include "payments/exports/export_retours.h"

#include "common/conversions.h"
#include "caresheet/formsoin/montant_local.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/profil.h"
#include "data/bases.h"
#include "payments/exports/lien_comptable.h"

#include <QSqlQuery>

#include <algorithm>

namespace velorand::payments::exports {

namespace {

const QString TitreMarquage = QStringLiteral("Export des retours de règlement vers Lb2035");
const QString QuestionMarquage = QStringLiteral("Voulez-vous marquer les retours exportés comme traités ?");
const QString CheminInvalide = QStringLiteral("Chemin fichier invalide");

// Shows the grid again however the export ends.
class GrilleCachee {
 public:
  // Keeps a reference, so the window object must outlive this one.
  explicit GrilleCachee(const FenetreExport& f) : f_(f) { f_.grilleVisible(false); }
  ~GrilleCachee() { montrer(); }
  void montrer() {
    // The flag makes this a one-time action: after an explicit call, the destructor does nothing
    // more.
    if (cachee_) f_.grilleVisible(true);
    cachee_ = false;
  }

 private:
  const FenetreExport& f_;
  bool cachee_ = true;
};

// Any answer other than Yes means the returns are exported without being marked.
bool DemanderMarquage(Dialogues& d) {
  return d.message(TitreMarquage, QuestionMarquage, Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) ==
         Dialogues::Oui;
}

// Opens no transaction of its own; the callers run it in a loop inside one.
void MarquerTraitee(data::BasesDonnees& bd, qint32 ident) {
  bd.executer(QStringLiteral("UPDATE retourpaiements SET retourtraite = 'T' WHERE ident = ?"), {ident});
}

struct ReferenceLibelle {
  QString reference, libelle;
};

// The reference and label of a payment-returns line by reference mode.
ReferenceLibelle ReferenceRSP(long mode, qint32 fse, const QString& nom, const QString& rsp) {
  const QString n = QString::number(fse);
  const QString f = QStringLiteral("FSE") + n;
  // The name is cut so that the RSP name always fits whole: with 8 characters in rsp, 26 of the
  // name are kept, 37 in all with the blank and brackets. The max matters because left() with a
  // negative length returns the whole text.
  const QString avecRSP = nom.left(std::max<qsizetype>(0, 34 - rsp.size())) + QStringLiteral(" (") + rsp + u')';
  switch (mode) {
    case 0: return {fse != 0 ? f : QStringLiteral("0"), nom};
    case 1: return {fse != 0 ? f : QStringLiteral("0"), avecRSP};
    case 2: return {rsp, nom};
    case 3: {
      // Without an FSE there is nothing to put in the suffix, so the name goes out uncut.
      if (fse == 0) return {rsp, nom};
      const QString suffixe = QStringLiteral(" (FSE ") + n + u')';
      // For FSE 123 the suffix " (FSE 123)" takes 10 characters, which leaves 26 for the name and
      // 36 in all.
      return {rsp, nom.left(std::max<qsizetype>(0, 36 - suffixe.size())) + suffixe};
    }
    // The FSE is the reference when there is one, with the RSP name moved to the label; otherwise
    // the RSP name is the reference.
    case 4: return fse != 0 ? ReferenceLibelle{f, avecRSP} : ReferenceLibelle{rsp, nom};
    // A mode outside 0 to 4 gives an empty reference and an empty label.
    default: return {};
  }
}

// Holds what a row needs once its query is closed: the reference, label and payer are worked out
// only after all rows of the file are read.
struct LigneRSP {
  qint32 ident = 0;
  EcritureRetour ecriture;
  qint32 fse = 0;
  QString nom, regime, caisse;
};

}  // namespace

SuiteExport ExporterRetoursRSP(ContexteApplication& ctx, const QList<FichierRSPMarque>& fichiers,
                               const FenetreExport& fenetre) {
  const bool marquer = DemanderMarquage(ctx.dialogues);
  const long mode = LireEntier(ctx.fichierinilocal, "general", "optionrsplb", 0);
  int ecritures = 0;
  FichierEchange fichier(ctx.espace, ctx.cartes.praticien.comptapraticien.chenoemie);
  // This case goes on to the closing message with 0 entries and a reload, whereas an invalid path
  // stops at once.
  if (fichier.etat() == FichierEchange::Etat::NonDefini) {
    ctx.dialogues.message(QString(), QStringLiteral("Fichier d'export non défini"));
  } else {
    if (fichier.etat() == FichierEchange::Etat::CheminInvalide) {
      ctx.dialogues.message(QString(), CheminInvalide);
      return SuiteExport::Rien;
    }
    GrilleCachee grille(fenetre);
    data::BasesDonnees& bd = *ctx.bases;
    QStringList sortie;
    std::vector<qint32> amarquer;
    for (const FichierRSPMarque& rsp : fichiers) {
      // The lines read first: one statement at a time on the connection.
      std::vector<LigneRSP> lignes;
      QSqlQuery q = bd.executer(
          QStringLiteral("SELECT ident, datedessoins, montantact, montantsup, mtalsace, mtcomp, fsecreation, nompatient, "
                         "prenompatient, regimeemetteur, caisseemetteur, devise FROM retourpaiements WHERE identrsp = ? "
                         "ORDER BY ident"),
          {rsp.identrsp});
      while (q.next()) {
        LigneRSP l;
        l.ident = NZEntier(q.value(0));
        const QDate soins = data::BasesDonnees::lireDate(q.value(1));
        l.ecriture.date = soins.isValid() ? soins.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        Montant somme;
        // Columns 2 to 5 are the four amounts of the SELECT, so its column order must not change
        // alone. Each is rounded before it is added, which makes the total the sum of the rounded
        // amounts.
        for (int c = 2; c <= 5; ++c) somme += ArrondiMontant(NZDouble(q.value(c)));
        l.ecriture.montant = (-somme).texte();
        l.fse = NZEntier(q.value(6));
        l.nom = NZChaine(q.value(7)) + u' ' + NZChaine(q.value(8));
        l.regime = NZChaine(q.value(9));
        l.caisse = NZChaine(q.value(10));
        l.ecriture.euros = NZChaine(q.value(11)) == u"E";
        lignes.push_back(std::move(l));
      }
      // Frees the statement before the next file's query and the updates use the connection.
      q.finish();
      for (LigneRSP& l : lignes) {
        const ReferenceLibelle rl = ReferenceRSP(mode, l.fse, l.nom, rsp.nomRSP);
        l.ecriture.reference = rl.reference;
        l.ecriture.libelle = rl.libelle;
        // With gerecodetpamo at 0, the default, every line has CPAM as its payer, whatever its
        // scheme and fund.
        l.ecriture.payeur =
            LireEntier(ctx.fichierinilocal, "options", "gerecodetpamo", 0) != 0
                ? LibelleCaisseTPLb2035(ctx.fichierinilocal, l.regime, l.caisse, QStringLiteral("0000")).trimmed()
                : QStringLiteral("CPAM");
        sortie << LigneEcritureRetour(l.ecriture);
        ++ecritures;
        // The numbers are only collected here; the rows are updated once the lines have been
        // handed to the file.
        if (marquer) amarquer.push_back(l.ident);
      }
    }
    // The lines on disk first, then their marks in one unit.
    fichier.ajouter(sortie);
    bd.enTransaction([&] {
      for (qint32 id : amarquer) MarquerTraitee(bd, id);
    });
  }
  // Also covers the undefined-file case, where no GrilleCachee was created.
  fenetre.grilleVisible(true);
  ctx.dialogues.message(QString(), QStringLiteral("Exportation vers Lb2035 terminée \r\n ") + QString::number(ecritures) +
                                       QStringLiteral(" écritures générées"));
  return SuiteExport::Recharger;
}

// The mandatory part must be readable, otherwise there is no amount at all. If only the
// complementary part is unreadable, the first text is used alone.
std::optional<QString> MontantLigneSuivi(const QString& regleAMO, const QString& regleComp) {
  const std::optional<Montant> amo = caresheet::LireMontantLocal(regleAMO);
  if (!amo) return std::nullopt;
  const std::optional<Montant> comp = caresheet::LireMontantLocal(regleComp);
  QString s = comp ? MontantSansZeroDeTete((*amo + *comp).centimes()) : regleAMO;
  // Relies on the text ending in two decimals, so the third character from the end is the
  // separator: "15,50" becomes "15.50". The size test keeps the index from going below 0.
  if (s.size() >= 3) s[s.size() - 3] = u'.';
  // Reverses the sign in the text itself: "15.50" gives "-15.50" and "-4.20" gives "4.20".
  s = s.startsWith(u'-') ? s.mid(1) : u'-' + s;
  // The limit counts the sign: "-123456.78" just fits in 10 characters.
  return s.left(10);
}

SuiteExport ExporterSelectionRetours(ContexteApplication& ctx, const std::vector<suivi::LigneRetour>& lignes,
                                     std::vector<bool> marques, const FenetreExport& fenetre) {
  const long mode = LireEntier(ctx.fichierinilocal, "general", "optionrsplb", 0);
  FichierEchange fichier(ctx.espace, ctx.cartes.praticien.comptapraticien.chenoemie);
  if (fichier.etat() == FichierEchange::Etat::NonDefini) {
    ctx.dialogues.message(QString(), QStringLiteral("Exportation des écritures de retour vers Lb2035 impossible"));
    return SuiteExport::Rien;
  }
  if (fichier.etat() == FichierEchange::Etat::CheminInvalide) {
    ctx.dialogues.message(QString(), CheminInvalide);
    return SuiteExport::Rien;
  }
  // marques runs parallel to lignes; bringing it to the same length lets the loop index it
  // directly, with missing entries counted as not selected.
  marques.resize(lignes.size(), false);
  if (std::find(marques.begin(), marques.end(), true) == marques.end()) {
    if (ctx.dialogues.message(QStringLiteral("Export vers Lb2035"),
                              QStringLiteral("Voulez-vous exporter tous les retours affichés ?"),
                              Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
      return SuiteExport::Rien;
    // Without a callback every line is taken. The list is resized again afterwards because the
    // callback may return another length.
    marques = fenetre.toutSelectionner ? fenetre.toutSelectionner() : std::vector<bool>(lignes.size(), true);
    marques.resize(lignes.size(), false);
  }
  const bool marquer = DemanderMarquage(ctx.dialogues);

  data::BasesDonnees& bd = *ctx.bases;
  {
    // The enclosing block ends before the closing message, so the grid is visible again when that
    // box opens.
    GrilleCachee grille(fenetre);
    QStringList sortie;
    std::vector<qint32> amarquer;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
      if (!marques[i]) continue;
      const suivi::LigneRetour& l = lignes[i];
      const QStringList& c = l.cellules;
      const std::optional<QString> montant = MontantLigneSuivi(c.value(3), c.value(4));
      // A line without a readable amount is neither exported nor marked.
      if (!montant) continue;
      // Decides the payer below: a mandatory part of zero with a complementary part of 15.00 gives
      // COMP, any other mandatory amount gives CPAM.
      const bool amo = caresheet::LireMontantLocal(c.value(3)).value_or(Montant()).centimes() != 0;

      // The left join keeps a return that has no reception row: it counts as found, with an empty
      // file name.
      QSqlQuery q = bd.executer(
          QStringLiteral("SELECT retourpaiements.ident, reception_arl.rec_nom_fichier FROM retourpaiements LEFT JOIN "
                         "reception_arl ON retourpaiements.identrsp = reception_arl.rec_code WHERE retourpaiements.ident "
                         "= ? ORDER BY retourpaiements.ident"),
          {l.ident});
      const bool trouvee = q.next();
      const QString rsp = trouvee ? NZChaine(q.value(1)).left(8) : QString();
      q.finish();

      const QString fse = c.value(2);
      const QString avecFSE = fse != u"0" ? QStringLiteral("FSE") + fse : QStringLiteral("0");
      EcritureRetour e;
      e.date = c.value(1);
      e.montant = *montant;
      e.libelle = c.value(10) + u' ' + c.value(11);
      // Modes 0 and 1 give the same result here, as do 2 and 3: the label is always cells 10 and
      // 11, so only the reference varies.
      switch (mode) {
        case 0:
        case 1: e.reference = avecFSE; break;
        case 2:
        case 3: e.reference = rsp; break;
        // As the payment-returns window: the FSE when the line has one, else the RSP file.
        case 4: e.reference = fse.toInt() != 0 ? avecFSE : rsp; break;
        default: break;
      }
      e.payeur = amo ? QStringLiteral("CPAM") : QStringLiteral("COMP");
      e.euros = c.value(19) == u"E";
      sortie << LigneEcritureRetour(e);
      // A line whose row is no longer in the base is still exported from its cells, but has
      // nothing to mark.
      if (marquer && trouvee) amarquer.push_back(l.ident);
    }
    fichier.ajouter(sortie);
    bd.enTransaction([&] {
      for (qint32 id : amarquer) MarquerTraitee(bd, id);
    });
  }
  ctx.dialogues.message(QString(), QStringLiteral("Exportation des écritures de retour vers Lb2035 terminée"));
  // Without marks the base has not changed, so the grid needs no reload.
  return marquer ? SuiteExport::Recharger : SuiteExport::Rien;
}

}  // namespace velorand::payments::exports
