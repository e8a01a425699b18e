#pragma once
// Rights-side tests: the company fixture (schema, demo rows, the suite's libraries) plus helpers to
// open a module with its form and read a group's stored rights.
#include <memory>
#include <string>

#include "cadrix/tests/EmpresaFixture.h"
#include "cadrix/tests/GruposDemo.h"
#include "common/db/SqlServices.h"
#include "common/direitos/ArvoreDireitos.h"
#include "common/direitos/Direitos.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Forms.h"
#include "common/kernel/Hash.h"

namespace fw::test {

// Frees the module before its form.
struct TAberto {
  std::unique_ptr<TnForm> Form;
  TnDMPtr<TnDMClientDataSet> Modulo;
  TnClientDataSet& Dados() { return Modulo->nClientDataSet(); }
};

class TDireitosTest : public TEmpresaTest {
 protected:
  void SetUp() override {
    TEmpresaTest::SetUp();
    if (IsSkipped()) return;
    CriarGruposDemo(Conexao());
    SetNomesPacotesSuite(host::PacotesSuite());
    SetPastaPrograma(SUITE_BIN_DIR);
  }
  void TearDown() override {
    SetPastaPrograma("");
    TEmpresaTest::TearDown();
  }
  static TAberto Abrir(const std::string& AClasse) {
    TAberto a;
    a.Modulo = CriarDMNovo<TnDMClientDataSet>(AClasse);
    a.Form = ConfigurarCadastro(*a.Modulo);
    return a;
  }
  // The stored rights of a group in a module ("" when it has no row).
  static std::string Direito(int AGrupo, int AModulo) {
    TValorCampo v = PegarValorCampo("GRUPOUSUARIODIREITO", "DIREITO",
                                    "CODIGOGRUPOUSUARIO = " + std::to_string(AGrupo) +
                                        " AND CODIGOMODULO = " + std::to_string(AModulo));
    return v.IsNull() ? "" : v.AsString();
  }
  static int Valor(int AGrupo, int AModulo, const std::string& AAcao) {
    TnMapaDireitos m = LerDireitos(Direito(AGrupo, AModulo));
    auto it = m.find(GetHashComp(AAcao));
    return it == m.end() ? 0 : it->second;
  }
  static int64_t Contar(const std::string& ATabela, const std::string& ACondicao = "") {
    return PegarQtdRegistro(ATabela, "", ACondicao);
  }
  static TnTreeViewDireitos* Arvore(const TnControl& AControl) {
    for (TnControl* c : AControl.Controls()) {
      if (auto* t = dynamic_cast<TnTreeViewDireitos*>(c)) return t;
      if (auto* t = Arvore(*c)) return t;
    }
    return nullptr;
  }
};

}  // namespace fw::test
