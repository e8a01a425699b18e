#pragma once
// The registry and lookup module base: one table kept through a client dataset and its provider,
// the fields and form properties declared as data beside each unit, and the virtual protocol.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/data/ClientDataSet.h"
#include "common/data/DataSetProvider.h"
#include "common/kernel/DataModule.h"
#include "common/kernel/Forms.h"

namespace fw {

// One field of a form resource: its class, name, size, provider flags and definition properties
// as texts (TnFieldDefinicao::SetPropriedade).
struct TnCampoRecurso {
  std::string Classe;  // "TnSmallIntField"
  std::string Nome;
  int Tamanho = 0;     // text length or decimal scale
  int Precisao = 0;
  TnProviderFlags ProviderFlags = pfDefault;
  std::vector<std::pair<std::string, std::string>> Propriedades;
};

// A module's static form: command text, fields, form properties.
struct TnRecursoForm {
  std::string CommandText;
  std::vector<TnCampoRecurso> Campos;
  TnTipoForm TipoForm = ntfCadScrollBox;
  std::string Caption;
  std::string CadCons;                  // the registry/lookup twin
  std::vector<std::string> Relatorios;
  bool PodeAlterarChave = true;
  bool OnLine = false;
  std::string Ordem;                    // index field names
  std::string Atributos = "*";
  bool LogChanges = true;
};

class TnDMClientDataSet : public TnDataModule {
 public:
  struct TClass : TnDataModule::TClass {
    int PegarTipoObjeto() const override { return ntoCadastro; }
    // The class's form resource; nullptr: none (the module builds its dataset in code).
    virtual const TnRecursoForm* RecursoForm() const { return nullptr; }
  };
  FW_CLASS(TnDMClientDataSet, TnDataModule)

  TnDMClientDataSet();
  ~TnDMClientDataSet() override;

  TnClientDataSet& nClientDataSet() { return FClientDataSet; }
  TnDataSetProvider& nDataSetProvider() { return FProvider; }
  // The class's resource with the module's run-time changes (caption, order...).
  TnRecursoForm& Recurso() { return FRecurso; }

  // Builds the fields of the resource, binds the dataset's and provider's events to the handlers.
  void DataModuleCreate() override;
  // The host's open, in the framework's order: AntesConfigurar, the form's properties, dataset
  // open, ConfigurarTabela, ConfigurarCampo of each field, DepoisConfigurar. Visual set-up
  // (PodeConfigurarVisual) is allowed on a desktop module form (TnFrmVisual), not on the web.
  void Configurar(TnForm* AForm);

  // Virtual protocol, in slot order (class operations are in TClass).
  virtual void ConfigurarTabela() {}
  virtual void ConfigurarCampo(TnField& AField) {}
  // On a new record and at import: AutoIncrementar codes.
  virtual void ConfigurarAutoValor(TnClientDataSet& ASender);
  virtual void ConfigurarAutoRequerido(TnField& AField) {}
  virtual void ConfigurarAutoFormato(TnField& AField) {}
  // Inside post (skipped while importing); refuses with EnField.
  virtual void ValidarDado() {}
  // After each imported record; ASender is the import's item (TnItemImportacao) or whatever the
  // import hands over (may be null).
  virtual void DepoisImportar(TnComponent* ASender) {}
  virtual void SincroCopiarDados() {}
  virtual void LimparChaveConfig() { FChaveConfig.clear(); }
  virtual std::string PegarJsonConfigExtra() { return ""; }

  // Handlers of the dataset and the provider; overrides call the inherited one first.
  virtual void nClientDataSetNewRecord(TnClientDataSet& ADataSet) { ConfigurarAutoValor(ADataSet); }
  virtual void nClientDataSetAfterInsert(TnClientDataSet& ADataSet) {}
  virtual void nClientDataSetBeforePost(TnClientDataSet& ADataSet);
  virtual void nClientDataSetAfterPost(TnClientDataSet& ADataSet) {}
  virtual void nClientDataSetBeforeDelete(TnClientDataSet& ADataSet) {}
  virtual void nClientDataSetAfterScroll(TnClientDataSet& ADataSet) {}
  virtual void nDataSetProviderBeforeUpdateRecord(TnChangeRecord& ADelta, TnUpdateKind AUpdateKind) {}
  virtual void nDataSetProviderAfterUpdateRecord(TnChangeRecord& ADelta, TnUpdateKind AUpdateKind) {}
  // Refuses (EnField) a post that changes a saved key field when the resource forbids it.
  void ChecarChaveInalterada();
  // Records a failed record's values and error (FReconcileErros); the change stays in the log.
  virtual void DoReconcileError(TnClientDataSet& ADataSet, const TnChangeRecord& ADelta, const std::string& AMessage,
                                TnReconcileAction& AAction);
  const std::string& ReconcileErros() const { return FReconcileErros; }

  // Services.
  void nClientDataSetOpen();
  // The lookup fields the definitions declare (AddFieldLookup below), on the module's dataset.
  void AddFieldLookup();
  // Loads only the rows that match AWhere; the other arguments of the framework's signature are kept.
  void FetchRegistros(std::string_view AWhere, std::string_view A1 = "", std::string_view A2 = "",
                      std::string_view A3 = "", std::string_view A4 = "", std::string_view A5 = "",
                      std::string_view A6 = "", int A7 = -1, int A8 = -1);
  int ApplyUpdates(int AMaxErrors = 0) { return FClientDataSet.ApplyUpdates(AMaxErrors); }
  // Switches a field's editor (the field's definition; the form reads it).
  void EdEnabledField(TnField& AField, bool AEnabled);
  // Runs ConfigurarCampo and ConfigurarAutoFormato again for one field.
  void ChecarConfigurarCampo(TnField& AField);
  bool GetFormInsercao() const { return FClientDataSet.State() == TnDataSetState::dsInsert; }
  // Makes the module show only the record of the current selection's values of these fields
  // (";" list, each a field of the dataset): every load and refresh reads the values again, and
  // with a value missing no row is shown. Empty: all rows again. An unknown field raises fw::Exception.
  void SetVerificaSelecaoManual(std::string_view ACampos);
  const std::string& VerificaSelecaoManual() const { return FVerificaSelecaoManual; }
  void SetPodeRefresh(bool AValue) { FPodeRefresh = AValue; }
  bool PodeRefresh() const { return FPodeRefresh; }
  // AtualizarDM: refreshes the rows when the module allows it.
  void Atualizar(int AOpcao) override;
  const std::string& ChaveConfig() const { return FChaveConfig; }

 protected:
  std::string FReconcileErros;

 private:
  void CriarCampos();
  // The next free code of an AutoIncrementar field among the rows of the same key prefix, in the
  // table and in the dataset; Null while a key field before it has no value.
  Variant ProximoCodigo(TnField& AField);
  TnClientDataSet FClientDataSet;
  TnDataSetProvider FProvider;
  TnRecursoForm FRecurso;
  bool FPodeRefresh = false;
  std::string FVerificaSelecaoManual;
};

// The name of the lookup field that shows AField's lookup result: FIELD + "_LOOKUP".
std::string NomeCampoLookup(const TnField& AField);
// Adds, to a closed dataset, one lookup field for each field whose definition names a lookup module
// (LinkLookupDataSetNome) and a result field (LinkLookupResultField): keys LinkKeyFields (else the
// field itself), lookup keys LinkLookupKeyFields (else the same names). The lookup module is the
// framework's shared instance of that class, created and opened on first read; an unknown class
// leaves the lookup empty. Answers the number of fields added.
int AddFieldLookup(TnClientDataSet& ADataSet);

}  // namespace fw
