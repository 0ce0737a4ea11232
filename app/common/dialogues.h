#pragma once
// The program's message boxes. Logic asks its questions through this
// interface; windows give it a QMessageBox (DialoguesQt), tests a script
// (DialoguesScriptees), so every question can be answered without a window.

#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace velorand {

class Dialogues {
 public:
  // Values of the classic message-box style word, so that a style such as 65
  // (OK and Cancel, information icon) can be passed as it is.
  enum class Boutons { Ok = 0, OkAnnuler = 1, AbandonReessayerIgnorer = 2, OuiNonAnnuler = 3, OuiNon = 4, ReessayerAnnuler = 5 };
  enum class Icone { Aucune = 0, Critique = 16, Question = 32, Exclamation = 48, Information = 64 };
  enum Reponse { Ok = 1, Annuler = 2, Abandon = 3, Reessayer = 4, Ignorer = 5, Oui = 6, Non = 7 };

  virtual ~Dialogues() = default;

  // Shows a modal box and returns the button pressed. boutonParDefaut is the
  // 0-based position of the default button among `boutons`.
  Reponse message(const QString& titre, const QString& texte, Icone icone = Icone::Aucune,
                  Boutons boutons = Boutons::Ok, int boutonParDefaut = 0) {
    if (!pendantBoite_) return afficher(titre, texte, icone, boutons, boutonParDefaut);
    Reponse reponse = Ok;
    pendantBoite_([&] { reponse = afficher(titre, texte, icone, boutons, boutonParDefaut); });
    return reponse;
  }

  // The same from a style word: buttons (0 to 5) + icon (16, 32, 48, 64) +
  // default button (0, 256, 512). Unknown bits are ignored.
  Reponse messageStyle(const QString& titre, const QString& texte, int style);

  // The answers that the buttons of `boutons` give, in their order.
  static QList<Reponse> reponsesPossibles(Boutons boutons);

  // While one lives, each box is shown from within autour (which calls the
  // function it is given once): an operation whose kept state must not span
  // a box (the user waits, the event loop runs other handlers) sets it
  // aside there. One made while another lives runs inside it.
  using Affichage = std::function<void()>;
  class PendantChaqueBoite {
   public:
    PendantChaqueBoite(Dialogues& dialogues, std::function<void(const Affichage&)> autour)
        : dialogues_(dialogues),
          autour_(std::move(autour)),
          avant_(std::exchange(dialogues.pendantBoite_, [this](const Affichage& afficher) {
            autour_([&] {
              if (avant_) avant_(afficher);
              else afficher();
            });
          })) {}
    ~PendantChaqueBoite() { dialogues_.pendantBoite_ = std::move(avant_); }
    PendantChaqueBoite(const PendantChaqueBoite&) = delete;
    PendantChaqueBoite& operator=(const PendantChaqueBoite&) = delete;

   private:
    Dialogues& dialogues_;
    std::function<void(const Affichage&)> autour_;
    std::function<void(const Affichage&)> avant_;
  };

 protected:
  virtual Reponse afficher(const QString& titre, const QString& texte, Icone icone, Boutons boutons,
                           int boutonParDefaut) = 0;

 private:
  std::function<void(const Affichage&)> pendantBoite_;
};

}  // namespace velorand
