/*
 * Loads the suite's shared libraries into the running test process through AbrirPacotes and
 * follows what that does to the class registry: the expected classes appear, modules can be
 * created from them, and the end of the TnPacotes object's scope takes them away again. The cycle
 * runs twice, so anything left over from the first unload shows in the second. The other test
 * makes the load fail and checks the message and the empty package list.
 */
#include <gtest/gtest.h>

#include "common/kernel/ClassRegistry.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/Packages.h"
#include "common/kernel/Selecao.h"

using namespace fw;

namespace {

const char* const kClassesDasBibliotecas[] = {
    "TnVevDPConfigPublicacaoDoc",                      // libCadrix.so
    "TnVevDPConfigurarOpcaoTributariaProdutorRural",  // libHalmere.so
    "TnVevDMSelecao",                                  // libZelbrin.so
    "TnVevDCEstab",                                    // libSuiteStandins.so
    "TnVevDPConsultaLog",
    "TnVevDPIntegraLedgraAtualizarHistorico",
};

// The suite's libraries as the host loads them.
const std::vector<std::string> kBibliotecas = {"libSuiteStandins.so", "libCadrix.so", "libHalmere.so", "libZelbrin.so"};

}  // namespace

TEST(Plugins, LoadListUnloadAndReload) {
  // If a class were already registered here, the checks after the load would prove nothing about
  // the libraries.
  for (const char* c : kClassesDasBibliotecas) ASSERT_FALSE(ClasseRegistrada(c)) << c;
  std::size_t antes = ClassesRegistradas().size();
  for (int vez = 0; vez < 2; ++vez) {
    {
      TnPacotes pacotes;
      AbrirPacotes(pacotes, kBibliotecas, SUITE_BIN_DIR);
      ASSERT_EQ(pacotes.Itens().size(), 4u);
      EXPECT_EQ(pacotes.Itens()[1].Nome, "libCadrix.so");
      for (const char* c : kClassesDasBibliotecas) EXPECT_TRUE(ClasseRegistrada(c)) << c;
      // More than antes + 5 means at least six new classes, one for each name in the list.
      EXPECT_GT(ClassesRegistradas().size(), antes + 5);
      EXPECT_EQ(GetDMSelecaoClass(0), "TnVevDMSelecao");
      // A module from a library lives and goes before its library closes.
      {
        TnDMPtr<> m = CriarDMNovo("nVevDPConfigPublicacaoDoc");
        EXPECT_EQ(m->ClassName(), "TnVevDPConfigPublicacaoDoc");
        TnActionList lista;
        m->GetClass().GerarPrincAction(lista, {}, {0});
        ASSERT_EQ(lista.Count(), 1u);
        EXPECT_EQ(lista.Actions(0)->Category, "00 Áreas de Trabalho\\400 Conexões\\10 Kaova");
      }
      EXPECT_TRUE(RegistroDuplicados().empty());
    }
    for (const char* c : kClassesDasBibliotecas) EXPECT_FALSE(ClasseRegistrada(c)) << c;
    // The count also catches a class outside the list that stays registered after the unload.
    EXPECT_EQ(ClassesRegistradas().size(), antes);
    // Unloading leaves the selection-class table as it was; the name no longer resolves.
    EXPECT_EQ(GetDMSelecaoClass(0), "TnVevDMSelecao");
    EXPECT_THROW(CriarDMNovo(GetDMSelecaoClass(0)), Exception);
  }
}

TEST(Plugins, AFailedLoadNamesTheLibrary) {
  TnPacotes pacotes;
  try {
    AbrirPacotes(pacotes, kBibliotecas, "/nao/existe");
    FAIL();
  } catch (const Exception& e) {
    // rfind from position 0 can match only at the start, so the text after the colon is free.
    EXPECT_EQ(std::string(e.what()).rfind("Não foi possível carregar a biblioteca libSuiteStandins.so: ", 0), 0u)
        << e.what();
  }
  EXPECT_TRUE(pacotes.Itens().empty());
}
