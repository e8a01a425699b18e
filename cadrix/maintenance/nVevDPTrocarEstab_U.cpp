/*
 * Gives a branch a new code inside one company by running a table copier in code-change mode over
 * the tree rooted at ESTAB. DataModuleCreate prepares the panel, the copier and the notice filter;
 * Executar checks the codes, asks for confirmation, sets the filters and runs the copier.
 * SetarValores supplies the filters to both the run and the export button. An error ends Executar
 * at once, with no closing steps.
 */
#include "cadrix/maintenance/nVevDPTrocarEstab_U.h"

#include "cadrix/maintenance/nUtilTrocaCodigo_U.h"
#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/ModuleManager.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDPTrocarEstab)

void TnVevDPTrocarEstab::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                  const TnPerModulos& AModulos) const {
  if (!AModulos.Meets({npmnVev})) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "05 Utilitários\\110 Empresas";
  a->Caption = "Trocar Código Filial";
  a->MenuIndex = 35;
  a->MenuSeparador = true;
}

void TnVevDPTrocarEstab::DataModuleCreate() {
  inherited::DataModuleCreate();
  auto& painel = npqPowerParam();
  painel.Caption = "Trocar Código Filial";
  struct TItem {
    const char* Alias;
    const char* Caption;
    const char* Dicionario;
  };
  // The company's caption is the dictionary's entry; "Empresa" until the dictionary dresses panels.
  int posicao = 0;
  // Origin and destination share the dictionary entry CodigoEstab and differ by alias. The company
  // is asked once, because a branch is changed within its company.
  for (const TItem& i : {TItem{"CodigoEmpresa", "Empresa", "CodigoEmpresa"}, TItem{"CodigoEstab", "Filial Origem", "CodigoEstab"},
                         TItem{"CodigoEstabDest", "Filial Destino", "CodigoEstab"}}) {
    TnpqParamItem& p = painel.Add(i.Alias, i.Caption, nppInteiro);
    p.Posicao = posicao++;
    p.ParametroUsuario = true;
    p.Requerido = true;
    p.Dicionario = i.Dicionario;
  }

  FEC = std::make_unique<TnCopiarTabelas>();
  FEC->SetTrocaCodigo(true);
  FEC->AddEntityByTable("ESTAB", false);
  for (const char* t : {"SALDOCTB", "SALDOCTBMENSAL", "SALDOCTBMOEDA", "SALDOCTBMOEDAMENSAL", "SALDOCTBMENSALHIST"})
    FEC->DeleteEntity(t);
  // A branch is known only together with its company, so these notices are matched on two columns,
  // where the company change needs CODIGO1 alone.
  TnEntidadeCopia& aviso = FEC->AddEntity("AVISO", "CODIGO1,CODIGO2");
  aviso.OnGerarWhere = [this](TnEntidadeCopia& E, std::string& AWhere, bool& AIgnorar) {
    DoOnGerarWhereAviso(E, AWhere, AIgnorar);
  };
  troca_codigo::GravarPlano(ClassName(), *FEC);
  FFiltroMdulosAviso = troca_codigo::MontarFiltroModulosAviso(true);
}

void TnVevDPTrocarEstab::DataModuleDestroy() {
  inherited::DataModuleDestroy();
  FEC.reset();
}

void TnVevDPTrocarEstab::DepoisConfigurar(TnForm* AForm) {
  inherited::DepoisConfigurar(AForm);
  // SetarValores reads the panel each time it is called, so the callback carries no values of its
  // own.
  troca_codigo::CriarBotaoExportar(*this, AForm, *FEC, [this] { SetarValores(); });
  SetNaoCriarTrans(true);
}

void TnVevDPTrocarEstab::DoOnGerarWhereAviso(TnEntidadeCopia&, std::string& AWhere, bool& AIgnorar) {
  troca_codigo::GerarWhereAviso(FFiltroMdulosAviso, AWhere, AIgnorar);
}

void TnVevDPTrocarEstab::SetarValores() {
  Variant empresa(ParamItem("CodigoEmpresa").AsInteger());
  // The company goes in as both old and new value: it narrows the rows but keeps its code.
  // Changing branch 2 of company 3 to 7 sets CodigoEmpresa 3 to 3 and CodigoEstab 2 to 7.
  FEC->SetarValorFiltro("CodigoEmpresa", empresa, empresa);
  FEC->SetarValorFiltro("CodigoEstab", Variant(ParamItem("CodigoEstab").AsInteger()),
                        Variant(ParamItem("CodigoEstabDest").AsInteger()));
}

void TnVevDPTrocarEstab::Executar() {
  inherited::Executar();
  if (Param("CodigoEstab") == Param("CodigoEstabDest"))
    throw Exception("A filial origem e destino devem ser diferentes!");
  Variant empresa(ParamItem("CodigoEmpresa").AsInteger());
  Variant destino(ParamItem("CodigoEstabDest").AsInteger());
  // The search is limited to the chosen company, so the same branch number in another company does
  // not block the change.
  if (!PegarValorCampo("ESTAB", "CODIGOEMPRESA",
                       "CODIGOEMPRESA = " + ValorParaSQL(empresa, TFieldType::ftInteger) +
                           " and CODIGOESTAB = " + ValorParaSQL(destino, TFieldType::ftInteger))
           .IsNull())
    throw Exception("Filial destino já existente. Favor escolher outro código!");
  // "Não" is the default: a host that answers by itself never changes every table.
  if (nMessageDlg("Confirma Troca de Código?", ntdConfirmacao, {"Sim", "Não"}, 1, 1) != 0) return;
  FEC->Clear();
  SetarValores();
  FEC->Executar(false, false, true);
  // Reached only after the copier has finished without an error; a refusal or an exception leaves
  // before it.
  AtualizarDM("TnVevDCEstab", "", 0);
}

static TnUnitRegistrar gRegistro{&TnVevDPTrocarEstab::ClassType()};
