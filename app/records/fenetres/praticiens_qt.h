#pragma once
// The thin windows of the practitioners kept by hand: the practitioner form
// frmps, the devices window fapprad and the correspondents directory
// annuairecsv. Their controllers (records/frmps.h, fapprad.h, annuairecsv.h)
// hold the rules; the windows lay the controls out and add their own keys.

#include "common/formulaire/fenetres/liaison_qt.h"
#include "records/annuairecsv.h"
#include "records/fapprad.h"
#include "records/frmps.h"

#include <QDialog>

class QTableView;

namespace velorand::caresheet {
class ControleurFormsoin;
}  // namespace velorand::caresheet

namespace velorand {

namespace records {

class FenetreFrmps : public QDialog {
 public:
  // formsoin: the care-sheet form whose care-pathway boxes a save clears and whose colour the form takes.
  FenetreFrmps(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, QWidget* parent = nullptr);
  ~FenetreFrmps() override;
  ControleurFrmps& controleur() { return controleur_; }
  QWidget* w(const char* nom) const { return liaison_.widget(QString::fromLatin1(nom)); }
  void done(int r) override;

 private:
  ControleurFrmps controleur_;
  LiaisonQt liaison_;
};

class FenetreFapprad : public QDialog {
 public:
  explicit FenetreFapprad(ContexteApplication& ctx, QWidget* parent = nullptr);
  ~FenetreFapprad() override;
  ControleurFapprad& controleur() { return controleur_; }
  QWidget* w(const char* nom) const { return liaison_.widget(QString::fromLatin1(nom)); }

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  ControleurFapprad controleur_;
  LiaisonQt liaison_;
};

class FenetreAnnuaire : public QDialog {
 public:
  explicit FenetreAnnuaire(ContexteApplication& ctx, QWidget* parent = nullptr);
  ~FenetreAnnuaire() override;
  ControleurAnnuaire& controleur() { return controleur_; }
  QWidget* w(const char* nom) const { return liaison_.widget(QString::fromLatin1(nom)); }
  QTableView* Gridreb = nullptr;
  void done(int r) override;

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  ContexteApplication& ctx_;
  ControleurAnnuaire controleur_;
  LiaisonQt liaison_;
};

// gprati: the practitioner form, modal.
void OuvrirFrmps(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, QWidget* parent);
// apprad: the devices window, modeless, given the focus (one at a time).
FenetreFapprad* AfficherAppareils(ContexteApplication& ctx, QWidget* parent);
// mnurechsv: the notice, then the directory, modal.
void OuvrirAnnuaire(ContexteApplication& ctx, QWidget* parent);

}  // namespace records
}  // namespace velorand
