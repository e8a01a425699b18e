// A process for the host's end-to-end tests: asks before writing, reports in the tree, may fail.
#include "common/db/SqlServices.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/Environment.h"
#include "common/kernel/PowerParam.h"

using namespace fw;

// Declares three parameters when the data module is created and reads them back by name in the
// run, so the names given to Add and to ParamItem must agree. The run asks for confirmation first,
// then reports entries into the message tree while a progress total advances. Its optional insert
// comes before its optional failure, and the messages about company, host and user are reached
// only when it does not fail.
class TnTesteDPConfirmacao : public TnDMPowerParam {
 public:
  struct TClass : TnDMPowerParam::TClass {
    void GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                          const TnPerModulos& AModulos) const override {
      // Without the npmnVev module no action is created, so the menu gets no entry for this
      // process.
      if (!AModulos.Meets({npmnVev})) return;
      TnAction* a = CriarAction(AActionList, AOnExecute);
      a->Category = "05 Utilitários\\110 Testes";
      a->Caption = "Teste de Confirmação";
      a->MenuIndex = 5;
      a->MenuSeparador = true;
      a->SetShortCut("Shift+Ctrl+T");
      a->UsarDireitoDe("actTnVevDMEmpresa");
    }
  };
  FW_CLASS(TnTesteDPConfirmacao, TnDMPowerParam)

  void DataModuleCreate() override {
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam().Caption = "Teste de Confirmação";
    npqPowerParam().Add("pFalhar", "Falhar", nppBooleano);
    npqPowerParam().Add("pQuantidade", "Quantidade", nppInteiro).ValorPadrao = "2";
    npqPowerParam().Add("pGravar", "Gravar empresa de teste", nppBooleano);
  }

  void Executar() override {
    TnDMPowerParam::Executar();
    // The answer is compared as a button position: "Sim" is 0, and any other result leaves through
    // Abort before there is progress, a message or an insert.
    if (nMessageDlg("Confirma a execução do teste?", ntdConfirmacao, {"Sim", "Não"}) != 0) Abort();
    auto progresso = CriarProgresso();
    long long n = ParamItem("pQuantidade").AsInteger();
    progresso->ConfigurarProgressoTotal(n, "Registros");
    ControleMensagem().AddInformacao("Registros: {qtde}", "", "Cab");
    // The default of 2 adds "Registro 1" and "Registro 2"; zero or a negative quantity adds none
    // and the run goes on.
    for (long long i = 1; i <= n; ++i) {
      ControleMensagem().AddInformacao("Registro " + std::to_string(i), "Cab");
      progresso->IncProgressoTotal();
    }
    if (ParamItem("pGravar").AsBoolean())
      ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (999, 'Empresa do teste')");
    // Thrown after the insert: with pGravar and pFalhar both set, the INSERT has already been
    // issued when the run fails.
    if (ParamItem("pFalhar").AsBoolean()) throw Exception("Falha provocada no teste.");
    std::string empresa = ExternalVar("gCodigoEmpresa");
    if (!empresa.empty()) Msg(ntMsgInformacao, "Empresa " + empresa);
    if (EhModoUsoInterno()) Msg(ntMsgAviso, "Uso interno");
    if (EhWebOrHttp()) Msg(ntMsgInformacao, EhCloud() ? "Web" : "HTTP");
    if (PegarCodigoUsuario() != 0) Msg(ntMsgInformacao, "Usuário " + std::to_string(PegarCodigoUsuario()));
    ControleMensagem().AddInformacao("Processo concluído");
  }
};
FW_IMPLEMENT_CLASS(TnTesteDPConfirmacao)

static TnUnitRegistrar gRegistro{&TnTesteDPConfirmacao::ClassType()};
