// The cost of dressing a module's fields from the data dictionary: a registry module of 40 fields
// that all name entries, over a 40-column table of 10 rows on embedded Firebird, opened 1,000 times
// with the dictionary and 1,000 times with its hook removed, the repetitions interleaved, in one
// run. Ends with the ratio of the medians.
//
//   bench_dicionario [--benchmark_repetitions=7]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "common/data/DMClientDataSet.h"
#include "common/data/Dicionario.h"
#include "common/db/SqlServices.h"
#include "common/db/nDMConexao.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/ModuleManager.h"

using namespace fw;

namespace {

// Preparar inserts this many rows and AbrirUma compares the record count of each open with it, so
// the two stay in step through this constant.
constexpr int kLinhas = 10;
// Serves twice: as the fixed iteration count of both registered benchmarks and, in Alternado, as
// the opens per side in one round, which gives 1000 / 50 = 20 blocks.
constexpr int kAberturas = 1000;

// Entries of every kind the catalogue has: codes with lookups, value lists, texts, dates, decimals.
const char* const kEntradas[] = {
    "SEQ", "CODIGOEMPRESA", "CODIGOESTAB", "CODIGOPESSOA", "CODIGOUSUARIO", "CODIGOGRUPOUSUARIO", "SIGLAESTADO",
    "CODIGOMUNIC", "CODIGOFUNCCONTR", "CONTACTB", "DICSELECIONADO", "DICDATA", "DICINDICADORSTATUSKAOVA", "STATUS",
    "CODIGOAUTOCEP", "CEPESTAB", "CODIGOHASHRELATORIO", "MODULOLEGENDA", "CODIGOSOCIO", "CODIGOGRUPOPRODUTO",
    "CODIGOPRODUTO", "CODIGOATIVFEDERAL", "CLASSIFORGAN", "QUANDOAVISAR", "DICSIMNAO", "DICSTATUSSINCKAOVA",
    "DICDATAMESANO", "DICTEXTO", "DICSTR60", "INSCRFEDERAL", "SITUACAOCONTROLEACESSOMIRTAL", "DICSIMNAOINT",
    "DICDATAHORA", "DICNUMERICO", "REFEREVENTO", "CODIGOCLIENTE", "CODIGOPESSOAFIN", "ORIGEMDADO", "TIPOTERCEIRO",
    "NOMEPESSOA"};
static_assert(std::size(kEntradas) == 40);

// One description feeds both the CREATE TABLE in Preparar and the field list of the module, so the
// table's columns and the module's fields cannot disagree on type or size.
struct TColuna {
  std::string Classe;
  int Tamanho = 0;
  int Precisao = 0;
  std::string Tipo;  // SQL
};

// Derives a column from the class of the dictionary entry. The dictionary must already be loaded,
// which main checks first; an entry that is not found throws instead of yielding a column without
// a type.
TColuna ColunaDe(const char* AEntrada) {
  const TnField* e = Dicionario().FieldByName(AEntrada);
  if (!e) throw Exception(std::string("Entrada ausente: ") + AEntrada);
  // Only the class is given here. Size and precision keep their zero defaults, and the integer and
  // date branches leave them so.
  TColuna c{e->ClassName()};
  std::string k = c.Classe;
  if (k == "TnSmallIntField") c.Tipo = "SMALLINT";
  else if (k == "TnIntegerField") c.Tipo = "INTEGER";
  else if (k == "TnLargeIntField") c.Tipo = "BIGINT";
  else if (k == "TnDateField") c.Tipo = "DATE";
  else if (k == "TnSQLTimeStampField") c.Tipo = "TIMESTAMP";
  else if (k == "TnFMTBCDField" || k == "TnBCDField") {
    // For decimals the entry's Size is the scale. Precision 15 with size 2 gives NUMERIC(15,2),
    // and an entry without a precision falls back to 18.
    c.Precisao = e->Precision() > 0 ? e->Precision() : 18;
    c.Tamanho = e->Size();
    c.Tipo = "NUMERIC(" + std::to_string(c.Precisao) + "," + std::to_string(c.Tamanho) + ")";
  } else {
    // Every class not named above lands here as text. A VARCHAR needs a positive length, so an
    // entry without a size gets 20.
    c.Tamanho = e->Size() > 0 ? e->Size() : 20;
    c.Tipo = "VARCHAR(" + std::to_string(c.Tamanho) + ")";
  }
  return c;
}

class TnBenchDMDicionario : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "SEQ"; }
    const TnRecursoForm* RecursoForm() const override {
      // The lambda runs once, on the first call, and later opens get the same object. The 40
      // lookups and the building of the SQL are therefore not repeated in each open.
      static const TnRecursoForm r = [] {
        TnRecursoForm f;
        f.CommandText = "Select ";
        for (const char* n : kEntradas) {
          TColuna c = ColunaDe(n);
          // The pointer comparison picks out the first entry, which takes no comma: the text grows
          // as "Select t_t.SEQ,t_t.CODIGOEMPRESA" and so on, in array order.
          f.CommandText += std::string(n == kEntradas[0] ? "" : ",") + "t_t." + n;
          // The last member names the dictionary entry of the field, here the same as the column
          // name. This is what makes all 40 fields candidates for dressing when the hook is set.
          f.Campos.push_back({c.Classe, n, c.Tamanho, c.Precisao, pfDefault, {.Dicionario = n}});
        }
        f.CommandText += " from BENCHDIC t_t";
        f.TipoForm = ntfCadGrid;
        f.Caption = "Dicionário";
        return f;
      }();
      return &r;
    }
  };
  FW_CLASS(TnBenchDMDicionario, TnDMClientDataSet)
};
// The class has to be registered under its name, because AbrirUma creates the module from the
// string "TnBenchDMDicionario".
FW_IMPLEMENT_CLASS(TnBenchDMDicionario)
TnUnitRegistrar gRegistro{&TnBenchDMDicionario::ClassType()};

// Kept after Preparar so that main can find the temporary directory again and delete it.
std::string gArquivo;

// The main connection is set before any SQL runs, since the statements below name no connection of
// their own. The process id in the directory name keeps simultaneous runs apart.
void Preparar() {
  auto dir = std::filesystem::temp_directory_path() / ("bench_dic_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  gArquivo = (dir / "bench.fdb").string();
  DefinirConexaoPrincipal(std::make_unique<TnDMConexao>(db::CreateFirebirdDatabase(gArquivo, {}, false)));
  std::string ddl = "CREATE TABLE BENCHDIC (";
  for (const char* n : kEntradas) ddl += std::string(n == kEntradas[0] ? "" : ", ") + n + " " + ColunaDe(n).Tipo;
  ddl += ", CONSTRAINT PK_BENCHDIC PRIMARY KEY (SEQ))";
  ExecutarSQLDireto(ddl);
  // Six of the 40 columns get a value and the others stay null. Row 3, for example, has SEQ 3,
  // CODIGOEMPRESA 3 and NOMEPESSOA 'Pessoa 3'.
  for (int i = 1; i <= kLinhas; ++i)
    ExecutarSQLDireto("INSERT INTO BENCHDIC (SEQ, CODIGOEMPRESA, DICSIMNAO, DICDATA, DICNUMERICO, NOMEPESSOA) VALUES (" +
                      std::to_string(i) + ", " + std::to_string(i) + ", '1', DATE '2024-01-01', 1.5, 'Pessoa " +
                      std::to_string(i) + "')");
}

void AbrirUma(bool AComDicionario) {
  auto m = CriarDMNovo<TnDMClientDataSet>("TnBenchDMDicionario");
  auto form = ConfigurarCadastro(*m);
  const TnField& f = m->nClientDataSet().FieldByName("CODIGOEMPRESA");
  // Guards the measurement itself: the field must be dressed exactly when the caller says the hook
  // is on, otherwise both sides would time the same work. Abrir turns the exception into a skipped
  // benchmark.
  if (m->nClientDataSet().RecordCount() != kLinhas || f.Vestido() != AComDicionario)
    throw Exception("módulo diferente do esperado");
  // The form is a local and is destroyed after the module is released, so the module's link to it
  // is cut first.
  m->SetForm(nullptr);
  LiberarDM(m);
}

// The hook is global state. Both callers finish by switching it back on, so code that runs after
// them finds the dictionary active.
void LigarDicionario(bool ALigar) {
  if (ALigar)
    SetDicionarioHook([](TnField& AField) { Dicionario().AplicarDefinicao(AField); });
  else
    SetDicionarioHook(nullptr);
}

// 1,000 opens of each, in alternating blocks of 50, five times over: the per-open medians of the
// blocks, so that the machine's load drifting during the run weighs on both alike.
std::pair<double, double> Alternado() {
  constexpr int kBloco = 50;
  std::vector<double> com, sem;
  for (int rodada = 0; rodada < 5; ++rodada)
    for (int b = 0; b < kAberturas / kBloco; ++b)
      for (bool ligado : {false, true}) {
        // Switched before the clock starts, so the cost of changing the hook is in neither side's
        // time.
        LigarDicionario(ligado);
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBloco; ++i) AbrirUma(ligado);
        // Stores the average per open: a block that took 100 ms enters as 2 ms. Five rounds of 20
        // blocks leave 100 such values on each side.
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kBloco;
        (ligado ? com : sem).push_back(ms);
      }
  LigarDicionario(true);
  // Reorders the vector in place and takes the element at index size / 2, which for 100 values is
  // the upper of the two middle ones. The vector must not be empty.
  auto mediana = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  return {mediana(com), mediana(sem)};
}

void Abrir(benchmark::State& AState, bool AComDicionario) {
  // Set on entry to every run, because interleaved repetitions of the two benchmarks follow one
  // another in random order.
  LigarDicionario(AComDicionario);
  try {
    for (auto _ : AState) AbrirUma(AComDicionario);
  } catch (const std::exception& e) {
    AState.SkipWithError(e.what());
  }
  LigarDicionario(true);
}

// Keeps the medians to print the ratio at the end.
class TnRelator : public benchmark::ConsoleReporter {
 public:
  // The base class prints the usual table first. The medians are then filed under the bare
  // function name, without the iteration suffix, which is the key main looks up.
  void ReportRuns(const std::vector<Run>& ARuns) override {
    ConsoleReporter::ReportRuns(ARuns);
    for (const Run& r : ARuns)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        Medianas[r.run_name.function_name] = r.GetAdjustedRealTime();
        MedianasCpu[r.run_name.function_name] = r.GetAdjustedCPUTime();
      }
  }
  std::map<std::string, double> Medianas, MedianasCpu;
};

}  // namespace

int main(int argc, char** argv) {
  // A copy of the argument list, so that default flags can be appended. It holds pointers into the
  // two strings below, which must therefore outlive Initialize.
  std::vector<char*> args(argv, argv + argc);
  std::string repeticoes = "--benchmark_repetitions=7", alternar = "--benchmark_enable_random_interleaving=true";
  // Matches by prefix and skips the program name, so "--benchmark_repetitions=3" counts as given
  // and the default of 7 is not added.
  auto dado = [&](const char* AOpcao) {
    return std::any_of(args.begin() + 1, args.end(), [&](char* a) { return std::string(a).rfind(AOpcao, 0) == 0; });
  };
  // Read before Initialize, which removes the flags it recognises from the array.
  bool filtrado = dado("--benchmark_filter");
  if (!dado("--benchmark_repetitions")) args.push_back(repeticoes.data());
  if (!dado("--benchmark_enable_random_interleaving")) args.push_back(alternar.data());
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (!Dicionario().Publicado()) {
    std::cerr << "O dicionário não foi carregado.\n";
    return 1;
  }
  Preparar();
  // The repetitions of the two are interleaved, so the machine's load weighs on both alike.
  benchmark::RegisterBenchmark("AbrirComDicionario", Abrir, true)
      ->Iterations(kAberturas)
      ->Unit(benchmark::kMillisecond)
      ->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("AbrirSemDicionario", Abrir, false)
      ->Iterations(kAberturas)
      ->Unit(benchmark::kMillisecond)
      ->ReportAggregatesOnly(true);
  TnRelator relator;
  benchmark::RunSpecifiedBenchmarks(&relator);
  // A benchmark that was filtered out, or ran a single repetition, has no median. The map then
  // yields 0 and the test below suppresses the ratio.
  double com = relator.Medianas["AbrirComDicionario"], sem = relator.Medianas["AbrirSemDicionario"];
  double comCpu = relator.MedianasCpu["AbrirComDicionario"], semCpu = relator.MedianasCpu["AbrirSemDicionario"];
  if (com > 0 && sem > 0 && semCpu > 0)
    std::cout << "\nAbrir o módulo de 40 campos, por abertura (medianas): com dicionário " << com << " ms, sem " << sem
              << " ms: " << com / sem << "× (CPU " << comCpu << " / " << semCpu << " ms: " << comCpu / semCpu << "×)\n";
  // The side-by-side figure, unless only some benchmarks were asked for.
  if (!filtrado) {
    auto [a, b] = Alternado();
    std::cout << "Em blocos alternados de 50 aberturas: com dicionário " << a << " ms, sem " << b << " ms: " << a / b << "×\n";
  }
  // Modules go first, then the connection they work on, and last the directory that holds the
  // database file.
  DestruirTodosDM();
  DefinirConexaoPrincipal(nullptr);
  std::filesystem::remove_all(std::filesystem::path(gArquivo).parent_path());
  benchmark::Shutdown();
  return 0;
}
