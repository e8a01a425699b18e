#pragma once
// Company-side tests: each test has a fresh database on its engine with the schema and the demo data,
// and the suite's libraries (plug-ins and host-suite stand-ins) loaded once for the test program.
#include <memory>

#include "common/db/Schema.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/kernel/DireitoUsuario.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/Packages.h"
#include "host/PacotesSuite.h"

namespace fw::test {

class TEmpresaTest : public TDbTest {
 protected:
  static void SetUpTestSuite() {
    if (!Pacotes()) {
      Pacotes() = std::make_unique<TnPacotes>();
      AbrirPacotes(*Pacotes(), host::PacotesSuite(), SUITE_BIN_DIR);
    }
  }
  static void TearDownTestSuite() { Pacotes().reset(); }
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    CarregarDemo(Conexao());
    LimparExternalVars();
    SetModoHost(TnModoHost::Desktop);
    nDMDireitoUsuario().Limpar();
  }
  void TearDown() override {
    DestruirTodosDM();
    LimparExternalVars();
    SetModoHost(TnModoHost::Desktop);
    nDMDireitoUsuario().Limpar();
    TDbTest::TearDown();
  }

 private:
  static std::unique_ptr<TnPacotes>& Pacotes() {
    static std::unique_ptr<TnPacotes> p;
    return p;
  }
};

}  // namespace fw::test
