/*
 * Answers whether the current user may perform an action, from the rights held by
 * nDMDireitoUsuario. UsuarioIrrestrito loads them on first use through CarregarDireitosUsuario,
 * and the other checks call it first, so values are not looked up before loading. Values from
 * several active groups are kept side by side and merged only when a check is made.
 */
#include "common/direitos/DireitosUsuario.h"

#include <cctype>

#include "common/db/SqlServices.h"
#include "common/kernel/Action.h"
#include "common/kernel/Hash.h"
#include "common/kernel/DireitoUsuario.h"
#include "common/kernel/Environment.h"
#include "common/text/TextUtil.h"

namespace fw {
namespace {

// An empty or non-numeric status counts as inactive.
bool Ativo(const std::string& AStatus) {
  std::string s = Trim(AStatus);
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return s.find_first_not_of('0') != std::string::npos;
}

}  // namespace

void CarregarDireitosUsuario(int ACodigoUsuario) {
  auto& d = nDMDireitoUsuario();
  if (ACodigoUsuario == 0 || !TemConexaoPrincipal() || !TabelaCampoExiste("GRUPOUSUARIO") ||
      !PegarTemRegistro("GRUPOUSUARIO", "CODIGOGRUPOUSUARIO", "")) {
    // Without a user, a main connection or any group in the table, nothing is restricted. A user
    // who merely belongs to no group gets an empty map instead, which grants nothing.
    d.DefinirDireitos(true, {});
    return;
  }
  std::map<uint32_t, std::vector<int>> valores;
  auto ds = ExecutarSQL(
      "SELECT G.STATUS, D.DIREITO FROM USUARIOGRUPOUSU U "
      "JOIN GRUPOUSUARIO G ON G.CODIGOGRUPOUSUARIO = U.CODIGOGRUPOUSUARIO "
      "JOIN GRUPOUSUARIODIREITO D ON D.CODIGOGRUPOUSUARIO = U.CODIGOGRUPOUSUARIO "
      "WHERE U.CODIGOUSUARIO = :USUARIO",
      {Variant(ACodigoUsuario)});
  for (; !ds->Eof(); ds->Next()) {
    if (!Ativo(ds->Fields(0).AsString())) continue;
    for (const auto& [hash, valor] : LerDireitos(ds->Fields(1).AsString())) valores[hash].push_back(valor);
  }
  d.DefinirDireitos(false, std::move(valores));
}

bool UsuarioIrrestrito() {
  auto& d = nDMDireitoUsuario();
  if (!d.DireitosCarregados()) CarregarDireitosUsuario(PegarCodigoUsuario());
  return d.Irrestrito();
}

bool UsuarioPode(uint32_t AHash, long long ATipoDireito, TnOperacaoDireito AOperacao) {
  if (UsuarioIrrestrito()) return true;
  auto& d = nDMDireitoUsuario();
  const std::vector<int>* v = d.Valores(AHash);
  if (!v) return false;
  int niveis = 0;
  // Levels add up across groups, so ndNenhum vetoes nothing: 2 and 8 on a detailed right give 0 |
  // 12, reading and inserting.
  for (int valor : *v) niveis |= NiveisDireito(valor, ATipoDireito);
  return ConcedeNivel(niveis, AOperacao);
}

bool UsuarioTemDireito(std::string_view ANomeAcao) {
  if (UsuarioIrrestrito()) return true;
  if (const TnAction* a = FindAction(ANomeAcao)) {
    if (!a->ControlaDireito) return true;
    return UsuarioPode(a->Hash(), a->Tag, TnOperacaoDireito::Leitura);
  }
  // A name with no action found is checked as a simple right, which only 56 grants.
  return UsuarioPode(GetHashComp(ANomeAcao), 0, TnOperacaoDireito::Leitura);
}

}  // namespace fw
