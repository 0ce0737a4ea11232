/*
 * Stateless rules behind three small dialogs: every answer comes from the arguments alone, so a
 * window may call these functions in any order.
 */
#include "caresheet/formsoin/petits_choix.h"

namespace velorand::caresheet {

bool ModeReglementChoisi(const QList<QVariant>& identifiants, int index) {
  return index >= 0 && index < identifiants.size() && identifiants[index].toInt() != 10;
}

QString NumeroDent(int index) {
  // By runs of labels: first index, first number, step.
  struct Suite {
    int debut, fin, numero, pas;
  };
  // The runs cover 0 to 51 without gap or overlap. Index 7 falls in {5, 9, 51, 1}: 51 + 1 * (7 -
  // 5) = 53; index 2 counts down: 65 - 2 = 63.
  static constexpr Suite suites[] = {{0, 4, 65, -1},  {5, 9, 51, 1},   {10, 14, 85, -1}, {15, 19, 71, 1},
                                     {20, 27, 11, 1}, {28, 35, 21, 1}, {36, 43, 48, -1}, {44, 51, 31, 1}};
  for (const Suite& s : suites)
    if (index >= s.debut && index <= s.fin) return QString::number(s.numero + s.pas * (index - s.debut));
  return {};
}

QString TitreChampCCAM(const QString& champ) {
  QString t = champ;
  return t.replace(u'\r', u' ').replace(u'\n', u' ');
}

QString ValeurChampCCAM(const QString& valeur) {
  QString v;
  // A CR LF pair therefore gives two breaks: "a\r\nb" becomes "a\r\n\r\nb".
  for (QChar c : valeur) {
    if (c == u'\r' || c == u'\n') v += QStringLiteral("\r\n");
    else v += c;
  }
  return v;
}

}  // namespace velorand::caresheet
