/*
 * Reads and saves the link settings kept in a practitioner's row of table praticien, and finds
 * which practitioner the dialog should start on. Ligne fetches the row for both reading and
 * saving; an empty record stands for no base, no id or no such row, and the saves then stop
 * without writing. Account numbers pass through Compte, so that a stored 0 and an empty box are
 * treated alike. Saving the accounting settings first sets up the link in the other program, then
 * updates the columns that changed.
 */
#include "settings/options_lb2035.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "common/erreur.h"
#include "common/outils_texte.h"
#include "data/bases.h"
#include "data/parametres.h"
#include "payments/lb2035/ecriture_lb2035.h"
#include "payments/lb2035/tables_lb2035.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::settings {

namespace {

// An idps of 0 means no practitioner and is not queried. A record with fields also proves that
// ctx.bases is set, which the save functions rely on when they use it without a test.
QSqlRecord Ligne(ContexteApplication& ctx, qint32 idps) {
  if (!ctx.bases || idps == 0) return {};
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select * from praticien where idps = ?"), {idps});
  return q.next() ? q.record() : QSqlRecord();
}

// An account as its box shows it: the whole number, 0 as nothing.
QString Compte(const QVariant& v) {
  // The cast drops any decimals, so the box never shows a fraction.
  const qint64 n = static_cast<qint64>(NombreEnTete(NZChaine(v)));
  return n == 0 ? QString() : QString::number(n);
}

// The fields whose stored value differs from the new one, written in one statement.
void EcrireDifferents(ContexteApplication& ctx, qint32 idps, const QSqlRecord& ligne,
                      const QList<std::pair<QString, QVariant>>& champs) {
  QStringList colonnes;
  QVariantList valeurs;
  for (const auto& [champ, valeur] : champs) {
    // The new value is tried on a copy of the row, so MajChampSiDifferent decides what counts as
    // different; a column it leaves unchanged is not written.
    QSqlRecord copie = ligne;
    data::MajChampSiDifferent(copie, champ, valeur);
    if (copie.value(champ) == ligne.value(champ)) continue;
    colonnes << champ + QStringLiteral(" = ?");
    valeurs << valeur;
  }
  if (colonnes.isEmpty()) return;
  // The values must follow the order of the question marks, so idps comes last, for the where
  // clause. If chelb and prefixe differ, the text is "set chelb = ?, prefixe = ? where idps = ?"
  // with three values.
  valeurs << idps;
  ctx.bases->executer(QStringLiteral("update praticien set %1 where idps = ?").arg(colonnes.join(QStringLiteral(", "))),
                      valeurs);
}

}  // namespace

QList<EntreePraticien> ListePraticiens(ContexteApplication& ctx, bool avecNom) {
  QList<EntreePraticien> l;
  if (!ctx.bases) return l;
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select idps, nomps from praticien order by idps"));
  while (q.next()) {
    const QString nom = NZChaine(q.value(1));
    // Rows without a name are dropped only on request; otherwise they stay in the list with an
    // empty name.
    if (avecNom && nom.isEmpty()) continue;
    l.append({nom, q.value(0).toInt()});
  }
  return l;
}

int EntreeDuPraticienCourant(ContexteApplication& ctx, const QList<EntreePraticien>& liste) {
  const SSVbloc& identite = ctx.cartes.cps.bloc1cps;
  // The size is tested before field 5 is read, so a card block with fewer fields counts as having
  // no name.
  const QString nom = identite.champ.size() > 5 ? DonneesCPS::champ(identite, 5).trimmed() : QString();
  // The loop does not stop at the first match: if the rows with idps 3 and 8 bear the same name,
  // the entry of 8 is returned. A card name found in no entry gives -1, with no second try by
  // idpscourant.
  int trouve = -1;
  for (int i = 0; i < liste.size(); ++i)
    if (nom.isEmpty() ? liste[i].idps == ctx.cartes.praticien.idpscourant : liste[i].nom == nom) trouve = i;
  return trouve;
}

ReglagesLb2035 LireReglagesLb2035(ContexteApplication& ctx, qint32 idps) {
  ReglagesLb2035 r;
  const QSqlRecord l = Ligne(ctx, idps);
  if (l.isEmpty()) return r;
  auto texte = [&](const char* champ) { return NZChaine(l.value(QLatin1String(champ))); };
  r.chelien = texte("chelien");
  r.chelb = texte("chelb");
  r.cherecettes = texte("cherecettes");
  r.chenoemie = texte("chenoemie");
  r.prefixe = texte("prefixe");
  r.cpterecettese = Compte(l.value(QStringLiteral("cpterecettese")));
  r.cptetiersamo = Compte(l.value(QStringLiteral("cptetiersamo")));
  r.cptetiersmut = Compte(l.value(QStringLiteral("cptetiersmut")));
  r.lboptccam = NZEntier(l.value(QStringLiteral("lboptccam")));
  // Any value but 0 means on, which includes the -1 that the save writes.
  r.traiterretours = NZEntier(l.value(QStringLiteral("traiterretours"))) != 0;
  return r;
}

// Fills r only and stores nothing; prefixe and traiterretours keep what they had. For version 7,
// chelien becomes C:\Lb2035\01\Lb2035.mdb.
void ValeursParDefautLb2035(ContexteApplication& ctx, ReglagesLb2035& r, bool version7) {
  const QString racine = version7 ? QStringLiteral("C:\\Lb2035\\") : QStringLiteral("C:\\wlb2035\\");
  const QString dossier = racine + QStringLiteral("01\\");
  r.chelien = dossier + (version7 ? QStringLiteral("Lb2035.mdb") : QStringLiteral("lbfsys.inf"));
  r.chelb = racine + (version7 ? QStringLiteral("Lb2035.exe") : QStringLiteral("wlb.exe"));
  r.cherecettes = dossier + QStringLiteral("lb2035.lb");
  r.chenoemie = dossier + QStringLiteral("noemie.lb");
  r.cptetiersamo = r.cptetiersmut = QStringLiteral("9000");
  // For version 7 the account is loaded through r.chelien, so the path has to be set before this
  // line.
  r.cpterecettese = version7 ? payments::lb2035::ChargerNomenclatureLb2035(ctx, r.chelien) : QStringLiteral("7000");
  r.lboptccam = 1;
}

QString CompteNomenclature(ContexteApplication& ctx, const QString& chelien) {
  if (!payments::lb2035::EstVersion7(chelien)) return {};
  try {
    // The path is converted to a local one before the test. A conversion that throws Erreur counts
    // as no file, so a path still being typed gives an empty account. The load below is outside
    // the try, and its errors reach the caller.
    if (!QFileInfo(payments::lb2035::CheminLocal(ctx.espace, chelien)).isFile()) return {};
  } catch (const Erreur&) {
    return {};
  }
  return payments::lb2035::ChargerNomenclatureLb2035(ctx, chelien);
}

void EnregistrerReglagesLb2035(ContexteApplication& ctx, qint32 idps, const ReglagesLb2035& r) {
  const QSqlRecord ligne = Ligne(ctx, idps);
  if (ligne.isEmpty()) return;
  // An empty account box over a stored 0 (shown empty) leaves the field as it is.
  auto compte = [&](const char* champ, const QString& boite) -> QVariant {
    // With 0 stored, an empty box returns the stored value, so no difference is seen. With 9000
    // stored, an empty box is passed on as an empty text and compared as a change.
    const QVariant stocke = ligne.value(QLatin1String(champ));
    return boite.isEmpty() && Compte(stocke).isEmpty() ? stocke : QVariant(boite);
  };
  // The link is set up before the row is written: a set-up that fails on the
  // way leaves the row as it was.
  if (!r.chelien.trimmed().isEmpty()) {
    // A path ending in a backslash is a folder, so the default file name is added for the link.
    // The row still receives the path as typed, without the addition.
    QString recettes = r.cherecettes.trimmed();
    if (recettes.endsWith(u'\\')) recettes += QStringLiteral("lb2035.lb");
    payments::lb2035::ParametrerLienLb2035(ctx, r.chelien.trimmed(), QStringLiteral("VELORAND"), recettes);
  }
  // The running copies stay: the exports read the new values from the next
  // identification of the practitioner on.
  EcrireDifferents(ctx, idps, ligne,
                   {{QStringLiteral("lboptccam"), r.lboptccam},
                    {QStringLiteral("chelien"), r.chelien.trimmed()},
                    {QStringLiteral("chelb"), r.chelb.trimmed()},
                    {QStringLiteral("cherecettes"), r.cherecettes.trimmed()},
                    {QStringLiteral("chenoemie"), r.chenoemie.trimmed()},
                    {QStringLiteral("cpterecettese"), compte("cpterecettese", r.cpterecettese.trimmed())},
                    {QStringLiteral("cptetiersamo"), compte("cptetiersamo", r.cptetiersamo.trimmed())},
                    {QStringLiteral("cptetiersmut"), compte("cptetiersmut", r.cptetiersmut.trimmed())},
                    {QStringLiteral("prefixe"), r.prefixe.trimmed()}});
  // Written at every save, in a statement of its own and without comparison, with -1 for on and 0
  // for off.
  ctx.bases->executer(QStringLiteral("update praticien set traiterretours = ? where idps = ?"),
                      {r.traiterretours ? -1 : 0, idps});
}

LienOrvomed LireLienOrvomed(ContexteApplication& ctx, qint32 idps) {
  const QSqlRecord l = Ligne(ctx, idps);
  return {NZChaine(l.value(QStringLiteral("chefini"))), NZChaine(l.value(QStringLiteral("cheflien")))};
}

// Both paths are written each time, changed or not, with outer spaces removed. An unknown
// practitioner leaves the table untouched, since no row is ever inserted.
void EnregistrerLienOrvomed(ContexteApplication& ctx, qint32 idps, const LienOrvomed& l) {
  const QSqlRecord ligne = Ligne(ctx, idps);
  if (ligne.isEmpty()) return;
  ctx.bases->executer(QStringLiteral("update praticien set chefini = ?, cheflien = ? where idps = ?"),
                      {l.chefini.trimmed(), l.cheflien.trimmed(), idps});
}

}  // namespace velorand::settings
