/*
 * Merges the parameters of several module selections into one list and passes requests through
 * them. Creating the object builds the module selections and adds their parameters. Later, a
 * request's values go to each module and are copied back in creation order, so for a shared name
 * the last module to hold it decides the value. Validation keeps the action list it was given,
 * because the confirmation step receives none and switches that same list. The load block at the
 * end creates the instance in the HTTP host and withdraws the shared pointer before destroying it.
 */
#include "zelbrin/nHttpDMSelecao_U.h"

#include <unistd.h>

#include "common/core/Exceptions.h"
#include "common/kernel/Environment.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/MormotLog.h"
#include "common/kernel/Packages.h"
#include "common/kernel/Tempo.h"
#include "common/text/Formatacao.h"
#include "common/text/TextUtil.h"
#include "zelbrin/nFpaDMSelecaoFiltro_U.h"
#include "zelbrin/nVevDMSelecao_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnHttpDMSelecao)

namespace {

// The product modules whose selections it makes (the ids of the mask 0x105f over 0 to 12).
constexpr int kModulos[] = {npmnVev, npmnCtb, npmnFpa, npmnInv, npmnFis, npmnCtr, npmnPAT};

// The running executable's file name, kept by the unit while it is loaded.
std::string gArquivoExecutavel;
TnDMPtr<TnDMSelecao> gSelecao;

// A stopwatch that writes one debug entry per step, with the time since the previous step rather
// than since the start.
class TnTrilha {
 public:
  TnTrilha() { TempoInicio(FCronometro); }
  void Passo(std::string_view APasso) {
    std::string linha = TempoFinal(FCronometro) + ": PID=" + std::to_string(::getpid()) + "        " +
                        "TnHttpDMSelecao.ValidarParametros." + std::string(APasso);
    {
      // The elapsed time is already in the text and the stopwatch restarts only after this block,
      // so the time spent writing the log is not charged to the next step.
      TnEscopoLog escopo = MormotLog().Enter();
      escopo.Log(sllDebug, linha);
    }
    TempoInicio(FCronometro);
  }
  void Falha(const std::exception& AErro) {
    Passo("Excessao");
    MormotLog().Log(sllError, std::string("TnHttpDMSelecao: ") + AErro.what());
  }

 private:
  TnCronometro FCronometro;
};

// Null and a value that fails conversion both count as 0; exceptions other than EConvertError pass
// on to the caller.
int Inteiro(const JsonValue& AValor) {
  try {
    Variant v = VarHtmlToVar(AValor, TFieldType::ftInteger, 0, "");
    return v.IsNull() ? 0 : v.AsInteger();
  } catch (const EConvertError&) {
    return 0;
  }
}

// A parameter that is not in the list and one that is Null are treated alike: both answer the
// fallback text.
std::string TextoParam(TnDMSelecao& ASelecao, std::string_view ANome, std::string_view ASeNulo) {
  TnParamSelecao* p = ASelecao.Params().FindParam(ANome);
  return !p || p->IsNull() ? std::string(ASeNulo) : p->AsString();
}

bool EhProcessoHttp() { return fw::LowerAscii(gArquivoExecutavel) == fw::LowerAscii(NomeExecutavelHttp()); }

}  // namespace

// The module selections are destroyed here, while the combined object still has its other members
// and its base.
TnHttpDMSelecao::~TnHttpDMSelecao() { FModulosSelecao.clear(); }

void TnHttpDMSelecao::DataModuleCreate() {
  TnDMSelecao::DataModuleCreate();
  DeclararParametro("CodigoEmpresa", TFieldType::ftInteger);
  DeclararParametro("CodigoEstab", TFieldType::ftInteger);
  DeclararParametro("CodigoPerCalculo", TFieldType::ftInteger);
  DeclararParametro("DataLctoFis_MAIORIGUAL", TFieldType::ftDate);
  DeclararParametro("DataLctoFis_MENORIGUAL", TFieldType::ftDate);
  // Without sharing, the object keeps only the five parameters above, and every loop over the
  // module selections runs zero times.
  if (!nConfig().GetCompartilharModulos()) return;
  FCompartilha = true;
  SetDMSelecaoAtual(this);
  SetAlterado(false);
  for (int id : kModulos) {
    const TnClass* cls = FnDMSelecaoClass(id);
    if (!cls) continue;
    // The new object stays owned by m until the cast succeeds, so one that is not a selection is
    // dropped with m. Only then does ownership move to the list.
    TnDMPtr<> m = CriarDMNovo(*cls);
    auto* s = dynamic_cast<TnDMSelecao*>(m.get());
    if (!s) continue;
    m.release();
    FModulosSelecao.emplace_back(s);
    for (std::size_t i = 0; i < s->Params().Count(); ++i) {
      const TnParamSelecao& p = s->Params()[i];
      // The first declaration of a name fixes its type; a later module with the same name only
      // shares the entry.
      if (!Params().FindParam(p.Nome)) Params().Add(p.Nome, p.Tipo);
    }
  }
  SetAlterado(false);
}

// Copies values only for names the combined list already has, Nulls included, so a module can
// clear a value that an earlier one set.
void TnHttpDMSelecao::CopiarDe(TnDMSelecao& ASelecao) {
  for (std::size_t i = 0; i < ASelecao.Params().Count(); ++i) {
    const TnParamSelecao& p = ASelecao.Params()[i];
    if (TnParamSelecao* meu = Params().FindParam(p.Nome)) meu->SetValor(p.Valor);
  }
}

// Stops at the first module that refuses, so later ones are not asked; with no modules the answer
// is true.
bool TnHttpDMSelecao::Checar(const std::vector<std::string>& ACampos, int AUltimo) {
  for (auto& m : FModulosSelecao)
    if (!m->Checar(ACampos, AUltimo)) return false;
  return true;
}

void TnHttpDMSelecao::SetarParametros(const TnDocumentoSelecao& ADocumento) {
  try {
    TnDMSelecao::SetarParametros(ADocumento);
  } catch (...) {
    // The module selections set what they take; a member the combined list cannot read changes nothing.
  }
  for (auto& m : FModulosSelecao) {
    m->SetarParametros(ADocumento);
    CopiarDe(*m);
  }
}

void TnHttpDMSelecao::ValidarParametros(TnDocumentoSelecao& ADocumento, std::string& ATexto,
                                        TnActionList* AActionList) {
  TnDMSelecao::ValidarParametros(ADocumento, ATexto, AActionList);
  // A request for a company or branch that is not there goes no further.
  ValidarEmpresaFilialSelecao(Inteiro(ADocumento["CODIGOEMPRESA"]), Inteiro(ADocumento["CODIGOESTAB"]));
  // The trace starts after the checks above, which stand outside the try: their refusals reach the
  // caller, while a failure further down ends in the log.
  TnTrilha trilha;
  try {
    ATexto = TextoEmpresa(VarHtmlToVar(ADocumento["CODIGOEMPRESA"], TFieldType::ftInteger, 0, ""));
    trilha.Passo("_ASelecaoTextoExibir");
    // Kept for DepoisConfirmacao, which has no list parameter of its own.
    FnActionList = AActionList;
    // These texts are read before the modules copy their values back, so they hold what the
    // combined list had on entry to this step. A missing branch becomes "1", the others an empty
    // text.
    const std::string empresa = TextoParam(*this, "CodigoEmpresa", "");
    const std::string estab = TextoParam(*this, "CodigoEstab", "1");
    const std::string inicio = TextoParam(*this, "DataLctoFis_MAIORIGUAL", "");
    const std::string fim = TextoParam(*this, "DataLctoFis_MENORIGUAL", "");
    for (auto& m : FModulosSelecao) {
      m->ValidarParametros(ADocumento, ATexto, AActionList);
      CopiarDe(*m);
    }
    trilha.Passo("SetarVariaveis");
    if (HabilitarActionsFis) HabilitarActionsFis(empresa, estab, inicio, fim, FnActionList);
    trilha.Passo("TnFisDMSelecao.HabilitarActionsMenu");
    TnFpaDMSelecaoFiltro::HabilitarDesabilitarActions(FnActionList);
    trilha.Passo("TnFpaDMSelecaoFiltro.HabilitarDesabilitarActions");
    TnVevDMSelecao::HabilitarActionsMenu(FnActionList);
    trilha.Passo("TnVevDMSelecao.HabilitarActionsMenu");
  } catch (const std::exception& e) {
    trilha.Falha(e);
  }
}

void TnHttpDMSelecao::DepoisConfirmacao(TnFrmDlgScrollBox* ADialogo) {
  try {
    TnTrilha trilha;
    TnDMSelecao::DepoisConfirmacao(ADialogo);
    const std::string empresa = TextoParam(*this, "CodigoEmpresa", "");
    const std::string estab = TextoParam(*this, "CodigoEstab", "1");
    const std::string inicio = TextoParam(*this, "DataLctoFis_MAIORIGUAL", "");
    const std::string fim = TextoParam(*this, "DataLctoFis_MENORIGUAL", "");
    trilha.Passo("SetarVariaveis");
    try {
      for (auto& m : FModulosSelecao) m->DepoisConfirmacao(ADialogo);
      if (HabilitarActionsFis) HabilitarActionsFis(empresa, estab, inicio, fim, FnActionList);
      trilha.Passo("TnFisDMSelecao.HabilitarActionsMenu");
      TnFpaDMSelecaoFiltro::HabilitarDesabilitarActions(FnActionList);
      trilha.Passo("TnFpaDMSelecaoFiltro.HabilitarDesabilitarActions");
      TnVevDMSelecao::HabilitarActionsMenu(FnActionList);
      trilha.Passo("TnVevDMSelecao.HabilitarActionsMenu");
      // Comes last, after the modules' own confirmations, so the merged values are published over
      // what a module such as TnVevDMSelecao has published. A failure above skips it.
      PublicarParametros();
    } catch (const std::exception& e) {
      trilha.Falha(e);
    }
  } catch (const std::exception& e) {
    // Not even the trace could start: the failure still reaches the log.
    MormotLog().Log(sllError, std::string("TnHttpDMSelecao: ") + e.what());
  }
}

void TnHttpDMSelecao::GravarSelecao() {
  for (auto& m : FModulosSelecao) m->GravarSelecao();
  TnDMSelecao::GravarSelecao();
}

std::string TnHttpDMSelecao::SelecaoTextoExibir() {
  Variant empresa, inicio, fim;
  PegarValor("CodigoEmpresa", empresa);
  PegarValor("DataLctoFis_MAIORIGUAL", inicio);
  PegarValor("DataLctoFis_MENORIGUAL", fim);
  std::string texto = TextoEmpresa(empresa);
  if (inicio.IsNull() || fim.IsNull()) return texto;
  // A value at exactly midnight is shown as a date alone. For 08:30, MicrosOfDay is
  // 30,600,000,000, so the time is shown too.
  auto data = [](const Variant& A) {
    TDateTime d = VarHtmlToVar(A, TFieldType::ftDateTime, 0, "").AsDateTime();
    return d.MicrosOfDay() == 0 ? DateToStr(d) : DateTimeToStr(d);
  };
  return texto + "<br>Período: " + data(inicio) + " a " + data(fim);
}

namespace {

// At load: the class under id 14; in the HTTP host, once the whole library is in (the module
// selections' classes registered), the single combined selection. At unload it goes first.
struct Inicializacao {
  TnUnitRegistrar Registro{&TnHttpDMSelecao::ClassType()};
  TnInicializacaoUnidade Carga{[] {
                                 // Must be set first: EhProcessoHttp compares this name.
                                 gArquivoExecutavel = NomeArquivoExecutavel();
                                 if (!EhProcessoHttp()) return;
                                 try {
                                   gSelecao = CriarDMNovo<TnDMSelecao>("TnHttpDMSelecao");
                                   SetnHttpDMSelecao(gSelecao.get());
                                 } catch (const std::exception& e) {
                                   MormotLog().Log(sllError, std::string("TnHttpDMSelecao: ") + e.what());
                                 }
                               },
                               [] {
                                 if (EhProcessoHttp()) {
                                   // The shared pointer is withdrawn before the object goes, so
                                   // nobody can fetch a destroyed selection. The file name is
                                   // cleared last because the test above still needs it.
                                   SetnHttpDMSelecao(nullptr);
                                   gSelecao.reset();
                                 }
                                 gArquivoExecutavel.clear();
                               }};
  Inicializacao() { SetDMSelecaoClass(npmnHttp, TnHttpDMSelecao::ClassType().ClassName()); }
} gInicializacao;

}  // namespace
