#pragma once
// Rights values and right keys as the rights machinery stores them: a group's rights in one product
// module are a JSON object from the right key (decimal) to the value, {"166497841":56}.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// Rights values of an action for a user group.
enum TnValorDireito : int {
  ndNaoInformado = 1,
  ndNenhum = 2,
  ndLeitura = 4,
  ndInclusao = 8,
  ndAtualizacao = 16,
  ndExclusao = 32,
  ndTotal = 56,
};

enum class TnOperacaoDireito { Leitura, Inclusao, Atualizacao, Exclusao };

// The right key of a rights-machinery name ("npmnVev_actTnVevDMEmpresa", "npmnHttp_actX"): the hash
// of the text after its first "_", so that it keys like the plain action name; a name without "_"
// hashes whole.
uint32_t GetHashCompDireito(std::string_view ANome);
// The plain action name of a rights-machinery name: the text after its first "_".
std::string_view NomeAcaoDireito(std::string_view ANome);

// What a value may be for an action of that right kind (the action's tag): a simple right (0) takes
// 1, 2 and 56; the others 1, 2, 4, 56 or a sum of 8, 16 and 32.
bool DireitoValido(int AValor, long long ATipoDireito);
// Raises fw::Exception naming the action's caption when the value is not valid for it.
void ChecarDireito(int AValor, long long ATipoDireito, std::string_view ACaption);
// "Não Informado", "Nenhum", "Leitura", "Total", or the levels of a sum ("Inclusão, Atualização").
std::string TextoDireito(int AValor);

// The levels a value grants, as bits (4 read, 8 insert, 16 update, 32 delete): a simple right grants
// all of them with 56 and nothing otherwise; a detailed one grants its bits, and reading with any of
// them. 1 and 2 grant nothing.
int NiveisDireito(int AValor, long long ATipoDireito);
bool ConcedeNivel(int ANiveis, TnOperacaoDireito AOperacao);
int BitOperacao(TnOperacaoDireito AOperacao);

// The rights grid's level columns of a group's right (NaoInformado, Nenhum, Leitura, Inclusao,
// Atualizacao, Exclusao, Total): 1 marks the level; a column the right says nothing of stays empty.
// No right recorded, or a right kind other than simple (0) and detailed (1), is not informed.
enum TnColunaNivel : int { ncnNaoInformado, ncnNenhum, ncnLeitura, ncnInclusao, ncnAtualizacao, ncnExclusao, ncnTotal };
std::array<std::optional<int>, 7> NiveisGradeDireito(std::optional<int> AValor, long long ATipoDireito);

using TnMapaDireitos = std::map<uint32_t, int>;
// The DIREITO text: a JSON object of decimal keys and integer values; an empty text is no right.
// Anything else raises fw::Exception ("Direitos gravados em formato inválido").
TnMapaDireitos LerDireitos(std::string_view ATexto);
// Keys in ascending order, so the same rights always give the same text.
std::string TextoDireitos(const TnMapaDireitos& ADireitos);

}  // namespace fw
