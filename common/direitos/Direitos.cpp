/*
 * Converts between the stored text of a group's rights, the integer values in it and the levels
 * those values grant. Values are bit sums: NiveisDireito turns one into a mask that ConcedeNivel
 * tests, while DireitoValido and NiveisGradeDireito read the same value for input checks and for
 * the grid. The right kind passed alongside decides how a value is read, 0 being the
 * all-or-nothing kind. Nothing here keeps state, and LerDireitos cannot check values against a
 * kind because the text does not carry one.
 */
#include "common/direitos/Direitos.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "common/core/Exceptions.h"
#include "common/kernel/Hash.h"

namespace fw {

std::string_view NomeAcaoDireito(std::string_view ANome) {
  std::size_t p = ANome.find('_');
  return p == std::string_view::npos ? ANome : ANome.substr(p + 1);
}

uint32_t GetHashCompDireito(std::string_view ANome) { return HashElf32(NomeAcaoDireito(ANome)); }

namespace {
// Accepts any non-empty combination of 8, 16 and 32: 24 passes, 12 fails because bit 4 lies
// outside 56, and 0 fails the first test.
bool SomaDeNiveis(int AValor) { return AValor > 0 && (AValor & ~ndTotal) == 0; }
}  // namespace

bool DireitoValido(int AValor, long long ATipoDireito) {
  if (AValor == ndNaoInformado || AValor == ndNenhum || AValor == ndTotal) return true;
  if (ATipoDireito == 0) return false;
  return AValor == ndLeitura || SomaDeNiveis(AValor);
}

void ChecarDireito(int AValor, long long ATipoDireito, std::string_view ACaption) {
  if (DireitoValido(AValor, ATipoDireito)) return;
  std::string aceitos = ATipoDireito == 0 ? "1, 2 ou 56" : "1, 2, 4, 56 ou uma soma de 8, 16 e 32";
  throw Exception("Direito inválido para \"" + std::string(ACaption) + "\": " + std::to_string(AValor) + " (use " +
                  aceitos + ").");
}

std::string TextoDireito(int AValor) {
  switch (AValor) {
    case ndNaoInformado: return "Não Informado";
    case ndNenhum: return "Nenhum";
    case ndLeitura: return "Leitura";
    case ndTotal: return "Total";
    default: break;
  }
  if (!SomaDeNiveis(AValor)) return std::to_string(AValor);
  std::string r;
  for (auto [bit, nome] : {std::pair{ndInclusao, "Inclusão"}, {ndAtualizacao, "Atualização"}, {ndExclusao, "Exclusão"}})
    if (AValor & bit) r += (r.empty() ? "" : ", ") + std::string(nome);
  return r;
}

int NiveisDireito(int AValor, long long ATipoDireito) {
  constexpr int kTodos = ndLeitura | ndTotal;
  // Total lacks the read bit (56 is 8 + 16 + 32), so it is widened to 60. This must precede the
  // kind test, since 56 is the one value that grants a simple right.
  if (AValor == ndTotal) return kTodos;
  if (ATipoDireito == 0) return 0;
  if (AValor == ndLeitura) return ndLeitura;
  if (!SomaDeNiveis(AValor)) return 0;
  // Any write level brings reading along: 16 becomes 20.
  return AValor | ndLeitura;
}

int BitOperacao(TnOperacaoDireito AOperacao) {
  switch (AOperacao) {
    case TnOperacaoDireito::Leitura: return ndLeitura;
    case TnOperacaoDireito::Inclusao: return ndInclusao;
    case TnOperacaoDireito::Atualizacao: return ndAtualizacao;
    case TnOperacaoDireito::Exclusao: return ndExclusao;
  }
  return 0;
}

bool ConcedeNivel(int ANiveis, TnOperacaoDireito AOperacao) { return (ANiveis & BitOperacao(AOperacao)) != 0; }

std::array<std::optional<int>, 7> NiveisGradeDireito(std::optional<int> AValor, long long ATipoDireito) {
  std::array<std::optional<int>, 7> r;
  if (!AValor || (ATipoDireito != 0 && ATipoDireito != 1)) {
    r[ncnNaoInformado] = 1;
    return r;
  }
  r[ncnNaoInformado] = 0;
  int v = *AValor;
  if (ATipoDireito == 0) {
    if (v == ndNenhum) r[ncnNenhum] = 1;
    else if (v == ndTotal) r[ncnTotal] = 1;
    else r[ncnNaoInformado] = 1;
    return r;
  }
  switch (v) {
    case ndNaoInformado: r[ncnNaoInformado] = 1; return r;
    case ndNenhum: r[ncnNenhum] = 1; return r;
    case ndLeitura: r[ncnLeitura] = 1; return r;
    case ndTotal: r[ncnTotal] = 1; return r;
    default: break;
  }
  // A sum marks one column per bit, so 24 fills Inclusao and Atualizacao; Leitura stays empty
  // although NiveisDireito grants reading for it.
  if (v & ndInclusao) r[ncnInclusao] = 1;
  if (v & ndAtualizacao) r[ncnAtualizacao] = 1;
  if (v & ndExclusao) r[ncnExclusao] = 1;
  return r;
}

TnMapaDireitos LerDireitos(std::string_view ATexto) {
  TnMapaDireitos r;
  std::size_t ini = ATexto.find_first_not_of(" \t\r\n");
  if (ini == std::string_view::npos) return r;
  auto invalido = [&](const std::string& AMotivo) {
    return Exception("Direitos gravados em formato inválido (" + AMotivo + ").");
  };
  // With exceptions off, bad syntax yields a discarded value and so ends in the same error as a
  // non-object.
  auto j = nlohmann::json::parse(ATexto, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw invalido("um objeto JSON era esperado");
  for (const auto& [chave, valor] : j.items()) {
    uint32_t hash = 0;
    auto [p, ec] = std::from_chars(chave.data(), chave.data() + chave.size(), hash);
    // The whole key must be consumed: "12a" stops early and a number beyond 32 bits sets an error,
    // so neither is filed under a wrong key.
    if (ec != std::errc() || p != chave.data() + chave.size() || chave.empty()) throw invalido("chave \"" + chave + "\"");
    if (!valor.is_number_integer()) throw invalido("valor de " + chave);
    long long v = valor.get<long long>();
    if (v < 0 || v > 0x7FFFFFFF) throw invalido("valor de " + chave);
    r[hash] = static_cast<int>(v);
  }
  return r;
}

std::string TextoDireitos(const TnMapaDireitos& ADireitos) {
  std::string r = "{";
  for (const auto& [hash, valor] : ADireitos) {
    if (r.size() > 1) r += ',';
    r += "\"" + std::to_string(hash) + "\":" + std::to_string(valor);
  }
  return r + "}";
}

}  // namespace fw
