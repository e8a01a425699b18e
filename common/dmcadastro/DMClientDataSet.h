#pragma once
// The registry and lookup module base: one table kept through the module's client dataset
// (nClientDataSet) and its provider (nDataSetProvider), with the form the host builds from the
// module's form resource (RecursoForm.h).
//
// Declaring a registry module (header):
//
//   class TnVevDMEmpresa : public fw::TnDMClientDataSet {
//    public:
//     struct TClass : fw::TnDMClientDataSet::TClass {
//       std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }
//     };
//     FW_CLASS(TnVevDMEmpresa, fw::TnDMClientDataSet)
//     const fw::TnRecursoForm& RecursoForm() const override;   // the static form, in the .cpp
//     void ConfigurarTabela() override;
//   };
//
// The host drives it with ConfigurarCadastro (below): creation handlers (done by CriarDM/CriarDMNovo),
// AntesConfigurar, the form built, the dataset opened, ConfigurarTabela, ConfigurarCampo and
// ConfigurarAutoFormato for each field, ConfigurarAutoRequerido, DepoisConfigurar. Later:
// ConfigurarAutoValor on each new record, ValidarDado inside each post, and the provider's update
// handlers for each record inside the apply transaction.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/ClientDataSet.h"
#include "common/dmcadastro/ProviderCadastro.h"
#include "common/dmcadastro/RecursoForm.h"
#include "common/kernel/DataModule.h"
#include "common/kernel/Forms.h"

namespace fw {

class TnDMClientDataSet : public TnDataModule {
 public:
  struct TClass : TnDataModule::TClass {
    int PegarTipoObjeto() const override { return ntoCadastro; }
  };
  FW_CLASS(TnDMClientDataSet, TnDataModule)

  TnDMClientDataSet();
  ~TnDMClientDataSet() override;

  // Fields from the form resource (key fields flagged pfInKey), the provider's command text, the
  // dataset's handlers. Overrides call it first.
  void DataModuleCreate() override;
  // AtualizarDM: refreshes when SetPodeRefresh(true) was called.
  void Atualizar(int AOpcao) override;

  // The module's static form; the base's is empty (modules that build their fields in code).
  virtual const TnRecursoForm& RecursoForm() const;

  TnClientDataSet& nClientDataSet() { return *FClientDataSet; }
  const TnClientDataSet& nClientDataSet() const { return *FClientDataSet; }
  // nullptr once dropped (in-memory lookups).
  TnProviderCadastro* nDataSetProvider() { return FProvider.get(); }
  // In-memory lookup: SQL preparation, change log and AutoInsert off, no provider, dataset created
  // empty; PreencherMemoria fills it whenever it is opened; Refresh does nothing.
  void TornarEmMemoria();
  bool EmMemoria() const { return !FProvider; }

  // ---- protocol, in slot order (the class operations GerarPrincAction, PegarVerificaSelecao,
  // PegarTipoObjeto and ChavePrimaria come first, on TClass) ----
  virtual void AntesConfigurar(TnForm& AForm) {}
  virtual void DepoisConfigurar(TnForm& AForm) {}
  virtual void ConfigurarTabela() {}
  virtual void ConfigurarCampo(TnField& AField) {}
  // A new record: auto-incremented fields are already proposed.
  virtual void ConfigurarAutoValor(TnClientDataSet& ASender) {}
  virtual void ConfigurarAutoRequerido() {}
  virtual void ConfigurarAutoFormato(TnField& AField) {}
  std::string ChavePrimaria() const { return GetClass().ChavePrimaria(); }
  // Inside post, before the record is stored; EnField refuses it (the record stays in edit).
  virtual void ValidarDado(TnClientDataSet& ADataSet) {}
  virtual void DepoisImportar(TnClientDataSet& ASender) {}
  virtual void SincroCopiarDados() {}
  virtual void LimparChaveConfig() { FChaveConfig.clear(); }
  virtual std::string PegarJsonConfigExtra() { return ""; }

  // Provider handlers, for each record inside the apply transaction; an exception fails the record.
  virtual void nDataSetProviderBeforeUpdateRecord(TnChangeRecord& ARecord, TnUpdateKind AKind) {}
  virtual void nDataSetProviderAfterUpdateRecord(TnChangeRecord& ARecord, TnUpdateKind AKind) {}
  // Records the failing record's error; answers whether to drop that change (the base keeps it).
  virtual bool DoReconcileError(const TnChangeRecord& ARecord, const std::string& AErro);
  const std::vector<std::string>& ErrosGravacao() const { return FErrosGravacao; }

  // ---- services ----
  // Opens the main dataset (loaded by the provider, or created empty and filled in memory).
  virtual void nClientDataSetOpen();
  // In-memory lookups fill their rows here.
  virtual void PreencherMemoria() {}
  // Reloads the rows (keeping the place) and configures the table again; nothing in memory.
  virtual void Refresh();
  // Loads only the rows matching AWhere (the other texts and numbers are kept for callers).
  void FetchRegistros(std::string_view AWhere, std::string_view A2 = "", std::string_view A3 = "",
                      std::string_view A4 = "", std::string_view A5 = "", std::string_view A6 = "",
                      std::string_view A7 = "", int A8 = -1, int A9 = -1);
  // Writes the changes; answers the records that failed (0: all written).
  int ApplyUpdates(int AMaxErrors = 0);
  // Switches a field's editor on the form (and the field's definition).
  void EdEnabledField(TnField& AField, bool AEnabled);
  // ConfigurarCampo and ConfigurarAutoFormato again for one field.
  void ChecarConfigurarCampo(TnField& AField);
  bool GetFormInsercao() const { return FClientDataSet->State() == TnDataSetState::dsInsert; }

  // ---- flags ----
  void SetPodeRefresh(bool A) { FPodeRefresh = A; }
  bool PodeRefresh() const { return FPodeRefresh; }
  bool PodeAlterarChave() const { return FPodeAlterarChave; }
  void SetPodeAlterarChave(bool A) { FPodeAlterarChave = A; }
  // Stamps CODIGOUSUARIO (the logged user) and DATAHORALCTO (the clock's Now) on each post.
  void SetCamposAuditoria(bool A) { FCamposAuditoria = A; }
  bool CamposAuditoria() const { return FCamposAuditoria; }
  bool CarregarDetalhesDinamicamente = false;
  bool AbrirCadastroDiretoCloud = false;
  bool ConfigSobDemanda = false;

  // The next free code of an auto-incremented field for the record being inserted: MAX + 1 in its
  // table among the rows of the same other key values, above what this dataset already holds.
  Variant ProximoAutoIncremento(const TnField& AField);

 private:
  void AntesDePostar();
  void NovoRegistro();
  void DepoisDeRolar();

  std::unique_ptr<TnClientDataSet> FClientDataSet;
  std::unique_ptr<TnProviderCadastro> FProvider;
  std::vector<std::string> FErrosGravacao;
  bool FPodeRefresh = false;
  bool FPodeAlterarChave = true;
  bool FCamposAuditoria = false;
  bool FBuscandoBlobs = false;
};

// Drives an open of the module through the protocol and answers its form (the module keeps a
// pointer to it: free the form after the module, or clear it with SetForm(nullptr)).
std::unique_ptr<TnForm> ConfigurarCadastro(TnDMClientDataSet& AModulo);
// The grid columns the form records (from the resource, or every visible field).
std::vector<TnColunaGrid> ColunasGrid(const TnForm& AForm);

}  // namespace fw
