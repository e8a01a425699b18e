#pragma once
// The framework's data dictionary (Nutildicionario.Dicionario): the catalogue of field definitions
// that the dictionary module fills, the dressing of fields and parameter items from its entries,
// and the table of the handlers that entries bind by name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/core/Variant.h"
#include "common/data/Fields.h"
#include "common/kernel/DataModule.h"

namespace fw {

class TnClientDataSet;
class TnpqParamItem;
class TnComponent;

// Names that compare without regard to ASCII case, as hash keys.
struct TnCiHash {
  using is_transparent = void;
  size_t operator()(std::string_view A) const;
};
struct TnCiEqual {
  using is_transparent = void;
  bool operator()(std::string_view A, std::string_view B) const { return SameName(A, B); }
};

// Properties of the field itself (not of its definition) that an entry may set.
enum TnPropriedadeEntrada : unsigned {
  npeSize = 1,
  npePrecision = 2,
  npeFixedChar = 4,
  npeOrigin = 8,
  npeProviderFlags = 16,
  npeAutoGenerateValue = 32,
  npeKeyFields = 64,
  npeLookupKeyFields = 128,
  npeLookupResultField = 256,
  npeBlobType = 512,
};
// "Size" -> npeSize; 0 for a name that is not a field property.
unsigned PropriedadeEntradaPorNome(std::string_view AName);

// One entry: a live field object whose class, name and definition are the entry's.
struct TnEntradaDicionario {
  TnFieldPtr Campo;
  std::string Componente;      // the component name, "nSQLDataSet" + name as a rule
  unsigned Propriedades = 0;   // TnPropriedadeEntrada the entry sets
  int ValoresDeclarados = -1;  // rows its value list declares (some may be unknown); -1: no list
  int EstilosDeclarados = 0;   // style items it declares
  const std::string& Nome() const { return Campo->FieldName(); }
};

// A handler of the catalogue, by the kind of event it serves.
struct TnHandlerDicionario {
  TnField::TSetText SetText;
  TnField::TGetText GetText;
  // Enter, exit, button click and resize: the sender (editor, grid column or frame) and the field.
  std::function<void(TnComponent* ASender, TnField* AField)> Evento;
  std::function<void(TnFieldDefinicao& ADefinicao, TnComponent* AOwner, int& AMaxWidth, int& ATop)> DepoisConfigurar;
  std::function<void(TnFieldDefinicao& ADefinicao)> AntesConfigurar;
  // The description shown beside a looked-up code, from the values of the result fields in order.
  std::function<std::string(const VariantArray& AValores)> FormatLookupResult;
};

class TnFieldsClassInfo {
 public:
  TnFieldsClassInfo();
  ~TnFieldsClassInfo();
  TnFieldsClassInfo(const TnFieldsClassInfo&) = delete;
  TnFieldsClassInfo& operator=(const TnFieldsClassInfo&) = delete;

  // Entries in catalogue order; Fields raises EUsageError out of range.
  int Count() const;
  TnField& Fields(int AIndex) const;
  const TnEntradaDicionario& Entrada(int AIndex) const;
  // By name without regard to case and without trimming ("PROCESSO " keeps its blank); nullptr when none.
  TnField* FieldByName(std::string_view AName) const;
  const TnEntradaDicionario* FindEntrada(std::string_view AName) const;
  // The characters or digits an entry's values take (DadoEscala, else MaxLength, else Size); -1 when
  // there is no entry of that name.
  int TamanhoEntrada(std::string_view AName) const;
  // The caption of a stored value in the entry's value list ("" when the entry or the value is not there).
  std::string PegarNomeValores(std::string_view AEntrada, const Variant& AValor) const;

  // Dressing. A field takes the entry its definition names, or the entry of its own name.
  // Answers the number of fields dressed.
  int AplicarDefinicoes(TnClientDataSet& ADataSet) const;
  bool AplicarDefinicao(TnField& AField) const;
  // Names AEntrada in the field's definition and dresses it from it.
  bool AplicarDefinicao(TnField& AField, std::string_view AEntrada) const;
  // A parameter item takes editor, caption, hint, mask, value list and lookup from its entry
  // wherever it does not state its own.
  bool AplicarDefinicao(TnpqParamItem& AItem) const;

  // Handlers by published name, filled by the dictionary module.
  void RegistrarHandler(std::string ANome, TnHandlerDicionario AHandler);
  void LimparHandlers();
  const TnHandlerDicionario* Handler(std::string_view ANome) const;
  int QuantidadeHandlers() const { return static_cast<int>(FHandlers.size()); }

  // The dictionary module publishes its entries (they stay its own) and withdraws them when it goes.
  void Publicar(const std::vector<TnEntradaDicionario>& AEntradas, const void* ADono);
  void Retirar(const void* ADono);
  bool Publicado() const { return FEntradas != nullptr; }
  const void* Dono() const { return FDono; }
  // How many times the catalogue's text was read in this process.
  int Leituras() const { return FLeituras; }
  void ContarLeitura() { ++FLeituras; }

 private:
  void Vestir(TnField& AField, const TnEntradaDicionario& AEntrada) const;
  const std::vector<TnEntradaDicionario>* FEntradas = nullptr;
  const void* FDono = nullptr;
  std::unordered_map<std::string, int, TnCiHash, TnCiEqual> FIndice;
  std::unordered_map<std::string, TnHandlerDicionario, TnCiHash, TnCiEqual> FHandlers;
  int FLeituras = 0;
};

// Nutildicionario.Dicionario.
TnFieldsClassInfo& Dicionario();

// The base of the data-dictionary module: its field objects are the catalogue. The first instance
// created publishes its entries in Dicionario() and withdraws them when destroyed.
class TnDMDicionario : public TnDataModule {
  FW_CLASS(TnDMDicionario, TnDataModule)
  TnDMDicionario();
  ~TnDMDicionario() override;

  // Builds the entries (CriarEntradas), then publishes them when no catalogue is published.
  void DataModuleCreate() override;
  void DataModuleDestroy() override;

  const std::vector<TnEntradaDicionario>& Entradas() const { return FEntradas; }
  // An entry of this module by name (case ignored, not trimmed); EUsageError when none.
  TnField& Entrada(std::string_view AName);
  TnField* FindEntrada(std::string_view AName);

 protected:
  // The catalogue of the concrete module.
  virtual std::vector<TnEntradaDicionario> CriarEntradas() = 0;

 private:
  std::vector<TnEntradaDicionario> FEntradas;
  std::unordered_map<std::string, int, TnCiHash, TnCiEqual> FIndice;
};

// Writes a line to the internal-use log (LogDicionario.txt in the temporary folder) in internal-use
// mode; does nothing otherwise.
void LogarDicionario(const std::string& ATexto);

}  // namespace fw
