/*
 * Measures elapsed time in microseconds on a steady clock and writes timing lines to a log.
 * PegarTempo's mark belongs to the thread, a TnCronometro to its caller; both read RelogioTempo,
 * so a fixed test clock governs both. The log's date stamp comes from Now() instead.
 */
#include "common/kernel/Tempo.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "common/core/DateTime.h"
#include "common/kernel/Environment.h"

namespace fw {
namespace {

std::atomic<bool> gRelogioFixo{false};
std::atomic<int64_t> gRelogioValor{0};

thread_local bool tMarcaTomada = false;
thread_local int64_t tMarca = 0;

// The separate flag is needed because 0 is a possible clock reading and cannot stand for "no mark
// yet".
int64_t Marca() {
  if (!tMarcaTomada) {
    tMarca = RelogioTempo();
    tMarcaTomada = true;
  }
  return tMarca;
}

}  // namespace

int64_t RelogioTempo() {
  if (gRelogioFixo) return gRelogioValor;
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetRelogioTempoParaTestes(const int64_t* AMicros) {
  // The value is stored before the flag, so a thread that sees the clock fixed reads the new
  // value.
  if (AMicros) gRelogioValor = *AMicros;
  gRelogioFixo = AMicros != nullptr;
}

std::string FormatarTempoDecorrido(int64_t AMicros) {
  if (AMicros < 0) AMicros = 0;
  // Fractions of a millisecond are dropped: 3723004567 microseconds become 3723004 ms and read
  // "01:02:03.004".
  int64_t ms = AMicros / 1000;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000));
  return buf;
}

std::string PegarTempo(bool AIniciar) {
  if (AIniciar) {
    tMarca = RelogioTempo();
    tMarcaTomada = true;
    return "";
  }
  // The operands may be evaluated in either order, so on first use the mark can be later than the
  // reading; the clamp to zero in FormatarTempoDecorrido absorbs that.
  return FormatarTempoDecorrido(RelogioTempo() - Marca());
}

std::string ArquivoLogTempo() { return PegarDirTemp() + "/LogTempo.txt"; }

void LogarTempo(std::string_view ATexto) {
  if (!EhModoUsoInterno()) return;
  TDateTime agora = Now();
  int a, m, d, h, n, s, us;
  agora.DecodeDate(a, m, d);
  agora.DecodeTime(h, n, s, us);
  char carimbo[40];
  std::snprintf(carimbo, sizeof carimbo, "%02d/%02d/%04d %02d:%02d:%02d.%03d", d, m, a, h, n, s, us / 1000);
  std::ofstream log(ArquivoLogTempo(), std::ios::app | std::ios::binary);
  if (!log) return;
  log << carimbo << " [" << PegarTempo() << "] " << ATexto << "\n";
}

void TempoInicio(TnCronometro& ACronometro) { ACronometro.Inicio = RelogioTempo(); }

std::string TempoFinal(const TnCronometro& ACronometro) {
  return FormatarTempoDecorrido(RelogioTempo() - ACronometro.Inicio);
}

namespace {
std::function<void(int64_t)>& EsperaParaTestes() {
  static std::function<void(int64_t)> espera;
  return espera;
}
}  // namespace

void Esperar(int64_t AMilissegundos) {
  // A replacement receives zero and negative waits too, which the real wait skips.
  if (EsperaParaTestes()) return EsperaParaTestes()(AMilissegundos);
  if (AMilissegundos > 0) std::this_thread::sleep_for(std::chrono::milliseconds(AMilissegundos));
}

void SetEsperaParaTestes(std::function<void(int64_t)> AEspera) { EsperaParaTestes() = std::move(AEspera); }

}  // namespace fw
