/*
 * Answers payroll configuration questions from the database, behind an interface whose
 * implementation can be swapped. ServicosFpa() gives the installed implementation or a static
 * default, and the header's thin calls go through it. The default looks up a company's row on each
 * question and keeps no cache, while AtualizarConfiguracaoFpa copies the switches into external
 * variables. The current period lives in memory under a mutex, and PeriodoCalculoAtual reads it
 * there whichever implementation is installed.
 */
#include "common/kernel/ServicosFpa.h"

#include <atomic>
#include <mutex>

#include <nlohmann/json.hpp>

#include "common/db/SqlServices.h"
#include "common/kernel/Chamadas.h"
#include "common/kernel/Environment.h"
#include "common/text/Formatacao.h"

namespace fw {
namespace {

// The SELECT list is built in this order and the results are read back by the same index, so a new
// switch needs only a row here and its column in CFGEMPRESAFPA.
constexpr TnChaveFpa kChaves[] = {
    {"gSistemaAnuidade", "SISTEMAANUIDADE"},
    {"gUtilCalcProf", "UTILCALCPROF"},
    {"gUtilEstrutSal", "UTILESTRUTSAL"},
    {"gUtilValeTransp", "UTILVALETRANSP"},
    {"gUtilRefeicao", "UTILREFEICAO"},
    {"gUtilBeneficio", "UTILBENEFICIO"},
    {"gUtilRateio", "UTILRATEIO"},
    {"gRateioGerencial", "RATEIOGERENCIAL"},
    {"gDIVERSASATIVCNAE", "DIVERSASATIVCNAE"},
    {"gGerarDebitoFolhaCtr", "GERARDEBITOFOLHACTR"},
    {"gUTILFAIXAREMUN", "UTILFAIXAREMUN"},
    {"gContabiliza", "CONTABILIZA"},
    {"gUtilObraTomadorTabFeriado", "UTILOBRATOMADORTABFERIADO"},
};

// Where the services record what they were asked, as the stand-ins of the payroll package do.
constexpr const char* kModulo = "ServicosFpa";

std::atomic<IServicosFpa*> gServicos{nullptr};

struct Periodo {
  std::mutex Mutex;
  TnPeriodoFpa Atual;
};
Periodo& P() {
  static Periodo p;
  return p;
}

// A text that is not an integer gives company 0.
int EmpresaAtiva() { return StrToIntDef(ExternalVar("gCodigoEmpresaAtiva"), 0); }

std::string CondicaoEmpresa(int ACodigoEmpresa) { return "CODIGOEMPRESA = " + ValorParaSQL(Variant(ACodigoEmpresa)); }

}  // namespace

std::span<const TnChaveFpa> ChavesConfiguracaoFpa() { return kChaves; }

bool TnServicosFpaBanco::ChecarConfiguracaoFpa(int ACodigoEmpresa) {
  return PegarTemRegistro("CFGEMPRESAFPA", "CODIGOEMPRESA", CondicaoEmpresa(ACodigoEmpresa));
}

void TnServicosFpaBanco::AtualizarConfiguracaoFpa() {
  int empresa = EmpresaAtiva();
  std::string campos;
  for (const auto& c : kChaves) campos += (campos.empty() ? "" : ", ") + std::string(c.Coluna);
  auto ds = ExecutarSQL("SELECT " + campos + " FROM CFGEMPRESAFPA WHERE CODIGOEMPRESA = :pCodigoEmpresa", {Variant(empresa)});
  // Being at the end right after opening means there is no row. All the variables are still
  // written, as empty text, so the switches of the company active before do not linger.
  bool tem = !ds->Eof();
  // Text as stored: a blank around a value stays, and a company without a row has no switch on.
  for (std::size_t i = 0; i < std::size(kChaves); ++i)
    SetExternalVar(kChaves[i].Variavel, tem ? ds->Fields(i).AsString() : std::string());
  RegistrarChamada(kModulo, "AtualizarConfiguracaoFpa", nlohmann::json{{"CodigoEmpresa", empresa}}.dump());
}

void TnServicosFpaBanco::SelecionarPerCalculo(int ACodigoEmpresa, int ACodigoPerCalculo) {
  {
    auto& p = P();
    // Both numbers change under one lock, so a reader cannot pair one company with another's
    // period. The block ends before the call is recorded, which keeps the lock short.
    std::lock_guard lock(p.Mutex);
    p.Atual = {ACodigoEmpresa, ACodigoPerCalculo};
  }
  RegistrarChamada(kModulo, "SelecionarPerCalculo",
                   nlohmann::json{{"CodigoEmpresa", ACodigoEmpresa}, {"CodigoPerCalculo", ACodigoPerCalculo}}.dump());
}

bool TnServicosFpaBanco::VerificarNotificacoes(int ACodigoEmpresa) {
  Variant v = PegarValorCampo("CFGEMPRESAFPA", "AVISARNOTIFICACOES", CondicaoEmpresa(ACodigoEmpresa));
  return !v.IsNull() && v.AsString() == "1";
}

TnCfgEmpresaESocial TnServicosFpaBanco::PegarCFGEmpresa(int ACodigoEmpresa, bool AAtual) {
  std::string sql =
      "SELECT EMPRODUCAO, USASST, CLASSIFTRIB FROM ESOCIALCFG WHERE CODIGOEMPRESA = :pCodigoEmpresa";
  VariantArray valores{Variant(ACodigoEmpresa)};
  // The values bind by position, so the date is appended after the company, in the order of the
  // placeholders.
  if (AAtual) {
    sql += " AND DATAINICIAL <= :pHoje";
    valores.push_back(Variant::DateValue(Date()));
  }
  // The first row is the latest start. With rows from 2020 and 2090 and today between them, AAtual
  // reads the 2020 row; without it the 2090 row wins.
  auto ds = ExecutarSQL(sql + " ORDER BY DATAINICIAL DESC", valores);
  TnCfgEmpresaESocial r;
  if (ds->Eof()) return r;
  r.Existe = true;
  r.EmProducao = ds->Fields(0).AsString() == "1";
  // Null reads as 0. The field is one byte, so a stored number must lie in 0 to 255 to come
  // through unchanged.
  r.UsaSST = static_cast<uint8_t>(ds->Fields(1).IsNull() ? 0 : ds->Fields(1).AsInteger());
  r.ClassifTrib = static_cast<uint8_t>(ds->Fields(2).IsNull() ? 0 : ds->Fields(2).AsInteger());
  return r;
}

bool TnServicosFpaBanco::UsarCalculoPatronaleSocial(int ACodigoEmpresa, const TDateTime&) {
  Variant v = PegarValorCampo("CFGEMPRESAFPA", "USACALCPATRONALESOCIAL", CondicaoEmpresa(ACodigoEmpresa));
  return !v.IsNull() && v.AsString() == "1";
}

bool TnServicosFpaBanco::EmpresaConfigParaCompCruzada(const TDateTime& ACompetencia) {
  Variant v = PegarValorCampo("CFGEMPRESAFPA", "DATACOMPCRUZADA", CondicaoEmpresa(EmpresaAtiva()));
  // Null is ruled out before the date is read, and a zero competence answers false. With
  // 01/03/2024 stored, competence 01/03/2024 is true and 01/02/2024 is false.
  return !v.IsNull() && !ACompetencia.IsZero() && v.AsDateTime() <= ACompetencia;
}

void SetServicosFpa(IServicosFpa* AServicos) { gServicos = AServicos; }

IServicosFpa& ServicosFpa() {
  static TnServicosFpaBanco padrao;
  // The pointer is loaded once, so the test and the dereference see the same value even if another
  // thread replaces it.
  IServicosFpa* s = gServicos;
  return s ? *s : padrao;
}

TnPeriodoFpa PeriodoCalculoAtual() {
  auto& p = P();
  std::lock_guard lock(p.Mutex);
  return p.Atual;
}

bool ChecarConfiguracaoEmpresaVev(int ACodigoEmpresa) {
  // Goes straight to the database, so an implementation installed with SetServicosFpa does not
  // change this answer.
  return PegarTemRegistro("CFGEMPRESAGEM", "CODIGOEMPRESA", CondicaoEmpresa(ACodigoEmpresa));
}

}  // namespace fw
