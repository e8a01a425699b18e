#pragma once
// The logged user's rights object: flags the host sets for the current user, and the rights the
// user's active groups record per right key (common/direitos/DireitosUsuario.h loads and checks
// them). The rights module of the user groups (trees, saving) is common/direitos/DMDireitoUsuario.h.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnDireitoUsuarioAtual {
 public:
  // The user may see and maintain the control of the product modules per company and branch:
  // the company form's module-control page and route exist only when it is set. Off by default.
  bool ControleModulos() const { return FControleModulos; }
  void SetControleModulos(bool AValue) { FControleModulos = AValue; }

  // The rights loaded for the logged user: none restricts (no group exists, or no user is logged),
  // or the values that each active group of the user records for a right key.
  bool DireitosCarregados() const { return FCarregados; }
  bool Irrestrito() const { return FIrrestrito; }
  void DefinirDireitos(bool AIrrestrito, std::map<uint32_t, std::vector<int>> AValores) {
    FCarregados = true;
    FIrrestrito = AIrrestrito;
    FValores = std::move(AValores);
  }
  // The values recorded for a key (empty: none of the user's groups records it).
  const std::vector<int>* Valores(uint32_t AHash) const {
    auto it = FValores.find(AHash);
    return it == FValores.end() ? nullptr : &it->second;
  }
  // Forgets the rights, to be loaded again (the groups may have changed).
  void DescartarDireitos() {
    FCarregados = false;
    FIrrestrito = false;
    FValores.clear();
  }

  // Whether the user holds the (read) right of a menu action ("actTnVevDMPessoa"): the rights of
  // the user's groups (UsuarioTemDireito, common/direitos/DireitosUsuario.h), unless a verifier is
  // installed in their place (SetVerificadorDireito).
  bool TemDireito(std::string_view AAcao) const;
  void SetVerificadorDireito(std::function<bool(std::string_view AAcao)> AVerificador) {
    FVerificador = std::move(AVerificador);
  }
  // The logged user is one of the maker's internal users (its name ends in "#W").
  bool EhUsuarioInterno() const;
  // Back to a user without any flag or right.
  void Limpar() { *this = TnDireitoUsuarioAtual(); }

 private:
  bool FControleModulos = false;
  bool FCarregados = false;
  bool FIrrestrito = false;
  std::map<uint32_t, std::vector<int>> FValores;
  std::function<bool(std::string_view)> FVerificador;
};

// The current user's rights object, one per process.
TnDireitoUsuarioAtual& nDMDireitoUsuario();
inline TnDireitoUsuarioAtual& PegarDMDireitoUsuario() { return nDMDireitoUsuario(); }

}  // namespace fw
