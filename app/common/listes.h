#pragma once
// List views laid out and filled from list definitions in INI syntax: a
// section "<form>_liste" of the main INI, copied the first time from
// VLlistes.ini in the workspace root. The list view itself is a plain model
// here (columns, items); the windows copy it into their widget.

#include "common/contexte.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::printing {

struct ColonneVue {
  QString titre;
  int largeur = 0;     // twips
  int alignement = 0;  // 0 left, 1 right, 2 centre
};

struct VueListe {
  int largeur = 0;            // the list view's width, twips
  QList<ColonneVue> colonnes;
  QList<QStringList> elements;  // each item: its text, then its sub-items
};

// 0, or -1 when the section is absent from VLlistes.ini (the message shown
// once while the same section keeps failing).
int CopierDefinitionListe(ContexteApplication& ctx, const QString& section, const QString& iniCible);
// The column at a display position (-1: none; 0: no column held).
int ColonneEnPosition(const DefinitionListe& d, int position);
// 0 when laid out, -1 when no definition could be found.
int InitialiserListe(ContexteApplication& ctx, DefinitionListe& d, const QString& forme, VueListe& vue);
int AjusterLargeursColonnes(const DefinitionListe& d, VueListe& vue);
// Adds the rows of the query (positioned before or on its first row) and
// returns their number. A field the rows lack gives empty cells. parLigne,
// when given, sees the record of each row added, in the items' order;
// garder, when given, chooses the rows added (the others are not counted).
int RemplirListe(ContexteApplication& ctx, DefinitionListe& d, const QString& forme, VueListe& vue, QSqlQuery& q,
                 const std::function<void(const QSqlRecord&)>& parLigne = {},
                 const std::function<bool(const QSqlRecord&)>& garder = {});
// The list definition the context holds for a form (created empty).
DefinitionListe& DefinitionDe(ContexteApplication& ctx, const QString& forme);

}  // namespace velorand::printing
