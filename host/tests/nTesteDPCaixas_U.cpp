// A process for the host's end-to-end tests of the boxes: a folder, a file to save, a list line and
// a filter text, then optionally a private registry instance that follows a selection value and a
// registry form opened by name, each shown modally.
#include "common/dmcadastro/AbrirCadastro.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"
#include "common/kernel/SelecaoConexao.h"

using namespace fw;

// Runs a fixed sequence of dialogs and reports the outcome of each through Msg, so the messages
// trace how far the run got and what was answered. DataModuleCreate declares three text
// parameters, which Executar reads. The first four boxes are shown on every run; pCodigo and
// pFormulario each switch on one further part when filled in. Boxes are shown one after another,
// and a cancelled one does not stop the sequence.
class TnTesteDPCaixas : public TnDMPowerParam {
 public:
  FW_CLASS(TnTesteDPCaixas, TnDMPowerParam)

  void DataModuleCreate() override {
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam().Caption = "Teste de Caixas";
    npqPowerParam().Add("pPasta", "Pasta inicial", nppTexto);
    npqPowerParam().Add("pCodigo", "Registro individual", nppTexto);
    npqPowerParam().Add("pFormulario", "Formulário", nppTexto);
  }

  void Executar() override {
    TnDMPowerParam::Executar();
    std::string pasta = SelecionarDiretorio("Selecione: Pasta", ParamItem("pPasta").AsString(), true);
    Msg(ntMsgInformacao, pasta.empty() ? "Nenhuma pasta" : "Pasta: " + pasta);
    std::string arquivo = SelecionarArquivo("Arquivo XML|*.xml", "xml", "Gravar Arquivo: Destino", true);
    Msg(ntMsgInformacao, arquivo.empty() ? "Nenhum arquivo" : "Arquivo: " + arquivo);
    // Goes in as the initial line and comes back as the chosen one; it is reported only when the
    // box returns true.
    std::string linha = "Linha A";
    if (nInputQueryListBox("Dicionários", "Dicionários", {"Linha A", "Linha B", "Linha C"}, linha))
      Msg(ntMsgInformacao, "Linha: " + linha);
    else
      Msg(ntMsgInformacao, "Nenhuma linha");
    std::string filtro = "CODIGO > 0";
    if (nInputQuery("Filtro query", "Filtro:", filtro))
      Msg(ntMsgInformacao, "Filtro: " + filtro);
    else
      Msg(ntMsgInformacao, "Filtro cancelado");

    if (!ParamItem("pCodigo").AsString().empty()) {
      // Declared before the module is prepared and opened, and alive until the block ends, so the
      // selection value covers both the opening and the modal form.
      TnParamSelecaoEscopo selecao("CODIGO", Variant(static_cast<int>(ParamItem("pCodigo").AsInteger())));
      TnDMClientDataSet* m = PrepararDM("TnTesteDMCadastro", "Individual", "CODIGO");
      // Destroys the private instance on every way out of the block, exceptions included. It is
      // declared before the form, so the form goes first and the module after it. The class and
      // instance names must be the same as those given to PrepararDM.
      struct Liberar {
        ~Liberar() { DestruirDM("TnTesteDMCadastro", "Individual"); }
      } liberar;
      m->nClientDataSetOpen();
      auto form = ConfigurarCadastro(*m);
      ShowModal(*form);
      // The module outlives the form, so it must let go of the pointer before the form is
      // destroyed.
      m->SetForm(nullptr);
      // Each name is added with a leading space, so rows Ana and Bia give "Individual: Ana Bia"
      // and an empty set gives "Individual: nenhum".
      std::string nomes;
      auto& ds = m->nClientDataSet();
      for (ds.First(); !ds.Eof(); ds.Next()) nomes += " " + ds.FieldByName("NOME").AsString();
      Msg(ntMsgInformacao, "Individual:" + (nomes.empty() ? std::string(" nenhum") : nomes));
    }
    if (!ParamItem("pFormulario").AsString().empty()) {
      // Caption and visibility are reported before ShowModal, so the message describes the form as
      // ShowForm left it.
      TnFormAberto form = ShowForm(ParamItem("pFormulario").AsString());
      Msg(ntMsgInformacao, "Formulário: " + form->Caption + (form->Visible ? " (visível)" : " (oculto)"));
      int r = ShowModal(*form);
      // Every result other than mrOk is reported as "Cancelar".
      Msg(ntMsgInformacao, std::string("Fechado: ") + (r == mrOk ? "OK" : "Cancelar"));
    }
  }
};
FW_IMPLEMENT_CLASS(TnTesteDPCaixas)

static TnUnitRegistrar gRegistro{&TnTesteDPCaixas::ClassType()};
