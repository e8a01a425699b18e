#include "host/HostConnection.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/core/Exceptions.h"
#include "common/db/DiarioTriggers.h"

namespace host {
namespace {

fw::db::TConnectParams Parametros(const HostOptions& AOptions) {
  fw::db::TConnectParams p;
  if (!AOptions.PgConnInfo.empty()) {
    p.Kind = fw::tcPostgreSQL;
    p.ConnInfo = AOptions.PgConnInfo;
  } else {
    p.Kind = fw::tcFirebird;
    p.Database = AOptions.DbFile;
  }
  return p;
}

// An embedded file (not "host[/port]:path" of a server).
bool ArquivoLocal(const fw::db::TConnectParams& AParams) {
  const std::string& d = AParams.Database;
  return AParams.Kind == fw::tcFirebird && (d.find(':') == std::string::npos || d[0] == '/' || d[0] == '.');
}

}  // namespace

std::unique_ptr<fw::TnDMConexao> NovaConexaoHost(const HostOptions& AOptions) {
  fw::db::TConnectParams p = Parametros(AOptions);
  if (ArquivoLocal(p) && !std::filesystem::exists(p.Database))
    throw fw::Exception("Banco de dados não encontrado: " + p.Database);
  auto conexao = fw::TnDMConexao::Abrir(p);
  conexao->CodigoUsuario = AOptions.User;
  return conexao;
}

fw::TnDMConexao& AbrirConexaoHost(const HostOptions& AOptions) {
  fw::DefinirConexaoPrincipal(NovaConexaoHost(AOptions));
  // A trigger that a killed run left off goes back on before anything else runs.
  fw::ReligarTriggersAbandonados(fw::nDMConexao());
  return fw::nDMConexao();
}

void CriarBancoHost(const HostOptions& AOptions, const std::function<void(fw::TnDMConexao&)>& APreparar) {
  fw::db::TConnectParams p = Parametros(AOptions);
  if (!ArquivoLocal(p) || std::filesystem::exists(p.Database)) {
    APreparar(AbrirConexaoHost(AOptions));
    return;
  }
  namespace fs = std::filesystem;
  fs::path destino(p.Database);
  fs::path provisorio = destino;
  provisorio += ".criando";
  if (!destino.parent_path().empty()) fs::create_directories(destino.parent_path());
  // What an interrupted init left behind is incomplete by construction: start again.
  fs::remove(provisorio);
  try {
    auto criada = std::make_unique<fw::TnDMConexao>(fw::db::CreateFirebirdDatabase(provisorio.string()));
    criada->CodigoUsuario = AOptions.User;
    fw::DefinirConexaoPrincipal(std::move(criada));
    APreparar(fw::nDMConexao());
    fw::DefinirConexaoPrincipal(nullptr);
    // link() refuses an existing name, so a database made meanwhile by another init is kept; where
    // the file system has no links, a rename after checking the name does the same.
    if (::link(provisorio.c_str(), destino.c_str()) != 0) {
      int erro = errno;
      if (erro == EEXIST) throw fw::Exception("Banco de dados criado por outro processo durante o init: " + p.Database);
      if (erro != EPERM && erro != ENOTSUP && erro != EOPNOTSUPP)
        throw fw::Exception("Não foi possível dar o nome " + p.Database + " ao banco de dados: " + std::strerror(erro));
      if (fs::exists(destino)) throw fw::Exception("Banco de dados criado por outro processo durante o init: " + p.Database);
      fs::rename(provisorio, destino);
      return;
    }
  } catch (...) {
    fw::DefinirConexaoPrincipal(nullptr);
    std::error_code ec;
    fs::remove(provisorio, ec);
    throw;
  }
  fs::remove(provisorio);
}

}  // namespace host
