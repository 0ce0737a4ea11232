#pragma once
// The rules' settings windows lay their controls out at the design places
// their models hold, in twips.

#include "common/formulaire/fenetres/liaison_qt.h"
#include "rules/parcours/reglages_communs.h"

#include <QRect>

namespace velorand::rules::parcours {

constexpr int kTwipsParPixelReglages = 15;

inline QRect EnPixelsReglages(const QRect& r) {
  const int t = kTwipsParPixelReglages;
  return {r.x() / t, r.y() / t, r.width() / t, r.height() / t};
}

// Every control that has a widget and a design place, at that place.
inline void PlacerControles(LiaisonQt& liaison, const ModeleReglages& m) {
  for (const QString& n : m.noms()) {
    QWidget* w = liaison.widget(n);
    const QRect p = m.place(n);
    if (w && p.isValid()) w->setGeometry(EnPixelsReglages(p));
  }
}

}  // namespace velorand::rules::parcours
