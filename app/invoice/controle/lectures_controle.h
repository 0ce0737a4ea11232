#pragma once
// The reference rows one walk of the check's acts reads again and again
// (the same codes on many lines): read once a walk, then answered from here.
// Made with the walk and dropped at its end, so a row changed between two
// checks is read again by the next one; nothing the walk does writes these
// tables.

#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <utility>

namespace velorand {
struct ContexteApplication;

namespace invoice {

class LecturesControle {
 public:
  // The first prestadiv row of the code (trimmed): the column, Null read as
  // empty; none without a row.
  std::optional<QString> colonnePrestadiv(ContexteApplication& ctx, const QString& code, const char* colonne);
  // The `Type` of the prestations row of the code (trimmed), Null read as
  // empty; none without a row.
  std::optional<QString> typePrestation(ContexteApplication& ctx, const QString& code);
  // The `associe` texts of the prestaass rows of the code for the speciality
  // (0: the rows for every speciality only), in their order, Null read as
  // a null text.
  const QList<QString>& associes(ContexteApplication& ctx, int specia, const QString& code);
  // The entente coefficients of the code (trimmed) for the speciality, in
  // their order.
  const QList<float>& coefficientsEntente(ContexteApplication& ctx, const QString& code, int specialite);

 private:
  std::map<std::pair<QString, QString>, std::optional<QString>> prestadiv_;
  std::map<QString, std::optional<QString>> types_;
  std::map<std::pair<int, QString>, QList<QString>> associes_;
  std::map<std::pair<QString, int>, QList<float>> ententes_;
};

}  // namespace invoice
}  // namespace velorand
