#include "records/documents/fusion_documents.h"
#include "caresheet/parcours_actes.h"
#include "common/fichiers.h"

#include "common/erreur.h"
#include "common/montant.h"
#include "common/texte_ansi.h"

#include <QFileInfo>

#include <QLocale>
#include <QSaveFile>
#include <QFile>

#include <cctype>

namespace velorand::documents {

namespace {

QString AvecDecimales(const Decimal& valeur, int decimales) {
  const Decimal r = valeur.arrondiDemiEloigne(decimales);
  qint64 m = r.mantisse();
  int e = r.echelle();
  for (; e < decimales; ++e) m *= 10;
  for (; e > decimales; --e) m /= 10;  // arrondiDemiEloigne left no more digits
  const bool negatif = m < 0;
  const quint64 a = negatif ? static_cast<quint64>(-m) : static_cast<quint64>(m);
  quint64 p = 1;
  for (int i = 0; i < decimales; ++i) p *= 10;
  QString t = QString::number(a / p);
  if (decimales > 0)
    t += QLocale().decimalPoint() + QStringLiteral("%1").arg(a % p, decimales, 10, QLatin1Char('0'));
  return negatif && a != 0 ? QLatin1Char('-') + t : t;
}

bool EstDelimiteur(char c) {
  switch (c) {
    case ' ': case ',': case '.': case '/': case '\n': case '\r': case ')': case '{': case '}': case '\\':
      return true;
    default:
      return false;
  }
}

// The entry lines in use, as the billing walks them: up to the first line
// with neither date nor act text, a line without act text passed over.
QList<int> LignesEnUsage(const DonneesFusion& d) {
  QList<int> lignes;
  if (!d.saisiefse) return lignes;
  sheet::ParcourirLignes(*d.saisiefse, [&lignes](int l) {
    lignes << l;
    return l < 200;
  });
  return lignes;
}

// What the patient pays at the desk for the act: the fee less the AMO part,
// and less the complementary part where the complementary insurer too pays
// the practitioner directly.
Montant PartAssure(const sheet::prestation_facturee& p, const sheet::facture& f) {
  // The AMO amount priced, not base x rate again: an out-of-pathway cut
  // lowers what the AMO pays and so raises what the patient pays.
  Montant part = p.montantpaye - p.rembamo;
  if (f.tpcomp == QLatin1String("O")) part -= p.rembcomp;
  return part;
}

// A "\n" in a cell is a line break inside the cell.
QString Cellules(const QStringList& cellules, bool rtf) {
  QStringList t;
  for (const QString& c : cellules)
    t << QLatin1Char(' ') + (rtf ? EchapperRTF(c).replace(u'\n', QStringLiteral("\\line ")) : QString(c).replace(u'\n', u' '));
  return t.join(QStringLiteral("\\cell"));
}

class Lecteur {
 public:
  Lecteur(const QByteArray& o, const QString& nom) : o_(o), nom_(nom) {}
  bool fin() const { return i_ >= o_.size(); }
  char lire() {
    if (fin())
      throw Erreur(62, QStringLiteral("Le modèle « %1 » se termine au milieu d'un champ.").arg(nom_));
    return o_.at(i_++);
  }
  char suivant() const { return fin() ? '\0' : o_.at(i_); }

 private:
  const QByteArray& o_;
  const QString& nom_;
  qsizetype i_ = 0;
};

// One RTF token from `premier` on: a control word with its parameter and its
// delimiting space, a control symbol (\'hh with its two digits), a brace or
// one character.
QByteArray JetonRTF(Lecteur& m, char premier) {
  QByteArray j(1, premier);
  if (premier != '\\' || m.fin()) return j;
  const char c = m.lire();
  j += c;
  if (std::isalpha(static_cast<unsigned char>(c))) {
    while (std::isalpha(static_cast<unsigned char>(m.suivant()))) j += m.lire();
    if (m.suivant() == '-') j += m.lire();
    while (std::isdigit(static_cast<unsigned char>(m.suivant()))) j += m.lire();
    if (m.suivant() == ' ') j += m.lire();
  } else if (c == '\'') {
    for (int k = 0; k < 2 && !m.fin(); ++k) j += m.lire();
  }
  return j;
}

bool MotRTF(const QByteArray& jeton, const char* mot) {
  const QByteArray t = jeton.trimmed();
  return t.size() > 1 && t.at(0) == '\\' && t.mid(1) == mot;
}

// The model's cells an acts-table row replaces, walked by RTF tokens from the
// placeholder's delimiter on, across line breaks and groups: everything up to
// the `cellules`-th cell end is dropped, that end included, and so is what
// precedes the next cell end or "\row". What stays is returned: the closing
// braces of the groups open before the placeholder, a brace for each group
// left open at the stop, and the token the walk stopped on.
QByteArray SauterCellules(Lecteur& m, char delimiteur, int cellules) {
  QByteArray garde;
  int profondeur = 0;
  bool premier = true;
  while (premier || !m.fin()) {
    const QByteArray j = JetonRTF(m, premier ? delimiteur : m.lire());
    premier = false;
    if (MotRTF(j, "row") || (cellules == 0 && MotRTF(j, "cell"))) {
      garde += QByteArray(profondeur, '{') + j;
      return garde;
    }
    if (j == "{") {
      ++profondeur;
    } else if (j == "}") {
      if (profondeur > 0)
        --profondeur;
      else
        garde += j;
    } else if (MotRTF(j, "cell") && cellules > 0) {
      --cellules;
    }
  }
  return garde + QByteArray(profondeur, '{');
}

}  // namespace

QString FormatMontant(const Decimal& valeur) { return AvecDecimales(valeur, 2); }
QString FormatCoefficient(const Decimal& valeur) { return AvecDecimales(valeur, 1); }

QString EchapperRTF(const QString& texte) {
  QString r;
  for (const QChar c : texte) {
    if (c == u'\\' || c == u'{' || c == u'}') {
      r += QLatin1Char('\\');
      r += c;
    } else if (c.unicode() < 0x80) {
      r += c;
    } else {
      const QByteArray b = versAnsi(QString(c));
      r += QStringLiteral("\\'%1").arg(static_cast<unsigned char>(b.at(0)), 2, 16, QLatin1Char('0'));
    }
  }
  return r;
}

QString TexteActes(const DonneesFusion& d, bool rtf) {
  const QList<int> lignes = LignesEnUsage(d);
  const QString datfse = d.facfse ? d.facfse->datfse.toString(QStringLiteral("dd/MM/yyyy")) : QString();
  QString t;
  for (int i : lignes) {
    const sheet::lignesaisie& l = (*d.saisiefse)[static_cast<std::size_t>(i)];
    if (i != lignes.first()) t += QStringLiteral("\\par ");
    QString ligne;
    if (l.datesaisie != datfse) ligne += l.datesaisie + QStringLiteral("  ");
    ligne += l.prestasaisie.trimmed();
    t += rtf ? EchapperRTF(ligne) : ligne;
  }
  return t;
}

LigneActes ConstruireLigneActes(int numero, const DonneesFusion& d, bool rtf) {
  LigneActes r;
  if (numero < 1 || !d.facfse) return r;
  const QList<int> lignes = LignesEnUsage(d);
  int rang = 0;
  Montant totalPaye, totalPart;
  auto construite = [&](const QStringList& cellules) {
    ++rang;
    if (rang == numero) {
      r.texte = Cellules(cellules, rtf);
      r.cellules = 6;
    }
  };
  for (int i : lignes) {
    if (rang >= numero) break;
    const sheet::lignesaisie& l = (*d.saisiefse)[static_cast<std::size_t>(i)];
    Montant paye, part;
    for (int j = 0; j <= 100; ++j) {
      const int slot = l.prestfac[static_cast<std::size_t>(j)];
      if (slot <= 0 || slot > sheet::DernierEmplacement) break;
      const sheet::prestation_facturee& p = d.facfse->prest[static_cast<std::size_t>(slot)];
      if (p.presta.isEmpty()) continue;
      const Montant partActe = PartAssure(p, *d.facfse);
      paye += p.montantpaye;
      part += partActe;
      totalPaye += p.montantpaye;
      totalPart += partActe;
      // Without tiers payant the patient pays the whole fee; the line's
      // sub-total still adds up the shares left once the insurers have paid.
      const Montant aPayer = d.facfse->tpamo == QLatin1String("O") ? partActe : p.montantpaye;
      if (rang < numero)
        construite({l.datesaisie, p.detaildent, p.presta, FormatCoefficient(p.coefficient),
                    FormatMontant(p.prixunitaire), FormatMontant(p.montantpaye.valeur()),
                    FormatMontant(aPayer.valeur())});
    }
    if (rang < numero)
      construite({QStringLiteral("Sous-total :"), {}, {}, {}, {}, FormatMontant(paye.valeur()),
                  FormatMontant(part.valeur())});
  }
  if (rang < numero)
    construite({QStringLiteral("Total"), {}, {}, {}, {}, FormatMontant(totalPaye.valeur()),
                FormatMontant(totalPart.valeur())});
  return r;
}

QByteArray FusionnerModele(const QByteArray& modele, const DonneesFusion& d, bool rtf, const QString& nomModele) {
  QByteArray sortie;
  QByteArray ligne;
  Lecteur m(modele, nomModele);
  auto valeur = [&](const QString& texte) { ligne += versAnsi(texte); };
  while (!m.fin()) {
    const char c = m.lire();
    if (c == '\r') continue;
    if (c == '\n') {
      sortie += ligne + "\r\n";
      ligne.clear();
      continue;
    }
    if (c != '%') {
      ligne += c;
      continue;
    }
    QByteArray brut;
    char delimiteur = m.lire();
    while (!EstDelimiteur(delimiteur)) {
      brut += delimiteur;
      delimiteur = m.lire();
    }
    const QString nom = depuisAnsi(brut).trimmed().toUpper();
    if (nom.isEmpty()) {
      ligne += '%';
    } else if (nom.size() == 14 && nom.startsWith(QStringLiteral("ACTESFACTURE"))) {
      int numero = 0;
      for (const QChar ch : nom.right(2)) {
        if (!ch.isDigit()) break;
        numero = numero * 10 + ch.digitValue();
      }
      LigneActes rangee = ConstruireLigneActes(numero, d, rtf);
      // Without an entry line in use the row is never started: the bare name.
      if (rangee.cellules == 0 && LignesEnUsage(d).isEmpty()) rangee.texte = nom;
      if (!rangee.texte.isEmpty()) {
        valeur(rangee.texte);
        if (rangee.cellules > 0) {
          ligne += SauterCellules(m, delimiteur, rangee.cellules);
          continue;
        }
      }
    } else if (nom == QStringLiteral("ACTES")) {
      const QString t = TexteActes(d, rtf);
      valeur(t.isEmpty() ? nom : t);
    } else if (auto it = d.valeurs.constFind(nom); it != d.valeurs.constEnd()) {
      valeur(rtf ? EchapperRTF(*it) : *it);
    } else {
      ligne += '%' + versAnsi(nom);
    }
    ligne += delimiteur;
  }
  // A model ending with its line break gets no empty line more.
  if (!ligne.isEmpty() || sortie.isEmpty()) sortie += ligne + "\r\n";
  return sortie;
}

void RemplirModeleRTF(const QString& modele, const QString& document, const DonneesFusion& d) {
  QFile f(modele);
  if (!f.open(QIODevice::ReadOnly))
    throw Erreur(53, QStringLiteral("Impossible de lire le modèle « %1 » : %2").arg(modele, TexteErreurFichier(f)));
  const QByteArray octets = f.readAll();
  f.close();
  const bool rtf = modele.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive);
  const QByteArray sortie = FusionnerModele(octets, d, rtf, QFileInfo(modele).fileName());
  QSaveFile s(document);
  if (!s.open(QIODevice::WriteOnly) || s.write(sortie) != sortie.size() || !s.commit())
    throw Erreur(75, QStringLiteral("Impossible d'écrire le document « %1 » : %2").arg(document, TexteErreurFichier(s)));
}

}  // namespace velorand::documents
