/*
 * Builds the model of the beneficiary choice form: its constructor declares every control with its
 * kind, caption, parent frame and tooltip, and the base class does the rest. The names given here
 * are the keys by which the controller and the window reach a control, so renaming one means
 * changing its users too. Controls are declared after the frame that holds them, and the boxes of
 * the complementary frame come from a table.
 */
#include "beneficiaries/modele_choixbenvit.h"

namespace velorand::beneficiaries {

namespace {

// A function because the base class needs its rules before the constructor's body runs.
ReglesFormulaire Regles() {
  ReglesFormulaire r;
  r.forme = QStringLiteral("choixbenvit");
  return r;
}

}  // namespace

ModeleChoixBenvit::ModeleChoixBenvit() : ModeleFormulaire(Regles()) {
  // Shortens the calls below. The caption comes before the parent here, but after it in the base
  // class's entry; without a parent, the control stands directly on the form. The qualified name
  // reaches the base method, which the lambda's own name hides.
  auto ajouter = [this](const QString& nom, Genre genre, const QString& legende, const QString& parent = {},
                        const QString& bulle = {}) { ModeleFormulaire::ajouter({nom, genre, parent, legende, bulle}); };
  ajouter(QStringLiteral("List1"), Genre::Liste, {});
  ajouter(QStringLiteral("insc"), Genre::Bouton, QStringLiteral("INS-C"));
  ajouter(QStringLiteral("Command9"), Genre::Bouton, QStringLiteral("Modifier le siècle de naissance (si erroné)"));
  // The ampersand marks the letter used as the keyboard shortcut, O here and A for Annuler.
  ajouter(QStringLiteral("Command1"), Genre::Bouton, QStringLiteral("&OK"));
  ajouter(QStringLiteral("Command3"), Genre::Bouton, QStringLiteral("&Annuler"));
  ajouter(QStringLiteral("Command5"), Genre::Bouton, QStringLiteral("Forcer des droits ALD"));
  ajouter(QStringLiteral("Command6"), Genre::Bouton, QStringLiteral("Forcer les droits maternité"));
  ajouter(QStringLiteral("Command7"), Genre::Bouton, QStringLiteral("Forcer les services AMO"));
  ajouter(QStringLiteral("Command8"), Genre::Bouton,
          QStringLiteral("Prolonger la validité de droits mutuelle/complémentaire/CMU valables jusqu'au :"));
  ajouter(QStringLiteral("Frame1"), Genre::Cadre, {});
  ajouter(QStringLiteral("optpat0"), Genre::Case, QStringLiteral("Création patient"), QStringLiteral("Frame1"));
  ajouter(QStringLiteral("optpat1"), Genre::Case, QStringLiteral("Mise à jour Patient"), QStringLiteral("Frame1"));
  ajouter(QStringLiteral("Check1"), Genre::Case, QStringLiteral("Convention médecin référent"));
  ajouter(QStringLiteral("Frame3"), Genre::Cadre, QStringLiteral("S'agit-il d'un accident ?"));
  // Option1 and Option2 answer the accident question in Frame3, Option3 and Option4 the ALD
  // question in Frame4; the differing parents keep the two pairs apart.
  ajouter(QStringLiteral("Option1"), Genre::Option, QStringLiteral("Oui"), QStringLiteral("Frame3"),
          QStringLiteral("Cocher si les soins sont en rapport avec un accident de droit commun causé par un tiers"));
  ajouter(QStringLiteral("Option2"), Genre::Option, QStringLiteral("Non"), QStringLiteral("Frame3"));
  ajouter(QStringLiteral("Frame4"), Genre::Cadre, QStringLiteral("Soins en rapport avec l'ALD ?"));
  ajouter(QStringLiteral("Option3"), Genre::Option, QStringLiteral("Oui"), QStringLiteral("Frame4"));
  ajouter(QStringLiteral("Option4"), Genre::Option, QStringLiteral("Non"), QStringLiteral("Frame4"));
  ajouter(QStringLiteral("Frame5"), Genre::Cadre, QStringLiteral("Sur Attestation Assurance Maladie"));
  ajouter(QStringLiteral("Check5"), Genre::Case, QStringLiteral("Aide à l'acquisisition complémentaire"),
          QStringLiteral("Frame5"));
  ajouter(QStringLiteral("labdroits"), Genre::Etiquette, QStringLiteral("DROITS NON OUVERTS"));
  // This label and the four after it start without a caption, unlike `labdroits`, which carries
  // its text from the start.
  ajouter(QStringLiteral("LabCMU"), Genre::Etiquette, {});
  ajouter(QStringLiteral("Label3"), Genre::Etiquette, {});
  ajouter(QStringLiteral("Label8"), Genre::Etiquette, {});
  ajouter(QStringLiteral("Label13"), Genre::Etiquette, {});
  ajouter(QStringLiteral("Label14"), Genre::Etiquette, {});

  // The complementary frame: each box under its label.
  const QString f2 = QStringLiteral("Frame2");
  // Parent of all the controls declared from here on, so showing or hiding this frame affects them
  // together.
  ajouter(f2, Genre::Cadre, QStringLiteral("Complémentaire /Mutuelle/CMU"));
  // One row for each text box and its label. The numbers of the two names do not always agree, as
  // Text3 goes with Label4, so the pairing must be read from the row and not worked out from the
  // number.
  const struct {
    const char* texte;
    const char* etiquette;
    const char* legende;
    int longueur;  // the width of the sheet's field it feeds
  } boites[] = {{"Text2", "Label2", "Contrat", 10},
                {"Text1", "Label1", "No adhérent", 8},
                {"Text3", "Label4", "Routage", 2},
                {"Text4", "Label5", "Domaine", 20},
                {"Text5", "Label6", "Trt", 2},
                {"Text6", "Label7", "Hôte", 3},
                {"Text10", "Label12", "STS", 1},
                {"Text7", "Label9", "No assuré AMC", 15},
                {"Text11", "Label15", "No AMC", 15},
                {"Text12", "Label16", "Typ Conv", 2},
                {"Text13", "Label17", "Crit sec", 9},
                {"Text8", "Label10", "Date début de validité", 10},
                {"Text9", "Label11", "Date fin de validité", 10}};
  // Captions hold accented letters and are read as UTF-8; the control names are plain ASCII, for
  // which Latin-1 is enough. The length is set once the box exists. Ten characters just hold a
  // date such as 28/02/2024, and eight a member number such as A7654321.
  for (const auto& b : boites) {
    ajouter(QString::fromLatin1(b.etiquette), Genre::Etiquette, QString::fromUtf8(b.legende), f2);
    ajouter(QString::fromLatin1(b.texte), Genre::Texte, {}, f2);
    definirLongueurMax(QString::fromLatin1(b.texte), b.longueur);
  }
  // The buttons and check boxes of the frame have no label of their own and stay outside the
  // table.
  ajouter(QStringLiteral("Command10"), Genre::Bouton, QStringLiteral("+"), f2,
          QStringLiteral("Informations complémentaires sur les types de convention et critères secondaires"));
  ajouter(QStringLiteral("Command2"), Genre::Bouton, QStringLiteral("Forcer CMU"), f2);
  ajouter(QStringLiteral("Command4"), Genre::Bouton, QStringLiteral("Données Fiche"), f2);
  ajouter(QStringLiteral("Check2"), Genre::Case, QStringLiteral("Attest. présentée"), f2);
  ajouter(QStringLiteral("Check3"), Genre::Case, QStringLiteral("Prise en charge"), f2);
  ajouter(QStringLiteral("Check4"), Genre::Case, QStringLiteral("Entente : Réponse défavor. accord AMO"), f2);
  ajouter(QStringLiteral("Check6"), Genre::Case, QStringLiteral("Pas Tiers Payant sur la part Complémentaire"), f2);
}

}  // namespace velorand::beneficiaries
