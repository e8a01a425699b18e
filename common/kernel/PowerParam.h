#pragma once
// Process modules: the parameter panel, the run inside the framework's transaction, messages and
// progress; and their grid, tab and wizard variants.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/DateTime.h"
#include "common/core/Decimal.h"
#include "common/kernel/DataModule.h"
#include "common/kernel/Forms.h"
#include "common/kernel/Messages.h"
#include "common/kernel/Progress.h"

namespace fw {

class TnClientDataSet;

enum TnTipoParam : int { nppTexto = 0, nppInteiro, nppDecimal, nppData, nppDataHora, nppBooleano };

// Control kinds of a panel item (the ones the suite names).
enum TnTipoControleParam : int {
  ntcPadrao = 0,
  ntcCombo = 1,
  ntcCheckListBox = 2,
  ntcLink = 3,
  ntcMemo = 4,
  ntcMascara = 5,
  ntcPasta = 6,
  ntcMesAno = 7,
  ntcCheckBox = 8,
};

class TnpqParamItem {
 public:
  std::string Alias;
  std::string Caption;
  int Posicao = 0;
  TnTipoParam TipoDado = nppTexto;
  bool Requerido = false;
  bool Visivel = true;
  bool Habilitado = true;
  std::string ValorPadrao;
  bool ValorPadraoForcado = false;
  std::string Hint;
  std::string Dicionario;
  bool SelecaoMultipla = false;  // ";" lists and ".." ranges
  bool ParametroUsuario = false;
  std::string Expressao;
  int TipoControle = ntcPadrao;
  bool Senha = false;  // entered masked, never saved
  int TamanhoMaximo = 0;
  // Edit mask and lookup, as the item's dictionary entry gives them when the item does not.
  std::string Mascara;
  std::string LinkKeyFields;
  std::string LinkLookupCadastro;
  std::string LinkLookupDataSetNome;
  std::string LinkLookupKeyFields;
  std::string LinkLookupResultField;
  // Value list of combo and check-list items: (description, name); ticked state by index.
  std::vector<std::pair<std::string, std::string>> Itens;
  std::vector<bool> Marcados;

  const std::string& Valor() const { return FValor; }
  bool Vazio() const { return FValor.empty(); }
  // Typed reads: a text that does not convert raises EnParam naming the parameter.
  std::string AsString() const { return FValor; }
  long long AsInteger() const;
  Decimal AsDecimal() const;
  TDateTime AsDate() const;  // "yyyy-mm-dd" or "dd/mm/yyyy"
  bool AsBoolean() const;    // "1", "S", "True", "Sim" (case ignored)

  void ClearItems() {
    Itens.clear();
    Marcados.clear();
  }
  void AddValorNomes(std::string ADescricao, std::string ANome) {
    Itens.emplace_back(std::move(ADescricao), std::move(ANome));
    Marcados.push_back(false);
  }

 private:
  friend class TnpqPowerParam;
  std::string FValor;
};

class TnpqPowerParam {
 public:
  std::string Caption;
  // A new item; an alias already in the panel raises EUsageError.
  TnpqParamItem& Add(std::string AAlias, std::string ACaption, TnTipoParam ATipo = nppTexto);
  // By alias, case ignored; nullptr when none.
  TnpqParamItem* Find(std::string_view AAlias) const;
  // By alias; EUsageError naming the alias when none.
  TnpqParamItem& ParamByAlias(std::string_view AAlias) const;
  const std::vector<std::unique_ptr<TnpqParamItem>>& Itens() const { return FItens; }
  std::size_t Count() const { return FItens.size(); }

  // Sets a value and fires OnParamChange.
  void SetValor(std::string_view AAlias, std::string AValor);
  // Every value back to its default.
  void DisplayParamsMake();
  // Alias -> value, passwords left out; Load restores what Save gave.
  std::map<std::string, std::string> DisplayParamsSave() const;
  void DisplayParamsLoad(const std::map<std::string, std::string>& AValores);

  std::function<void(TnpqParamItem& AParam)> OnParamChange;

 private:
  std::vector<std::unique_ptr<TnpqParamItem>> FItens;
};

class TnDMPowerParam : public TnDataModule {
 public:
  struct TClass : TnDataModule::TClass {
    std::string GetFormClass() const override { return "TnFrmPowerParam"; }
  };
  FW_CLASS(TnDMPowerParam, TnDataModule)

  TnDMPowerParam();
  ~TnDMPowerParam() override;

  TnpqPowerParam& npqPowerParam() { return FParams; }
  const TnpqPowerParam& npqPowerParam() const { return FParams; }
  // A parameter's value as text; an unknown alias raises EUsageError.
  std::string Param(std::string_view AAlias) const;
  TnpqParamItem& ParamItem(std::string_view AAlias) const { return FParams.ParamByAlias(AAlias); }

  // Slots. The inherited Executar runs ValidarDado; the inherited ValidarDado refuses an empty
  // required parameter with EnParam.
  virtual void ValidarDado();
  virtual void Executar();
  virtual void AntesExecutareAbrirTransacao() {}

  // Off (default): the framework runs Executar inside a transaction, commits at its end, rolls back
  // on any exception and lets it go on. On: no framework transaction.
  bool NaoCriarTrans() const { return FNaoCriarTrans; }
  void SetNaoCriarTrans(bool A) { FNaoCriarTrans = A; }

  // The framework's run: AntesExecutareAbrirTransacao, the transaction unless NaoCriarTrans, Executar,
  // commit; "{qtde}" in the tree replaced whatever the outcome.
  void ExecutarProcesso();
  bool Executando() const { return FExecutando; }

  // Messages.
  void Msg(int AKind, const std::string& AText) { FMensagens.Add(AKind, AText); }
  void SetMsgExibir(bool A) { FMensagens.SetExibir(A); }
  TnListaMensagem& ListaMensagem() { return FMensagens; }
  TnNoMensagem* MsgTree(int AKind, const std::string& AText, TnNoMensagem* AParent = nullptr) {
    return FArvore.AddNo(AKind, AText, AParent);
  }
  TnNoMensagem* MsgTree(const std::string& AText) { return FArvore.AddNo(ntMsgInformacao, AText, nullptr); }
  void SetMsgTreeExibir(bool A) { FArvore.SetExibir(A); }
  TnControleMensagem& ControleMensagem() { return FArvore; }

  // The registry dataset the process works on, when a form action opens it on one (its master);
  // nullptr when none. Not owned.
  TnClientDataSet* DataSetMestre() const { return FDataSetMestre; }
  void SetDataSetMestre(TnClientDataSet* ADataSet) { FDataSetMestre = ADataSet; }

  // Progress.
  TnProgressoGuard CriarProgresso() { return fw::CriarProgresso(this); }
  TnFraProgresso* GetProgresso() { return fw::GetProgresso(this); }

 protected:
  bool FNaoCriarTrans = false;

 private:
  TnpqPowerParam FParams;
  TnListaMensagem FMensagens;
  TnControleMensagem FArvore;
  bool FExecutando = false;
  TnClientDataSet* FDataSetMestre = nullptr;
};

// A process with a result grid (read-only unless the module says otherwise). The grid options are
// set in DataModuleCreate, before the form exists; the form's grid ("nDBGrid") takes them when the
// host builds it, and a later change reaches it at once. ConfigurarDBGrid runs after DepoisConfigurar.
class TnDMPowerParamGrid : public TnDMPowerParam {
  FW_CLASS(TnDMPowerParamGrid, TnDMPowerParam)
  TnDMPowerParamGrid();
  ~TnDMPowerParamGrid() override;
  bool GridSomenteLeitura() const { return FGridSomenteLeitura; }
  void SetDBGridReadOnly(bool A);
  bool DBGridOrdenar() const { return FGridOrdenar; }
  void SetDBGridOrdenar(bool A);
  bool DBGridConfirmaExclusao() const { return FGridConfirmaExclusao; }
  void SetDBGridConfirmaExclusao(bool A);
  bool Pesquisa() const { return FPesquisa; }
  void SetPesquisa(bool A);
  // The parameter panel sized to its content.
  bool AutoSizeScrollParam() const { return FAutoSizeScrollParam; }
  void SetAutoSizeScrollParam(bool A) { FAutoSizeScrollParam = A; }
  // The dataset the form's grid shows; in memory, filled by the process.
  TnClientDataSet& nClientDataSet() { return *FClientDataSet; }
  // The process form's grid; nullptr before the form exists. It shows nClientDataSet.
  TnDBGrid* DBGrid() const;
  // After DepoisConfigurar (and whenever a module wants it again, after a load): the grid's columns
  // and handlers. The inherited one applies the options and, to a grid without columns, gives one
  // column per visible field of the dataset.
  virtual void ConfigurarDBGrid();
  // The options onto the form's grid.
  void AplicarOpcoesGrid();

 protected:
  bool FGridSomenteLeitura = true;
  bool FGridOrdenar = false;
  bool FGridConfirmaExclusao = true;
  bool FPesquisa = true;
  bool FAutoSizeScrollParam = true;

 private:
  std::unique_ptr<TnClientDataSet> FClientDataSet;
};

// A process with an editable grid and tool buttons.
class TnDMPowerParamComGrid : public TnDMPowerParamGrid {
  FW_CLASS(TnDMPowerParamComGrid, TnDMPowerParamGrid)
  TnDMPowerParamComGrid() { FGridSomenteLeitura = false; }
};

// A process with tabs, save and cancel actions and a changes flag.
class TnDMPowerParamTab : public TnDMPowerParamGrid {
  FW_CLASS(TnDMPowerParamTab, TnDMPowerParamGrid)
  // A tab on the process form; EUsageError before the form exists.
  TnTabSheet* CriarTab(std::string ACaption);
  virtual void actGravarExecute() {}
  virtual void actCancelarExecute() { SetTemAlteracao(false); }
  void SetActionGravar(TnAction* AAction) { FActionGravar = AAction; }
  void SetActionCancelar(TnAction* AAction) { FActionCancelar = AAction; }
  TnAction* ActionGravar() const { return FActionGravar; }
  TnAction* ActionCancelar() const { return FActionCancelar; }
  void SetTemAlteracao(bool A);
  bool TemAlteracao() const { return FTemAlteracao; }
  // Runs actGravarExecute when there are changes; answers whether it ran.
  bool Gravar();

 private:
  TnAction* FActionGravar = nullptr;
  TnAction* FActionCancelar = nullptr;
  bool FTemAlteracao = false;
};

class IWizardControl {
 public:
  static constexpr const char* NomeInterface = "IWizardControl";
  virtual ~IWizardControl() = default;
  // A handler the wizard runs, in registration order, when it saves.
  virtual void RegistrarGravar(std::function<void()> AHandler) = 0;
};

class IWizardItem {
 public:
  static constexpr const char* NomeInterface = "IWizardItem";
  virtual ~IWizardItem() = default;
  virtual void SetControl(IWizardControl* AControl) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

class TnDMPowerParamWizard : public TnDMPowerParam, public IWizardControl {
  FW_CLASS(TnDMPowerParamWizard, TnDMPowerParam)
  struct TnPasso {
    std::string Classe;
    std::string Caption;
    bool Flag = false;
    TnDMPtr<> Modulo;
    IWizardItem* Item = nullptr;
  };

  // Creates the steps (AddDP) and hands each the wizard's control.
  void DataModuleCreate() override;
  virtual void CriarListaDM() {}
  virtual std::string GetTituloWizard() const { return ""; }
  // A step by class name; the class must implement IWizardItem.
  TnPasso& AddDP(std::string_view AClasse, std::string ACaption, bool AFlag = false);
  const std::vector<std::unique_ptr<TnPasso>>& Passos() const { return FPassos; }
  int PassoAtual() const { return FPassoAtual; }
  // Hides the current step and shows the one given.
  void IrParaPasso(int AIndice);
  void RegistrarGravar(std::function<void()> AHandler) override { FGravar.push_back(std::move(AHandler)); }
  // Runs the registered save handlers in order.
  void Gravar();
  bool Supports(std::string_view AName) const override {
    return SameInterface(AName, IWizardControl::NomeInterface) || TnDMPowerParam::Supports(AName);
  }
  void DataModuleDestroy() override;

 private:
  std::vector<std::unique_ptr<TnPasso>> FPassos;
  std::vector<std::function<void()>> FGravar;
  int FPassoAtual = -1;
};

// Builds the process form and runs the configuration slots around it (the host's order:
// AntesConfigurar, form, DepoisConfigurar). The form belongs to the caller.
std::unique_ptr<TnForm> ConfigurarProcesso(TnDMPowerParam& AProcesso);

}  // namespace fw
