#include "settings/options_lb2035.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "common/erreur.h"
#include "data/bases.h"
#include "payments/lb2035/ecriture_lb2035.h"
#include "payments/lb2035/tables_lb2035.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace velorand::settings {

ReglagesLb2035 LireReglagesLb2035(ContexteApplication& ctx) {
  ReglagesLb2035 r;
  if (!ctx.bases || ctx.cartes.praticien.idpscourant == 0) return r;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("SELECT chelien, cherecettes, chenoemie, cpterecettese, cptetiersamo, cptetiersmut, lboptccam, "
                     "traiterretours FROM praticien WHERE IdPS = ?"),
      {ctx.cartes.praticien.idpscourant});
  if (!q.next()) return r;
  r.chelien = NZChaine(q.value(0)).trimmed();
  r.cherecettes = NZChaine(q.value(1)).trimmed();
  r.chenoemie = NZChaine(q.value(2)).trimmed();
  r.cpterecettese = NZChaine(q.value(3)).trimmed();
  r.cptetiersamo = NZChaine(q.value(4)).trimmed();
  r.cptetiersmut = NZChaine(q.value(5)).trimmed();
  r.lboptccam = NZEntier(q.value(6));
  r.traiterretours = NZEntier(q.value(7)) != 0;
  return r;
}

void ValeursParDefautLb2035(ContexteApplication& ctx, ReglagesLb2035& r, bool version7) {
  const QString dossier = version7 ? QStringLiteral("C:\\Lb2035\\01\\") : QStringLiteral("C:\\wlb2035\\01\\");
  r.chelien = dossier + (version7 ? QStringLiteral("Lb2035.mdb") : QStringLiteral("lbfsys.inf"));
  r.cherecettes = dossier + QStringLiteral("lb2035.lb");
  r.chenoemie = dossier + QStringLiteral("noemie.lb");
  r.cptetiersamo = r.cptetiersmut = QStringLiteral("9000");
  r.cpterecettese = version7 ? lb2035::ChargerNomenclatureLb2035(ctx, r.chelien) : QStringLiteral("7000");
  r.lboptccam = 1;
}

QString CompteNomenclature(ContexteApplication& ctx, const QString& chelien) {
  if (!lb2035::EstVersion7(chelien)) return {};
  try {
    if (!QFileInfo(lb2035::CheminLocal(ctx.espace, chelien)).isFile()) return {};
  } catch (const Erreur&) {
    return {};
  }
  return lb2035::ChargerNomenclatureLb2035(ctx, chelien);
}

void EnregistrerReglagesLb2035(ContexteApplication& ctx, const ReglagesLb2035& r) {
  const qint32 idps = ctx.cartes.praticien.idpscourant;
  if (!ctx.bases || idps == 0)
    throw Erreur(numeros::ErreurInattendue,
                 QStringLiteral("Aucun praticien courant : les réglages du lien Lb2035 ne sont pas enregistrés."));
  ctx.bases->enTransaction([&] {
    ctx.bases->executer(QStringLiteral("UPDATE praticien SET chelien = ?, cherecettes = ?, chenoemie = ?, cpterecettese = ?, "
                                       "cptetiersamo = ?, cptetiersmut = ?, lboptccam = ?, traiterretours = ? WHERE IdPS = ?"),
                        {r.chelien, r.cherecettes, r.chenoemie, r.cpterecettese, r.cptetiersamo, r.cptetiersmut,
                         r.lboptccam, r.traiterretours ? -1 : 0, idps});
  });
  ComptaPraticien& c = ctx.cartes.praticien.comptapraticien;
  c.chelien = r.chelien;
  c.cherecettes = r.cherecettes;
  c.chenoemie = r.chenoemie;
  c.cpterecettese = r.cpterecettese;
  c.cptetiersamo = r.cptetiersamo;
  c.cptetiersmut = r.cptetiersmut;
  c.lboptccam = static_cast<qint16>(r.lboptccam);
  ctx.cartes.praticien.traiterretours = r.traiterretours;
  if (!r.chelien.isEmpty()) {
    QString recettes = r.cherecettes.trimmed();
    if (recettes.endsWith(u'\\')) recettes += QStringLiteral("lb2035.lb");
    lb2035::ParametrerLienLb2035(ctx, r.chelien, QStringLiteral("VELORAND"), recettes);
  }
}

}  // namespace velorand::settings
