#pragma once
// The registry and lookup module base: one table kept through a client dataset and its provider,
// the fields and form properties declared as data beside each unit, and the virtual protocol.
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/data/ClientDataSet.h"
#include "common/data/DataSetProvider.h"
#include "common/kernel/DataModule.h"
#include "common/kernel/Environment.h"
#include "common/kernel/Forms.h"

namespace fw {

// One field of a form resource: its class, name, size, provider flags and typed definition
// properties (TnPropriedadesCampo).
struct TnCampoRecurso {
  std::string Classe;  // "TnSmallIntField"
  std::string Nome;
  int Tamanho = 0;     // text length or decimal scale
  int Precisao = 0;
  TnProviderFlags ProviderFlags = pfDefault;
  TnPropriedadesCampo Propriedades;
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
  // The web front-end opens the registry form at once, without the list first.
  bool AbrirCadastroDiretoCloud = false;
};

// One detail of a registry module, declared once: its web route and its desktop page both come from
// it. A row without a route has no web route (the desktop's processes); a row without a desktop
// caption has no page. Rows with the same tab share that tab sheet (made at the first of them); a
// row without a tab gets a page of its own titled with its desktop caption.
struct TnDetalheModulo {
  std::string Classe;
  std::string Rota;            // the route's name in the web client
  std::string CaptionWeb;
  std::string Aba;             // desktop tab sheet
  std::string CaptionDesktop;
  bool (*Condicao)() = nullptr;  // nullptr: always; else both the route and the page only when true
  bool Processo = false;         // a process page (CriarProcessoEmPage) instead of a registry detail
  std::string CampoDesktop;      // the page's key field when it is not the table's master field
};

// A unit's details: the link fields, the routes' flags and empty text, when routes and pages are
// made (by default routes in the web edition, pages on a desktop page form elsewhere), the rows.
struct TnTabelaDetalhes {
  std::string CampoMestre;
  std::string CampoDetalhe;  // empty: the same as CampoMestre
  bool Flag1 = false, Flag2 = false, Flag3 = false;
  std::string TextoVazio;
  bool (*ComRotas)() = &EhCloud;
  bool (*ComPaginas)() = [] { return !EhCloud(); };
  std::vector<TnDetalheModulo> Itens;
};

class TnDMClientDataSet : public TnDataModule {
 public:
  struct TClass : TnDataModule::TClass {
    int PegarTipoObjeto() const override { return ntoCadastro; }
    // The class's form resource; nullptr: none (the module builds its dataset in code).
    virtual const TnRecursoForm* RecursoForm() const { return nullptr; }
    // The class's details (routes and pages); nullptr: none.
    virtual const TnTabelaDetalhes* TabelaDetalhes() const { return nullptr; }
  };
  FW_CLASS(TnDMClientDataSet, TnDataModule)

  TnDMClientDataSet();
  ~TnDMClientDataSet() override;

  TnClientDataSet& nClientDataSet() { return FClientDataSet; }
  TnDataSetProvider& nDataSetProvider() { return FProvider; }
  // The class's resource with the module's run-time changes (caption, order...).
  TnRecursoForm& Recurso() { return FRecurso; }

  // Builds the fields of the resource, binds the dataset's and provider's events to the handlers;
  // declares the web routes of the class's details (CriarRotasDetalhe) when its table says so.
  void DataModuleCreate() override;
  // The host's open, in the framework's order: AntesConfigurar, the form's properties, its standard
  // dataset actions, the module's actions and routes, dataset open, ConfigurarTabela, ConfigurarCampo
  // of each field, DepoisConfigurar. Visual set-up (PodeConfigurarVisual) is allowed on a desktop
  // module form (TnFrmVisual), not on the web.
  void Configurar(TnForm* AForm);
  // The desktop pages of the class's details (CriarPaginasDetalhe), when its table says so.
  void DepoisConfigurar(TnForm* AForm) override;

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
  virtual void nClientDataSetBeforeInsert(TnClientDataSet& ADataSet) {}
  virtual void nClientDataSetNewRecord(TnClientDataSet& ADataSet) { ConfigurarAutoValor(ADataSet); }
  virtual void nClientDataSetAfterInsert(TnClientDataSet& ADataSet) {}
  virtual void nClientDataSetBeforePost(TnClientDataSet& ADataSet);
  virtual void nClientDataSetAfterPost(TnClientDataSet& ADataSet) {}
  virtual void nClientDataSetBeforeEdit(TnClientDataSet& ADataSet) {}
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

  // The module's form actions: made with the module (CriarAcaoModulo), shown by its form (the same
  // objects: a change here is seen there).
  TnActionList& AcoesModulo() { return FAcoes; }
  const TnActionList& AcoesModulo() const { return FAcoes; }
  template <class T>
  T* CriarAcaoModulo(std::string AName) {
    auto a = std::make_unique<T>();
    a->Name = std::move(AName);
    return static_cast<T*>(FAcoes.Add(std::move(a)));
  }
  // The web detail routes declared with the module; its form receives them.
  const std::vector<TnRotaDetalhe>& RotasDetalhe() const { return FRotas; }
  void AddInfoDetalhe(TnRotaDetalhe ARota) { FRotas.push_back(std::move(ARota)); }
  // From the class's table: the routes of the rows that have one (and pass their condition), in
  // table order; and the desktop pages on AForm. Each answers how many it made.
  int CriarRotasDetalhe();
  int CriarPaginasDetalhe(TnForm& AForm);

  // The standard dataset actions of the module's form (TDataSetAction): kept by the module, so a
  // switch made before the form exists reaches it when the host builds it.
  void HabilitaDesabilitaActions(const std::vector<TDataSetAction>& AActions, bool AEnabled);
  // By name ("actDataSetDelete"); a name that is no standard dataset action raises EUsageError.
  void HabilitaDesabilitaActions(std::initializer_list<std::string_view> ANomes, bool AEnabled);
  bool DataSetActionHabilitada(TDataSetAction AAction) const {
    return AAction < actDataSetInsert || AAction > actDataSetPost || !(FDataSetActionsDesabilitadas & (1 << AAction));
  }

  // Services.
  void nClientDataSetOpen();
  // A column of the record that a field's lookup shows for the current record: through the lookup
  // field made for it (AddFieldLookup), else through its definition's lookup module. Null when the
  // field has no lookup, a key is empty, the lookup module is not installed or no record matches; a
  // column the lookup does not have raises EUsageError naming it.
  Variant EdFindValueDataSetLookup(std::string_view AField, std::string_view AColumn);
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
  void CriarDataSetActions(TnForm& AForm);
  // The code for AField among the rows whose key fields before it hold APrefixo: the largest + 1,
  // or the first vacant one when that would leave the field's range; Null when none is free.
  Variant CodigoLivre(TnField& AField, const std::vector<std::pair<TnField*, Variant>>& APrefixo);
  // The key fields before AField.
  std::vector<TnField*> PrefixoDaChave(TnField& AField);
  // Codes chosen here for inserted records, so that the apply can choose again when one collides
  // with a row another user wrote meanwhile (a code the user typed is never changed).
  void LembrarCodigosEscolhidos();
  bool TemCodigoEscolhido(const TnChangeRecord& ADelta) const;
  void EscolherCodigoNovamente(TnChangeRecord& ADelta);
  TnClientDataSet FClientDataSet;
  TnDataSetProvider FProvider;
  TnRecursoForm FRecurso;
  bool FPodeRefresh = false;
  bool FPostandoInsercao = false;
  std::vector<std::pair<int, Variant>> FCodigosDaInsercao;                  // field index, code
  std::map<TnBookmark, std::vector<std::pair<int, Variant>>> FCodigosEscolhidos;  // by record
  std::string FVerificaSelecaoManual;
  int FDataSetActionsDesabilitadas = 0;  // bits by TDataSetAction
  std::vector<TnRotaDetalhe> FRotas;
  // Declared last, freed first: the actions' handlers refer to the module's members.
  TnActionList FAcoes;
};

// The name of the lookup field that shows AField's lookup result: FIELD + "_LOOKUP".
std::string NomeCampoLookup(const TnField& AField);
// Adds, to a closed dataset, one lookup field for each field whose definition names a lookup module
// (LinkLookupDataSetNome) and a result field (LinkLookupResultField): keys LinkKeyFields (else the
// field itself), lookup keys LinkLookupKeyFields (else the same names), hidden when the field is. The lookup module is the
// framework's shared instance of that class, created and opened on first read; an unknown class
// leaves the lookup empty. Answers the number of fields added.
int AddFieldLookup(TnClientDataSet& ADataSet);

}  // namespace fw
