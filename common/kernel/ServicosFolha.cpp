/*
 * Keeps replaceable hooks for payroll lookups, each with a plain answer for when none is
 * installed. One mutex guards the three stored functions; callers copy theirs under the lock and
 * run the copy after releasing it. The two onGet variables are plain globals outside that lock.
 */
#include "common/kernel/ServicosFolha.h"

#include <mutex>

#include "common/text/Formatacao.h"

namespace fw {

namespace {

// Function-local statics are built on first use, so a setter called during another unit's static
// initialisation finds them ready.
std::mutex& Trava() {
  static std::mutex m;
  return m;
}
TnFabricaMascEvento& Fabrica() {
  static TnFabricaMascEvento f;
  return f;
}
TnPegarSituacaoFuncionario& Situacao() {
  static TnPegarSituacaoFuncionario f;
  return f;
}
TnCompetenciaEstaFechamento& Fechamento() {
  static TnCompetenciaEstaFechamento f;
  return f;
}

}  // namespace

TnGetReferEventEx onGetReferEventEx;
TnGetBaseEventEx onGetBaseEventEx;

std::string TfpaOMascEvento::GetReferEventEx(int, int, double AValor, bool) { return FormatFloat("#,##0.00", AValor); }
std::string TfpaOMascEvento::GetBaseEventEx(int, int, double AValor) { return FormatFloat("#,##0.00", AValor); }
std::string TfpaOMascEvento::GetReferEventExMask(int, int, double, bool) { return "0"; }
std::string TfpaOMascEvento::GetBaseEventExMask(int, int, double) { return "0"; }

void SetFabricaMascEvento(TnFabricaMascEvento AFabrica) {
  std::lock_guard lock(Trava());
  Fabrica() = std::move(AFabrica);
}

std::unique_ptr<TfpaOMascEvento> CriarMascEvento() {
  // Running a copy outside the lock lets the factory call a setter without deadlocking on the
  // mutex, and a replacement meanwhile does not destroy the function being run.
  TnFabricaMascEvento f;
  {
    std::lock_guard lock(Trava());
    f = Fabrica();
  }
  if (f)
    if (auto m = f()) return m;
  return std::make_unique<TfpaOMascEvento>();
}

void SetPegarSituacaoFuncionario(TnPegarSituacaoFuncionario AFuncao) {
  std::lock_guard lock(Trava());
  Situacao() = std::move(AFuncao);
}

TnSituacaoFuncionario PegarSituacaoFuncionario(int AEmpresa, int AFuncContr) {
  TnPegarSituacaoFuncionario f;
  {
    std::lock_guard lock(Trava());
    f = Situacao();
  }
  return f ? f(AEmpresa, AFuncContr) : TnSituacaoFuncionario{};
}

void SetCompetenciaEstaFechamento(TnCompetenciaEstaFechamento AFuncao) {
  std::lock_guard lock(Trava());
  Fechamento() = std::move(AFuncao);
}

std::string CompetenciaEstaFechamento(int AEmpresa, const TDateTime& ACompetencia, std::string_view ACampo) {
  TnCompetenciaEstaFechamento f;
  {
    std::lock_guard lock(Trava());
    f = Fechamento();
  }
  return f ? f(AEmpresa, ACompetencia, std::string(ACampo)) : std::string();
}

}  // namespace fw
