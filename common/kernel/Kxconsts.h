/*
 * Declares a fixed catalogue of user messages and the calls that find, fill and raise them. One
 * macro list expands here into a named constant per entry and again into the searchable table, so
 * the two cannot drift apart. A caller either names a constant, which the compiler checks, or
 * passes the identifier as text, which is looked up at run time and can fail. Both ways check the
 * argument count against the text's places before building the string, which KxTexto returns and
 * KxLevantar throws along with the identifier.
 */
#pragma once
// The framework's messages by identifier: one table, FW_KXCONSTS below. A text's format places are
// "%s", filled in order by the arguments ("%%" is a percent sign).
//
//   throw fw::EnField("CPFTESTEMUNHA", fw::KxTexto(fw::Kxconsts::nFisSCPFInvalido));
//   fw::KxLevantar(fw::Kxconsts::nFisSEstadoInvalido, {"brasileiro"});
//   fw::KxTexto("nCtbSPeriodoForaExercicioSocial", {"01/01/2024", "31/12/2024"});
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "common/core/Exceptions.h"

namespace fw {

// Both members are views, so a message owns no characters and copies cheaply. The listed entries
// view string literals, which last for the whole run; one built over a temporary string would
// dangle.
struct TnKxMensagem {
  // Spelled exactly as the constant's name. Lookup ignores case and stops at the first match, so
  // of two entries differing only in case the later could not be found by text.
  std::string_view Id;
  // The raw pattern, with its places unfilled: nFisSEstadoInvalido has one and
  // nCtbSPeriodoForaExercicioSocial has two. Even a text without places must double a literal
  // percent sign, or formatting it throws EUsageError.
  std::string_view Texto;
};

// Identifier, text. Questions end in "?" and are asked with nMessageDlg.
#define FW_KXCONSTS(X)                                                                                         \
  X(nCtbSCancelamentoSelecaoEmpresa,                                                                           \
    "Seleção cancelada: a empresa não está configurada no módulo Contabilidade.")                             \
  X(nCtbSContaNaoPodeApagarPlanoEspec, "Não foi possível reservar as contas contábeis do fornecedor/cliente.") \
  X(nCtbSEmpresaNaoConfigurada, "Empresa não configurada no módulo Contabilidade. Deseja configurá-la agora?") \
  X(nCtbSPeriodoForaExercicioSocial, "O período informado está fora do exercício social da empresa (%s a %s)!") \
  X(nCtbSPeriodoSelecaoInvalido, "Período inválido: a data inicial não pode ser posterior à data final!")      \
  X(nCtbSValidarDataIncorreta, "Data incorreta: informe datas válidas, com a inicial anterior ou igual à final!") \
  X(nCtrSCancelamentoSelecaoEmpresa,                                                                           \
    "Seleção cancelada: a empresa não está configurada no módulo Controle Fiscal.")                           \
  X(nCtrSCancelamentoSelecaoEstab,                                                                             \
    "Seleção cancelada: o estabelecimento não está configurado no módulo Controle Fiscal.")                   \
  X(nCtrSEmpresaNaoConfigurada, "Empresa não configurada no módulo Controle Fiscal. Deseja configurá-la agora?") \
  X(nCtrSEstabNaoConfigurado,                                                                                  \
    "Estabelecimento não configurado no módulo Controle Fiscal. Deseja configurá-lo agora?")                  \
  X(nFisSCEIInvalido, "CEI/CNO inválido!")                                                                     \
  X(nFisSCNPJInvalido, "CNPJ inválido!")                                                                       \
  X(nFisSCPFInvalido, "CPF inválido!")                                                                         \
  X(nFisSCancelamentoSelecaoEmpresa,                                                                           \
    "Seleção cancelada: a empresa não está configurada no módulo Escrita Fiscal.")                            \
  X(nFisSCancelamentoSelecaoEstab,                                                                             \
    "Seleção cancelada: o estabelecimento não está configurado no módulo Escrita Fiscal.")                    \
  X(nFisSEmpresaNaoConfigurada, "Empresa não configurada no módulo Escrita Fiscal. Deseja configurá-la agora?") \
  X(nFisSEstabNaoConfigurado,                                                                                  \
    "Estabelecimento não configurado no módulo Escrita Fiscal. Deseja configurá-lo agora?")                   \
  X(nFisSEstadoInvalido, "Estado inválido: informe um estado %s!")                                             \
  X(nFisSInscrEstadualInvalidaSintegra, "Inscrição Estadual inválida de acordo com o Sintegra!")               \
  X(nInvSCancelamentoSelecaoEmpresa, "Seleção cancelada: a empresa não está configurada no módulo.")           \
  X(nInvSEmpresaNaoConfigurada, "Empresa não configurada no módulo Estoque. Deseja configurá-la agora?")       \
  X(nPatSCancelamentoSelecaoEmpresa, "Seleção cancelada: a empresa não está configurada no módulo Patrimônio.") \
  X(nPatSEmpresaNaoConfigurada, "Empresa não configurada no módulo Patrimônio. Deseja configurá-la agora?")    \
  X(nVevSCNPJInvalido, "CNPJ inválido!")                                                                       \
  X(nVevSCodAtivFederalInvalido, "Código da atividade federal inválido!")                                      \
  X(nVevSCodigoAtivEstadualInvalido, "Código da atividade estadual inválido!")                                 \
  X(nVevSCodigoAtivMunicipalInvalido, "Código da atividade municipal inválido!")                               \
  X(nVevSCodigoNaturezaJurInvalido, "Código da natureza jurídica inválido!")                                   \
  X(nVevSEmpresaNaoSelecionada, "Nenhuma empresa selecionada!")                                                \
  X(nVevSGrupoUsuarioNaoDefinido, "Grupo de usuários não definido!")                                           \
  X(nVevSInscrMunicInvalidaMascara, "Inscrição Municipal não confere com a máscara do município!")

namespace Kxconsts {
// Turns the first argument into both the constant's name and its Id text, so the two always agree.
// The table holds copies of these constants, so compare messages by Id and not by address.
#define FW_KX_DECLARAR(Id_, Texto_) inline constexpr TnKxMensagem Id_{#Id_, Texto_};
FW_KXCONSTS(FW_KX_DECLARAR)
#undef FW_KX_DECLARAR
}  // namespace Kxconsts

// A raised framework message: the plain exception, with its identifier.
class EnKxMensagem : public Exception {
 public:
  // Copies the identifier into its own string, so the exception does not depend on the viewed
  // characters while it propagates. The text must arrive already filled, as no places are handled
  // here.
  EnKxMensagem(std::string_view AId, const std::string& ATexto) : Exception(ATexto), FId(AId) {}
  // Tells apart messages whose texts coincide: nFisSCNPJInvalido and nVevSCNPJInvalido both read
  // "CNPJ inválido!".
  const std::string& Id() const { return FId; }

 private:
  std::string FId;
};

// The whole table, in declaration order.
std::span<const TnKxMensagem> TabelaKxconsts();
// By identifier, case ignored; nullptr when none.
const TnKxMensagem* ProcurarKx(std::string_view AId);

// The text with its places filled; a number of arguments other than its places raises EUsageError,
// and so does an unknown identifier.
std::string KxTexto(const TnKxMensagem& AMensagem, std::initializer_list<std::string_view> AArgumentos = {});
// The arguments are copied into the result as they are, so temporaries may be passed, and a "%s"
// inside an argument is not expanded again.
std::string KxTexto(std::string_view AId, std::initializer_list<std::string_view> AArgumentos = {});
// Raises the message (EnKxMensagem).
[[noreturn]] void KxLevantar(const TnKxMensagem& AMensagem, std::initializer_list<std::string_view> AArgumentos = {});
// An unknown identifier or a wrong argument count throws EUsageError, so a handler for
// EnKxMensagem alone does not catch it.
[[noreturn]] void KxLevantar(std::string_view AId, std::initializer_list<std::string_view> AArgumentos = {});

// The number of format places of a text; -1 when a "%" starts no place.
int LugaresKx(std::string_view ATexto);

}  // namespace fw
