#pragma once
// Whether a date is a public holiday, and whether an act dated on it may
// carry the Sunday and holiday complement "F". From 01/01/2003, for a
// practitioner working with the CCAM functions, the CCAM reference's holiday
// table (CTRLCCAM_JourFerie) answers first; the program's own table
// (jourferies) otherwise, and whenever the reference says no.

#include <QDate>
#include <QString>

namespace velorand {

struct ContexteApplication;

namespace acts {

// The CCAM reference's holiday table (TB08-1) for a fund.
class FeriesReference {
 public:
  virtual ~FeriesReference() = default;
  // True only when the reference says the date is a holiday for the fund.
  virtual bool JourFerie(const QDate& date, int caisse) = 0;
};

// The reference through the service library: CTRLCCAM_JourFerie.
class FeriesReferenceSRT : public FeriesReference {
 public:
  explicit FeriesReferenceSRT(ContexteApplication& ctx) : ctx_(ctx) {}
  bool JourFerie(const QDate& date, int caisse) override;

 private:
  ContexteApplication& ctx_;
};

bool EstJourFerie(ContexteApplication& ctx, FeriesReference& reference, const QDate& date);
// The first argument (an act code or empty) is not used. The speciality is
// compared as a number: a Saturday is allowed except for 19, 29 and 36.
bool EstFerieOuFinDeSemaine(ContexteApplication& ctx, FeriesReference& reference, const QString& acte,
                            const QDate& date, const QString& specialite);

}  // namespace acts
}  // namespace velorand
