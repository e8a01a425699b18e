#include "host/HostConnection.h"

#include <filesystem>

#include "common/core/Exceptions.h"

namespace host {

std::unique_ptr<fw::TnDMConexao> NovaConexaoHost(const HostOptions& AOptions, bool ACriarSeFaltar) {
  fw::db::TConnectParams p;
  if (!AOptions.PgConnInfo.empty()) {
    p.Kind = fw::tcPostgreSQL;
    p.ConnInfo = AOptions.PgConnInfo;
  } else {
    p.Kind = fw::tcFirebird;
    p.Database = AOptions.DbFile;
    bool local = p.Database.find(':') == std::string::npos || p.Database[0] == '/' || p.Database[0] == '.';
    if (local && !std::filesystem::exists(p.Database)) {
      if (!ACriarSeFaltar) throw fw::Exception("Banco de dados não encontrado: " + p.Database);
      auto dir = std::filesystem::path(p.Database).parent_path();
      if (!dir.empty()) std::filesystem::create_directories(dir);
      fw::db::CreateFirebirdDatabase(p.Database);
    }
  }
  auto conexao = fw::TnDMConexao::Abrir(p);
  conexao->CodigoUsuario = AOptions.User;
  return conexao;
}

fw::TnDMConexao& AbrirConexaoHost(const HostOptions& AOptions, bool ACriarSeFaltar) {
  fw::DefinirConexaoPrincipal(NovaConexaoHost(AOptions, ACriarSeFaltar));
  return fw::nDMConexao();
}

}  // namespace host
