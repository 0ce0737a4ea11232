#pragma once
// The reference rows one walk of the check's acts reads again and again
// (the same codes on many lines): read once a walk, then answered from here.
// Made with the walk and dropped at its end, so a row changed between two
// checks is read again by the next one; nothing the walk does writes these
// tables.

#include "data/regles_actes.h"

#include <QList>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <utility>

namespace velorand {
struct ContexteApplication;

namespace invoice {

// The prestadiv columns the walk's act tests read.
enum class ColonnePrestadiv { Prescription, MajNuit, IndDepl };

class LecturesControle {
 public:
  // The act's rules (data::LireReglesPresta), read once a walk for each
  // code; the prestations and prestadiv rows they are read from answer the
  // two questions below for the same code.
  const data::ReglesPresta& regles(ContexteApplication& ctx, const QString& code);
  // The first prestadiv row of the code (trimmed): the column, Null read as
  // empty; none without a row.
  std::optional<QString> colonnePrestadiv(ContexteApplication& ctx, const QString& code, ColonnePrestadiv colonne);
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
  // The practitioner's speciality as a number ("01" is 1), none when it is
  // no number: read again only for another text than the last one.
  std::optional<int> numeroSpecialite(const QString& specialite);

 private:
  using Prestadiv = std::optional<std::array<QString, 3>>;
  class Lecteur;
  std::map<QString, data::ReglesPresta> regles_;
  std::map<QString, Prestadiv> prestadiv_;
  std::map<QString, std::optional<QString>> types_;
  std::map<std::pair<int, QString>, QList<QString>> associes_;
  std::map<std::pair<QString, int>, QList<float>> ententes_;
  std::optional<std::pair<QString, std::optional<int>>> specialite_;
};

}  // namespace invoice
}  // namespace velorand
