#include "shell/fenetres/services_voisins.h"

#include "common/contexte.h"

#include <QSqlRecord>
#include <QTimer>
#include <QVariant>

namespace velorand::shell {

void ServicesVoisins::LectureCPS(QTimer& minuterie) {
  const auto& s = ctx_.scrutation;
  if (ctx_.parametres.sanslecteur || s.lecturecpsencours || s.lecturevitaleencours) return;
  ctx_.parametres.codeporteurvalide = false;
  minuterie.setInterval(ctx_.parametres.intervallecpssanscarte);
}

// Until the import is built there is no file to watch: the timer only
// checks [general] gestionxml at each tick.
void ServicesVoisins::InitFichierXML(QTimer& minuterie) {
  ctx_.scrutation.importxmlencours = false;
  minuterie.start();
}

// Until the card data are built, the row only gives the current practitioner's key.
void ServicesVoisins::PraticienDepuisCPS(int situation, const QSqlRecord& rsPraticien) {
  idpscourant_ = rsPraticien.value(QStringLiteral("IdPS")).toInt();
  setSituec(situation);
}

QString ServicesVoisins::CategoriePS(const QString& specialite) const {
  bool ok = false;
  const int n = specialite.trimmed().toInt(&ok);
  if (!ok) return {};
  if (n == 50) return QStringLiteral("H");
  if (n >= 24 && n <= 29) return QStringLiteral("A");
  if (n >= 38 && n <= 40) return QStringLiteral("B");
  return QStringLiteral("R");
}

}  // namespace velorand::shell
