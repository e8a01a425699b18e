#pragma once
// Time marks, stopwatches and the timing log of the tools. Elapsed times read "hh:mm:ss.zzz"
// (hours past 99 keep all their digits), on a monotonic clock that tests may replace.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fw {

// The framework's time mark (one per thread): PegarTempo(true) takes it and answers "";
// PegarTempo() answers the time since it (since the first use, when none was taken).
std::string PegarTempo(bool AIniciar = false);

// A line in the timing log, in internal-use mode only (EhModoUsoInterno): the file "LogTempo.txt"
// of the temporary folder gets "dd/mm/yyyy hh:nn:ss.zzz [time since the mark] text". A log that
// cannot be written never stops the work that logs.
void LogarTempo(std::string_view ATexto);
// The timing log's path.
std::string ArquivoLogTempo();

struct TnCronometro {
  int64_t Inicio = 0;  // microseconds of the monotonic clock
};
void TempoInicio(TnCronometro& ACronometro);
// The time since TempoInicio.
std::string TempoFinal(const TnCronometro& ACronometro);

std::string FormatarTempoDecorrido(int64_t AMicros);
// Monotonic microseconds; a fixed value for tests (nullptr: the real clock again).
int64_t RelogioTempo();
void SetRelogioTempoParaTestes(const int64_t* AMicros);

// Waits on the program clock; tests and benchmarks may put a wait of their own in its place
// (nullptr: the real wait again).
void Esperar(int64_t AMilissegundos);
void SetEsperaParaTestes(std::function<void(int64_t AMilissegundos)> AEspera);

}  // namespace fw
