/*
 * Stores messages as a tree whose nodes own their children, and reads it back as counts, a keyed
 * lookup or flat lines. The Add variants resolve the parent key to a node and pass it to AddNo,
 * which attaches the message there or at the root. Since a parent is looked up at the moment of
 * adding, it has to be added before its children. Texts may carry a count placeholder, which is
 * filled in by a separate pass once the tree is complete.
 */
#include "common/kernel/Messages.h"

#include <functional>

#include "common/kernel/KernelText.h"

namespace fw {

const char* NomeTipoMensagem(int AKind) {
  static const char* const kNomes[] = {"Erro",       "Aviso",    "Inconsistência", "SQL",  "Informação",
                                       "Confirmação", "Exclusão", "Robô",           "Alerta do robô", "Início"};
  // The names are indexed by the kind's value, so this bound, the table and the enum have to
  // change together.
  if (AKind < 0 || AKind > 9) return "?";
  return kNomes[AKind];
}

// The node itself isn't counted: two children, one of them with three leaves, give 2 + 3 = 5.
std::size_t TnNoMensagem::CountTodos() const {
  std::size_t n = FFilhos.size();
  for (const auto& f : FFilhos) n += f->CountTodos();
  return n;
}

TnNoMensagem* TnNoMensagem::Add(int AKind, std::string AText, std::string AKey) {
  auto no = std::make_unique<TnNoMensagem>();
  no->Tipo = AKind;
  no->Icone = AKind;
  no->Texto = std::move(AText);
  no->Chave = std::move(AKey);
  no->FPai = this;
  FFilhos.push_back(std::move(no));
  // The vector moves only the owning pointers when it grows, so this address stays valid until the
  // node is destroyed, for instance by Limpar.
  return FFilhos.back().get();
}

TnNoMensagem* TnControleMensagem::AddInformacao(std::string AText, std::string_view AParentKey, std::string AKey) {
  return Add(ntMsgInformacao, std::move(AText), AParentKey, std::move(AKey));
}
TnNoMensagem* TnControleMensagem::AddConfirmacao(std::string AText, std::string_view AParentKey, std::string AKey) {
  return Add(ntMsgConfirmacao, std::move(AText), AParentKey, std::move(AKey));
}
TnNoMensagem* TnControleMensagem::AddAviso(std::string AText, std::string_view AParentKey, std::string AKey) {
  return Add(ntMsgAviso, std::move(AText), AParentKey, std::move(AKey));
}
TnNoMensagem* TnControleMensagem::AddErro(std::string AText, std::string_view AParentKey, std::string AKey) {
  return Add(ntMsgErro, std::move(AText), AParentKey, std::move(AKey));
}
TnNoMensagem* TnControleMensagem::AddInconsistencia(std::string AText, std::string_view AParentKey,
                                                     std::string AKey) {
  return Add(ntMsgIncosistencia, std::move(AText), AParentKey, std::move(AKey));
}

TnNoMensagem* TnControleMensagem::Add(int AKind, std::string AText, std::string_view AParentKey, std::string AKey) {
  // A key that isn't found yields nullptr too, which sends the message to the root instead of
  // failing.
  TnNoMensagem* pai = AParentKey.empty() ? nullptr : EncontrarNode(AParentKey);
  return AddNo(AKind, std::move(AText), pai, std::move(AKey));
}

TnNoMensagem* TnControleMensagem::AddNo(int AKind, std::string AText, TnNoMensagem* AParent, std::string AKey) {
  if (AParent) return AParent->Add(AKind, std::move(AText), std::move(AKey));
  auto no = std::make_unique<TnNoMensagem>();
  no->Tipo = AKind;
  no->Icone = AKind;
  no->Texto = std::move(AText);
  no->Chave = std::move(AKey);
  FRaizes.push_back(std::move(no));
  return FRaizes.back().get();
}

TnNoMensagem* TnControleMensagem::EncontrarNode(std::string_view AKey) const {
  // Nodes without a key hold an empty Chave, and an empty search would match the first of them.
  if (AKey.empty()) return nullptr;
  std::function<TnNoMensagem*(const std::vector<std::unique_ptr<TnNoMensagem>>&)> busca =
      [&](const std::vector<std::unique_ptr<TnNoMensagem>>& ANos) -> TnNoMensagem* {
    for (const auto& n : ANos) {
      // A node is tested before its children and these before its next sibling, so with duplicate
      // keys the first in that order wins.
      if (ktext::SameText(n->Chave, AKey)) return n.get();
      if (auto* f = busca(n->Filhos())) return f;
    }
    return nullptr;
  };
  return busca(FRaizes);
}

std::size_t TnControleMensagem::CountTodos() const {
  std::size_t n = FRaizes.size();
  for (const auto& r : FRaizes) n += r->CountTodos();
  return n;
}

void TnControleMensagem::SubstituirQtde() {
  std::function<void(TnNoMensagem&)> trocar = [&](TnNoMensagem& ANo) {
    // Each round searches from the start and ends when no placeholder is left, as the digits put
    // in can't form a new one. With three direct children "{qtde} itens" becomes "3 itens";
    // children added later no longer change that text.
    for (std::size_t p; (p = ANo.Texto.find("{qtde}")) != std::string::npos;)
      ANo.Texto.replace(p, 6, std::to_string(ANo.Count()));
    for (const auto& f : ANo.Filhos()) trocar(*f);
  };
  for (const auto& r : FRaizes) trocar(*r);
}

std::vector<TnLinhaMensagem> TnControleMensagem::Linhas() const {
  std::vector<TnLinhaMensagem> r;
  std::function<void(const TnNoMensagem&, int)> visitar = [&](const TnNoMensagem& ANo, int ANivel) {
    std::string pai;
    // Roots have no parent node and leave this empty.
    if (ANo.Pai()) pai = ANo.Pai()->Chave.empty() ? ANo.Pai()->Texto : ANo.Pai()->Chave;
    r.push_back({ANo.Tipo, ANo.Texto, ANo.Chave, pai, ANo.Icone, ANivel});
    for (const auto& f : ANo.Filhos()) visitar(*f, ANivel + 1);
  };
  for (const auto& n : FRaizes) visitar(*n, 0);
  return r;
}

}  // namespace fw
