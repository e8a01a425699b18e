/*
 * Describes to the framework a consultation of PESSOAATIVIDADESECUNDARIA, which pairs a person
 * code with a federal activity code. TClass answers for the class before any instance is needed:
 * the action to register, and the query, fields, order and companion class of its form.
 * DataModuleCreate then sets up each instance. The registrar at the end hands the class over
 * during static initialisation, so nothing here calls it explicitly.
 */
#include "cadrix/corrections/nVevDCPessoaAtividadeSecundaria_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCPessoaAtividadeSecundaria)

void TnVevDCPessoaAtividadeSecundaria::TClass::GerarPrincAction(TnActionList& AActionList,
                                                                const TNotifyEvent& AOnExecute,
                                                                const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\60 -Fornecedores e Clientes";
  a->Caption = "Manutenção de Atividades Federais Secundárias";
  a->MenuIndex = 0;
  a->ClassAreaTrabalho.clear();
  a->ClassWizard.clear();
  a->SetControlaDireito(false);
  a->CriarMenu = false;
  a->CriarHTTP = false;
}

const TnRecursoForm* TnVevDCPessoaAtividadeSecundaria::TClass::RecursoForm() const {
  // Built on the first call and kept until the program ends, so the returned pointer outlives the
  // call. The SQL order, Ordem and ChavePrimaria name the same two columns in the same sequence,
  // so change them together. The mask 9999-9/99 takes 4+1+1+1+2 = 9 characters with its
  // separators, which is why the field size, MaxLength and DisplayWidth are all 9.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOPESSOA,t_t.CODIGOATIVFEDERAL from PESSOAATIVIDADESECUNDARIA t_t "
                     "ORDER BY T_T.CODIGOPESSOA,T_T.CODIGOATIVFEDERAL",
      .Campos =
          {
              {"TnIntegerField", "CODIGOPESSOA", 0, 0, pfDefault,
               {.Dicionario = "CODIGOPESSOA", .Hint = "Informe o código do Fornecedor/Cliente", .MaxLength = 8,
                .TipoControle = TnTipoControle::ntcLinkEdit, .LinkKeyFields = "CodigoPessoa",
                .LinkLookupCadastro = "nVevDMPessoa", .LinkLookupDataSetNome = "nVevDCPessoa",
                .LinkLookupKeyFields = "CodigoPessoa", .LinkLookupResultField = "NomePessoa"}},
              {"TnStringField", "CODIGOATIVFEDERAL", 9, 0, pfDefault,
               {.Dicionario = "CODIGOATIVFEDERAL", .DicListaProperty = "TipoControle", .DisplayWidth = 9,
                .EditMask = "9999-9/99;1; ", .Hint = "Informe o código da atividade federal", .MaxLength = 9,
                .DadoEscala = 9, .LinkKeyFields = "CodigoAtivFederal", .LinkLookupCadastro = "nVevDMAtivFederal",
                .LinkLookupDataSetNome = "nVevDCAtivFederal", .LinkLookupKeyFields = "CodigoAtivFederal",
                .LinkLookupResultField = "DescrAtivFederal"}},
          },
      .TipoForm = ntfConGrid,
      .Caption = "Manutenção de Atividades Federais Secundárias",
      .CadCons = "nVevDMPessoaAtividadeSecundaria",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOPESSOA;CODIGOATIVFEDERAL"};
  return &r;
}

void TnVevDCPessoaAtividadeSecundaria::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  // A consultation keeps no change log.
  nClientDataSet().SetnLogChanges(false);
}

static TnUnitRegistrar gRegistro{&TnVevDCPessoaAtividadeSecundaria::ClassType()};
