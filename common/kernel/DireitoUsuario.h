#pragma once
// The logged user's rights object: flags the host sets for the current user. The rights module of
// the user groups (per-action rights, trees) is a separate, larger service.
namespace fw {

class TnDireitoUsuarioAtual {
 public:
  // The user may see and maintain the control of the product modules per company and branch:
  // the company form's module-control page and route exist only when it is set. Off by default.
  bool ControleModulos() const { return FControleModulos; }
  void SetControleModulos(bool AValue) { FControleModulos = AValue; }
  // The logged user is one of the maker's internal users (its name ends in "#W").
  bool EhUsuarioInterno() const;
  // Back to a user without any flag.
  void Limpar() { *this = TnDireitoUsuarioAtual(); }

 private:
  bool FControleModulos = false;
};

// The current user's rights object, one per process.
TnDireitoUsuarioAtual& nDMDireitoUsuario();
inline TnDireitoUsuarioAtual& PegarDMDireitoUsuario() { return nDMDireitoUsuario(); }

}  // namespace fw
