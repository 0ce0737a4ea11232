#pragma once
// The thin window of frmSTS "Assistance à la tarification de la part
// complémentaire": the act list, the four tabs with their grids (table
// models over the controller's rows), the message grid, the formula list and
// the six buttons, mirroring the controller's model; its place in the main
// INI section [frmSTS].

#include "invoice/sts/assistance_sts.h"

#include <QAbstractTableModel>
#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;

namespace velorand::invoice {

// One of the three data grids: "Groupe", "Donnée", "Mod?", "Valeur"; the
// value editable on rows whose Mod? is not "Non"; a typed value checked and
// written back through the controller.
class GrilleSTS : public QAbstractTableModel {
  Q_OBJECT
 public:
  GrilleSTS(ControleurFrmSTS& c, QList<LigneDonneeSTS>& lignes, QObject* parent = nullptr)
      : QAbstractTableModel(parent), c_(c), lignes_(lignes) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  void relire();

 private:
  ControleurFrmSTS& c_;
  QList<LigneDonneeSTS>& lignes_;
};

class FrmSTS : public QDialog {
  Q_OBJECT
 public:
  FrmSTS(ContexteApplication& ctx, ControleurFrmSTS& c, QWidget* parent = nullptr);

  QListWidget* ListActes = nullptr;
  QTabWidget* SSTab1 = nullptr;
  QTableView *patDBgrid = nullptr, *facDBGrid = nullptr, *formDBgrid = nullptr;
  QTableWidget* GridError = nullptr;
  QComboBox* ComboFormule = nullptr;
  QLabel *Label1 = nullptr, *Label7 = nullptr, *calculthe = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
              *Command5 = nullptr, *Command6 = nullptr;
  QTimer *Timer1 = nullptr, *TimerDBgrid = nullptr;
  GrilleSTS *grillePatient = nullptr, *grilleFacture = nullptr, *grilleFormule = nullptr;

 protected:
  void done(int r) override;

 private:
  void synchroniser();
  void rafraichirGrilles();
  void agir(const std::function<void()>& f);

  ContexteApplication& ctx_;
  ControleurFrmSTS& c_;
  bool synchro_ = false;
};

// AfficherFenetreSTS of the program: the arrow pointer, frmSTS shown modally
// over the active window, the pointer as it was.
void AfficherFrmSTS(ContexteApplication& ctx, ServicesAppelSTS& services);

}  // namespace velorand::invoice
