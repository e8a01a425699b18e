/*
 * Moves a module's context values between requests, the dialog, external variables and a per-class
 * record in memory. A request enters through AplicarRequisicao, which converts each member with
 * VarHtmlToVar and clears the parameters if anything throws. The dialog path edits control texts,
 * writes them back on confirmation and records the result, which ConfigurarUltSelecao can later
 * restore. State shared by the process sits in one struct behind a mutex, held just long enough to
 * copy or store a value, so hooks and database checks run without it.
 */
#include "common/kernel/Selecao.h"

#include <map>
#include <mutex>

#include "common/core/Exceptions.h"
#include "common/core/Finally.h"
#include "common/db/SqlServices.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/DlgSelecao.h"
#include "common/kernel/Environment.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/Kxconsts.h"
#include "common/text/Formatacao.h"
#include "common/text/TextUtil.h"

namespace fw {

FW_IMPLEMENT_CLASS(TnDMSelecao)

namespace {

// Process-wide state; Mutex guards the other fields. Gravadas is keyed by class name, so instances
// of one class share a record. Http is not owned: the selection's destructor resets it.
struct Estado {
  std::mutex Mutex;
  std::map<int, std::string> Classes;
  std::map<std::string, TnParamsSelecao, ktext::CiLess> Gravadas;
  std::function<void(int)> ValidacaoGrupo;
  std::string DataPeriodoAtivo;
  TnDMSelecao* Http = nullptr;
};
Estado& E() {
  static Estado e;
  return e;
}

// One request at a time over the whole process.
std::mutex& MutexRequisicao() {
  // Kept apart from Estado's mutex because a request holds this one throughout, while the
  // validation it runs may call ValidarEmpresaSelecao, which locks the other. It is not recursive,
  // so ValidarParametros must not call AplicarRequisicao again.
  static std::mutex m;
  return m;
}

bool EhTipoInteiro(TFieldType ATipo) {
  return ATipo == TFieldType::ftSmallint || ATipo == TFieldType::ftInteger || ATipo == TFieldType::ftLargeint;
}

bool EhTipoData(TFieldType ATipo) {
  return ATipo == TFieldType::ftDate || ATipo == TFieldType::ftDateTime || ATipo == TFieldType::ftTime;
}

// Trims the names and drops blank ones, so "A; ;B;" gives A and B.
std::vector<std::string> Nomes(std::string_view ALista) {
  std::vector<std::string> r;
  for (std::string n : StrToStrArray(std::string(ALista), ";")) {
    n = Trim(n);
    if (!n.empty()) r.push_back(n);
  }
  return r;
}

// "yyyy-mm-dd[Thh:mm[:ss]]" or "dd/mm/yyyy[ hh:mm[:ss]]".
TDateTime DataHtml(const std::string& ATexto) {
  std::string t = Trim(ATexto);
  TDateTime d;
  // The ISO form is tried first, then the day-first form; the error quotes the text as it came,
  // untrimmed.
  if (TryParseIso(t, d) || TryStrToDateTime(t, d)) return d;
  throw EConvertError("\"" + ATexto + "\" não é uma data válida (use aaaa-mm-dd ou dd/mm/aaaa).");
}

}  // namespace

// Null is settled here and lists or objects are refused; the remaining kinds become a Variant and
// follow the rules of the other overload.
Variant VarHtmlToVar(const JsonValue& AValor, TFieldType ATipo, int AReservado, std::string_view AFormato) {
  switch (AValor.Kind()) {
    case TJsonKind::Null: return Variant();
    case TJsonKind::Array:
    case TJsonKind::Object:
      throw EConvertError("Valor inválido no pedido: " + AValor.ToJson() + ".");
    default: return VarHtmlToVar(AValor.ToVariant(), ATipo, AReservado, AFormato);
  }
}

Variant VarHtmlToVar(const Variant& AValor, TFieldType ATipo, int, std::string_view) {
  if (AValor.IsNull()) return AValor;
  // Comes before the type checks, so a blank field means Null for integers and dates too, rather
  // than a conversion error.
  if (AValor.Kind() == TVarKind::Text && Trim(AValor.AsString()).empty()) return Variant();
  if (EhTipoInteiro(ATipo)) {
    if (AValor.Kind() == TVarKind::Text) {
      int64_t n = 0;
      if (!TryStrToInt64(Trim(AValor.AsString()), n))
        throw EConvertError("\"" + AValor.AsString() + "\" não é um número inteiro válido.");
      return Variant(static_cast<long long>(n));
    }
    if (AValor.Kind() == TVarKind::Double || AValor.Kind() == TVarKind::Decimal) {
      Decimal d = AValor.AsDecimal();
      // Accepts a fraction of zero and refuses to round: 3.0 becomes 3, while 3.5 raises.
      if (!(d == Decimal::FromInt(d.Trunc())))
        throw EConvertError("\"" + AValor.AsString() + "\" não é um número inteiro válido.");
      return Variant(static_cast<long long>(d.Trunc()));
    }
    if (AValor.Kind() == TVarKind::Boolean) return Variant(AValor.AsBoolean() ? 1 : 0);
    return Variant(static_cast<long long>(AValor.AsInt64()));
  }
  if (EhTipoData(ATipo)) {
    TDateTime d = AValor.IsDateKind() ? AValor.AsDateTime() : TDateTime();
    if (!AValor.IsDateKind()) {
      // A number is not read as a date serial; it is refused like an unreadable text.
      if (AValor.Kind() != TVarKind::Text)
        throw EConvertError("\"" + AValor.AsString() + "\" não é uma data válida (use aaaa-mm-dd ou dd/mm/aaaa).");
      d = DataHtml(AValor.AsString());
    }
    // A pure date type gets a date value; the other two get the full date and time.
    return ATipo == TFieldType::ftDate ? Variant::DateValue(d) : Variant(d);
  }
  return ConverterParaTipo(AValor, ATipo);
}

TnDMSelecao::TnDMSelecao() = default;

TnDMSelecao::~TnDMSelecao() {
  // Both process-visible pointers to this object are withdrawn here, so neither is left dangling
  // once it is gone.
  if (DMSelecaoAtual() == this) SetDMSelecaoAtual(nullptr);
  auto& e = E();
  std::lock_guard lock(e.Mutex);
  if (e.Http == this) e.Http = nullptr;
}

std::vector<std::string> TnDMSelecao::ListaAvisos() { return {}; }

std::string TnDMSelecao::PegarAviso(std::string_view) { return ""; }

bool TnDMSelecao::PegarValor(std::string_view ANome, Variant& AValor) {
  TnParamSelecao* p = Params().FindParam(ANome);
  // When the name is unknown, AValor keeps what the caller had in it.
  if (!p) return false;
  AValor = p->Valor;
  return true;
}

void TnDMSelecao::SetarValor(std::string_view ANome, const Variant& AValor) {
  TnParamSelecao* p = Params().FindParam(ANome);
  if (!p) throw Exception("Campo de seleção \"" + std::string(ANome) + "\" não existe em " + ClassName() + ".");
  p->SetValor(AValor);
}

bool TnDMSelecao::Atualizar(TnFrmDlgScrollBox& ADialogo, std::string_view ANomes) {
  for (const std::string& n : Nomes(ANomes)) {
    TnFraControle* f = ADialogo.Controle(n);
    TnParamSelecao* p = Params().FindParam(n);
    // Names without both a control and a parameter are skipped, and the result is still true.
    if (f && p) f->SetText(p->AsString());
  }
  return true;
}

std::string TnDMSelecao::FormatarDddFone(std::string_view AFone) {
  std::string d;
  for (char c : AFone)
    if (c >= '0' && c <= '9') d += c;
  // Counts digits after dropping punctuation: 4712345678 gives "(47) 1234-5678", and 47912345678
  // gives "(47) 91234-5678".
  if (d.size() == 10) return "(" + d.substr(0, 2) + ") " + d.substr(2, 4) + "-" + d.substr(6);
  if (d.size() == 11) return "(" + d.substr(0, 2) + ") " + d.substr(2, 5) + "-" + d.substr(7);
  return std::string(AFone);
}

bool TnDMSelecao::VerificarAlterados(TnFrmDlgScrollBox& ADialogo) {
  for (TnFraControle* f : ADialogo.Controles()) {
    TnParamSelecao* p = Params().FindParam(f->NomeCampo);
    // Compares the texts, not the typed values; a control with no matching parameter does not
    // count as a change.
    if (p && p->AsString() != f->Text()) return true;
  }
  return false;
}

bool TnDMSelecao::Checar(const std::vector<std::string>& ACampos, int AUltimo) {
  // AUltimo is an index, not a count, and may run past the list. With -1 nothing is checked and
  // the answer is true.
  for (int i = 0; i <= AUltimo && i < static_cast<int>(ACampos.size()); ++i) {
    TnParamSelecao* p = Params().FindParam(Trim(ACampos[i]));
    if (!p || p->IsNull() || Trim(p->AsString()).empty()) return false;
    if (EhTipoInteiro(p->Tipo) && p->Valor.AsInt64() == 0) return false;
  }
  return true;
}

bool TnDMSelecao::ShowSelecionar(const std::vector<std::string>& ACampos, int AUltimo) {
  AntesExibirSelecao();
  // Taken after AntesExibirSelecao, so cancelling keeps what that hook prepared but undoes
  // parameter changes made while the dialog was being built or shown.
  TnParamsSelecao antes = Params();
  TnFrmDlgScrollBox dlg;
  dlg.Selecao = this;
  dlg.Modulo = this;
  for (int i = 0; i <= AUltimo && i < static_cast<int>(ACampos.size()); ++i) {
    std::string nome = Trim(ACampos[i]);
    TnParamSelecao* p = Params().FindParam(nome);
    // Unknown names are passed over, and a repeated name gets a single control.
    if (!p || dlg.Controle(nome)) continue;
    dlg.CriarFraControle(p->Nome, p->Nome, p->Tipo)->SetText(p->AsString());
  }
  DepoisCriarControles(dlg);
  int r = ShowModal(dlg);
  // Whoever answered may only have said OK or Cancel: the dialog closes as the buttons would.
  if (!dlg.Fechado()) {
    // An OK still has to pass Confirmar; if that refuses, the dialog is cancelled. From here
    // ModalResult decides, not r.
    if (r != mrOk || !dlg.Confirmar()) dlg.Cancelar();
  }
  if (dlg.ModalResult != mrOk) {
    Params() = antes;
    return false;
  }
  for (TnFraControle* f : dlg.Controles())
    if (TnParamSelecao* p = Params().FindParam(f->NomeCampo)) p->SetValor(f->Valor());
  // Runs before the recording, so values the hook adjusts are part of what ConfigurarUltSelecao
  // restores.
  DepoisConfirmacao(&dlg);
  GravarSelecao();
  return true;
}

bool TnDMSelecao::ShowSelecionar(std::string_view ACampos) {
  std::vector<std::string> n = Nomes(ACampos);
  return ShowSelecionar(n, static_cast<int>(n.size()) - 1);
}

bool TnDMSelecao::ShowSelecionar(TnComponent* AObjeto) {
  if (auto* m = dynamic_cast<TnDataModule*>(AObjeto)) {
    // A module whose class names no fields falls through to the general list below, as does a null
    // or non-module object.
    std::string campos = m->GetClass().PegarVerificaSelecao();
    if (!campos.empty()) return ShowSelecionar(std::string_view(campos));
  }
  std::vector<std::string> n;
  int mostrar = QuantidadeDeParametrosMostrar();
  for (std::size_t i = 0; i < Params().Count() && static_cast<int>(i) < mostrar; ++i) n.push_back(Params()[i].Nome);
  return ShowSelecionar(n, static_cast<int>(n.size()) - 1);
}

void TnDMSelecao::LimparSelecao() {
  // The parameters stay declared with their types; just the values go.
  for (std::size_t i = 0; i < Params().Count(); ++i) Params()[i].Valor = Variant();
}

void TnDMSelecao::CarregarExternalVal() {
  for (std::size_t i = 0; i < Params().Count(); ++i) {
    TnParamSelecao& p = Params()[i];
    std::string v = ExternalVar("g" + p.Nome);
    // An unset or blank variable leaves the parameter's present value alone instead of making it
    // Null.
    if (Trim(v).empty()) continue;
    try {
      p.SetValor(Variant(v));
    } catch (const EConvertError&) {
      // A variable some other code wrote in another form stays out of the selection.
    }
  }
}

void TnDMSelecao::SetarParametros(const TnDocumentoSelecao& ADocumento) {
  // A null document leaves the selection untouched, unlike an object with missing members. A
  // conversion error stops the loop with earlier parameters already set; AplicarRequisicao then
  // clears them.
  if (ADocumento.IsNull()) return;
  for (std::size_t i = 0; i < Params().Count(); ++i) {
    TnParamSelecao& p = Params()[i];
    p.SetValor(VarHtmlToVar(ADocumento[ktext::UpperAscii(p.Nome)], p.Tipo, 0, ""));
  }
}

void TnDMSelecao::ConfigurarUltSelecao() {
  auto& e = E();
  TnParamsSelecao gravada;
  {
    std::lock_guard lock(e.Mutex);
    auto it = e.Gravadas.find(ClassName());
    if (it == e.Gravadas.end()) return;
    // Copied so the lock is released before the parameters are touched.
    gravada = it->second;
  }
  // Matched by name, so recorded names this selection does not have are ignored and parameters
  // absent from the record keep their values.
  for (std::size_t i = 0; i < gravada.Count(); ++i)
    if (TnParamSelecao* p = Params().FindParam(gravada[i].Nome)) p->Valor = gravada[i].Valor;
}

void TnDMSelecao::GravarSelecao() {
  auto& e = E();
  std::lock_guard lock(e.Mutex);
  e.Gravadas[ClassName()] = Params();
}

void TnDMSelecao::AplicarRequisicao(TnDocumentoSelecao& ADocumento, std::string& ATexto, TnActionList* AActionList) {
  std::lock_guard lock(MutexRequisicao());
  try {
    SetarParametros(ADocumento);
    ValidarParametros(ADocumento, ATexto, AActionList);
  } catch (...) {
    try {
      LimparSelecao();
    } catch (...) {
      // The refusal is what the caller must hear.
    }
    // The inner handler has finished by now, so this rethrows the first error even if
    // LimparSelecao failed too.
    throw;
  }
}

void TnDMSelecao::ValidarEmpresaSelecao(int ACodigoEmpresa) {
  if (ACodigoEmpresa <= 0) KxLevantar(Kxconsts::nVevSEmpresaNaoSelecionada);
  if (!PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = " + ValorParaSQL(Variant(ACodigoEmpresa))))
    throw Exception("Empresa " + std::to_string(ACodigoEmpresa) + " não cadastrada.");
  std::function<void(int)> grupo;
  {
    auto& e = E();
    std::lock_guard lock(e.Mutex);
    grupo = e.ValidacaoGrupo;
  }
  // Called on a copy with the lock released, so the check may itself use functions that take this
  // mutex, and replacing it meanwhile does not disturb this call.
  if (grupo) grupo(ACodigoEmpresa);
}

void TnDMSelecao::ValidarEmpresaFilialSelecao(int ACodigoEmpresa, int ACodigoEstab) {
  ValidarEmpresaSelecao(ACodigoEmpresa);
  // A branch of 0 or less means none was chosen: the company check alone is enough.
  if (ACodigoEstab <= 0) return;
  if (!PegarTemRegistro("ESTAB", "CODIGOEMPRESA",
                        "CODIGOEMPRESA = " + ValorParaSQL(Variant(ACodigoEmpresa)) +
                            " AND CODIGOESTAB = " + ValorParaSQL(Variant(ACodigoEstab))))
    throw Exception("Filial " + std::to_string(ACodigoEstab) + " não cadastrada na empresa " +
                    std::to_string(ACodigoEmpresa) + ".");
}

void TnDMSelecao::CarregarDataPeridoAtivo(const std::string& ADataTexto) {
  auto& e = E();
  std::lock_guard lock(e.Mutex);
  e.DataPeriodoAtivo = ADataTexto;
}

void TnDMSelecao::PublicarParametros() {
  for (std::size_t i = 0; i < Params().Count(); ++i) {
    const TnParamSelecao& p = Params()[i];
    std::string v = p.AsString();
    // This is the name CarregarExternalVal reads back.
    SetExternalVar("g" + p.Nome, v);
    SetExternalVar("p" + p.Nome, v);
    SetExternalVar("p" + p.Nome + "_Pad", v);
    SetExternalVar("g" + p.Nome + "Ativa", v);
  }
}

std::string TnDMSelecao::TextoEmpresa(const Variant& ACodigoEmpresa) {
  int codigo = 0;
  try {
    codigo = ACodigoEmpresa.AsInteger();
  } catch (const EConvertError&) {
    codigo = 0;
  }
  if (codigo <= 0) return "Nenhuma empresa selecionada!";
  Variant nome = PegarValorCampo("Empresa", "NomeEmpresa", "CodigoEmpresa = " + ValorParaSQL(Variant(codigo)));
  // Code 7 shows as "0007 - " and the name. A missing row changes the text but raises nothing,
  // unlike ValidarEmpresaSelecao.
  return FormatFloat("0000", codigo) + " - " + (nome.IsNull() ? std::string("Empresa não encontrada!") : nome.AsString());
}

TnDMSelecao& TnDMSelecao::SelecaoCorrente() {
  TnDMSelecao* s = DMSelecaoAtual();
  return s ? *s : *this;
}

void SetValidacaoGrupoEmpresa(std::function<void(int)> AValidacao) {
  auto& e = E();
  std::lock_guard lock(e.Mutex);
  e.ValidacaoGrupo = std::move(AValidacao);
}

std::string DataPeriodoAtivo() {
  auto& e = E();
  std::lock_guard lock(e.Mutex);
  // Returned by value, since a reference would be read after the lock is gone.
  return e.DataPeriodoAtivo;
}

void SetDMSelecaoClass(int AModulo, std::string AClassName) {
  auto& e = E();
  std::lock_guard lock(e.Mutex);
  e.Classes[AModulo] = std::move(AClassName);
}

std::string GetDMSelecaoClass(int AModulo) {
  auto& e = E();
  std::lock_guard lock(e.Mutex);
  auto it = e.Classes.find(AModulo);
  return it == e.Classes.end() ? "" : it->second;
}

const TnClass* FnDMSelecaoClass(int AModulo) {
  std::string nome = GetDMSelecaoClass(AModulo);
  // Looked up on each call; an id with no stored name gives nullptr without asking the registry.
  return nome.empty() ? nullptr : FindClass(nome);
}

TnDMSelecao* nHttpDMSelecao() {
  auto& e = E();
  std::lock_guard lock(e.Mutex);
  return e.Http;
}

void SetnHttpDMSelecao(TnDMSelecao* ASelecao) {
  auto& e = E();
  std::lock_guard lock(e.Mutex);
  // Replaces the pointer without deleting the earlier selection; nullptr withdraws it.
  e.Http = ASelecao;
}

}  // namespace fw
