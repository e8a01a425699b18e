#include "halmere/PessoaUtil.h"

#include "common/db/ChavesLcto.h"
#include "common/db/nDMConexao.h"
#include "common/text/TextUtil.h"

namespace halmere {

std::string RegraIsento(std::string_view AInscricao) {
  for (char c : AInscricao)
    if (c != ' ' && c != '0' && c != '.' && c != '-' && c != '/' && c != '_') return std::string(AInscricao);
  return "ISENTO";
}

bool DigitosZero(std::string_view AInscricao) {
  std::string d = fw::LimparStrToInteger(AInscricao, "");
  return d.find_first_not_of('0') == std::string::npos;
}

int64_t ProximoCodigoPessoa() {
  return fw::ProximoValorGeneratorTabela(fw::nDMConexao(), "GEN_PESSOA", "PESSOA", "CODIGOPESSOA");
}

}  // namespace halmere
