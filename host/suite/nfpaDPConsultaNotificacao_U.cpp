/*
 * Declares four parameters, of which only pCodigoEmpresa is required, and on execution writes
 * their values with the instance name to the call record as one JSON object. No notification is
 * looked up.
 */
#include "host/suite/nfpaDPConsultaNotificacao_U.h"

#include <nlohmann/json.hpp>

#include "common/kernel/Chamadas.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnfpaDPConsultaNotificacao)

void TnfpaDPConsultaNotificacao::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  SetNaoCriarTrans(true);
  npqPowerParam().Caption = "Notificações";
  npqPowerParam().Add("pCodigoEmpresa", "Empresa", nppInteiro).Requerido = true;
  npqPowerParam().Add("pDataInicial", "Data Inicial", nppData);
  npqPowerParam().Add("pDataFinal", "Data Final", nppData);
  npqPowerParam().Add("pEmpresas", "Empresas", nppTexto);
}

void TnfpaDPConsultaNotificacao::Executar() {
  TnDMPowerParam::Executar();
  nlohmann::ordered_json dados;
  // The object is ordered, so the recorded text lists the parameters in this order, with Instancia
  // last.
  for (const char* alias : {"pCodigoEmpresa", "pDataInicial", "pDataFinal", "pEmpresas"}) dados[alias] = Param(alias);
  dados["Instancia"] = InstanceName();
  RegistrarChamada(ClassName(), "Executar", dados.dump());
}

static TnUnitRegistrar gRegistro{&TnfpaDPConsultaNotificacao::ClassType()};
