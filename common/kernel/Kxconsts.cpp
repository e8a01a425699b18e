/*
 * Finds framework messages, fills their places and raises them. The overloads that take an
 * identifier resolve it by a linear search and hand over to those that take a message. Raising
 * formats the text first, so a wrong argument count throws EUsageError in place of the message.
 */
#include "common/kernel/Kxconsts.h"

#include "common/kernel/KernelText.h"

namespace fw {
namespace {

#define FW_KX_LINHA(Id_, Texto_) Kxconsts::Id_,
constexpr TnKxMensagem kTabela[] = {FW_KXCONSTS(FW_KX_LINHA)};
#undef FW_KX_LINHA

}  // namespace

std::span<const TnKxMensagem> TabelaKxconsts() { return kTabela; }

const TnKxMensagem* ProcurarKx(std::string_view AId) {
  for (const auto& m : kTabela)
    if (ktext::SameText(m.Id, AId)) return &m;
  return nullptr;
}

int LugaresKx(std::string_view ATexto) {
  int n = 0;
  for (size_t i = 0; i < ATexto.size(); ++i) {
    if (ATexto[i] != '%') continue;
    if (i + 1 >= ATexto.size()) return -1;
    if (ATexto[i + 1] == 's') ++n;
    else if (ATexto[i + 1] != '%') return -1;
    // Steps over the second character of the pair, so "%%s" counts no place: its second percent
    // sign is used up and the s is plain text.
    ++i;
  }
  return n;
}

std::string KxTexto(const TnKxMensagem& AMensagem, std::initializer_list<std::string_view> AArgumentos) {
  int lugares = LugaresKx(AMensagem.Texto);
  // A malformed text gives -1, which matches no argument count, so it is refused here and the loop
  // below can read the character after a percent sign without a bounds check.
  if (lugares != static_cast<int>(AArgumentos.size()))
    throw EUsageError("A mensagem " + std::string(AMensagem.Id) + " pede " + std::to_string(lugares) +
                      (lugares == 1 ? " argumento" : " argumentos") + ", " + std::to_string(AArgumentos.size()) +
                      (AArgumentos.size() == 1 ? " dado" : " dados"));
  std::string r;
  auto arg = AArgumentos.begin();
  const std::string_view t = AMensagem.Texto;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '%') {
      r += t[i];
      continue;
    }
    ++i;
    if (t[i] == 's') r += *arg++;
    else r += '%';
  }
  return r;
}

std::string KxTexto(std::string_view AId, std::initializer_list<std::string_view> AArgumentos) {
  const TnKxMensagem* m = ProcurarKx(AId);
  if (!m) throw EUsageError("Mensagem do framework desconhecida: " + std::string(AId));
  return KxTexto(*m, AArgumentos);
}

void KxLevantar(const TnKxMensagem& AMensagem, std::initializer_list<std::string_view> AArgumentos) {
  throw EnKxMensagem(AMensagem.Id, KxTexto(AMensagem, AArgumentos));
}

void KxLevantar(std::string_view AId, std::initializer_list<std::string_view> AArgumentos) {
  const TnKxMensagem* m = ProcurarKx(AId);
  if (!m) throw EUsageError("Mensagem do framework desconhecida: " + std::string(AId));
  KxLevantar(*m, AArgumentos);
}

}  // namespace fw
