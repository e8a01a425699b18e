// The framework's message table as data, raising by identifier; time marks and the timing log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <unistd.h>

#include "common/kernel/Environment.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/Kxconsts.h"
#include "common/kernel/Tempo.h"

using namespace fw;

namespace {

// Checks the table against itself first and then against the full list of expected identifiers, so
// both a broken entry and an unannounced one are caught.
TEST(Kxconsts, TheTableAsData) {
  std::set<std::string> ids;
  // An identifier is "n", a capital and two small letters, an "S", and then a name starting with a
  // capital, as in nFisSCPFInvalido.
  const std::regex forma("n[A-Z][a-z]{2}S[A-Z][A-Za-z0-9_]*");
  for (const TnKxMensagem& m : TabelaKxconsts()) {
    std::string id(m.Id);
    // Compared in upper case because lookups ignore case: two identifiers that differ only in case
    // would lead to the same message.
    EXPECT_TRUE(ids.insert(ktext::UpperAscii(id)).second) << "repeated: " << id;
    EXPECT_TRUE(std::regex_match(id, forma)) << id;
    EXPECT_FALSE(m.Texto.empty()) << id;
    // LugaresKx returns -1 for a malformed text, so this also rejects format marks the table does
    // not support.
    EXPECT_GE(LugaresKx(m.Texto), 0) << id << ": " << m.Texto;
    // Compares addresses: the lookup must give back the table's own entry and not a copy. This is
    // why the loop goes by reference.
    EXPECT_EQ(ProcurarKx(id), &m);
  }
  // Every identifier the modules raise, with the places their callers fill.
  const std::pair<const char*, int> esperados[] = {
      {"nCtbSCancelamentoSelecaoEmpresa", 0}, {"nCtbSContaNaoPodeApagarPlanoEspec", 0},
      {"nCtbSEmpresaNaoConfigurada", 0},      {"nCtbSPeriodoForaExercicioSocial", 2},
      {"nCtbSPeriodoSelecaoInvalido", 0},     {"nCtbSValidarDataIncorreta", 0},
      {"nCtrSCancelamentoSelecaoEmpresa", 0}, {"nCtrSCancelamentoSelecaoEstab", 0},
      {"nCtrSEmpresaNaoConfigurada", 0},      {"nCtrSEstabNaoConfigurado", 0},
      {"nFisSCEIInvalido", 0},                {"nFisSCNPJInvalido", 0},
      {"nFisSCPFInvalido", 0},                {"nFisSCancelamentoSelecaoEmpresa", 0},
      {"nFisSCancelamentoSelecaoEstab", 0},   {"nFisSEmpresaNaoConfigurada", 0},
      {"nFisSEstabNaoConfigurado", 0},        {"nFisSEstadoInvalido", 1},
      {"nFisSInscrEstadualInvalidaSintegra", 0}, {"nInvSCancelamentoSelecaoEmpresa", 0},
      {"nInvSEmpresaNaoConfigurada", 0},      {"nPatSCancelamentoSelecaoEmpresa", 0},
      {"nPatSEmpresaNaoConfigurada", 0},      {"nVevSCNPJInvalido", 0},
      {"nVevSCodAtivFederalInvalido", 0},     {"nVevSCodigoAtivEstadualInvalido", 0},
      {"nVevSCodigoAtivMunicipalInvalido", 0}, {"nVevSCodigoNaturezaJurInvalido", 0},
      {"nVevSEmpresaNaoSelecionada", 0},      {"nVevSGrupoUsuarioNaoDefinido", 0},
      {"nVevSInscrMunicInvalidaMascara", 0},
  };
  // With equal sizes and each expected identifier found below, the table can hold no message that
  // is absent from the list.
  EXPECT_EQ(TabelaKxconsts().size(), std::size(esperados));
  for (const auto& [id, lugares] : esperados) {
    const TnKxMensagem* m = ProcurarKx(id);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_EQ(LugaresKx(m->Texto), lugares) << id;
  }
  // Questions are asked, the rest refuse.
  for (const char* id : {"nCtbSEmpresaNaoConfigurada", "nFisSEstabNaoConfigurado", "nPatSEmpresaNaoConfigurada"})
    EXPECT_EQ(ProcurarKx(id)->Texto.back(), '?') << id;
}

TEST(Kxconsts, TextsTheModulesQuote) {
  const std::pair<TnKxMensagem, const char*> casos[] = {
      {Kxconsts::nFisSCPFInvalido, "CPF inválido!"},
      {Kxconsts::nFisSCNPJInvalido, "CNPJ inválido!"},
      {Kxconsts::nFisSCEIInvalido, "CEI/CNO inválido!"},
      {Kxconsts::nFisSInscrEstadualInvalidaSintegra, "Inscrição Estadual inválida de acordo com o Sintegra!"},
      {Kxconsts::nFisSEstadoInvalido, "Estado inválido: informe um estado %s!"},
      {Kxconsts::nVevSInscrMunicInvalidaMascara, "Inscrição Municipal não confere com a máscara do município!"},
      {Kxconsts::nCtbSContaNaoPodeApagarPlanoEspec, "Não foi possível reservar as contas contábeis do fornecedor/cliente."},
      {Kxconsts::nVevSCodigoAtivMunicipalInvalido, "Código da atividade municipal inválido!"},
      {Kxconsts::nVevSCodigoAtivEstadualInvalido, "Código da atividade estadual inválido!"},
      {Kxconsts::nVevSCodAtivFederalInvalido, "Código da atividade federal inválido!"},
      {Kxconsts::nVevSCodigoNaturezaJurInvalido, "Código da natureza jurídica inválido!"},
  };
  for (const auto& [m, texto] : casos) EXPECT_EQ(m.Texto, texto) << m.Id;
}

// The same message can be asked for by its constant or by its identifier as text, in any case.
TEST(Kxconsts, LookingUpAndRaisingAreOneCallEach) {
  EXPECT_EQ(KxTexto(Kxconsts::nFisSEstadoInvalido, {"brasileiro"}), "Estado inválido: informe um estado brasileiro!");
  EXPECT_EQ(KxTexto("NFISSESTADOINVALIDO", {"do exterior"}), "Estado inválido: informe um estado do exterior!");
  EXPECT_EQ(KxTexto(Kxconsts::nCtbSPeriodoForaExercicioSocial, {"01/01/2024", "31/12/2024"}),
            "O período informado está fora do exercício social da empresa (01/01/2024 a 31/12/2024)!");
  EXPECT_EQ(KxTexto(Kxconsts::nFisSEstadoInvalido, {"%s"}), "Estado inválido: informe um estado %s!")
      << "arguments are not expanded again";
  EXPECT_EQ(KxTexto("nFisSCPFInvalido"), "CPF inválido!");

  try {
    // Raises the completed text in an exception that also carries the identifier, so a handler can
    // tell messages apart without comparing texts.
    KxLevantar(Kxconsts::nFisSEstadoInvalido, {"brasileiro"});
    ADD_FAILURE();
  } catch (const EnKxMensagem& e) {
    EXPECT_EQ(e.Id(), "nFisSEstadoInvalido");
    EXPECT_STREQ(e.what(), "Estado inválido: informe um estado brasileiro!");
  }
  EXPECT_THROW(KxLevantar("nVevSEmpresaNaoSelecionada"), Exception);

  try {
    // The number of arguments must match the number of places exactly. Too few or too many is a
    // mistake of the caller, so it raises EUsageError and not the message itself.
    KxTexto(Kxconsts::nFisSEstadoInvalido);
    ADD_FAILURE();
  } catch (const EUsageError& e) {
    EXPECT_STREQ(e.what(), "A mensagem nFisSEstadoInvalido pede 1 argumento, 0 dados");
  }
  EXPECT_THROW(KxTexto(Kxconsts::nFisSCPFInvalido, {"a"}), EUsageError);
  try {
    // An unknown identifier is also a usage error, and its name goes into the text so that the
    // wrong call can be found.
    KxLevantar("nXyzSNaoExiste");
    ADD_FAILURE();
  } catch (const EUsageError& e) {
    EXPECT_NE(std::string(e.what()).find("nXyzSNaoExiste"), std::string::npos) << e.what();
  }
}

// Only %s is a place, and %% stands for a plain percent sign: "%%%s" is one sign followed by one
// place, so 1. Any other mark, or a lone % at the end, makes the text invalid.
TEST(Kxconsts, FormatPlaces) {
  const std::pair<const char*, int> casos[] = {{"sem lugares", 0}, {"%s e %s", 2}, {"100%% certo", 0},
                                               {"%d", -1},         {"fim %", -1},   {"%%%s", 1}};
  for (const auto& [texto, n] : casos) EXPECT_EQ(LugaresKx(texto), n) << texto;
}

// Gives each test its own folder for the log and puts back the real clock, the usage flags and the
// temporary folder afterwards, since all of these are global.
class Tempo : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two runs at the same time from sharing, and deleting, each other's
    // folder.
    FDir = ::testing::TempDir() + "tempo_" + std::to_string(::getpid());
    std::filesystem::create_directories(FDir);
    SetDirTemp(FDir);
  }
  void TearDown() override {
    SetRelogioTempoParaTestes(nullptr);
    SetUsoInterno(false);
    SetModoTeste(false);
    SetDirTemp("");
    std::filesystem::remove_all(FDir);
  }
  // Sets the test clock to a fixed number of microseconds. Time stands still between calls, which
  // makes exact results possible.
  void Relogio(int64_t AMicros) { SetRelogioTempoParaTestes(&AMicros); }
  std::string Log() {
    std::ifstream f(ArquivoLogTempo());
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::string FDir;
};

// Fractions below a millisecond are cut off, not rounded: 1234567 gives 1.234 and not 1.235. Hours
// grow past two digits instead of wrapping into days, and a negative time reads as zero.
TEST_F(Tempo, ElapsedTexts) {
  const std::pair<int64_t, const char*> casos[] = {{0, "00:00:00.000"},
                                                   {1234567, "00:00:01.234"},
                                                   {3723004000LL, "01:02:03.004"},
                                                   {360000000000LL, "100:00:00.000"},
                                                   {-5, "00:00:00.000"}};
  for (const auto& [us, texto] : casos) EXPECT_EQ(FormatarTempoDecorrido(us), texto) << us;
}

TEST_F(Tempo, MarkAndStopwatch) {
  Relogio(1000000);
  // With true the call sets a new mark and returns no text; without it, it returns the time since
  // the mark and leaves the mark in place.
  EXPECT_EQ(PegarTempo(true), "");
  TnCronometro c;
  Relogio(2000000);
  // The stopwatch keeps its own start, apart from the mark. At 3.5 s the mark from 1.0 s reads 2.5
  // and the stopwatch started at 2.0 s reads 1.5.
  TempoInicio(c);
  Relogio(3500000);
  EXPECT_EQ(PegarTempo(), "00:00:02.500");
  EXPECT_EQ(TempoFinal(c), "00:00:01.500");
  EXPECT_EQ(PegarTempo(true), "");
  Relogio(3600000);
  EXPECT_EQ(PegarTempo(), "00:00:00.100") << "a new mark starts again";
  SetRelogioTempoParaTestes(nullptr);
  // A new mark is needed after returning to the real clock, since the earlier one belongs to the
  // test clock and the difference would mean nothing. Only the form of the text can be checked
  // now.
  PegarTempo(true);
  EXPECT_TRUE(std::regex_match(PegarTempo(), std::regex(R"(\d\d:\d\d:\d\d\.\d{3})")));
}

TEST_F(Tempo, TimingLogOnlyInInternalUse) {
  LogarTempo("fora do uso interno");
  EXPECT_FALSE(std::filesystem::exists(ArquivoLogTempo()));
  SetUsoInterno(true);
  SetModoTeste(true);
  LogarTempo("em modo de teste");
  // Internal use alone is not enough: test mode also holds the log back, and the file is not even
  // created.
  EXPECT_FALSE(std::filesystem::exists(ArquivoLogTempo()));
  SetModoTeste(false);
  Relogio(10000000);
  PegarTempo(true);
  // The clock moves on by 250000 microseconds from the mark, which is the [00:00:00.250] expected
  // in the line.
  Relogio(10250000);
  LogarTempo("OnKeyViolationProduto - Referência duplicada: 7");
  LogarTempo("segunda");
  std::string log = Log();
  EXPECT_EQ(ArquivoLogTempo(), FDir + "/LogTempo.txt");
  // A line holds the date and time, the elapsed time in brackets and the text. The date and time
  // are matched by shape only, and the opening anchor requires this to be the first line of the
  // file.
  EXPECT_TRUE(std::regex_search(
      log, std::regex(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} \[00:00:00\.250\] OnKeyViolationProduto - Referência duplicada: 7\n)")))
      << log;
  EXPECT_NE(log.find("] segunda\n"), std::string::npos) << "appended" << log;
  // This folder does not exist, so the file cannot be opened. Timing is a side matter, and the
  // failure must not reach the code being timed.
  SetDirTemp(FDir + "/nao/existe");
  EXPECT_NO_THROW(LogarTempo("sem pasta")) << "a log that cannot be written stops nothing";
}

}  // namespace
