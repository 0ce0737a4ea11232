#include "cards/cle_vitale.h"

#include "common/texte_ansi.h"

#include <QDir>
#include <QTemporaryFile>

#include <cerrno>
#include <unistd.h>

namespace velorand::cards {

namespace {

// INI text in the order the keys were written; a key written again keeps its
// place and takes the new value, as the profile functions do.
class FichierIni {
 public:
  void ecrire(const QString& section, const QString& cle, const QString& valeur) {
    for (auto& s : sections_) {
      if (s.first.compare(section, Qt::CaseInsensitive) != 0) continue;
      for (auto& k : s.second)
        if (k.first.compare(cle, Qt::CaseInsensitive) == 0) {
          k.second = valeur;
          return;
        }
      s.second.append({cle, valeur});
      return;
    }
    sections_.append({section, {{cle, valeur}}});
  }
  QByteArray octets() const {
    QString t;
    for (const auto& s : sections_) {
      t += u'[' + s.first + QStringLiteral("]\r\n");
      for (const auto& k : s.second) t += k.first + u'=' + k.second + QStringLiteral("\r\n");
    }
    return versAnsi(t);
  }

 private:
  QList<QPair<QString, QList<QPair<QString, QString>>>> sections_;
};

QString champ(const QStringList& entree, int i) { return i < entree.size() ? entree[i] : QString(); }

bool numerique(const QString& t) {
  for (const QChar c : t)
    if (!c.isDigit()) return false;
  return !t.isEmpty();
}

}  // namespace

QString EncoderHexa(const QString& texte) {
  QString r;
  for (const char o : versAnsi(texte)) r += QString::number(static_cast<unsigned char>(o), 16).toUpper();
  return r;
}

QString DateAvecTirets(const QString& texte) {
  if (texte.size() > 5 && numerique(texte)) return texte.left(4) + u'-' + texte.mid(4, 2) + u'-' + texte.mid(6, 2);
  return texte;
}

QByteArray ContenuCleVitale(const CarteVitale& carte, int b, const QString& numcontratcmu) {
  const BeneficiaireVitale& ben = carte.beneficiaire(b);
  const AssureVitale& a = carte.assure;
  // nbbenef counts the insured besides the beneficiaries: a child's own card
  // (its one beneficiary of quality 06) is not the insured's.
  const bool assure = ben.qualite == QLatin1String("00") ||
                      (ben.qualite == QLatin1String("06") && b == 1 && carte.nbbenef() == 1);
  FichierIni f;
  const QString l1 = QStringLiteral("line-1");
  f.ecrire(l1, QStringLiteral("c_lu"), assure ? QStringLiteral("1") : QStringLiteral("0"));
  f.ecrire(l1, QStringLiteral("c_id_nompatronymique"), EncoderHexa(ben.nompatronymique));
  f.ecrire(l1, QStringLiteral("c_id_nomusuel"), EncoderHexa(ben.nomusuel));
  f.ecrire(l1, QStringLiteral("c_id_prenomusuel"), EncoderHexa(ben.prenom));
  f.ecrire(l1, QStringLiteral("c_id_datenaissance"), DateAvecTirets(ben.naissance));
  f.ecrire(l1, QStringLiteral("c_id_ranggemellaire"), EncoderHexa(ben.rang));
  const QString nirAssure = EncoderHexa(a.nir + u' ' + a.cle);
  f.ecrire(l1, QStringLiteral("c_id_nirassure"), nirAssure);
  auto regime = [&](const QString& s) {
    f.ecrire(s, QStringLiteral("c_ro_coderegime"), EncoderHexa(a.regime));
    f.ecrire(s, QStringLiteral("c_ro_caisserattachement"), EncoderHexa(a.caisse));
    f.ecrire(s, QStringLiteral("c_ro_centregestionnaire"), EncoderHexa(a.centre));
    f.ecrire(s, QStringLiteral("c_ro_codegestion"), EncoderHexa(a.codegestion));
  };
  regime(l1);
  f.ecrire(l1, QStringLiteral("c_ro_qualite"), EncoderHexa(QString::number(ben.qualite.trimmed().toInt())));
  if (!ben.nircertifie.isEmpty()) {
    f.ecrire(l1, QStringLiteral("c_id_nircertifie"), EncoderHexa(ben.nircertifie + u' ' + ben.clenircertifie));
    f.ecrire(l1, QStringLiteral("c_id_datecertification"), DateAvecTirets(ben.datecertification));
  }
  f.ecrire(l1, QStringLiteral("c_id_adresse"), EncoderHexa(ben.adresse[0]));
  f.ecrire(l1, QStringLiteral("c_amo_codeservice"), EncoderHexa(ben.codeservice));
  f.ecrire(l1, QStringLiteral("c_amo_debutservice"), DateAvecTirets(ben.debutservice));
  f.ecrire(l1, QStringLiteral("c_amo_finservice"), DateAvecTirets(ben.finservice));
  for (const QStringList& m : ben.mutuelles) {
    if (champ(m, 0) == numcontratcmu) {
      f.ecrire(l1, QStringLiteral("c_cmu_typecmu"), EncoderHexa(champ(m, 0)));
      for (const QStringList& p : ben.perdmut) {
        f.ecrire(l1, QStringLiteral("c_cmu_debut"), DateAvecTirets(champ(p, 0)));
        f.ecrire(l1, QStringLiteral("c_cmu_fin"), DateAvecTirets(champ(p, 1)));
      }
    } else {
      f.ecrire(l1, QStringLiteral("c_rc_nioamc"), EncoderHexa(champ(m, 0)));
      f.ecrire(l1, QStringLiteral("c_mut_servicesassocies"), EncoderHexa(champ(m, 4)));
      f.ecrire(l1, QStringLiteral("c_mut_indictrt"), EncoderHexa(champ(m, 2)));
      f.ecrire(l1, QStringLiteral("c_mut_codests"), EncoderHexa(champ(m, 5)));
      for (const QStringList& p : ben.perdmut) f.ecrire(l1, QStringLiteral("c_rc_periodesmutuelle"), champ(p, 0));
    }
  }
  for (const QStringList& d : ben.donneescomp) {
    static const char* const hexa[] = {"c_amc_numcompB2", "c_amc_numcompedi", "c_amc_numadherent", "c_amc_indictraitement"};
    for (int i = 0; i < 4; ++i) f.ecrire(l1, QLatin1String(hexa[i]), EncoderHexa(champ(d, i)));
    f.ecrire(l1, QStringLiteral("c_amc_debutvaliditedonnees"), DateAvecTirets(champ(d, 4)));
    f.ecrire(l1, QStringLiteral("c_amc_finvaliditedonnees"), DateAvecTirets(champ(d, 5)));
    static const char* const suite[] = {"c_amc_coderoutageflux", "c_amc_identhote", "c_amc_nomdomaine",
                                        "c_amc_codests", "c_amc_typeservice", "c_amc_servicesassocies"};
    for (int i = 0; i < 6; ++i) f.ecrire(l1, QLatin1String(suite[i]), EncoderHexa(champ(d, 6 + i)));
  }
  QString derniere = l1;
  if (!assure) {
    derniere = QStringLiteral("line-2");
    f.ecrire(derniere, QStringLiteral("c_lu"), QStringLiteral("0"));
  }
  f.ecrire(QStringLiteral("dw"), QStringLiteral("rowcount"), assure ? QStringLiteral("1") : QStringLiteral("2"));
  f.ecrire(derniere, QStringLiteral("c_id_nirassure"), nirAssure);
  if (!assure) {
    for (const BeneficiaireVitale& autre : carte.benef) {
      if (autre.qualite != QLatin1String("00")) continue;
      f.ecrire(derniere, QStringLiteral("c_id_nomusuel"), EncoderHexa(autre.nomusuel));
      f.ecrire(derniere, QStringLiteral("c_id_prenomusuel"), EncoderHexa(autre.prenom));
      f.ecrire(derniere, QStringLiteral("c_id_datenaissance"), DateAvecTirets(autre.naissance));
    }
  }
  regime(derniere);
  f.ecrire(derniere, QStringLiteral("c_carte_numserie"), EncoderHexa(a.serie));
  f.ecrire(derniere, QStringLiteral("c_carte_finvalidite"), DateAvecTirets(a.finvalidite));
  return f.octets();
}

QString ExporterDonneesVitale(const CarteVitale& carte, int b, const ReglagesCleVitale& reglages,
                              const QDateTime& maintenant) {
  const QByteArray octets = ContenuCleVitale(carte, b, reglages.numcontratcmu);
  QDir().mkpath(reglages.dossiertemp);
  // A fresh file each time: nothing of an earlier failed export is merged in.
  QTemporaryFile temp(QDir(reglages.dossiertemp).filePath(reglages.fichiertemp + QStringLiteral(".XXXXXX")));
  if (!temp.open() || temp.write(octets) != octets.size() || !temp.flush() || ::fsync(temp.handle()) != 0) return {};
  // The hour is in the name: without it, exports at the same minute and second
  // of two hours would share a name and the second one's data would stay behind.
  const QString base = QStringLiteral("sv-B%1-%2-").arg(b, 2, 10, QLatin1Char('0')).arg(maintenant.toString(QStringLiteral("yyyyMMddHHmmss")));
  // link() never replaces an existing file: a second export in the same
  // second takes the next counter.
  for (int n = 1; n <= 999; ++n) {
    const QString final = QDir(reglages.dossier).filePath(base + QStringLiteral("%1.txt").arg(n, 3, 10, QLatin1Char('0')));
    if (::link(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(final).constData()) == 0) {
      temp.remove();
      return final;
    }
    if (errno != EEXIST) break;
  }
  temp.setAutoRemove(false);
  return {};
}

}  // namespace velorand::cards
