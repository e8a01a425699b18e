// The person form's actions: the registrations in other states, the federal-revenue and company-data
// lookups, the ledger accounts; and the company-data page of the web front-end.
#include "common/core/Exceptions.h"
#include "common/core/Finally.h"
#include "common/dmcadastro/AbrirCadastro.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/dmcadastro/Kxsfuncoes.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/DireitoUsuario.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/Norvalt.h"
#include "common/kernel/PowerParam.h"
#include "common/kernel/SelecaoConexao.h"
#include "halmere/nVevDMPessoa_U.h"

using namespace fw;

namespace {

// Frees a form the framework configured for a kept module, and lets the module forget it.
void FecharForm(std::unique_ptr<TnForm>& AForm, TnDataModule* AModulo) {
  // The module must drop its pointer before the form is freed, or it would keep the address of a
  // destroyed form. A pointer to some other form is left alone.
  if (AModulo && AModulo->Form() == AForm.get()) AModulo->SetForm(nullptr);
  AForm.reset();
}

}  // namespace

// Shows the current person's state registrations in a modal form, on a module made for this call
// under the tag "Individual" and destroyed on the way out.
void TnVevDMPessoa::actInscrEstadual(TnAction&) {
  TnClientDataSet& ds = nClientDataSet();
  const TnField& codigo = ds.FieldByName("CODIGOPESSOA");
  if (!ds.Active() || codigo.IsNull()) return;
  const long long pessoa = codigo.AsLargeInt();
  const char* classe = "TnVevDMPessoaInscrEstad";
  // The private registry shows only this person's rows while the selection holds its code.
  TnParamSelecaoEscopo selecao("CODIGOPESSOA", Variant(pessoa));
  TnDMClientDataSet* modulo = PrepararDM(classe, "Individual", "CODIGOPESSOA");
  if (!modulo) return;
  std::unique_ptr<TnForm> form;
  // Armed before the form is configured, so a failure there still destroys the module. Being
  // declared after form, it runs before form's own destructor and can free the form first.
  Finally liberar([&] {
    FecharForm(form, modulo);
    DestruirDM(classe, "Individual");
  });
  form = ConfigurarCadastro(*modulo);
  SetFormStyle(*form, fsNormal);
  form->Visible = false;
  const TnGeometriaJanela principal = JanelaPrincipal();
  CentralizarNaJanelaPrincipal(*form, principal.Width - 200, principal.Height - 200);
  TnClientDataSet& inscricoes = modulo->nClientDataSet();
  // A person without registrations starts on a new row that already carries the person's code,
  // since the code's field is hidden below and could not be typed.
  if (inscricoes.Active() && inscricoes.IsEmpty()) {
    inscricoes.Append();
    inscricoes.FieldByName("CODIGOPESSOA").SetValue(Variant(pessoa));
  }
  // The code is the same on each row, so it is hidden both in the dataset and on the form.
  if (TnField* f = inscricoes.FindField("CODIGOPESSOA")) f->SetVisible(false);
  if (TnControl* c = form->FindControl("CODIGOPESSOA")) c->Visible = false;
  // Blocks until the form is closed; only then does the cleanup above run.
  ShowModal(*form);
}

void TnVevDMPessoa::actBuscaDadosRFB(TnAction&) {
  TnClientDataSet& ds = nClientDataSet();
  if (TnForm* f = Form()) {
    // The date typed is stored before the lookup reads it.
    auto it = f->Propriedades.find("ActiveControl");
    if (it != f->Propriedades.end() && it->second == "DATANASC") it->second = "SUFRAMA";
  }
  if (!ds.Active()) return;
  // Type 1 is a person with a CPF, the only case in which this lookup demands the date of birth.
  if (TipoInscr() == 1 && ds.FieldByName("DATANASC").IsNull())
    throw EnField("DATANASC", "Necessário o preenchimento da informação da Data de Nascimento!");
  PegarDadosRFB(*this);
}

void TnVevDMPessoa::nActBuscarDadosReceitaExecute(TnAction&) {
  // The flag is lowered by the first guard declared, so it stays up until the form and the process
  // are gone, and comes down after an exception too.
  FPesquisandoNorvalt = true;
  Finally fim([&] { FPesquisandoNorvalt = false; });
  const char* classe = "TnVevDPConsultaDadosReceita";
  TnDMPowerParam* processo = nullptr;
  std::unique_ptr<TnForm> form;
  // The process form goes first, then the process; once, whatever happens.
  Finally liberar([&] {
    FecharForm(form, processo);
    if (processo) DestruirDM(classe, "");
  });
  processo = dynamic_cast<TnDMPowerParam*>(CriarDM(classe));
  if (!processo) {
    // The cast failed, so processo is null and the guard above skips the module; it has to be
    // destroyed here.
    DestruirDM(classe, "");
    throw Exception(std::string("O módulo ") + classe + " não é um processo.");
  }
  form = ConfigurarProcesso(*processo);
  TnClientDataSet& ds = nClientDataSet();
  TnpqPowerParam& p = processo->npqPowerParam();
  // Emptied first, so that "S" is there only when the record is being inserted and no value from
  // an earlier run remains.
  p.SetValor("pInserindoDesktop", "");
  // The pending edit is the record: the lookup fills what is being inserted.
  if (ds.State() == TnDataSetState::dsInsert) p.SetValor("pInserindoDesktop", "S");
  processo->SetDataSetMestre(&ds);
  auto texto = [&](const char* ACampo) {
    const TnField& f = ds.FieldByName(ACampo);
    // A closed dataset or a Null field is passed to the process as an empty text.
    return ds.Active() && !f.IsNull() ? f.AsString() : std::string();
  };
  p.SetValor("pCODIGOPESSOA", texto("CODIGOPESSOA"));
  p.SetValor("pINSCRFEDERAL", texto("INSCRFEDERAL"));
  p.SetValor("pSIGLAESTADO", texto("SIGLAESTADO"));
  processo->ExecutarProcesso();
  // During an insertion the process writes into the pending record, so there is no result form to
  // show.
  if (processo->Param("pInserindoDesktop") == "S") return;
  const TnGeometriaJanela principal = JanelaPrincipal();
  CentralizarNaJanelaPrincipal(*form, principal.Width - 400, principal.Height - 250);
  ShowModal(*form);
}

void TnVevDMPessoa::nActInfoContasContabeisExecute(TnAction&) {
  const TnActAbrirProcesso& acao = *FActInfoContasContabeis;
  // Checked before the open consultation is closed, so a missing module leaves that one on screen.
  if (!ClasseRegistrada(acao.NomeClasse)) throw Exception("Módulo " + acao.NomeClasse + " não disponível.");
  // One consultation at a time; it stays open beside the person's form.
  FecharInfoContas();
  TnDMPtr<TnDMPowerParam> processo = CriarDMNovo<TnDMPowerParam>(acao.NomeClasse);
  std::unique_ptr<TnForm> form;
  // A catch is used instead of a guard because on success the module and form must outlive this
  // method; only a failure frees them here.
  try {
    form = ConfigurarProcesso(*processo);
    TnClientDataSet& ds = nClientDataSet();
    for (const auto& [parametro, campo] : acao.Parametros) {
      const TnField& f = ds.FieldByName(campo);
      processo->npqPowerParam().SetValor(parametro, ds.Active() && !f.IsNull() ? f.AsString() : "");
    }
    if (acao.AbrirExecutar) processo->ExecutarProcesso();
  } catch (...) {
    // Same order as in FecharInfoContas: detach the form from the module, free the form, then
    // release the module.
    processo->SetForm(nullptr);
    form.reset();
    LiberarDM(processo);
    throw;
  }
  // From here FInfoContas owns both, until FecharInfoContas frees them.
  FInfoContas.Modulo = std::move(processo);
  FInfoContas.Form = std::move(form);
}

// Closes the ledger consultation, if one is open. The module is taken out of the member before its
// release, and an exception from the release is swallowed so that the caller can carry on, for
// instance to open the next consultation.
void TnVevDMPessoa::FecharInfoContas() {
  if (FInfoContas.Modulo) FInfoContas.Modulo->SetForm(nullptr);
  FInfoContas.Form.reset();
  TnDMPtr<TnDMPowerParam> m = std::move(FInfoContas.Modulo);
  try {
    LiberarDM(m);
  } catch (...) {
  }
}

std::string TnVevDMPessoa::GetHTMLCloud(const std::string& AInscrFederal) {
  // The right is checked before any module is created, so a refused user causes no work.
  if (!nDMDireitoUsuario().TemDireito("actTnVevDMPessoa"))
    throw Exception("Acesso negado: o usuário não tem direito ao cadastro de " + std::string("Fornecedores / Clientes") + ".");
  const char* classe = "TnVevDPMostrarDadosPessoaNorvalt";
  TnDataModule* modulo = CriarDM(classe, nullptr, "Cloud");
  // Armed before the checks below, so their exceptions also destroy the "Cloud" instance.
  Finally liberar([&] { DestruirDM(classe, "Cloud"); });
  // Two conditions must hold: the object has to implement the interface in C++ and also declare it
  // by name through Supports.
  auto* dados = dynamic_cast<InDadosPessoaRFBHolder*>(modulo);
  if (!dados || !modulo->Supports(InDadosPessoaRFBHolder::NomeInterface))
    throw Exception(std::string("O módulo ") + classe + " não oferece a interface " + InDadosPessoaRFBHolder::NomeInterface + ".");
  auto* processo = dynamic_cast<TnDMPowerParam*>(modulo);
  if (!processo) throw Exception(std::string("O módulo ") + classe + " não é um processo.");
  processo->npqPowerParam().SetValor("pINSCRFEDERAL", AInscrFederal);
  // The page is returned as a string built before the guard destroys the module, so nothing in it
  // depends on the module afterwards.
  return dados->GetHTML();
}
