#pragma once
// A process's message list and message tree.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum TnTipoMensagem : int {
  ntMsgErro = 0,
  ntMsgAviso = 1,
  ntMsgIncosistencia = 2,
  ntMsgSQL = 3,
  ntMsgInformacao = 4,
  ntMsgConfirmacao = 5,
  ntMsgExclusao = 6,
  ntMsgRobo = 7,
  ntMsgRoboAlerta = 8,
  ntMsgHome = 9,
};
// "Erro", "Aviso", ... ; "?" out of range.
const char* NomeTipoMensagem(int AKind);

struct TnMensagem {
  int Tipo = ntMsgInformacao;
  std::string Texto;
};

class TnListaMensagem {
 public:
  void Add(int AKind, std::string AText) { FItens.push_back({AKind, std::move(AText)}); }
  const std::vector<TnMensagem>& Itens() const { return FItens; }
  std::size_t Count() const { return FItens.size(); }
  void Clear() { FItens.clear(); }
  bool Exibir() const { return FExibir; }
  void SetExibir(bool A) { FExibir = A; }

 private:
  std::vector<TnMensagem> FItens;
  bool FExibir = true;
};

class TnNoMensagem {
 public:
  int Tipo = ntMsgInformacao;
  std::string Texto;
  std::string Chave;
  int Icone = 0;  // the kind's icon unless a module sets another

  TnNoMensagem* Pai() const { return FPai; }
  const std::vector<std::unique_ptr<TnNoMensagem>>& Filhos() const { return FFilhos; }
  std::size_t Count() const { return FFilhos.size(); }
  // Children and all their descendants.
  std::size_t CountTodos() const;
  TnNoMensagem* Add(int AKind, std::string AText, std::string AKey = "");

 private:
  friend class TnControleMensagem;
  TnNoMensagem* FPai = nullptr;
  std::vector<std::unique_ptr<TnNoMensagem>> FFilhos;
};

// One line of the tree as tests read it: parent is the parent's key (or its text when it has no key).
struct TnLinhaMensagem {
  int Tipo;
  std::string Texto;
  std::string Chave;
  std::string Pai;
  int Icone;
  int Nivel;
};

// The process's shared message tree.
class TnControleMensagem {
 public:
  // (text, parent key, own key): either key may be empty; an unknown parent key adds at the root.
  TnNoMensagem* AddInformacao(std::string AText, std::string_view AParentKey = "", std::string AKey = "");
  TnNoMensagem* AddConfirmacao(std::string AText, std::string_view AParentKey = "", std::string AKey = "");
  TnNoMensagem* AddAviso(std::string AText, std::string_view AParentKey = "", std::string AKey = "");
  TnNoMensagem* AddErro(std::string AText, std::string_view AParentKey = "", std::string AKey = "");
  TnNoMensagem* AddInconsistencia(std::string AText, std::string_view AParentKey = "", std::string AKey = "");
  TnNoMensagem* Add(int AKind, std::string AText, std::string_view AParentKey = "", std::string AKey = "");
  // Under a node (nullptr: the root).
  TnNoMensagem* AddNo(int AKind, std::string AText, TnNoMensagem* AParent, std::string AKey = "");
  // By own key, case ignored; nullptr when none.
  TnNoMensagem* EncontrarNode(std::string_view AKey) const;
  const std::vector<std::unique_ptr<TnNoMensagem>>& Raizes() const { return FRaizes; }
  std::size_t CountTodos() const;
  void Limpar() { FRaizes.clear(); }
  // Replaces "{qtde}" in every text by the number of lines directly under that node.
  void SubstituirQtde();
  // Depth-first, in insertion order.
  std::vector<TnLinhaMensagem> Linhas() const;
  bool Exibir() const { return FExibir; }
  void SetExibir(bool A) { FExibir = A; }

 private:
  std::vector<std::unique_ptr<TnNoMensagem>> FRaizes;
  bool FExibir = true;
};

}  // namespace fw
