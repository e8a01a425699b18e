#pragma once
// The selection base: holds and validates one product module's working context. A selection keeps
// its values in nSelecao (ordered, typed parameters), shows them in its dialog (ShowSelecionar),
// takes them from web and HTTP requests (SetarParametros, ValidarParametros, with the request
// document: a JSON object whose members are the parameter names in upper case) and publishes them
// in the external variables.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/Variant.h"
#include "common/db/DbTypes.h"
#include "common/json/Json.h"
#include "common/kernel/DataModule.h"
#include "common/kernel/SelecaoConexao.h"

namespace fw {

class TnActionList;
class TnFrmDlgScrollBox;
class TnFraControle;

// A request document: the context a web or HTTP request carries.
using TnDocumentoSelecao = JsonValue;

// A request value as a value of the field type (the framework's VarHtmlToVar(value, type, 0, '')):
// integer types take numbers and numeric texts; date types "yyyy-mm-dd" (a time may follow) and
// "dd/mm/yyyy"; text types any value as text. Null and an empty text give Null; anything else
// raises EConvertError in the system's words.
Variant VarHtmlToVar(const JsonValue& AValor, TFieldType ATipo, int AReservado = 0, std::string_view AFormato = "");
Variant VarHtmlToVar(const Variant& AValor, TFieldType ATipo, int AReservado = 0, std::string_view AFormato = "");

class TnDMSelecao : public TnDataModule {
  FW_CLASS(TnDMSelecao, TnDataModule)
  TnDMSelecao();
  ~TnDMSelecao() override;
  using TnDataModule::Atualizar;

  TnSelecao& nSelecao() { return FSelecao; }
  TnParamsSelecao& Params() { return FSelecao.GetParams(); }

  // The virtual operations, in the framework's slot order. First those of the module base.
  // Notices of the selection (none by default) and one by name ("" when none).
  virtual std::vector<std::string> ListaAvisos();
  virtual std::string PegarAviso(std::string_view ANome);
  // True with the value when the selection has the named field.
  virtual bool PegarValor(std::string_view ANome, Variant& AValor);
  // Sets a parameter, converted to its type; an unknown name raises fw::Exception naming it.
  virtual void SetarValor(std::string_view ANome, const Variant& AValor);
  // The selection's own operations.
  virtual void AntesExibirSelecao() {}
  // Refreshes the dialog's controls of the named fields (joined by ";") from the parameters.
  virtual bool Atualizar(TnFrmDlgScrollBox& ADialogo, std::string_view ANomes);
  // "(DDD) NNNN-NNNN" for a phone of 10 or 11 digits; any other text as it came.
  virtual std::string FormatarDddFone(std::string_view AFone);
  virtual void FormCloseQuery(TnFrmDlgScrollBox& ADialogo, bool& APodeFechar) {}
  // Whether the dialog's values differ from the parameters (the dialog's changed flag).
  virtual bool VerificarAlterados(TnFrmDlgScrollBox& ADialogo);
  // The framework's check of the named fields (AUltimo is the highest index): each must be a
  // parameter with a value (not Null, not blank, not the code 0).
  virtual bool Checar(const std::vector<std::string>& ACampos, int AUltimo);
  // The dialog for the named fields (AUltimo is the highest index): true when the user confirmed.
  // Confirmed: the controls' values go into the parameters, then DepoisConfirmacao and
  // GravarSelecao; cancelled: every parameter is back as it was.
  virtual bool ShowSelecionar(const std::vector<std::string>& ACampos, int AUltimo);
  // The fields joined by ";".
  virtual bool ShowSelecionar(std::string_view ACampos);
  // The fields a module needs (its class's PegarVerificaSelecao); another object, or none: the
  // fields the dialog shows.
  virtual bool ShowSelecionar(TnComponent* AObjeto);
  // The selection was confirmed (the dialog, or nullptr when a request set the values).
  virtual void DepoisConfirmacao(TnFrmDlgScrollBox* ADialogo) {}
  virtual void DepoisCriarControles(TnFrmDlgScrollBox& ADialogo) {}
  // The framework's clearing: every parameter Null.
  virtual void LimparSelecao();
  // The link check of a control (true: accepted).
  virtual bool ValidarFraLink(TnFraControle& AControle) { return true; }
  // Takes the parameters back from their published "g" variables, where set.
  virtual void CarregarExternalVal();
  virtual void HabilitarDesabilitarMenus(TnActionList* AActionList) {}
  virtual void ValidarParametros(TnDocumentoSelecao& ADocumento, std::string& ATexto, TnActionList* AActionList) {}
  // Each parameter from the member of its upper-case name (a missing member gives Null).
  virtual void SetarParametros(const TnDocumentoSelecao& ADocumento);
  virtual std::string SelecaoTextoExibir() { return ""; }
  // How many parameters, from the start of the list, the dialog shows (all by default).
  virtual int QuantidadeDeParametrosMostrar() { return static_cast<int>(Params().Count()); }
  // Takes back the selection last recorded (GravarSelecao) for this class, when there is one.
  virtual void ConfigurarUltSelecao();
  // Records the current selection for this class.
  virtual void GravarSelecao();

  // The framework's run of a request: SetarParametros, then ValidarParametros. Any failure clears
  // the selection (LimparSelecao) and goes on, so nothing of a refused request stays. One request
  // runs at a time in the process (the HTTP host serves requests on several threads).
  void AplicarRequisicao(TnDocumentoSelecao& ADocumento, std::string& ATexto, TnActionList* AActionList);

  // Base services. A company of 0 or less raises nVevSEmpresaNaoSelecionada, an unknown one
  // "Empresa N não cadastrada."; then the company-group check, when one is installed.
  static void ValidarEmpresaSelecao(int ACodigoEmpresa);
  // Also a branch above 0 without its ESTAB row: "Filial B não cadastrada na empresa C.".
  static void ValidarEmpresaFilialSelecao(int ACodigoEmpresa, int ACodigoEstab);
  // The start date of the active period, handed to the framework (DataPeriodoAtivo).
  void CarregarDataPeridoAtivo(const std::string& ADataTexto);
  const std::string& TextoPeriodo() const { return FTextoPeriodo; }
  void SetTextoPeriodo(std::string ATexto) { FTextoPeriodo = std::move(ATexto); }
  // The framework's flag that the selection has been changed since it was set up.
  bool Alterado() const { return FAlterado; }
  void SetAlterado(bool A) { FAlterado = A; }

 protected:
  // The parameters the class declares (its form's list), in order.
  void DeclararParametro(std::string ANome, TFieldType ATipo) { Params().Add(std::move(ANome), ATipo); }
  // Writes each parameter's text under "g" + N, "p" + N, "p" + N + "_Pad" and "g" + N + "Ativa".
  void PublicarParametros();
  // The company text of the selections: "Nenhuma empresa selecionada!" for a company of 0 or less
  // (or not a number), else "0007 - " and the company's name, or "Empresa não encontrada!".
  static std::string TextoEmpresa(const Variant& ACodigoEmpresa);
  // The connection's current selection, or this one when there is none.
  TnDMSelecao& SelecaoCorrente();

  std::string FTextoPeriodo;
  bool FAlterado = false;

 private:
  TnSelecao FSelecao;
};

// The company-group check behind ValidarEmpresaSelecao (the rights by company groups install it);
// it raises to refuse the company. An empty function removes it.
void SetValidacaoGrupoEmpresa(std::function<void(int ACodigoEmpresa)> AValidacao);

// The start date of the active period, as the last selection handed it (CarregarDataPeridoAtivo).
std::string DataPeriodoAtivo();

// The selection-class table by product module: class names, resolved through the registry when
// used, so entries left after a library unloads cannot dangle.
void SetDMSelecaoClass(int AModulo, std::string AClassName);
std::string GetDMSelecaoClass(int AModulo);
// The class stored under the id, when it is registered; nullptr otherwise.
const TnClass* FnDMSelecaoClass(int AModulo);

// The payroll selection's interface to select a calculation period.
class IPeriodoSelecaoFiltro {
 public:
  static constexpr const char* NomeInterface = "IPeriodoSelecaoFiltro";
  static constexpr const char* Guid = "{B9C05DE5-481B-4742-BCB3-A7237EB2CA2C}";
  virtual ~IPeriodoSelecaoFiltro() = default;
  virtual void SetCodigoPerCalculo(int ACodigoPerCalculo) = 0;
};

// The single combined selection of the HTTP host; nullptr in any other process.
TnDMSelecao* nHttpDMSelecao();
void SetnHttpDMSelecao(TnDMSelecao* ASelecao);

}  // namespace fw
