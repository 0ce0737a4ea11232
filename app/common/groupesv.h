#pragma once
// One SESAM-Vitale group being built for a service-library call, or read from
// its answer: a type and an ordered list of fields (raw bytes). Misuse raises
// ErreurGroupeSV, a negative index Erreur IndiceHorsLimites; the instance is
// then unchanged, so the caller can roll back.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace velorand {

struct ContexteApplication;

class GroupeSV {
 public:
  int32_t NombreDeChamps() const { return static_cast<int32_t>(champs_.size()); }
  // Grows with empty fields or drops the last ones; below zero is an error.
  void NombreDeChamps(int32_t valeur);

  int32_t TypeDeGroupe() const { return type_; }
  void TypeDeGroupe(int32_t valeur) { type_ = valeur; }

  const QByteArray& Champ(int32_t index_base0) const;
  void Champ(int32_t index_base0, const QByteArray& valeur);
  void AjouterChamp(const QByteArray& valeur) { champs_.append(valeur); }
  void SupprimerChamp(int32_t index_base0);
  // No field; the type stays.
  void SupprimerChamps() { champs_.clear(); }

  // The group as BufferVB; a group without a type is an error.
  QByteArray Buffer() const;
  // The length of Buffer(), computed without building it and without testing the type.
  int32_t Taillebuffer() const;
  // Loads the text of a group (surrounding blanks removed) through DecoupeBufferSSV.
  void Buffer(const QByteArray& texte);

  // Appends the group to the text file pFile (Windows-1252, CR LF), one line
  // for the type then one per field. When numeroGlobalPremierChamp > 0 it is
  // advanced by one per field, and the lines carry it when the main settings
  // file says [FORCAGE_DEBUG] export_pasdenum=0. Raises Erreur AccesFichier
  // when the file cannot be written.
  void ExporterPourDebug(const ContexteApplication& ctx, const QString& pLib, const QString& pFile,
                         int32_t& numeroGlobalPremierChamp) const;
  // Shows the group in a message box of style Boutons (0 becomes 64) under
  // titre (empty becomes "Affichage d'un GroupeSV"); returns the answer.
  int AfficherPourDebug(ContexteApplication& ctx, const QString& message, int& Boutons, QString& titre,
                        int32_t& numeroGlobalPremierChamp) const;

 private:
  void verifierIndice(int32_t index_base0, const char* texte) const;

  int32_t type_ = 0;
  QList<QByteArray> champs_;
};

}  // namespace velorand
