#pragma once
// End-to-end tests of suite-host over the test's own database, on each engine.
#include "common/db/tests/DbTestFixture.h"
#include "host/tests/RodarHost.h"

namespace host::test {

class THostDbTest : public fw::test::TDbTest {
 protected:
  // The built host on the test's database, AEntrada its stdin. The test's own connection is closed
  // meanwhile: embedded Firebird opens a file in one process at a time.
  TSaidaHost Host(const std::vector<std::string>& AArgs, const std::string& AEntrada = "") {
    std::vector<std::string> args = {SuiteHost()};
    if (Tipo() == fw::tcPostgreSQL)
      args.insert(args.end(), {"--pg", Banco().Params().ConnInfo});
    else
      args.insert(args.end(), {"--db", Banco().Params().Database});
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    fw::DefinirConexaoPrincipal(nullptr);
    TSaidaHost s = RodarPrograma(args, AEntrada);
    fw::DefinirConexaoPrincipal(Banco().Conectar());
    return s;
  }
};

}  // namespace host::test
