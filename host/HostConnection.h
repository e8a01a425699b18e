#pragma once
// Opens the application database that the host's global options name: --pg CONNINFO, or else the
// embedded Firebird file of --db. Only init creates a database; every other command refuses a
// file that does not exist.
#include <functional>
#include <memory>

#include "common/db/nDMConexao.h"
#include "host/HostCommands.h"

namespace host {

// A missing local Firebird file raises "Banco de dados não encontrado: PATH".
std::unique_ptr<fw::TnDMConexao> NovaConexaoHost(const HostOptions& AOptions);
// The same, installed as the working connection (fw::nDMConexao()); the triggers that dead runs left
// off are switched on first.
fw::TnDMConexao& AbrirConexaoHost(const HostOptions& AOptions);
// init: runs APreparar (schema, demo rows) on the working connection. A local Firebird file that
// does not exist yet is built under a temporary name beside it (folders created) and takes its
// name only once APreparar has finished, so an interrupted first init leaves no half-built
// database; the connection is then closed.
void CriarBancoHost(const HostOptions& AOptions, const std::function<void(fw::TnDMConexao&)>& APreparar);

}  // namespace host
