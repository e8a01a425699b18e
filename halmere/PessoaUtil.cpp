/*
 * Holds the registry's rules for exempt and zero registrations, draws new person codes, and gives
 * the expression language three functions that read a state's row. Those functions are registered
 * when gFuncoes is constructed, at program start, and reach the database only when an expression
 * calls them. All three go through ColunaEstado, and the two mask functions build on each other.
 */
#include "halmere/PessoaUtil.h"

#include "common/data/DMClientDataSet.h"
#include "common/db/ChavesLcto.h"
#include "common/db/SqlServices.h"
#include "common/db/nDMConexao.h"
#include "common/kernel/Expressoes.h"
#include "common/kernel/ModuleManager.h"
#include "common/text/Mascara.h"
#include "common/text/TextUtil.h"

namespace halmere {

std::string RegraIsento(std::string_view AInscricao) {
  // One character outside this set is enough to keep the text whole: "000.000" becomes ISENTO,
  // "000.001" is returned unchanged.
  for (char c : AInscricao)
    if (c != ' ' && c != '0' && c != '.' && c != '-' && c != '/' && c != '_') return std::string(AInscricao);
  return "ISENTO";
}

bool DigitosZero(std::string_view AInscricao) {
  std::string d = fw::LimparStrToInteger(AInscricao, "");
  // An empty string also yields npos, so a text without digits counts as zero.
  return d.find_first_not_of('0') == std::string::npos;
}

int64_t ProximoCodigoPessoa() {
  return fw::ProximoValorGeneratorTabela(fw::nDMConexao(), "GEN_PESSOA", "PESSOA", "CODIGOPESSOA");
}

}  // namespace halmere

namespace halmere {
namespace {

// A column of the state's row, through the state lookup the framework keeps (read once, then in
// memory); Null for an empty or unknown state.
fw::Variant ColunaEstado(const fw::VariantArray& AArgs, const char* AColuna) {
  // Without a main connection the answer is Null too, so the expressions can be evaluated before
  // one exists.
  if (AArgs.empty() || AArgs[0].IsNull() || !fw::TemConexaoPrincipal()) return fw::Variant();
  std::string sigla = fw::AnsiUpperCase(fw::Trim(AArgs[0].AsString()));
  if (sigla.empty()) return fw::Variant();
  if (fw::ClasseRegistrada("TnVevDCEstado")) {
    auto* estados = dynamic_cast<fw::TnDMClientDataSet*>(fw::CriarDM("TnVevDCEstado"));
    if (estados) {
      // The dataset has to be open before Lookup can search its rows.
      estados->nClientDataSetOpen();
      return estados->nClientDataSet().Lookup("SIGLAESTADO", {fw::Variant(sigla)}, AColuna);
    }
  }
  // Reached when the state module is not registered or is of another type; the column is then
  // queried directly.
  return fw::PegarValorCampo("ESTADO", AColuna, fw::ValorParaSQL("SIGLAESTADO", fw::Variant(sigla), "=", true));
}

fw::Variant MascaraInscrEstad(const fw::VariantArray& AArgs) {
  fw::Variant m = ColunaEstado(AArgs, "MASCINSCRESTAD");
  return m.IsNull() ? m : fw::Variant(fw::PrepararMascara(m.AsString(), true));
}

// The expression functions of the person forms, named in their field definitions.
fw::TnFuncaoExternaRegistrar gFuncoes{
    {"PEGARESTADOBRASILEIRO", [](const fw::VariantArray& A) { return ColunaEstado(A, "ESTADOBRASIL"); }},
    {"MASCARAINSCRESTAD", &MascaraInscrEstad},
    {"PREENCHERMASCARAINSCRESTAD",
     [](const fw::VariantArray& A) {
       fw::Variant m = MascaraInscrEstad(A);
       // The text passed is empty, so the result holds only the mask's literals and filler; a Null
       // mask is handed on before any formatting.
       return m.IsNull() ? m : fw::Variant(fw::MaskDoFormatText(m.AsString(), "", " "));
     }},
};

}  // namespace
}  // namespace halmere
