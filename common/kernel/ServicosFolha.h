#pragma once
// Payroll services that the dictionary calls by signature only: the event-mask object that writes
// payroll event values as text, the employee situation and the closing of a payroll period. The
// host suite provides them (host/suite has stand-ins); until then the defaults answer plainly.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/core/DateTime.h"

namespace fw {

// TfpaOMascEvento: the reference and base texts of an event value of an employee contract, and the
// masks they are written with. The default writes the value as "#,##0.00" and answers mask "0".
class TfpaOMascEvento {
 public:
  virtual ~TfpaOMascEvento() = default;
  virtual std::string GetReferEventEx(int AFuncContr, int AEvento, double AValor, bool AFlag);
  virtual std::string GetBaseEventEx(int AFuncContr, int AEvento, double AValor);
  virtual std::string GetReferEventExMask(int AFuncContr, int AEvento, double AValor, bool AFlag);
  virtual std::string GetBaseEventExMask(int AFuncContr, int AEvento, double AValor);
};
using TnFabricaMascEvento = std::function<std::unique_ptr<TfpaOMascEvento>()>;
// nullptr restores the default.
void SetFabricaMascEvento(TnFabricaMascEvento AFabrica);
std::unique_ptr<TfpaOMascEvento> CriarMascEvento();

// The situation of an employee contract and the colour it is shown in (a TColor value).
struct TnSituacaoFuncionario {
  std::string Texto;
  int Cor = 0;
};
using TnPegarSituacaoFuncionario = std::function<TnSituacaoFuncionario(int AEmpresa, int AFuncContr)>;
void SetPegarSituacaoFuncionario(TnPegarSituacaoFuncionario AFuncao);
// The default: no situation.
TnSituacaoFuncionario PegarSituacaoFuncionario(int AEmpresa, int AFuncContr);

// The closing receipt of a company's payroll period (ACampo "RECIBO"); empty while it is open.
using TnCompetenciaEstaFechamento =
    std::function<std::string(int AEmpresa, const TDateTime& ACompetencia, const std::string& ACampo)>;
void SetCompetenciaEstaFechamento(TnCompetenciaEstaFechamento AFuncao);
// The default: open.
std::string CompetenciaEstaFechamento(int AEmpresa, const TDateTime& ACompetencia, std::string_view ACampo);

// Nutil.onGetReferEventEx and Nutil.onGetBaseEventEx: where the framework asks for the texts of
// payroll event values; the dictionary sets them at load and clears them at unload.
using TnGetReferEventEx = std::function<std::string(int AFuncContr, int AEvento, double AValor, bool AFlag)>;
using TnGetBaseEventEx = std::function<std::string(int AFuncContr, int AEvento, double AValor)>;
extern TnGetReferEventEx onGetReferEventEx;
extern TnGetBaseEventEx onGetBaseEventEx;

}  // namespace fw
