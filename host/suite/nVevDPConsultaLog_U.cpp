/*
 * Builds the parameter panel of the log query, with a date and time range and filters that are not
 * marked as required here, and asks for no transaction to be created.
 */
#include "host/suite/nVevDPConsultaLog_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDPConsultaLog)

void TnVevDPConsultaLog::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  auto& p = npqPowerParam();
  p.Caption = "Consulta Log";
  p.Add("pDataHoraInicial", "Data/Hora Inicial", nppDataHora);
  p.Add("pDataHoraFinal", "Data/Hora Final", nppDataHora);
  p.Add("pObjeto", "Objeto");
  p.Add("pCodigoOperacao", "Operação", nppInteiro);
  p.Add("pCodigoParam1", "Parâmetro");
  SetNaoCriarTrans(true);
}

static TnUnitRegistrar gRegistro{&TnVevDPConsultaLog::ClassType()};
