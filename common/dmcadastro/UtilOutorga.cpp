/*
 * Answers which grantees hold a filing group for a company on a date, from a per-company cache
 * filled on first demand. Outorgados filters what Outorgas returns, and Outorgas queries the
 * database only on a miss. One mutex guards the cache, the read counter and the connection
 * generation, and it is not held while the query runs.
 */
#include "common/dmcadastro/UtilOutorga.h"

#include <charconv>

#include "common/db/SqlServices.h"
#include "common/kernel/Chamadas.h"
#include "common/text/TextUtil.h"

namespace fw {

namespace {

// The position is the group number, so the blank entry 0 keeps "Desligamento" at 1; a new caption
// can only go at the end.
constexpr std::string_view kGrupos[] = {"",       "Desligamento", "Especial",  "Preliminar",
                                        "Rotinas", "Exclusão",     "SST",       "EFD-Reinf",
                                        "NF-e/CT-e Importação",   "Simples Nacional", "DCTFWeb"};

}  // namespace

std::string_view TnGruposOutorgaStr::operator[](int AGrupo) const {
  if (AGrupo < 1 || AGrupo >= static_cast<int>(std::size(kGrupos))) return "";
  return kGrupos[AGrupo];
}

std::vector<int> GruposOutorga(std::string_view AGrupos) {
  std::vector<int> r;
  for (std::string g : StrToStrArray(std::string(AGrupos), ";")) {
    g = Trim(g);
    if (g.empty()) continue;
    int n = 0;
    auto [fim, erro] = std::from_chars(g.data(), g.data() + g.size(), n);
    // The whole part must be a number: "1; x;4a;10" gives 1, 0, 0, 10. A value too large for int
    // also becomes 0.
    if (erro != std::errc() || fim != g.data() + g.size()) n = 0;
    r.push_back(n);
  }
  return r;
}

std::vector<TnOutorga> TnUtilOutorga::Outorgas(int ACodigoEmpresa) {
  {
    std::lock_guard lock(FMutex);
    // A changed generation means another working connection, whose data may differ, so every
    // company is dropped and not just the one asked for.
    if (FGeracao != GeracaoConexaoPrincipal()) {
      FCache.clear();
      FGeracao = GeracaoConexaoPrincipal();
    }
    auto it = FCache.find(ACodigoEmpresa);
    if (it != FCache.end()) return it->second;
  }
  std::vector<TnOutorga> lidas;
  auto ds = ExecutarSQL(
      "select O.CODIGOCERTIFICADOOUTORGA, CO.INSCRFEDERAL, O.INICIOVIGENCIA, O.FINALVIGENCIA, O.GRUPOS "
      "from OUTORGADO O join CERTIFICADOOUTORGA CO on CO.CODIGOCERTIFICADOOUTORGA = O.CODIGOCERTIFICADOOUTORGA "
      "where O.CODIGOEMPRESA = :pCodigoEmpresa order by O.CODIGOCERTIFICADOOUTORGA",
      {Variant(ACodigoEmpresa)});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TnOutorga o;
    o.CodigoCertificadoOutorga = ds->Fields(0).AsInteger();
    o.InscrFederal = ds->Fields(1).AsString();
    o.InicioVigencia = ds->Fields(2).AsDateTime();
    o.FinalVigencia = ds->Fields(3).AsDateTime();
    o.Grupos = GruposOutorga(ds->Fields(4).AsString());
    lidas.push_back(std::move(o));
  }
  std::lock_guard lock(FMutex);
  // Reached only when the query and the reading succeeded; an exception leaves nothing cached and
  // is not counted.
  ++FLeituras;
  FCache[ACodigoEmpresa] = lidas;
  return lidas;
}

std::vector<std::string> TnUtilOutorga::Outorgados(int ACodigoEmpresa, int AGrupo, const TDateTime& AData) {
  std::vector<std::string> r;
  for (const TnOutorga& o : Outorgas(ACodigoEmpresa)) {
    if (AData < o.InicioVigencia || o.FinalVigencia < AData) continue;
    for (int g : o.Grupos)
      if (g == AGrupo) {
        r.push_back(o.InscrFederal);
        // Stops at the first match so that a group repeated within one grant adds the grantee
        // once; two grants to the same registration still give two entries.
        break;
      }
  }
  return r;
}

void TnUtilOutorga::LimparEmpresa(int ACodigoEmpresa) {
  {
    std::lock_guard lock(FMutex);
    FCache.erase(ACodigoEmpresa);
  }
  // Recorded after the lock is released, and also when nothing was cached for the company.
  RegistrarChamada("nUtilOutorga", "LimparEmpresa", "{\"CodigoEmpresa\": " + std::to_string(ACodigoEmpresa) + "}");
}

void TnUtilOutorga::Limpar() {
  std::lock_guard lock(FMutex);
  FCache.clear();
}

int TnUtilOutorga::Leituras() const {
  std::lock_guard lock(FMutex);
  return FLeituras;
}

TnUtilOutorga& nUtilOutorga() {
  static TnUtilOutorga u;
  return u;
}

}  // namespace fw
