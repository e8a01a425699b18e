/*
 * Reports person changes to the call record as JSON, under the name of the service that was told.
 * The two person controls are process-wide objects of one class that differ only in that name. The
 * change history instead works from a delta handed over beforehand and reports old and new values.
 */
#include "common/dmcadastro/UtilPessoa.h"

#include "common/json/Json.h"
#include "common/kernel/Chamadas.h"
#include "common/kernel/DataModule.h"

namespace fw {
namespace {

std::string Codigo(double ACodigo) {
  JsonValue d = JsonValue::Object();
  // The code arrives as a double and is cut to a whole number, so 12.0 is recorded as the integer
  // 12.
  d.Set("CODIGOPESSOA", static_cast<long long>(ACodigo));
  return d.ToJson();
}

}  // namespace

void TnUtilPessoa::InserirRegisro(const std::string& AInscrFederal) {
  JsonValue d = JsonValue::Object();
  d.Set("INSCRFEDERAL", AInscrFederal);
  RegistrarChamada(FNome, "InserirRegisro", d.ToJson());
}

void TnUtilPessoa::AtualizarRegistro(double ACodigoPessoa) { RegistrarChamada(FNome, "AtualizarRegistro", Codigo(ACodigoPessoa)); }

void TnUtilPessoa::ExcluirRegistro(double ACodigoPessoa) { RegistrarChamada(FNome, "ExcluirRegistro", Codigo(ACodigoPessoa)); }

void TnUtilPessoa::LimparControle() { RegistrarChamada(FNome, "LimparControle"); }

TnUtilPessoa& ControlePessoa() {
  static TnUtilPessoa c("ControlePessoa");
  return c;
}

TnUtilPessoa& ControlePessoaSPED() {
  static TnUtilPessoa c("ControlePessoaSPED");
  return c;
}

void TnUtilSPEDFIS0175::Atualizar() {
  // The delta is only borrowed: the record passed to SetDelta must still exist here, and it stays
  // set after the call.
  if (!FDelta) return;
  JsonValue campos = JsonValue::Object();
  for (int i = 0; i < FDelta->FieldCount(); ++i) {
    if (!FDelta->Changed(i)) continue;
    const TnField& f = FDelta->Field(i);
    // Binary contents are left out of the record; memo fields are text and are kept.
    if (f.IsBlob() && f.DataType() != TnFieldType::ftMemo) continue;
    JsonValue par = JsonValue::Object();
    par.Set("de", JsonValue::FromVariant(FDelta->OldValue(i)));
    par.Set("para", JsonValue::FromVariant(FDelta->NewValue(i)));
    campos.Set(f.FieldName(), std::move(par));
  }
  if (campos.Count() == 0) return;
  JsonValue d = JsonValue::Object();
  // A delta without this column is still recorded, with the changed fields alone.
  if (FDelta->IndexOf("CODIGOPESSOA") >= 0) d.Set("CODIGOPESSOA", JsonValue::FromVariant(FDelta->FieldByName("CODIGOPESSOA").Value()));
  d.Set("campos", std::move(campos));
  RegistrarChamada("TnUtilSPEDFIS0175", "Atualizar", d.ToJson());
}

}  // namespace fw
