/*
 * A process that does no accounting work: DataModuleCreate declares four parameters, a caller
 * fills them and may set IgnoraPerguntas by name, and Executar writes them all to the call record.
 */
#include "host/suite/nCtbDPGerarGruPessoaContaCtb_U.h"

#include "common/json/Json.h"
#include "common/kernel/Chamadas.h"
#include "common/kernel/KernelText.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnCtbDPGerarGruPessoaContaCtb)

void TnCtbDPGerarGruPessoaContaCtb::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  auto& p = npqPowerParam();
  p.Caption = "Gerar Reservas de Contas Contábeis por Grupo de Pessoas";
  p.Add("pTipoProcesso", "Tipo de Processo");
  p.Add("pValidarDecricao", "Validar Descrição");
  p.Add("pCodigoGruPessoa", "Grupo de Pessoas");
  p.Add("pCodigoPessoa", "Fornecedor/Cliente");
  SetNaoCriarTrans(true);
}

bool TnCtbDPGerarGruPessoaContaCtb::DefinirPropriedadePublicada(std::string_view ANome, const Variant& AValor) {
  // Other property names go to the base class, whose answer is returned as it is.
  if (!ktext::SameText(ANome, "IgnoraPerguntas")) return TnDMPowerParam::DefinirPropriedadePublicada(ANome, AValor);
  FIgnoraPerguntas = AValor.AsBoolean();
  return true;
}

void TnCtbDPGerarGruPessoaContaCtb::Executar() {
  TnDMPowerParam::Executar();
  // Parameters are stored under their aliases, such as "pCodigoPessoa", and the flag joins them
  // under its property name.
  JsonValue d = JsonValue::Object();
  for (const auto& i : npqPowerParam().Itens()) d.Set(i->Alias, i->Valor());
  d.Set("IgnoraPerguntas", FIgnoraPerguntas);
  RegistrarChamada(ClassName(), "Executar", d.ToJson());
}

static TnUnitRegistrar gRegistro{&TnCtbDPGerarGruPessoaContaCtb::ClassType()};
