/*
 * Copies one company's payroll configuration row to a company that has none, driven by a parameter
 * screen. DataModuleCreate declares the parameters, and Executar reads them back under the same
 * names, checks them and writes the new row with one INSERT ... SELECT, so no column value passes
 * through the program. The checks stand before the insert and throw on failure, so a refused
 * request writes nothing and leaves no call record.
 */
#include "host/suite/nFpaDPDuplicarConfigConfiguradorInteligente_U.h"

#include <nlohmann/json.hpp>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Chamadas.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnFpaDPDuplicarConfigConfiguradorInteligente)

namespace {
// The columns a duplication copies: every switch of the configuration.
constexpr const char* kColunas =
    "SISTEMAANUIDADE, UTILCALCPROF, UTILESTRUTSAL, UTILVALETRANSP, UTILREFEICAO, UTILBENEFICIO, UTILRATEIO, "
    "RATEIOGERENCIAL, DIVERSASATIVCNAE, GERARDEBITOFOLHACTR, UTILFAIXAREMUN, CONTABILIZA, UTILOBRATOMADORTABFERIADO, "
    "USACALCPATRONALESOCIAL, DATACOMPCRUZADA, AVISARNOTIFICACOES";
}

// Origin and destination company are required, the destination branch is not: Executar only passes
// it on to the call record, and the copy does not use it.
void TnFpaDPDuplicarConfigConfiguradorInteligente::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  npqPowerParam().Caption = "Duplicar Configuração da Folha";
  npqPowerParam().Add("pCodigoEmpresaOrigem", "Empresa de Origem", nppInteiro).Requerido = true;
  npqPowerParam().Add("pCodigoEmpresaDestino", "Empresa de Destino", nppInteiro).Requerido = true;
  npqPowerParam().Add("pCodigoEstabDestino", "Filial de Destino", nppInteiro);
}

void TnFpaDPDuplicarConfigConfiguradorInteligente::Executar() {
  TnDMPowerParam::Executar();
  const long long origem = ParamItem("pCodigoEmpresaOrigem").AsInteger();
  const long long destino = ParamItem("pCodigoEmpresaDestino").AsInteger();
  if (origem == destino) throw EnParam("pCodigoEmpresaOrigem", "A empresa de origem deve ser outra empresa.");
  auto configurada = [](long long AEmpresa) {
    return PegarTemRegistro("CFGEMPRESAFPA", "CODIGOEMPRESA", "CODIGOEMPRESA = " + ValorParaSQL(Variant(AEmpresa)));
  };
  if (!configurada(origem))
    throw EnParam("pCodigoEmpresaOrigem",
                  "A empresa " + std::to_string(origem) + " não está configurada no Módulo Folha de Pagamento.");
  if (configurada(destino))
    throw EnParam("pCodigoEmpresaDestino",
                  "A empresa " + std::to_string(destino) + " já está configurada no Módulo Folha de Pagamento.");
  if (!PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = " + ValorParaSQL(Variant(destino))))
    throw EnParam("pCodigoEmpresaDestino", "Empresa " + std::to_string(destino) + " não cadastrada.");
  // The column list appears twice so that target and source columns line up by position; a column
  // added to kColunas is copied with no change here. CODIGOEMPRESA stays out of the list because
  // :pDestino supplies it. The values follow the order of the placeholders, destination first:
  // origin 1 and destination 7 give {7, 1}.
  ExecutarSQLDireto(std::string("INSERT INTO CFGEMPRESAFPA (CODIGOEMPRESA, ") + kColunas + ") SELECT :pDestino, " +
                        kColunas + " FROM CFGEMPRESAFPA WHERE CODIGOEMPRESA = :pOrigem",
                    {Variant(destino), Variant(origem)});
  RegistrarChamada(ClassName(), "Executar", nlohmann::json{{"pCodigoEmpresaOrigem", origem},
                                                          {"pCodigoEmpresaDestino", destino},
                                                          {"pCodigoEstabDestino", Param("pCodigoEstabDestino")}}
                                                .dump());
  MsgTree("Configuração da folha da empresa " + std::to_string(origem) + " duplicada para a empresa " +
          std::to_string(destino) + ".");
}

static TnUnitRegistrar gRegistro{&TnFpaDPDuplicarConfigConfiguradorInteligente::ClassType()};
