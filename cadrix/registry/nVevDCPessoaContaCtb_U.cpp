/*
 * Describes a read of PESSOACONTACTB in which each row pairs a company and a person with two
 * ledger accounts, one as customer and one as supplier. The form description builds both account
 * columns through the helper Conta, and the action is added only when the requested modules
 * include this one.
 */
#include "cadrix/registry/nVevDCPessoaContaCtb_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCPessoaContaCtb)

void TnVevDCPessoaContaCtb::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                     const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "05 Utilitários\\101 Fornecedores e Clientes\\00 Consultas";
  a->Caption = "Manutenção de Contas Contábeis por Empresa";
  // The category and caption are set although no menu entry is made from them.
  a->CriarMenu = false;
  a->SetControlaDireito(false);
}

namespace {

// A ledger account shown as the dictionary's accounts are; its account lookup is the ledger's.
TnPropriedadesCampo Conta(const char* ALabel) {
  // Both account columns share this definition and differ in the label alone: CONTACTBCLI gets
  // "Conta Cliente" and CONTACTBFOR gets "Conta Fornecedor". A change here reaches both.
  return {.Dicionario = "CONTACTB",
          .DicListaProperty = "DisplayLabel;TipoControle;LinkKeyFields;LinkLookupCadastro;LinkLookupDataSetNome;"
                              "LinkLookupKeyFields;LinkLookupResultField",
          .DisplayLabel = ALabel};
}

}  // namespace

const TnRecursoForm* TnVevDCPessoaContaCtb::TClass::RecursoForm() const {
  // Conta runs only while this static is built, on the first call. Both account columns are large
  // integers, unlike the company and person codes beside them.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOPESSOA,t_t.CONTACTBCLI,t_t.CONTACTBFOR from PESSOACONTACTB t_t "
                     "ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOPESSOA",
      .Campos = {{"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.DisplayLabel = "Empresa"}},
                 {"TnIntegerField", "CODIGOPESSOA", 0, 0, pfDefault, {.DisplayLabel = "Cliente/Fornecedor"}},
                 {"TnLargeIntField", "CONTACTBCLI", 0, 0, pfDefault, Conta("Conta Cliente")},
                 {"TnLargeIntField", "CONTACTBFOR", 0, 0, pfDefault, Conta("Conta Fornecedor")}},
      .TipoForm = ntfConGrid,
      .Caption = "Manutenção de Contas Contábeis por Empresa",
      .CadCons = "nVevDMPessoaContaCtb",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOPESSOA",
      .LogChanges = false};
  return &r;
}

static TnUnitRegistrar gRegistro{&TnVevDCPessoaContaCtb::ClassType()};
