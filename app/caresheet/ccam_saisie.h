#pragma once
// The CCAM questions the act-string parser asks about a 7-character code:
// through the CCAM reference of the service library (SRT) and the local act
// table ActesCCAM of the billing base.

#include <QDate>
#include <QString>

namespace velorand {

class BibliothequeSV;
namespace data {
class BasesDonnees;
}

class ReferentielCCAMSaisie {
 public:
  virtual ~ReferentielCCAMSaisie() = default;
  // Table "CCAM-1" at the date: the act exists.
  virtual bool ActeExisteSRT(const QDate& date, const QString& code) = 0;
  // A row of ActesCCAM holds the code.
  virtual bool ActeExisteLocal(const QString& code) = 0;
  // The act is in force at the date: "CCAM-18" (start, at the date) and
  // "CCAM-19" (end, at today's date).
  virtual bool TB1819(const QDate& date, const QString& code) = 0;
  // The first field of "CCAM-10" (e.g. "Non pris en charge"); empty on any error.
  virtual QString ConsulterCCAM10(const QString& code) = 0;
};

class ReferentielCCAMSesam : public ReferentielCCAMSaisie {
 public:
  // bases may be null (no local table).
  ReferentielCCAMSesam(BibliothequeSV& sv, data::BasesDonnees* bases, QDate aujourdhui = QDate::currentDate())
      : sv_(sv), bases_(bases), aujourdhui_(aujourdhui) {}
  bool ActeExisteSRT(const QDate& date, const QString& code) override;
  bool ActeExisteLocal(const QString& code) override;
  bool TB1819(const QDate& date, const QString& code) override;
  QString ConsulterCCAM10(const QString& code) override;

 private:
  BibliothequeSV& sv_;
  data::BasesDonnees* bases_;
  QDate aujourdhui_;
};

}  // namespace velorand
