/*
 * Moves a company to a new code by running a table copier in code-change mode over the tree rooted
 * at EMPRESA. DataModuleCreate builds the parameter panel, the copier and its events; Executar
 * turns the ESOCIALTRANSACAO trigger off, lets Trocar check, confirm and copy, and then turns it
 * on again. The export button and Trocar both hand the old and new code to the copier through
 * SetarValores. The copier's events read the codes back from its filters, so the filter has to be
 * set before the copier runs.
 */
#include "cadrix/maintenance/nVevDPTrocarEmpresa_U.h"

#include <exception>

#include "cadrix/maintenance/nUtilTrocaCodigo_U.h"
#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/Tempo.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDPTrocarEmpresa)

namespace {

// Kept from the entries, not moved row by row with the tree.
const char* const kSaldos[] = {"SALDOCTB", "SALDOCTBMENSAL", "SALDOCTBMOEDA", "SALDOCTBMOEDAMENSAL",
                               "SALDOCTBMENSALHIST"};

// Finds a filter by field name without regard to case and returns its old value, or null when the
// copier has no such filter. The pointer leads into the copier's own filter list, so use it before
// the filters change.
const Variant* ValorAntigo(const TnCopiarTabelas& ACopiador, std::string_view ACampo) {
  for (const auto& f : ACopiador.Filtros())
    if (ktext::SameText(f.Campo, ACampo)) return &f.Antigo;
  return nullptr;
}

}  // namespace

void TnVevDPTrocarEmpresa::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                    const TnPerModulos& AModulos) const {
  if (!AModulos.Meets({npmnVev})) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "05 Utilitários\\110 Empresas";
  a->Caption = "Trocar Código Empresa";
  a->MenuIndex = 30;
  a->MenuSeparador = true;
  a->CriarHTTP = true;
}

void TnVevDPTrocarEmpresa::DataModuleCreate() {
  inherited::DataModuleCreate();
  auto& painel = npqPowerParam();
  painel.Caption = "Trocar Código Empresa";
  int posicao = 0;
  // Both items use the dictionary entry CodigoEmpresa, so only the alias tells origin from
  // destination.
  for (auto [alias, caption] : {std::pair{"CodigoEmpresa", "Empresa Origem"}, {"CodigoEmpresaDest", "Empresa Destino"}}) {
    TnpqParamItem& p = painel.Add(alias, caption, nppInteiro);
    p.Posicao = posicao++;
    p.ParametroUsuario = true;
    p.Requerido = true;
    p.Dicionario = "CodigoEmpresa";
  }

  FEC = std::make_unique<TnCopiarTabelas>();
  FEC->SetTrocaCodigo(true);
  FEC->AddEntityByTable("EMPRESA", false);
  for (const char* t : kSaldos) FEC->DeleteEntity(t);
  // Notices hold the company in the general column CODIGO1, so the table is added by hand. The
  // handler reads FFiltroMdulosAviso when it fires, which is why the filter may be filled at the
  // end of this method.
  TnEntidadeCopia& aviso = FEC->AddEntity("AVISO", "CODIGO1");
  aviso.OnGerarWhere = [this](TnEntidadeCopia&, std::string& AWhere, bool& AIgnorar) {
    troca_codigo::GerarWhereAviso(FFiltroMdulosAviso, AWhere, AIgnorar);
  };
  FEC->OnAntesCopiarTabela = [this](TnCopiarTabelas& C, TnEntidadeCopia& E) { onAntesdeCopiarTabela(C, E); };
  // No contract of the moved company keeps naming an internship supervisor.
  FEC->OnAntesExecutar = [](TnCopiarTabelas& C) {
    const Variant* origem = ValorAntigo(C, "CODIGOEMPRESA");
    // With no old code there is nothing to limit the UPDATE to, so no contract is touched.
    if (!origem) return;
    nDMConexao().ExecuteDirect("UPDATE FUNCCONTRATO SET CODIGOSUPERVISORESTAGIO = NULL WHERE CODIGOEMPRESA = " +
                               ValorParaSQL(*origem, TFieldType::ftInteger));
  };
  // The balances are out of the tree; they follow the company with one statement each, while the
  // old company still exists.
  FEC->OnDepoisExecutar = [](TnCopiarTabelas& C) {
    const Variant* origem = ValorAntigo(C, "CODIGOEMPRESA");
    if (!origem) return;
    // The old code selects the rows and the new one is written: moving company 5 to 9 gives "SET
    // CODIGOEMPRESA = 9 WHERE CODIGOEMPRESA = 5" for each balance table.
    Variant destino = C.PegarValorFiltro("CODIGOEMPRESA");
    for (const char* t : kSaldos) {
      // A balance table that the catalogue lacks is passed over, since an UPDATE on it could fail
      // the whole run.
      if (!C.Catalogo().Tabela(t)) continue;
      nDMConexao().ExecuteDirect(std::string("UPDATE ") + t + " SET CODIGOEMPRESA = " +
                                 ValorParaSQL(destino, TFieldType::ftInteger) +
                                 " WHERE CODIGOEMPRESA = " + ValorParaSQL(*origem, TFieldType::ftInteger));
    }
  };
  // Whether or not the tree already holds these two tables, they end up keyed by company alone.
  // For one found in the tree, the relations are cleared as well.
  for (const char* t : {"CALCULOEVENTO", "CALCULORATEIO"}) {
    if (TnEntidadeCopia* e = FEC->ProcurarEntity(t)) {
      e->CamposChave = {"CODIGOEMPRESA"};
      e->Relacoes.clear();
      e->Opcao = false;
    } else {
      FEC->AddEntity(t, "CODIGOEMPRESA");
    }
  }
  // Called after the last change to the entities, so the plan is given the adjusted tree.
  troca_codigo::GravarPlano(ClassName(), *FEC);
  FFiltroMdulosAviso = troca_codigo::MontarFiltroModulosAviso(false);
}

void TnVevDPTrocarEmpresa::DataModuleDestroy() {
  inherited::DataModuleDestroy();
  FEC.reset();
}

void TnVevDPTrocarEmpresa::DepoisConfigurar(TnForm* AForm) {
  inherited::DepoisConfigurar(AForm);
  // The callback reads the panel's parameters when it is called, not now, so the copier gets what
  // the user has entered by then.
  troca_codigo::CriarBotaoExportar(*this, AForm, *FEC, [this] {
    SetarValores(ParamItem("CodigoEmpresa").AsInteger(), ParamItem("CodigoEmpresaDest").AsInteger());
  });
  SetNaoCriarTrans(true);
}

void TnVevDPTrocarEmpresa::onAntesdeCopiarTabela(TnCopiarTabelas&, TnEntidadeCopia& AEntidade) {
  if (ktext::SameText(AEntidade.Tabela(), "PERIODOCALCULO")) AEntidade.Ordem = " order by codigoempresa,CODIGOPERCALCCOMPL";
}

void TnVevDPTrocarEmpresa::SetarValores(long long AOrigem, long long ADestino) {
  FEC->SetarValorFiltro("CodigoEmpresa", Variant(AOrigem), Variant(ADestino));
}

void TnVevDPTrocarEmpresa::Executar() {
  inherited::Executar();
  // The queue refuses deletes; the connection is opened again so that it sees the trigger off.
  ControlaEstadoTrigger("ESOCIALTRANSACAO", "ESOCIALTRANSACAOBD", false);
  try {
    nDMConexao().Reconectar(1, [] { Esperar(1000); });
  } catch (...) {
    try {
      // A second failure here is swallowed so that the rethrow below still reports why the
      // reconnection failed.
      ControlaEstadoTrigger("ESOCIALTRANSACAO", "ESOCIALTRANSACAOBD", true);
    } catch (...) {
    }
    throw;
  }
  std::exception_ptr erro;
  try {
    // Answering "Não" makes Trocar return normally, so that case also passes through the closing
    // steps with no error kept.
    Trocar();
  } catch (...) {
    erro = std::current_exception();
  }
  // The closing steps run on every path, and an error of theirs never hides the run's own.
  std::exception_ptr erroFechamento;
  auto passo = [&](const std::function<void()>& APasso) {
    try {
      APasso();
    } catch (...) {
      // Only the first closing error is kept; the later step still runs, but its error is dropped.
      if (!erroFechamento) erroFechamento = std::current_exception();
    }
  };
  passo([] { ControlaEstadoTrigger("ESOCIALTRANSACAO", "ESOCIALTRANSACAOBD", true); });
  passo([] { AtualizarDM("TnVevDCEmpresa", "", 0); });
  if (erro) std::rethrow_exception(erro);
  if (erroFechamento) std::rethrow_exception(erroFechamento);
}

void TnVevDPTrocarEmpresa::Trocar() {
  if (Param("CodigoEmpresa") == Param("CodigoEmpresaDest"))
    throw Exception("A Empresa origem e destino devem ser diferentes!");
  long long origem = ParamItem("CodigoEmpresa").AsInteger();
  long long destino = ParamItem("CodigoEmpresaDest").AsInteger();
  // A value that is not null means the destination row exists, and going on would mix the rows of
  // two companies.
  if (!PegarValorCampo("EMPRESA", "CODIGOEMPRESA",
                       "CODIGOEMPRESA = " + ValorParaSQL(Variant(destino), TFieldType::ftInteger))
           .IsNull())
    throw Exception("Empresa destino já existente. Favor escolher outro código!");
  // "Não" is the default: a host that answers by itself never changes every table.
  if (nMessageDlg("Confirma Troca de Código?", ntdConfirmacao, {"Sim", "Não"}, 1, 1) != 0) return;
  // The destination's entry-key sequences exist before its rows arrive.
  ProximaChaveLctoCtb(static_cast<int>(destino));
  ProximaChaveLctoFis(static_cast<int>(destino), "DYN_GENCHAVELCTOFISENT");
  ProximaChaveLctoFis(static_cast<int>(destino), "DYN_GENCHAVELCTOFISSAI");
  // The filter is set after Clear and before the run; without it the events before and after the
  // copy would find no old code and do nothing.
  FEC->Clear();
  SetarValores(origem, destino);
  FEC->Executar(false, false, true);
}

static TnUnitRegistrar gRegistro{&TnVevDPTrocarEmpresa::ClassType()};
