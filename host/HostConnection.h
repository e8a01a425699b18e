#pragma once
// Opens the application database that the host's global options name: --pg CONNINFO, or else the
// embedded Firebird file of --db (created, with its folder, when missing and asked to).
#include <memory>

#include "common/db/nDMConexao.h"
#include "host/HostCommands.h"

namespace host {

std::unique_ptr<fw::TnDMConexao> NovaConexaoHost(const HostOptions& AOptions, bool ACriarSeFaltar = true);
// The same, installed as the working connection (fw::nDMConexao()).
fw::TnDMConexao& AbrirConexaoHost(const HostOptions& AOptions, bool ACriarSeFaltar = true);

}  // namespace host
