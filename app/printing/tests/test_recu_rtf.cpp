// The receipt printed with its RTF layout: the rich-text reading of fonts,
// bold, alignment, accents and tables into a QTextDocument, and the receipt
// model delivered with the program, filled and printed into a PDF read back
// with pdftotext (words in order, the acts table's cells side by side) and
// pdffonts (a bold face used).
#include "velorand_dossiers.h"
#include "choix_pdf.h"
#include "mots_pdf.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/profil.h"
#include "common/dialogues_scriptees.h"
#include "printing/fenetres/document_rtf.h"
#include "printing/fenetres/recu_qt.h"
#include "records/documents/fusion_documents.h"
#include "velorand_application.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <QFile>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::printing;
using namespace velorand::printing::test;

namespace {

// The character format at the first occurrence of `mot`.
QTextCharFormat FormatDe(QTextDocument& doc, const QString& mot) {
  QTextCursor c = doc.find(mot);
  EXPECT_FALSE(c.isNull()) << mot.toStdString();
  return c.charFormat();
}

QString TexteCellule(QTextTable* t, int r, int k) {
  QTextCursor c = t->cellAt(r, k).firstCursorPosition();
  c.setPosition(t->cellAt(r, k).lastCursorPosition().position(), QTextCursor::KeepAnchor);
  return c.selectedText();
}

class DocumentRTF : public ::testing::Test {
 protected:
  DocumentRTF() { velorand::testing::ApplicationTests(); }
  QTextDocument doc;
};

TEST_F(DocumentRTF, PolicesGrasAlignementEtAccents) {
  const PageRTF page = LireDocumentRTF(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
      "{\\info{\\title Titre cach\\'e9}}\\margl1134\\margr567"
      "\\pard\\qc\\f1\\fs28 Re\\'e7u {\\b gras} \xe9t\xe9\\par"
      "\\pard\\f0\\fs20 Total : 12,50 \\'80 ou \\u8364? {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}",
      doc);
  ASSERT_EQ(doc.blockCount(), 2);
  EXPECT_EQ(doc.firstBlock().text(), N("Reçu gras été"));
  EXPECT_EQ(doc.lastBlock().text(), N("Total : 12,50 € ou € 1"));
  EXPECT_EQ(doc.firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
  // \pard takes the centring back.
  EXPECT_EQ(doc.lastBlock().blockFormat().alignment(), Qt::AlignLeft);
  const QTextCharFormat gras = FormatDe(doc, N("gras"));
  EXPECT_EQ(gras.fontWeight(), QFont::Bold);
  EXPECT_EQ(gras.fontFamilies().toStringList(), QStringList{N("Times New Roman")});
  EXPECT_EQ(gras.intProperty(QTextFormat::FontPixelSize), qRound(14 * kPixelsParPoint));
  // The group's end takes the bold back.
  EXPECT_EQ(FormatDe(doc, N("été")).fontWeight(), QFont::Normal);
  EXPECT_EQ(FormatDe(doc, N("Total")).fontFamilies().toStringList(), QStringList{N("Arial")});
  EXPECT_EQ(FormatDe(doc, N("Total")).intProperty(QTextFormat::FontPixelSize), qRound(10 * kPixelsParPoint));
  EXPECT_DOUBLE_EQ(page.marges.left(), 56.7);
  EXPECT_DOUBLE_EQ(page.marges.right(), 28.35);
  EXPECT_DOUBLE_EQ(page.marges.top(), 72.0);  // not given: RTF's one inch
  EXPECT_TRUE(page.taille.isEmpty());
}

TEST_F(DocumentRTF, LesTableauxGardentLignesCellulesLargeursEtBordures) {
  LireDocumentRTF(
      "{\\rtf1\\ansi Avant\\par"
      "\\trowd\\trgaph70\\clbrdrb\\brdrs\\brdrw20\\cellx1440\\clbrdrb\\brdrs\\cellx4320\\cellx5760"
      "\\pard\\intbl\\b Date\\cell Acte\\cell Montant\\b0\\cell\\row"
      "\\trowd\\cellx1440\\cellx4320\\cellx5760"
      "\\pard\\intbl 16/12/2026\\cell C\\par deuxi\\'e8me\\cell 26,50\\cell\\row"
      "\\trowd\\cellx1440\\cellx5760"
      "\\pard\\intbl Total\\cell 26,50\\cell\\row"
      "\\pard Apr\\'e8s\\par}",
      doc);
  QTextTable* t = nullptr;
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if ((t = qobject_cast<QTextTable*>(f))) break;
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->rows(), 3);
  ASSERT_EQ(t->columns(), 3);
  EXPECT_EQ(TexteCellule(t, 0, 0), N("Date"));
  EXPECT_EQ(TexteCellule(t, 0, 2), N("Montant"));
  EXPECT_EQ(TexteCellule(t, 1, 1), N("C") + QChar(QChar::ParagraphSeparator) + N("deuxième"));
  EXPECT_EQ(TexteCellule(t, 1, 2), N("26,50"));
  // A row of fewer cells: its last one spans the rest.
  EXPECT_EQ(t->cellAt(2, 1).columnSpan(), 2);
  EXPECT_EQ(TexteCellule(t, 2, 1), N("26,50"));
  EXPECT_EQ(FormatDe(doc, N("Acte")).fontWeight(), QFont::Bold);
  EXPECT_EQ(FormatDe(doc, N("16/12/2026")).fontWeight(), QFont::Normal);
  // Widths of \cellx and borders, from twips.
  const QList<QTextLength> largeurs = t->format().columnWidthConstraints();
  ASSERT_EQ(largeurs.size(), 3);
  EXPECT_DOUBLE_EQ(largeurs[0].rawValue(), 72 * kPixelsParPoint);
  EXPECT_DOUBLE_EQ(largeurs[1].rawValue(), 144 * kPixelsParPoint);
  const QTextTableCellFormat haut = t->cellAt(0, 0).format().toTableCellFormat();
  EXPECT_DOUBLE_EQ(haut.bottomBorder(), 1 * kPixelsParPoint);
  EXPECT_DOUBLE_EQ(haut.topBorder(), 0.0);
  // A border style without its width: half a point.
  EXPECT_DOUBLE_EQ(t->cellAt(0, 1).format().toTableCellFormat().bottomBorder(), 0.5 * kPixelsParPoint);
  EXPECT_DOUBLE_EQ(t->cellAt(1, 0).format().toTableCellFormat().bottomBorder(), 0.0);
  // The paragraphs around the table stay out of it.
  EXPECT_EQ(doc.firstBlock().text(), N("Avant"));
  EXPECT_EQ(doc.lastBlock().text(), N("Après"));
  EXPECT_EQ(QTextCursor(doc.lastBlock()).currentTable(), nullptr);
}

qsizetype Indice(const QList<Mot>& mots, const QString& texte, qsizetype depuis = 0) {
  for (qsizetype i = depuis; i < mots.size(); ++i)
    if (mots[i].texte == texte) return i;
  return -1;
}

// The words `attendus`, found one after the other, stand on one line, left to right.
void UneLigne(const QList<Mot>& mots, const QStringList& attendus) {
  SCOPED_TRACE(attendus.join(u' ').toStdString());
  qsizetype i = 0;
  for (; i + attendus.size() <= mots.size(); ++i) {
    qsizetype k = 0;
    while (k < attendus.size() && mots[i + k].texte == attendus[k]) ++k;
    if (k == attendus.size()) break;
  }
  ASSERT_LE(i + attendus.size(), mots.size()) << "not found";
  for (qsizetype k = 1; k < attendus.size(); ++k) {
    const Mot& m = mots[i + k];
    EXPECT_NEAR(m.y, mots[i].y, 1.0) << m.texte.toStdString();
    EXPECT_GT(m.x, mots[i + k - 1].x) << m.texte.toStdString();
  }
}

TEST_F(DocumentRTF, LaQuittanceLivreeSImprimeAvecSaMiseEnPage) {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  velorand::testing::TempWorkspace ws;
  // A sheet of one line with two acts.
  std::array<sheet::lignesaisie, sheet::DerniereLigne + 1> saisie{};
  sheet::facture f;
  f.datfse = QDate(2026, 12, 16);
  f.tpamo = N("N");
  saisie[0].datesaisie = N("16/12/2026");
  saisie[0].prestasaisie = N("AMI+IFD");
  for (const auto& [slot, code, centimes] : {std::tuple{1, "AMI", 945}, std::tuple{2, "IFD", 250}}) {
    sheet::prestation_facturee& p = f.prest[static_cast<std::size_t>(slot)];
    p.presta = N(code);
    p.coefficient = Decimal::Entier(3);
    p.prixunitaire = Montant::DepuisCentimes(centimes / 3).valeur();
    p.montantpaye = Montant::DepuisCentimes(centimes);
    p.baseremb = Montant::DepuisCentimes(centimes);
    p.tauxremb = 60;
    p.rembamo = Montant::DepuisCentimes(centimes * 60 / 100);
    saisie[0].prestfac[static_cast<std::size_t>(slot - 1)] = static_cast<qint16>(slot);
  }
  documents::DonneesFusion d;
  d.saisiefse = &saisie;
  d.facfse = &f;
  for (const auto& [nom, valeur] : {std::pair{"NOMPS", "DURAND"}, {"PRENOMPS", "Claire"}, {"IDPS", "12 3 456789"},
                                    {"NOM", "MARTIN"}, {"PRENOM", "Hélène"}, {"DATNAIS", "15/02/1980"},
                                    {"NOIMMAT", "2800275123456"}, {"CLEIMMAT", "12"}, {"NUMERO", "12"},
                                    {"DATE", "16/12/2026"}, {"TOTALFAC", "11,95"}, {"TOTALAMO", "7,17"},
                                    {"TOTALAMC1", "0,00"}, {"TOTALASS", "4,78"}, {"MTRECU", "4,78"},
                                    {"DATJOUR", "16 déc. 2026"}})
    d.valeurs.insert(N(nom), N(valeur));
  QFile modele(QString::fromStdString(velorand::testing::dossierSource() + "/data/modeles/modlrecu.rtf"));
  ASSERT_TRUE(modele.open(QIODevice::ReadOnly));
  const QString recu = QString::fromStdString(ws.path("recu.rtf"));
  {
    QFile r(recu);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    r.write(documents::FusionnerModele(modele.readAll(), d, true, N("modlrecu.rtf")));
  }
  velorand::testing::ContexteEssai essai{{.racine = ws.root()}};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  const QString pdf = QString::fromStdString(ws.path("recu.pdf"));
  ASSERT_TRUE(ImprimerRecu(ctx, recu, [&pdf](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
  }));
  EXPECT_TRUE(boites.questions().empty());
  QLocale::setDefault(QLocale::c());

  const QList<Mot> mots = Mots(pdf);
  QStringList lus;
  for (const Mot& m : mots) lus << m.texte;
  SCOPED_TRACE(lus.join(u' ').toStdString());
  // The words in the model's order, accents decoded from Windows-1252.
  qsizetype i = 0;
  for (const char* mot : {"Claire", "DURAND", "Patient", "Hélène", "MARTIN", "REÇU", "D'HONORAIRES", "Date",
                          "AMI", "IFD", "Sous-total", "Total", "Total", "honoraires", "11,95", "€", "Reçu",
                          "acquit,", "Signature"}) {
    const qsizetype j = Indice(mots, N(mot), i);
    ASSERT_GE(j, 0) << mot << " after word " << i;
    i = j + 1;
  }
  // The acts table: each row's cells side by side, in the model's column order.
  UneLigne(mots, {N("Date"), N("Dent"), N("Acte"), N("Coef."), N("Tarif"), N("unitaire"), N("Honoraires"), N("Part"),
                  N("de")});
  // Without tiers payant the act row asks the whole fee; the sub-total the share.
  UneLigne(mots, {N("16/12/2026"), N("AMI"), N("3,0"), N("3,15"), N("9,45"), N("9,45")});
  UneLigne(mots, {N("Sous-total"), N(":"), N("11,95"), N("4,78")});
  // The patient's lines are set to the right of the practitioner's.
  EXPECT_GT(mots[Indice(mots, N("Patient"))].x, mots[Indice(mots, N("Claire"))].x + 100);

  // The title and the table's heading are bold.
  QProcess polices;
  polices.start(QStringLiteral("pdffonts"), {pdf});
  ASSERT_TRUE(polices.waitForFinished(30000));
  EXPECT_TRUE(QString::fromUtf8(polices.readAllStandardOutput()).contains(QStringLiteral("Bold")));
}

// The program's own view of a filled receipt, no word processor needed: its
// page within a 1024 x 768 screen, "Enregistrer en PDF..." and "Imprimer..."
// (the choice's PDF file) write it; with "Fichier PDF" as the receipts'
// printer, the receipt printed after a save asks its file.
TEST_F(DocumentRTF, LaFenetreDuRecuLeMontreLImprimeEtLeMetEnPdf) {
  velorand::testing::TempWorkspace ws;
  const QString recu = QString::fromStdString(ws.path("recu.rtf"));
  velorand::testing::writeFile(ws.path("recu.rtf"),
                               "{\\rtf1\\ansi\\paperw11906\\paperh16838 {\\b RE\\'c7U D'HONORAIRES}\\par "
                               "Part de l'assur\\'e9(e) 26,00\\par}\n");
  velorand::testing::ContexteEssai essai{{.racine = ws.root()}};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ctx.fichierinilocal = QString::fromStdString(ws.path("vlsoin.ini"));
  const QString pdf1 = QString::fromStdString(ws.path("vue.pdf"));
  const QString pdf2 = QString::fromStdString(ws.path("choix.pdf"));
  bool vue = false;
  AfficherDocumentRTF(ctx, recu, nullptr, [&](FenetreDocumentRTF& w) {
    QTimer::singleShot(0, &w, [&] {
      vue = w.isVisible();
      EXPECT_EQ(w.windowTitle(), N("Velorand - recu.rtf"));
      EXPECT_TRUE(w.texte().contains(N("REÇU D'HONORAIRES"))) << w.texte().toStdString();
      EXPECT_EQ(w.nombrePages(), 1);
      EXPECT_LE(w.width(), 1024);
      EXPECT_LE(w.height(), 768 - 40);
      // The whole page's width in view.
      EXPECT_GE(w.Pages->viewport()->width(), w.Pages->widget()->width());
      RepondreFichierPdf(pdf1);
      w.Pdf->click();
      ChoisirPdf(pdf2);
      w.Imprimer->click();
      w.Fermer->click();
    });
  });
  EXPECT_TRUE(vue);
  EXPECT_TRUE(boites.questions().empty()) << boites.questions().front().texte.toStdString();
  for (const QString& pdf : {pdf1, pdf2}) {
    QStringList lus;
    for (const Mot& m : Mots(pdf)) lus << m.texte;
    EXPECT_TRUE(lus.join(u' ').contains(N("REÇU D'HONORAIRES Part de l'assuré(e) 26,00"))) << lus.join(u' ').toStdString();
  }

  EcrireTexte(ctx.fichierinilocal, "options", "printerrecu", EntreePdf());
  const QString pdf3 = QString::fromStdString(ws.path("recu.pdf"));
  RepondreFichierPdf(pdf3);
  EXPECT_TRUE(ImprimerRecu(ctx, recu));
  EXPECT_EQ(Mots(pdf3).size(), 6);
  // The file dialog cancelled: nothing printed, nothing said.
  RepondreFichierPdf({});
  EXPECT_FALSE(ImprimerRecu(ctx, recu));
  EXPECT_TRUE(boites.questions().empty());
}

}  // namespace
