/*
 * Three parameter processes that ask suite::ConsultarDadosCadastrais for the data of one
 * registration number and differ in what they do with the answer. One writes it into the master
 * data set's record, one lists it as a message tree and writes it only during an insertion, and
 * one returns it as HTML. DataModuleCreate declares the parameters that Executar and GetHTML later
 * read through Param.
 */
#include "host/suite/nVevDPPessoaNorvalt_U.h"

#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"
#include "common/kernel/Messages.h"
#include "host/suite/ServicoNorvalt.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDPPegarDadosRFB)
FW_IMPLEMENT_CLASS(TnVevDPConsultaDadosReceita)
FW_IMPLEMENT_CLASS(TnVevDPMostrarDadosPessoaNorvalt)

void TnVevDPPegarDadosRFB::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  npqPowerParam().Caption = "Busca Dados Cadastrais site RFB";
  SetNaoCriarTrans(true);
}

void TnVevDPPegarDadosRFB::Executar() {
  TnDMPowerParam::Executar();
  TnClientDataSet* pessoa = DataSetMestre();
  // An empty data set is refused only while browsing: during an insertion it may hold no rows yet,
  // but there is a record to fill.
  if (!pessoa || !pessoa->Active() || (pessoa->IsEmpty() && pessoa->State() == TnDataSetState::dsBrowse))
    throw Exception("Nenhum registro para buscar os dados cadastrais.");
  // A null number is looked up as empty text, so the lookup decides how that ends.
  TnField& inscr = pessoa->FieldByName("INSCRFEDERAL");
  JsonValue dados = suite::ConsultarDadosCadastrais(inscr.IsNull() ? "" : inscr.AsString());
  suite::PreencherPessoa(*pessoa, dados);
  Msg(ntMsgInformacao, "Dados cadastrais de " + inscr.AsString() + " preenchidos.");
}

void TnVevDPConsultaDadosReceita::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  auto& p = npqPowerParam();
  p.Caption = "Buscar Dados Cadastrais do Norvalt Brevant";
  p.Add("pInserindoDesktop", "Inserindo").Visivel = false;
  p.Add("pCODIGOPESSOA", "Fornecedor/Cliente", nppTexto).Visivel = false;
  p.Add("pINSCRFEDERAL", "CNPJ/CPF").Requerido = true;
  p.Add("pSIGLAESTADO", "Estado");
  SetNaoCriarTrans(true);
}

void TnVevDPConsultaDadosReceita::Executar() {
  TnDMPowerParam::Executar();
  JsonValue dados = suite::ConsultarDadosCadastrais(Param("pINSCRFEDERAL"));
  TnNoMensagem* raiz = MsgTree(ntMsgInformacao, "Dados cadastrais de " + Param("pINSCRFEDERAL"));
  // Each member hangs under raiz as "name: value".
  for (const auto& m : dados.Members()) MsgTree(ntMsgInformacao, m.Name + ": " + m.Value.AsString(), raiz);
  TnClientDataSet* pessoa = DataSetMestre();
  // The null test must come before State(). Outside dsInsert the data is only shown, so an
  // existing record keeps its values.
  if (Param("pInserindoDesktop") == "S" && pessoa && pessoa->State() == TnDataSetState::dsInsert)
    suite::PreencherPessoa(*pessoa, dados);
}

void TnVevDPMostrarDadosPessoaNorvalt::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  npqPowerParam().Add("pINSCRFEDERAL", "CNPJ/CPF").Requerido = true;
  SetNaoCriarTrans(true);
}

std::string TnVevDPMostrarDadosPessoaNorvalt::GetHTML() {
  return suite::DadosComoHTML(suite::ConsultarDadosCadastrais(Param("pINSCRFEDERAL")));
}

static TnUnitRegistrar gRegistro{&TnVevDPPegarDadosRFB::ClassType(), &TnVevDPConsultaDadosReceita::ClassType(),
                                 &TnVevDPMostrarDadosPessoaNorvalt::ClassType()};
