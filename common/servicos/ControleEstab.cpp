/*
 * Looks up branches in ESTAB by company and branch code, through one process-wide control that can
 * be replaced. The mutex guards only the pointer to it, not the calls made on it.
 */
#include "common/servicos/ControleEstab.h"

#include <mutex>
#include <string>

#include "common/db/SqlServices.h"

namespace fw {
namespace {

std::string Condicao(int ACodigoEmpresa, int ACodigoEstab) {
  return "CODIGOEMPRESA = " + ValorParaSQL(Variant(ACodigoEmpresa)) +
         " AND CODIGOESTAB = " + ValorParaSQL(Variant(ACodigoEstab));
}

std::mutex gMutex;
TnControleEstab* gControle = nullptr;

}  // namespace

bool TnControleEstab::Conhece(int ACodigoEmpresa, int ACodigoEstab) {
  return PegarTemRegistro("ESTAB", "CODIGOESTAB", Condicao(ACodigoEmpresa, ACodigoEstab));
}

Variant TnControleEstab::Valor(int ACodigoEmpresa, int ACodigoEstab, std::string_view ACampo) {
  ChecarTabelaCampo("ESTAB", ACampo);
  return PegarValorCampo("ESTAB", ACampo, Condicao(ACodigoEmpresa, ACodigoEstab));
}

// Reads through the virtual Valor, so a control that overrides Valor changes the dates too.
TDateTime TnControleEstab::AsDateTime(int ACodigoEmpresa, int ACodigoEstab, std::string_view ACampo) {
  Variant v = Valor(ACodigoEmpresa, ACodigoEstab, ACampo);
  return v.IsNull() ? TDateTime() : v.AsDateTime();
}

TnControleEstab& ControleEstab() {
  static TnControleEstab padrao;
  std::lock_guard lock(gMutex);
  return gControle ? *gControle : padrao;
}

// The control must outlive its use: references already handed out by ControleEstab still point to
// it.
void SetControleEstab(TnControleEstab* AControle) {
  std::lock_guard lock(gMutex);
  gControle = AControle;
}

}  // namespace fw
