#include "invoice/controle/controle_srt.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/erreur.h"
#include "common/gestion_erreur_sv.h"
#include "common/interface_ssv.h"
#include "common/liaison_orvosv32.h"
#include "common/texte_ansi.h"
#include "invoice/groups/feuille_en_saisie.h"

#include <array>
#include <cstring>

namespace velorand::invoice {
namespace {

constexpr int StructureAbsente = -4;
constexpr int ReponsesMaximum = 99;  // answer groups read for one invoice
constexpr int TailleReponse = 10000;

struct TamponReponse {
  std::array<char, TailleReponse + 1> octets;
  bool blanc = false;
};

void Ajouter(sheet::ListeCodes& l, const QString& code) {
  while (l.elements.size() <= l.nb + 1) l.elements.append(QString());
  ++l.nb;
  l.elements[l.nb] = code;
}

QString Champ(const SSVbloc& g, int i) { return i < g.champ.size() ? depuisAnsi(g.champ[i]) : QString(); }

// The act of the invoice being controlled that an answer names: its slot,
// or null when the number is none of this invoice's acts.
sheet::prestation_facturee* ActeNumero(ContexteApplication& ctx, int numero) {
  const ContexteConstructeurs& c = ctx.factures.constructeurs;
  if (numero < 1 || numero > c.nbactesfse) return nullptr;
  const auto& e = c.corr_prest[static_cast<std::size_t>(numero)];
  if (e[0] < 0 || e[1] < 0) return nullptr;
  const sheet::lignesaisie& l = ctx.feuille.saisiefse.at(static_cast<std::size_t>(e[0]));
  const int k = l.prestfac.at(static_cast<std::size_t>(e[1]));
  if (k <= 0 || k > sheet::DernierEmplacement) return nullptr;
  return &ctx.feuille.facfse.prest[static_cast<std::size_t>(k)];
}

// The answers of the control of one invoice: -1 with a CCAM error, else 1.
int LireReponses(ContexteApplication& ctx, QStringList& ignorees) {
  ContexteConstructeurs& c = ctx.factures.constructeurs;
  c.erreursSRT.clear();
  int resultat = 1;
  // Each answer is read from blanks: the library writes its text without a
  // NUL, so what follows the text must not be an earlier answer's. The
  // buffer is blanked again only after a call that answered: one answering
  // "no such group" writes nothing.
  TamponReponse tampon;
  for (int index = 0; index < ReponsesMaximum; ++index) {
    if (!tampon.blanc) {
      std::memset(tampon.octets.data(), ' ', TailleReponse);
      tampon.octets[TailleReponse] = '\0';
      tampon.blanc = true;
    }
    const int r = ctx.orvosv32.ORVOSV_RecupStruct(index, tampon.octets.data(), TailleReponse);
    if (r == StructureAbsente) break;
    tampon.blanc = false;
    if (r < 0) {
      GestionErreurSV(ctx, r, true);
      return -1;
    }
    // The terminator at TailleReponse bounds the search.
    const auto fin = static_cast<qsizetype>(std::strlen(tampon.octets.data()));
    const SSVbloc g = DecoupeBufferSSV(QByteArray(tampon.octets.data(), fin));
    if (g.typegroupe == 2000) {
      const int numero = Champ(g, 0).trimmed().toInt();
      sheet::prestation_facturee* p = ActeNumero(ctx, numero);
      if (p && p->prestaCCAM)
        Ajouter(p->forcageAMO, Champ(g, 1));
      else
        ignorees << QStringLiteral("forçage AMO %1 pour l'acte n° %2").arg(Champ(g, 1).trimmed()).arg(numero);
    } else if (g.typegroupe == 3520) {
      ErreurSRT e;
      e.code = Champ(g, 0);
      e.forcable = Champ(g, 1) == QLatin1String("O");
      e.libelle = Champ(g, 2) + QStringLiteral("   (") + Champ(g, 3) + u')';
      const int nb = std::clamp(Champ(g, 4).trimmed().toInt(), 0, static_cast<int>(sheet::DernierEmplacement));
      for (int i = 0; i < nb; ++i) e.numerosactes << Champ(g, 5 + i).trimmed().toInt();
      c.erreursSRT.append(e);
      resultat = -1;
    } else if (g.typegroupe == 3531) {
      ctx.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Pb ICI"));
    }
  }
  return resultat;
}

int Controler(ContexteApplication& ctx, const FormulaireFacture& form, const ReglagesFacture& reglages,
              ServicesEntete& services, FenetreErreursSRT& fenetre, bool pourSTS) {
  ContexteConstructeurs& c = ctx.factures.constructeurs;
  // The pathway exclusion asked once per date for the count and every build:
  // the answers read and the window only change the acts' forcings.
  ExclusionParDate exclusion([&services](const QString& date) { return services.ExclusionParcours(date); });
  const int nbfse = CompterFSEEnSaisie(ctx, services, false, &exclusion);
  if (nbfse < 0) return -1;
  int resultat = 1;
  for (int indexfse = 1; indexfse <= nbfse; ++indexfse) {
    OptionsSerie options;
    options.pourSTS = pourSTS;
    options.controleSRT = true;
    const qint16 r = ConstruireSerieFSEEnSaisie(ctx, form, reglages, services, indexfse, options, &exclusion);
    if (r < 0) return r;
    if (ctx.factures.compteurs.total() > LimiteGroupesControle) {
      ctx.dialogues.message(QStringLiteral("Velorand"), QStringLiteral(" Trop de données dans la FSE"));
      return -1;
    }

    // Zone, control and answers in one sequence: no other library call between.
    BibliothequeSV& sv = ctx.orvosv32;
    RemplirZoneSRT(sv, ctx.factures.fsessv, ctx.cartes.praticien.caissepraticien);
    const int code = sv.ORVOSV_SRT_ControleComplet();
    if (code != 0 && code != SRTControleAvecErreurs && code != SRTControleErreursForcables) {
      ctx.dialogues.message(QStringLiteral("Velorand"),
                            QStringLiteral("Erreur rencontrée dans le contrôle complet CCAM : ") + QString::number(code));
      GestionErreurSV(ctx, code, true, QString());
      return -1;
    }
    QStringList ignorees;
    if (LireReponses(ctx, ignorees) < 0) resultat = -1;

    if (!c.erreursSRT.isEmpty()) {
      fenetre.Afficher(c.erreursSRT);
      for (const ErreurSRT& e : c.erreursSRT) {
        if (!e.aforcer) continue;
        for (const int numero : e.numerosactes) {
          sheet::prestation_facturee* p = ActeNumero(ctx, numero);
          if (!p || !p->prestaCCAM) {
            ignorees << QStringLiteral("forçage de l'erreur %1 pour l'acte n° %2").arg(e.code.trimmed()).arg(numero);
            continue;
          }
          // An error forced again at a later control is already there.
          if (!p->forcageCCAM.contient(e.code)) Ajouter(p->forcageCCAM, e.code);
        }
      }
    }
    if (!ignorees.isEmpty())
      ctx.dialogues.message(
          QStringLiteral("Velorand"),
          QStringLiteral("Le contrôle complet CCAM de la FSE %1 a répondu pour des actes qui ne sont pas des actes "
                         "CCAM de cette FSE ; ces réponses n'ont pas été reportées :\r\n")
                  .arg(indexfse) +
              ignorees.join(QStringLiteral("\r\n")),
          Dialogues::Icone::Exclamation);
  }
  return resultat;
}

}  // namespace

void RemplirZoneSRT(BibliothequeSV& sv, const TableauGroupesFSE& t, qint32 caisse) {
  sv.ORVOSV_SRT_CommencerZoneEntree();
  // One text for every group: the library copies each before the next.
  QByteArray texte;
  for (qint16 i = 0; i <= t.indexfsessv(); ++i) {
    ConstruitBufferSSV(t[i], texte);
    sv.ORVOSV_SRT_CompleterZoneEntree(texte, static_cast<int>(texte.size()));
  }
  SSVbloc fin;
  fin.typegroupe = 3500;
  fin.nbchamps = 1;
  fin.champ = {FormatMotif(qint64{caisse}, QStringLiteral("000")).toLatin1()};
  ConstruitBufferSSV(fin, texte);
  sv.ORVOSV_SRT_CompleterZoneEntree(texte, static_cast<int>(texte.size()));
}

int ControlerSerieSRT(BibliothequeSV& sv, const TableauGroupesFSE& serie, qint32 caisse, bool remplirApres) {
  RemplirZoneSRT(sv, serie, caisse);
  const int code = sv.ORVOSV_SRT_ControleComplet();
  if (code == 0 && remplirApres) RemplirZoneSRT(sv, serie, caisse);
  return code;
}

int ControleCompletSRT(ContexteApplication& ctx, const FormulaireFacture& form, const ReglagesFacture& reglages,
                       ServicesEntete& services, FenetreErreursSRT& fenetre, bool pourSTS) {
  // A failure while the control runs is never a pass.
  try {
    return Controler(ctx, form, reglages, services, fenetre, pourSTS);
  } catch (const Erreur& e) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Le contrôle complet CCAM de la feuille de soins n'a pu aboutir.\r\n") +
                              e.description(),
                          Dialogues::Icone::Critique);
    return -1;
  }
}

}  // namespace velorand::invoice
