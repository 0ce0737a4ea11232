/*
 * Saves the acts typed on a line of the care sheet as a named entry, and replays such an entry
 * onto a line. Saving splits the typed text at each "+", pairs every part with the slot number
 * held in prestfac, and turns slot or bare text into a map from column name to value. Replaying
 * reads those maps back, frees the line's slots, fills free ones and rebuilds the text.
 * ColonnesLigneSaisie is the shared column list, and CoderDonneeForcee and remplirEmplacement are
 * the two halves of one encoding: a change to either must be matched in the other.
 */
#include "acts/personnels/saisies_enregistrees.h"

#include "acts/controles_tables.h"
#include "sheet/etat_feuille.h"
#include "caresheet/references_actes.h"
#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/journal.h"
#include "data/bases.h"

#include <QSet>
#include <QSqlQuery>

namespace velorand::acts {

namespace {

QString unCaractere(const QVariant& v) { return sheet::Fixe(NZChaine(v), 1); }
QVariant nulSiBlanc(const QString& texte) {
  // A blank text is stored as a null of string type. For regroupement this matters on replay,
  // where a line without one is treated as NGAP.
  return texte.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(texte.trimmed());
}
QVariant nulTexte() { return QVariant(QMetaType(QMetaType::QString)); }
// Only a null becomes 1, the neutral factor; a stored 0 stays 0.
Decimal decimalOuUn(const QVariant& v) { return v.isNull() ? Decimal::Entier(1) : Decimal::DepuisFloat(v.toFloat()); }
// "1.5" from a single column: the float's shortest form.
QString texteNombre(const QVariant& v) { return Decimal::DepuisFloat(v.toFloat()).reduit().texte(); }

// Builds the stored form of a filled slot. idligne is added later by EnregistrerSaisie, and
// noprestfac is not set here at all.
LigneSaisie ligneDepuisEmplacement(const sheet::prestation_facturee& p) {
  QString modAMO;
  // Each modifier is brought to a width of one, so its position in the text is its number:
  // remplirEmplacement reads character j back as modifier j.
  for (int j = 1; j <= 4; ++j) modAMO += sheet::Fixe(p.modCCAM.modAMO[j], 1);
  QString forcages;
  // Elements are read from index 1, and both limits are tested so that a count larger than the
  // list cannot run past its end.
  for (int j = 1; j <= p.forcageacteNGAP.nb && j < p.forcageacteNGAP.elements.size(); ++j)
    forcages += p.forcageacteNGAP.elements[j];
  return {{QStringLiteral("acte"), p.presta},
          {QStringLiteral("montantpaye"), p.montantpaye.versDouble()},
          {QStringLiteral("modAMO"), modAMO},
          {QStringLiteral("activite"), p.activiteCCAM},
          {QStringLiteral("phasetraitement"), p.phasetraitementCCAM},
          {QStringLiteral("association"), p.associationCCAM},
          {QStringLiteral("remboursementexceptionnel"), p.remboursementexceptionnelCCAM},
          {QStringLiteral("supplementcharge"), p.supplementchargeCCAM},
          {QStringLiteral("regroupement"), nulSiBlanc(p.regroupementCCAM)},
          {QStringLiteral("prixunitaire"), p.prixunitaire.versDouble()},
          {QStringLiteral("montantpersonnelpresta"), p.montantpersonnelpresta.versDouble()},
          {QStringLiteral("donneeforcee"), CoderDonneeForcee(p)},
          {QStringLiteral("baseremb"), p.baseremb.versDouble()},
          {QStringLiteral("baserembhorsforfait"), p.baserembhorsforfait.versDouble()},
          {QStringLiteral("cp"), p.complementp},
          {QStringLiteral("qd"), p.qualifdep},
          {QStringLiteral("detaildent"), p.detaildent},
          {QStringLiteral("rmo"), p.rmo},
          {QStringLiteral("qte"), static_cast<float>(p.quantite.versDouble())},
          {QStringLiteral("coefficient"), static_cast<float>(p.coefficient.versDouble())},
          {QStringLiteral("diviseur"), static_cast<float>(p.diviseur.versDouble())},
          {QStringLiteral("rembamo"), p.rembamo.versDouble()},
          {QStringLiteral("forcageacteNGAP"), forcages}};
}

// Stores a part that has no slot behind it. The whole text becomes the act and the three factors
// stay 1: "2V" is kept as act "2V" with quantity 1, so TexteLigneSaisie gives "2V" back and not
// "22V". The null regroupement makes it an NGAP line on replay.
LigneSaisie ligneTapee(const QString& partie) {
  return {{QStringLiteral("acte"), partie},
          {QStringLiteral("montantpaye"), 0.0},
          {QStringLiteral("modAMO"), sheet::Blancs(4)},
          {QStringLiteral("activite"), QStringLiteral("1")},
          {QStringLiteral("phasetraitement"), QStringLiteral("0")},
          {QStringLiteral("association"), nulTexte()},
          {QStringLiteral("remboursementexceptionnel"), nulTexte()},
          {QStringLiteral("supplementcharge"), nulTexte()},
          {QStringLiteral("regroupement"), nulTexte()},
          {QStringLiteral("prixunitaire"), 0.0},
          {QStringLiteral("montantpersonnelpresta"), 0.0},
          {QStringLiteral("donneeforcee"), QStringLiteral("NNNNNN")},
          {QStringLiteral("baseremb"), 0.0},
          {QStringLiteral("baserembhorsforfait"), 0.0},
          {QStringLiteral("cp"), QString()},
          {QStringLiteral("qd"), QString()},
          {QStringLiteral("detaildent"), QString()},
          {QStringLiteral("rmo"), QString()},
          {QStringLiteral("qte"), 1.0f},
          {QStringLiteral("coefficient"), 1.0f},
          {QStringLiteral("diviseur"), 1.0f},
          {QStringLiteral("rembamo"), 0.0},
          {QStringLiteral("forcageacteNGAP"), QString()}};
}

// Fills a slot that may have served before: AppliquerSaisie empties only its presta. Fields that
// are not stored are therefore reset here too, otherwise values of the earlier act would remain. A
// new field of the slot needs its reset here as well.
void remplirEmplacement(ContexteApplication& ctx, sheet::prestation_facturee& p, const LigneSaisie& l,
                        const QDate& date, bool ame) {
  auto t = [&l](const char* c) { return NZChaine(l.value(QLatin1String(c))); };
  // Amounts pass through ArrondiMontant; the unit price below is kept as a Decimal and does not.
  auto m = [&l](const char* c) { return ArrondiMontant(NZDouble(l.value(QLatin1String(c)))); };
  p.presta = t("acte");
  p.complementp = t("cp");
  p.prixunitaire = Decimal::DepuisDouble(NZDouble(l.value(QStringLiteral("prixunitaire"))));
  p.qualifdep = t("qd");
  p.naturemajo.clear();
  p.montantpaye = m("montantpaye");
  p.tauxremb = 0;
  p.codjustif = 0;
  p.codjustifCCAM = QStringLiteral("0");
  p.baseremb = m("baseremb");
  p.rembamo = Montant();
  p.rembcomp = Montant();
  p.rembcompforce = false;
  p.rmo = t("rmo");
  p.ep = sheet::Blancs(1);
  p.datep = sheet::Blancs(10);
  p.actedetail.clear();
  p.detaildent = t("detaildent");
  p.denombrement = 1;
  const QString regroupement = t("regroupement").trimmed();
  // A regroupement code is what makes a line CCAM, and many of the choices below depend on it.
  p.prestaCCAM = !regroupement.isEmpty();
  if (p.prestaCCAM) {
    // A CCAM line ignores its stored factors, in agreement with TexteLigneSaisie, which writes
    // only the act code for it.
    p.quantite = p.coefficient = p.diviseur = Decimal::Entier(1);
  } else {
    p.quantite = decimalOuUn(l.value(QStringLiteral("qte")));
    p.coefficient = decimalOuUn(l.value(QStringLiteral("coefficient")));
    p.diviseur = decimalOuUn(l.value(QStringLiteral("diviseur")));
  }
  p.extensionCCAM = sheet::Blancs(1);
  p.activiteCCAM = unCaractere(l.value(QStringLiteral("activite")));
  p.phasetraitementCCAM = unCaractere(l.value(QStringLiteral("phasetraitement")));
  p.associationCCAM = unCaractere(l.value(QStringLiteral("association")));
  p.remboursementexceptionnelCCAM = unCaractere(l.value(QStringLiteral("remboursementexceptionnel")));
  p.supplementchargeCCAM = unCaractere(l.value(QStringLiteral("supplementcharge")));
  p.DonneesCCAM = sheet::Blancs(4);
  p.regroupementCCAM = sheet::Fixe(regroupement, 4);
  const QString modAMO = t("modAMO");
  for (int j = 1; j <= 4; ++j) {
    // A stored text shorter than four characters leaves the remaining modifiers blank instead of
    // reading past its end.
    p.modCCAM.modAMO[j] = j <= modAMO.size() ? QString(modAMO.at(j - 1)) : sheet::Blancs(1);
    p.modCCAM.modAMC[j] = sheet::Blancs(1);
  }
  // An SRT failure is shown by the lookup; the replay goes on with the types found.
  CTRLCCAM_TypesModificateurs(ctx, date, p.modCCAM, 4);
  p.baserembthAMO = Montant();
  p.baserembhorsforfait = m("baserembhorsforfait");
  p.montantpersonnelpresta = m("montantpersonnelpresta");
  p.topexofacture = sheet::Blancs(1);
  p.forcageCCAM.vider();
  p.forcageAMO.vider();
  p.forcageAMC.vider();
  p.forcageacteNGAP.vider();
  p.FormuleSTSacte = SSVbloc();
  p.DescFormuleSTSacte = SSVbloc();
  p.LibFormuleSTSacte = SSVbloc();
  p.ChoixFormuleSTSacte.vider();

  // The first character holds N, O or a justification digit, the next five the other flags. For an
  // NGAP act, "4NONNN" gives codjustif 4 and sets donneeforcee[0] and [2]. An empty text is read
  // as N.
  QString d = t("donneeforcee");
  const QChar c = d.isEmpty() ? QLatin1Char('N') : d.at(0);
  if (c != u'N' && c != u'O' && !c.isDigit()) {
    EcrireJournal(
        ctx, QStringLiteral("Saisie enregistrée : donnée forcée \"%1\" de l'acte %2 lue comme \"N\"").arg(d, p.presta));
    // The text cannot be empty here, since an empty one was given 'N' above and passed the test.
    // Only the first character is replaced; the five flags are kept.
    d[0] = QLatin1Char('N');
  }
  const QChar premier = d.isEmpty() ? QLatin1Char('N') : d.at(0);
  if (premier == u'N') {
    p.donneeforcee[0] = false;
  } else if (premier == u'O') {
    p.donneeforcee[0] = true;
  } else {
    p.donneeforcee[0] = true;
    if (p.prestaCCAM) {
      p.codjustifCCAM = QString(premier);
      // Code 3 carries a justification without marking the line as forced. CoderDonneeForcee tests
      // it before the flag for the same reason, so it survives saving and replaying.
      if (premier == u'3') p.donneeforcee[0] = false;
      // Digit 0 gives a rate of 70 and every other digit 100, including 3. The NGAP branch leaves
      // the rate at 0.
      p.tauxremb = premier == u'0' ? 70 : 100;
    } else {
      p.codjustif = static_cast<qint16>(premier.digitValue());
      if (p.codjustif == 3) p.donneeforcee[0] = false;
    }
  }
  // The length test covers short codes: "3" alone has no flag characters, so the five flags become
  // false.
  for (int k = 1; k <= 5; ++k) p.donneeforcee[k] = k < d.size() && d.at(k) == u'O';
  p.mtm = Montant();
  // Replaces the zero set earlier in this function with the stored amount.
  p.rembamo = m("rembamo");
  const QString forcages = t("forcageacteNGAP");
  for (const QChar f : forcages) p.forcageacteNGAP.elements.append(QString(f));
  p.forcageacteNGAP.nb = static_cast<int>(forcages.size());
  // Comes after the stored qd has been copied, so that with ame the "N" wins over it.
  if (ame) p.qualifdep = QStringLiteral("N");
  // A CCAM line is looked up by its regroupement and an NGAP line by its act code. The sheet's
  // flag is only raised here: a line that is not dental leaves it as other lines set it.
  if (ctx.bases && caresheet::EstActeDentaire(*ctx.bases, p.prestaCCAM ? regroupement : p.presta))
    ctx.feuille.presenceactedentaire = true;
}

}  // namespace

// The column names used to read, save and copy a line. LignesSaisie relies on their order to match
// values to names, and the copy between practitioners to match placeholders. A name added here
// must exist in CCAM_SaisieLigne.
const QStringList& ColonnesLigneSaisie() {
  static const QStringList colonnes{QStringLiteral("idligne"),
                                    QStringLiteral("acte"),
                                    QStringLiteral("noprestfac"),
                                    QStringLiteral("montantpaye"),
                                    QStringLiteral("modAMO"),
                                    QStringLiteral("activite"),
                                    QStringLiteral("phasetraitement"),
                                    QStringLiteral("association"),
                                    QStringLiteral("remboursementexceptionnel"),
                                    QStringLiteral("supplementcharge"),
                                    QStringLiteral("regroupement"),
                                    QStringLiteral("prixunitaire"),
                                    QStringLiteral("montantpersonnelpresta"),
                                    QStringLiteral("donneeforcee"),
                                    QStringLiteral("baseremb"),
                                    QStringLiteral("baserembhorsforfait"),
                                    QStringLiteral("cp"),
                                    QStringLiteral("qd"),
                                    QStringLiteral("detaildent"),
                                    QStringLiteral("rmo"),
                                    QStringLiteral("qte"),
                                    QStringLiteral("coefficient"),
                                    QStringLiteral("diviseur"),
                                    QStringLiteral("rembamo"),
                                    QStringLiteral("forcageacteNGAP")};
  return colonnes;
}

QList<SaisieEnregistree> SaisiesPraticien(data::BasesDonnees& b, qint32 idps) {
  // The id settles the order of entries that share the same label.
  QSqlQuery q =
      b.executer(QStringLiteral("select id, libelle from CCAM_Saisie where idps = ? order by libelle, id"), {idps});
  QList<SaisieEnregistree> saisies;
  while (q.next()) saisies.append({q.value(0).toLongLong(), NZChaine(q.value(1))});
  return saisies;
}

QList<LigneSaisie> LignesSaisie(data::BasesDonnees& b, qint64 idsaisie) {
  const QStringList& colonnes = ColonnesLigneSaisie();
  // Lines come back in the order of the typed parts; the id separates equal or missing idligne
  // values. AppliquerSaisie depends on this order for both the text and the slots.
  QSqlQuery q = b.executer(QStringLiteral("select %1 from CCAM_SaisieLigne where idsaisie = ? order by idligne, id")
                               .arg(colonnes.join(QStringLiteral(", "))),
                           {idsaisie});
  QList<LigneSaisie> lignes;
  while (q.next()) {
    LigneSaisie l;
    // Column i of the result is name i of the list, because the select was built from that same
    // list.
    for (int i = 0; i < colonnes.size(); ++i) l.insert(colonnes[i], q.value(i));
    lignes.append(l);
  }
  return lignes;
}

std::optional<QString> LibelleSaisie(data::BasesDonnees& b, qint64 idsaisie) {
  QSqlQuery q = b.executer(QStringLiteral("select libelle from CCAM_Saisie where id = ?"), {idsaisie});
  // No value means that the entry does not exist; an entry whose label is null gives an empty text
  // instead.
  if (!q.next()) return std::nullopt;
  return NZChaine(q.value(0));
}

QString TexteLigneSaisie(const LigneSaisie& l) {
  const QString acte = NZChaine(l.value(QStringLiteral("acte")));
  // For a CCAM line the code alone is the text, whatever factors are stored.
  if (!NZChaine(l.value(QStringLiteral("regroupement"))).trimmed().isEmpty()) return acte;
  QString texte;
  const QVariant qte = l.value(QStringLiteral("qte"));
  // Neutral factors are left out: quantity 2, act "V", coefficient 1.5 and divisor 2 give
  // "2V1.5/2", while three factors of 1 give "V". A coefficient of 0 is not written either.
  if (!qte.isNull() && qte.toFloat() > 1) texte += texteNombre(qte);
  texte += acte;
  const QVariant coef = l.value(QStringLiteral("coefficient"));
  if (!coef.isNull() && coef.toFloat() != 1 && coef.toFloat() > 0) texte += texteNombre(coef);
  const QVariant div = l.value(QStringLiteral("diviseur"));
  if (!div.isNull() && div.toFloat() != 1) texte += u'/' + texteNombre(div);
  return texte;
}

// Takes the first valid date among the line's typed one, the sheet's and today's. A line number
// out of range skips the first step instead of failing, so a valid date is returned in each case.
QDate DateLigneSaisie(ContexteApplication& ctx, int ligne) {
  if (ligne >= 0 && ligne <= sheet::DerniereLigne) {
    const QDate d = LireDateSaisie(ctx.feuille.saisiefse[ligne].datesaisie.trimmed());
    if (d.isValid()) return d;
  }
  if (ctx.feuille.facfse.datfse.isValid()) return ctx.feuille.facfse.datfse;
  return QDate::currentDate();
}

Montant TotalLigne(ContexteApplication& ctx, int ligne) {
  Montant total;
  if (ligne < 0 || ligne > sheet::DerniereLigne) return total;
  const sheet::lignesaisie& l = ctx.feuille.saisiefse[ligne];
  // Without typed text the total is 0, even if slot numbers are still recorded on the line.
  if (l.prestasaisie.isEmpty()) return total;
  for (const qint16 k : l.prestfac) {
    // Slots are numbered from 1 and 0 means none; the upper limit protects the array access below.
    if (k <= 0 || k > sheet::DernierEmplacement) continue;
    const sheet::prestation_facturee& p = ctx.feuille.facfse.prest[k];
    // A slot is freed by emptying its presta while its amounts stay in place, so an empty one must
    // not be added.
    if (!p.presta.isEmpty()) total += p.montantpaye;
  }
  return total;
}

// With "V2" and a total of 25, a comma gives "V2 (25,00)" and a point "V2 (25)"; 25.5 with a point
// gives "V2 (25.50)". A zero total adds nothing to the text.
QString DescriptionProposee(const QString& texte, Montant total, QChar separateur) {
  if (total.estNul()) return texte;
  QString montant = QString::number(total.versDouble(), 'f', 2);
  // Done before the separator is replaced, while the decimals still begin with a point.
  if (separateur == u'.' && montant.endsWith(QLatin1String(".00"))) montant.chop(3);
  montant.replace(QLatin1Char('.'), separateur);
  return texte + QStringLiteral(" (") + montant + u')';
}

QString CoderDonneeForcee(const sheet::prestation_facturee& p) {
  // CCAM keeps its justification as text in codjustifCCAM, NGAP as a number in codjustif. Code 3
  // is returned alone, so the five other flags are not stored with it and come back false.
  const bool justif3 = p.prestaCCAM ? p.codjustifCCAM == QLatin1String("3") : p.codjustif == 3;
  if (justif3) return QStringLiteral("3");
  QString d;
  if (!p.donneeforcee[0])
    d = QStringLiteral("N");
  else
    d = p.prestaCCAM ? sheet::Fixe(p.codjustifCCAM, 1) : QString::number(p.codjustif).right(1);
  // An NGAP line with codjustif 4 and flags 0 and 2 set gives "4NONNN"; with flag 0 unset the
  // first character is N and the justification is not stored.
  for (int k = 1; k <= 5; ++k) d += p.donneeforcee[k] ? u'O' : u'N';
  return d;
}

qint64 EnregistrerSaisie(ContexteApplication& ctx, qint32 idps, int ligne, const QString& texte,
                         const QString& description) {
  // A return of 0 means that nothing was saved; only the excess of parts below also tells the
  // user.
  if (texte.isEmpty() || !ctx.bases || ligne < 0 || ligne > sheet::DerniereLigne) return 0;
  const QStringList parties = texte.split(QLatin1Char('+'));
  // Checked before the part number is used as an index into prestfac.
  if (parties.size() > MaxPartiesSaisie) {
    ctx.dialogues.message(
        QStringLiteral("Velorand"),
        QStringLiteral("Cette saisie compte %1 actes : une saisie enregistrée en contient au plus %2. "
                       "Elle n'est pas enregistrée.")
            .arg(parties.size())
            .arg(MaxPartiesSaisie),
        Dialogues::Icone::Exclamation);
    return 0;
  }
  const sheet::lignesaisie& l = ctx.feuille.saisiefse[ligne];
  QList<LigneSaisie> lignes;
  for (int i = 0; i < parties.size(); ++i) {
    // Part i belongs to slot number prestfac[i]. A number of 0 or out of range means that no slot
    // was filled, and the typed text is stored instead.
    const qint16 k = l.prestfac[i];
    lignes.append(k > 0 && k <= sheet::DernierEmplacement ? ligneDepuisEmplacement(ctx.feuille.facfse.prest[k])
                                                   : ligneTapee(parties[i]));
    // Numbered from 1 in typing order, which LignesSaisie sorts by.
    lignes.last().insert(QStringLiteral("idligne"), i + 1);
  }
  data::BasesDonnees& b = *ctx.bases;
  qint64 id = 0;
  b.enTransaction(
      [&] {
        QSqlQuery q = b.executer(QStringLiteral("insert into CCAM_Saisie (idps, libelle) values (?, ?) returning id"),
                                 {idps, description});
        // The entry is inserted first because each of its lines needs this id. The shared
        // transaction keeps an entry from being stored with only some of its lines.
        id = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        for (const LigneSaisie& ls : lignes) {
          QStringList colonnes{QStringLiteral("idsaisie")};
          QVariantList valeurs{id};
          for (const QString& c : ColonnesLigneSaisie()) {
            // Columns that neither builder sets, such as noprestfac, are left out of the insert
            // instead of being written as null.
            if (!ls.contains(c)) continue;
            colonnes << c;
            valeurs << ls.value(c);
          }
          b.executer(QStringLiteral("insert into CCAM_SaisieLigne (%1) values (%2)")
                         .arg(colonnes.join(QStringLiteral(", ")),
                              QStringList(colonnes.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                     valeurs);
        }
      },
      {QStringLiteral("ccam")});
  return id;
}

// Replaces the content of a line with a saved entry. The room is counted before anything changes,
// so a refusal leaves the sheet as it was. An id of 0, no open database or an entry without lines
// gives an empty list: the line is then cleared and the answer is still true.
bool AppliquerSaisie(ContexteApplication& ctx, int ligne, qint64 idsaisie, bool ame) {
  if (ligne < 0 || ligne > sheet::DerniereLigne) return false;
  const QList<LigneSaisie> lignes =
      ctx.bases && idsaisie != 0 ? LignesSaisie(*ctx.bases, idsaisie) : QList<LigneSaisie>{};
  sheet::EtatFeuille& f = ctx.feuille;
  sheet::lignesaisie& l = f.saisiefse[ligne];
  // The slots the entry may take: the free ones and the line's own, counted first.
  QSet<int> libres;
  for (int n = 1; n <= sheet::DernierEmplacementLibre; ++n)
    if (f.facfse.prest[n].presta.isEmpty()) libres.insert(n);
  // A set, so a slot of the line that is already empty is not counted twice. The line's own slots
  // count because they are freed before the new acts are placed.
  for (const qint16 k : l.prestfac)
    if (k >= 1 && k <= sheet::DernierEmplacementLibre) libres.insert(k);
  if (lignes.size() > libres.size()) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Nombre maximum de prestations atteint (%1) pour une feuille de soins ... "
                                         "La saisie est ignorée.")
                              .arg(sheet::DernierEmplacementLibre));
    return false;
  }
  caresheet::ViderPrixPresta(f.saisieactes);
  l.prestasaisie.clear();
  // The slots are freed before the search below, which would otherwise pass over them and might
  // run out of room. The numbers are reset by reference, so the line keeps no link to a slot that
  // another line may take.
  for (qint16& k : l.prestfac) {
    if (k > 0 && k <= sheet::DernierEmplacement) f.facfse.prest[k].presta.clear();
    k = 0;
  }
  const QDate date = DateLigneSaisie(ctx, ligne);
  QString texte;
  int i = 0;
  for (const LigneSaisie& ls : lignes) {
    if (!texte.isEmpty()) texte += u'+';
    texte += TexteLigneSaisie(ls);
    // Takes the lowest free slot. The count made above ensures that there is one for each stored
    // line, so n stays within the limit.
    int n = 1;
    while (n <= sheet::DernierEmplacementLibre && !f.facfse.prest[n].presta.isEmpty()) ++n;
    l.prestfac[i++] = static_cast<qint16>(n);
    remplirEmplacement(ctx, f.facfse.prest[n], ls, date, ame);
    // A slot whose act code is empty would be taken again by the next line.
    if (f.facfse.prest[n].presta.isEmpty()) f.facfse.prest[n].presta = QStringLiteral(" ");
  }
  // The line's text is rebuilt from the stored values, not from the entry's description.
  l.prestasaisie = texte;
  // What was typed for the previous acts is dropped along with them; datesaisie is not in the
  // list, so the line keeps its date.
  for (QString* s :
       {&l.complementp, &l.ordo, &l.prescri, &l.mthono, &l.depass, &l.fraisid, &l.fraisikn, &l.fraisikm, &l.totaldu})
    s->clear();
  l.appasaisi = 0;
  l.wald.clear();
  l.couvertureligne.ald.clear();
  l.couvertureligne.situation.clear();
  sheet::executant& e = l.executantligne;
  for (QString* s :
       {&e.numident, &e.cleident, &e.specia, &e.zonetarif, &e.condexer, &e.codeconv, &e.lieuexercice, &e.identreseau})
    s->clear();
  l.wlieuexec = 0;
  l.preventioncommune = false;
  l.cpreventionc.clear();
  // These two restart from the sheet's values instead of being blanked like the other details of
  // the line.
  l.ald = f.facfse.aldfse;
  l.lieuexec = f.facfse.lieuexecfse;
  return true;
}

void SupprimerSaisie(data::BasesDonnees& b, qint64 idsaisie) {
  b.enTransaction(
      [&] {
        // The lines go first and the entry last, in one transaction, so that no line is left
        // pointing to a deleted entry.
        b.executer(QStringLiteral("delete from CCAM_SaisieLigne where idsaisie = ?"), {idsaisie});
        b.executer(QStringLiteral("delete from CCAM_Saisie where id = ?"), {idsaisie});
      },
      {QStringLiteral("ccam")});
}

}  // namespace velorand::acts
