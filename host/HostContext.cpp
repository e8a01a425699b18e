/*
 * Holds the state of one host run and connects the libraries to it: questions, transactions,
 * progress, options, packages, the database connection and the generated action lists. HostContext
 * registers its own members with the fw layer when built and withdraws them when destroyed.
 * Preparar applies the options of a command and may go on to Carregar, which tries the database
 * first so that the libraries find their settings when they load. Conectar opens the connection
 * once and hooks each later statement. Encerrar undoes the loading in reverse, lists and data
 * modules before libraries.
 */
#include "host/HostContext.h"


#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/BaseEstatistica.h"
#include "common/db/SqlServices.h"
#include "common/db/nDMConexao.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/DireitoUsuario.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"
#include "common/kernel/Progress.h"
#include "host/HostConnection.h"
#include "host/PacotesSuite.h"
#include "host/Steps.h"

namespace host {
namespace {

// Not an owner: the constructor sets it and the destructor clears it, so Get() works just between
// the two.
HostContext* gContext = nullptr;

// Used in error texts: Sim and Não become "Sim", "Não", quotes included.
std::string ListaBotoes(const std::vector<std::string>& ABotoes) {
  std::string r;
  for (const auto& b : ABotoes) r += (r.empty() ? "\"" : ", \"") + b + "\"";
  return r;
}

// One line rewritten in place, only on a terminal, at most ten times a second.
class ProgressoTerminal : public fw::TnObservadorProgresso {
 public:
  void Alterado(const fw::TnFraProgresso& AFrame) override {
    auto agora = std::chrono::steady_clock::now();
    // A frame that comes too early is dropped, not queued; a later change draws the state of its
    // own moment.
    if (agora - FUltima < std::chrono::milliseconds(100)) return;
    FUltima = agora;
    Mostrar(AFrame);
  }
  // Draws the final state without the time limit, then ends the line so that further output starts
  // on a fresh one. If nothing was drawn, no empty line is left.
  void Fechado(const fw::TnFraProgresso& AFrame) override {
    if (!FMostrou) return;
    Mostrar(AFrame);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    FMostrou = false;
  }

 private:
  void Mostrar(const fw::TnFraProgresso& AFrame) {
    if (AFrame.ProgressoVisivel() == fw::npvOculto) return;
    std::string linha = Barra(AFrame.Total(), AFrame.Texto());
    if (AFrame.ProgressoVisivel() == fw::npvMultiplo) linha += " | " + Barra(AFrame.Parcial(), "");
    linha += " " + AFrame.TempoDecorrido();
    if (linha.size() > 150) linha.resize(150);
    // The carriage return goes back to the line start and the escape sequence clears to its end,
    // so a shorter text leaves no tail of the longer one before it.
    std::fprintf(stdout, "\r\033[K%s", linha.c_str());
    std::fflush(stdout);
    FMostrou = true;
  }
  static std::string Barra(const fw::TnBarraProgresso& ABarra, const std::string& ATexto) {
    std::string t = ABarra.Texto.empty() ? ATexto : ABarra.Texto;
    // A maximum of zero means no known total: the counter is left out, which also avoids dividing
    // by zero. Position 50 of 200 adds "50/200 (25%)".
    if (ABarra.Maximo > 0)
      t += " " + std::to_string(ABarra.Posicao) + "/" + std::to_string(ABarra.Maximo) + " (" +
           std::to_string(ABarra.Posicao * 100 / ABarra.Maximo) + "%)";
    return t;
  }
  std::chrono::steady_clock::time_point FUltima{};
  bool FMostrou = false;
};

}  // namespace

// Returns the zero-based index of the chosen button. The sources are tried in order: the single
// button, the prepared answers, the default button under web or HTTP, the terminal; with none of
// them it throws rather than guess.
int TerminalResponder::Responder(const fw::TnPergunta& APergunta) {
  int indice = -1;
  // A box with one button has one answer: it takes the next --answer only when that names its button.
  bool caixa = APergunta.Botoes.size() == 1;
  // The size test must come first, as it guards the index into FRespostas. With the answer "Sim"
  // waiting, a box that has just "OK" returns 0 and leaves "Sim" for the next question.
  if (caixa && (FProxima >= FRespostas.size() || fw::IndiceBotao(APergunta.Botoes, FRespostas[FProxima]) != 0)) {
    if (!fw::EhWebOrHttp() && isatty(STDIN_FILENO)) std::cerr << APergunta.Texto << "\n";
    indice = 0;
  } else if (FProxima < FRespostas.size()) {
    // The answer is consumed before it is matched, so a wrong one raises the error and is not
    // offered to a later question.
    const std::string& resposta = FRespostas[FProxima++];
    indice = fw::IndiceBotao(APergunta.Botoes, resposta);
    if (indice < 0)
      throw fw::Exception("A resposta \"" + resposta + "\" não corresponde a um botão da pergunta \"" +
                          APergunta.Texto + "\" (botões: " + ListaBotoes(APergunta.Botoes) + ").");
  } else if (fw::EhWebOrHttp()) {
    // The web front-end and the HTTP host ask nothing: the default button answers.
    indice = APergunta.Padrao;
  } else if (isatty(STDIN_FILENO)) {
    // The caption is tried before the position, so a button captioned "2" wins over the second
    // button. Text that is neither asks again; end of input throws, which keeps the loop from
    // spinning.
    while (indice < 0) {
      std::cerr << APergunta.Texto << "\n";
      for (std::size_t i = 0; i < APergunta.Botoes.size(); ++i) std::cerr << "  " << i + 1 << ") " << APergunta.Botoes[i] << "\n";
      std::cerr << "> " << std::flush;
      std::string linha;
      if (!std::getline(std::cin, linha)) throw fw::Exception("Pergunta sem resposta: \"" + APergunta.Texto + "\".");
      indice = fw::IndiceBotao(APergunta.Botoes, linha);
      if (indice < 0) {
        try {
          int n = std::stoi(linha);
          if (n >= 1 && n <= static_cast<int>(APergunta.Botoes.size())) indice = n - 1;
        } catch (...) {
        }
      }
    }
  } else {
    throw fw::Exception("Pergunta sem resposta: \"" + APergunta.Texto + "\" (botões: " +
                        ListaBotoes(APergunta.Botoes) + "); use --answer.");
  }
  // Only answered questions are recorded, each with its index; the paths that throw do not get
  // here.
  fw::TnPergunta p = APergunta;
  p.Resposta = indice;
  Perguntas.push_back(std::move(p));
  return indice;
}

// Returns false when the box is cancelled, and otherwise puts the answer in Valor. Under web or
// HTTP, a box with no prepared answer counts as cancelled.
bool TerminalResponder::ResponderCaixa(fw::TnPergunta& APergunta) {
  auto cancelar = [](const std::string& A) { return fw::IndiceBotao({"Cancelar"}, A) == 0; };
  if (FProxima < FRespostas.size()) {
    const std::string& resposta = FRespostas[FProxima++];
    // A prepared answer is stored as it stands: unlike typed text, it is not read as a position in
    // Itens.
    if (cancelar(resposta)) return false;
    APergunta.Valor = resposta;
    return true;
  }
  if (fw::EhWebOrHttp()) return false;
  if (!isatty(STDIN_FILENO))
    throw fw::Exception("Caixa sem resposta: \"" + APergunta.Texto + "\" (" + fw::NomeTipoCaixa(APergunta.Caixa) +
                        "); use --answer com o valor, ou Cancelar.");
  std::cerr << APergunta.Texto << "\n";
  for (std::size_t i = 0; i < APergunta.Itens.size(); ++i)
    std::cerr << "  " << i + 1 << ") " << APergunta.Itens[i] << "\n";
  if (!APergunta.Valor.empty()) std::cerr << "  [Enter: " << APergunta.Valor << "]\n";
  std::cerr << "(Cancelar cancela) > " << std::flush;
  std::string linha;
  if (!std::getline(std::cin, linha) || cancelar(linha)) return false;
  // Enter accepts the proposed value. Without one, an empty answer is valid for a text box and
  // cancels the other kinds.
  if (linha.empty()) return !APergunta.Valor.empty() || APergunta.Caixa == fw::ncxTexto;
  bool listada = false;
  for (const auto& item : APergunta.Itens) listada = listada || item == linha;
  // An exact item wins over a position: with items 10, 20 and 2, typing "2" keeps the item 2,
  // while "3" selects it by position. The length test rejects input such as "3a" as a number, and
  // unmatched text is kept as typed.
  if (APergunta.Caixa == fw::ncxLista && !listada) {
    try {
      std::size_t n = 0;
      int i = std::stoi(linha, &n);
      if (n == linha.size() && i >= 1 && i <= static_cast<int>(APergunta.Itens.size())) linha = APergunta.Itens[i - 1];
    } catch (...) {
    }
  }
  APergunta.Valor = linha;
  return true;
}

// A handler set by the running command goes first, and an empty result from it falls through to
// the --form values. Those either run a parameter process or edit the current record, depending on
// the module's type.
int TerminalResponder::ResponderFormulario(fw::TnForm& AForm) {
  if (AoMostrarFormulario)
    if (std::optional<int> r = AoMostrarFormulario(AForm)) return *r;
  fw::TnDataModule* modulo = AForm.Modulo;
  if (!modulo) return fw::mrCancel;
  std::vector<std::pair<std::string, std::string>> valores;
  for (const std::string& f : FFormularios) {
    std::size_t dois = f.find(':');
    std::size_t igual = f.find('=', dois == std::string::npos ? 0 : dois);
    // The equals sign is searched after the colon, so a value may contain both signs: "C:F=a=b:c"
    // gives field F the value "a=b:c". An empty value passes, an empty class or field does not. A
    // malformed entry throws whichever class it was meant for.
    if (dois == std::string::npos || igual == std::string::npos || dois == 0 || igual == dois + 1)
      throw fw::Exception("--form inválido: \"" + f + "\" (use CLASSE:CAMPO=VALOR).");
    if (fw::ChaveNomeClasse(f.substr(0, dois)) != fw::ChaveNomeClasse(modulo->ClassName())) continue;
    valores.emplace_back(f.substr(dois + 1, igual - dois - 1), f.substr(igual + 1));
  }
  // No value was given for this class, so the form closes as if cancelled and nothing is written.
  if (valores.empty()) return fw::mrCancel;
  if (auto* processo = dynamic_cast<fw::TnDMPowerParam*>(modulo)) {
    // The process starts after the last value is set, so an unknown or disabled parameter stops it
    // before it runs.
    for (const auto& [alias, valor] : valores) {
      fw::TnpqParamItem* item = processo->npqPowerParam().Find(alias);
      if (!item) throw fw::Exception("O processo " + modulo->ClassName() + " não tem o parâmetro " + alias + ".");
      if (!item->Habilitado) throw fw::Exception("O parâmetro " + item->Caption + " está desabilitado.");
      processo->npqPowerParam().SetValor(alias, valor);
    }
    processo->ExecutarProcesso();
    return fw::mrOk;
  }
  auto* cadastro = dynamic_cast<fw::TnDMClientDataSet*>(modulo);
  if (!cadastro) return fw::mrCancel;
  fw::TnClientDataSet& ds = cadastro->nClientDataSet();
  ds.Edit();
  for (const auto& [campo, valor] : valores) DigitarCampo(ds.FieldByName(campo), valor);
  ds.Post();
  // A result above zero means that records were refused. The error text is taken before
  // CancelUpdates discards the pending change, which would otherwise stay in the delta for the
  // next write.
  if (cadastro->ApplyUpdates(0) > 0) {
    std::string erro = cadastro->ReconcileErros();
    ds.CancelUpdates();
    throw fw::Exception(erro.empty() ? "O registro não foi gravado." : erro);
  }
  return fw::mrOk;
}

// FNivel counts nested starts even with no database open, so InTransaction still answers. The
// connection is called first: if it throws, the level stays as it was.
void HostTransactionProvider::StartTransaction() {
  if (fw::TemConexaoPrincipal()) FConexao.StartTransaction();
  ++FNivel;
}

void HostTransactionProvider::Commit() {
  if (fw::TemConexaoPrincipal()) FConexao.Commit();
  // Just the outermost commit is counted: two starts followed by two commits raise Commits by one.
  if (FNivel > 0 && --FNivel == 0) ++Commits;
}

void HostTransactionProvider::RollBack() {
  if (fw::TemConexaoPrincipal()) FConexao.RollBack();
  // A rollback ends all levels at once: from level 3 it goes to 0 and counts one. With nothing
  // open it counts nothing.
  if (FNivel <= 0) return;
  ++RollBacks;
  FNivel = 0;
}

bool HostTransactionProvider::InTransaction() {
  return fw::TemConexaoPrincipal() ? FConexao.InTransaction() : FNivel > 0;
}

HostContext::HostContext() {
  gContext = this;
  // These setters receive addresses of members, so the context must outlive any use the libraries
  // make of them.
  fw::SetRespondedor(&FRespondedor);
  fw::SetTransactionProvider(&FTransacoes);
  if (isatty(STDOUT_FILENO)) {
    FProgresso = std::make_unique<ProgressoTerminal>();
    fw::SetObservadorProgresso(FProgresso.get());
  }
}

HostContext::~HostContext() {
  // Runs while the responder and the transaction provider are still registered, since destroying
  // data modules may call them.
  Encerrar();
  fw::SetObservadorProgresso(nullptr);
  fw::SetTransactionProvider(nullptr);
  fw::SetRespondedor(nullptr);
  gContext = nullptr;
}

HostContext& HostContext::Get() {
  if (!gContext) throw fw::EUsageError("suite-host sem contexto");
  return *gContext;
}

// Can run once per command on the same context: options and answers are applied afresh, while
// packages already loaded stay. Settings made before a validation error remain in force.
void HostContext::Preparar(const HostOptions& AOptions, bool ACarregar) {
  for (const auto& v : AOptions.Vars) {
    // Cuts at the first equals sign: "A=B=C" sets A to "B=C". An empty value is accepted, an empty
    // name is not.
    auto eq = v.find('=');
    if (eq == std::string::npos || eq == 0)
      throw fw::Exception("Variável externa inválida: \"" + v + "\" (use NOME=VALOR).");
    fw::SetExternalVar(v.substr(0, eq), v.substr(eq + 1));
  }
  fw::SetModoHost(AOptions.HostMode == "web"    ? fw::TnModoHost::Web
                  : AOptions.HostMode == "http" ? fw::TnModoHost::Http
                                                : fw::TnModoHost::Desktop);
  fw::SetUsoInterno(AOptions.Internal);
  fw::SetModoTeste(AOptions.Test);
  fw::nDMDireitoUsuario().SetControleModulos(AOptions.ControleModulos);
  // Read again for each command: a command may have changed the groups.
  fw::nDMDireitoUsuario().DescartarDireitos();
  if (!AOptions.Estatistica.empty()) {
    const std::string& e = AOptions.Estatistica;
    // "host=x dbname=y" or a postgres prefix selects PostgreSQL. Anything else is Firebird, and
    // without a colon it is taken for a local file that must exist.
    bool pg = e.find('=') != std::string::npos || e.rfind("postgres", 0) == 0;
    if (!pg && e.find(':') == std::string::npos && !std::filesystem::exists(e))
      throw fw::Exception("Base de dados de estatísticas não encontrada: " + e);
    fw::SetBaseEstatistica(pg ? fw::tcPostgreSQL : fw::tcFirebird, e);
  }
  if (!AOptions.User.empty()) {
    std::size_t n = 0;
    int codigo = 0;
    try {
      codigo = std::stoi(AOptions.User, &n);
    } catch (...) {
      n = 0;
    }
    // The whole text must be the number: "12a" stops at n = 2 of 3 and is refused. A conversion
    // that throws leaves n at 0, which is refused too.
    if (n != AOptions.User.size()) throw fw::Exception("Código de usuário inválido: \"" + AOptions.User + "\".");
    // The code's text stands in as the name until Conectar finds the real one.
    fw::SetUsuarioLogado({codigo, AOptions.User});
  }
  if ((AOptions.FalharComando != 0 || AOptions.PausarComando != 0) && !AOptions.Test)
    throw fw::Exception("As opções --falhar-comando e --pausar-comando só valem com --test.");
  if (AOptions.FalharComando < 0 || AOptions.PausarComando < 0)
    throw fw::Exception("O número do comando em --falhar-comando e --pausar-comando deve ser positivo.");
  FFalharComando = AOptions.FalharComando;
  FPausarComando = AOptions.PausarComando;
  FModulos = fw::TnPerModulos::Parse(AOptions.Modules);
  if (FModulos.Empty()) throw fw::Exception("Informe ao menos um módulo em --modules.");
  FRespondedor.SetRespostas(AOptions.Answers);
  FRespondedor.Perguntas.clear();
  FRespondedor.SetFormularios(AOptions.Forms);
  FRespondedor.AoMostrarFormulario = nullptr;
  FJson = AOptions.Json;
  // Libraries see this name while they load, so it is not changed once they are in.
  if (!FCarregado)
    fw::SetNomeArquivoExecutavel(!AOptions.Exe.empty()          ? AOptions.Exe
                                 : AOptions.HostMode == "http" ? std::string("morvane.exe")
                                                               : std::string());
  if (ACarregar) Carregar(AOptions);
}

void HostContext::Carregar(const HostOptions& AOptions) {
  if (FCarregado) return;
  // The libraries' creation handlers read the product module and the installation's options.
  fw::SetModuloAtual(AOptions.Modulo);
  // Must precede the opening of the packages, whose creation handlers read these settings.
  LerOpcoesAntesDeCarregar(AOptions);
  fw::SetNomesPacotesSuite(PacotesSuite());
  fw::AbrirPacotes(FPacotes, PacotesSuite());
  for (const auto& p : AOptions.Plugins) FPacotes.Abrir(p);
  // Set last, so a load that throws is not taken for a finished one.
  FCarregado = true;
}

void HostContext::IncluirModulos(const std::vector<int>& AIds) {
  // A changed set also changes the key that Menu() compares, so the next call builds the menu
  // again.
  for (int id : AIds) FModulos.Include(id);
}

namespace {

// Flags columns whose value nConfig should hold as a secret. It matches any part of the name in
// any case, so "SmtpSenha" counts through SENHA.
bool PareceSegredo(const std::string& AColuna) {
  std::string c = fw::ktext::UpperAscii(AColuna);
  for (const char* p : {"SENHA", "KEY", "TOKEN", "PASSWORD", "AUTH", "SECRET"})
    if (c.find(p) != std::string::npos) return true;
  return false;
}

// The suite-wide options row backs nConfig: each column is a setting of its own name.
void CarregarConfiguracao() {
  auto ds = fw::ExecutarSQL("SELECT * FROM OPCAOSISTEMA ORDER BY CODIGOOPCAOSISTEMA");
  // Just the first row by code is used. NULL columns are skipped and leave the setting as it was.
  if (ds->Eof()) return;
  for (size_t i = 0; i < ds->FieldCount(); ++i) {
    const auto& f = ds->Fields(i);
    if (!f.IsNull()) fw::nConfig().Set(f.FieldName(), f.AsString(), PareceSegredo(f.FieldName()));
  }
}

}  // namespace

void HostContext::Conectar(const HostOptions& AOptions) {
  // An open connection is kept, which makes the call repeatable and lets the early attempt in
  // LerOpcoesAntesDeCarregar serve the command as well.
  if (fw::TemConexaoPrincipal()) return;
  AbrirConexaoHost(AOptions);
  // Every statement is counted for the run's report; in test mode one may fail or wait.
  fw::nDMConexao().Connection().OnComando = [this](const std::string& ASql) {
    ++FComandos;
    // With 3, the third counted statement waits for a line on standard input; end of input
    // releases it too. The pause comes before the failure, so the same number in both waits and
    // then fails.
    if (FPausarComando != 0 && FComandos == FPausarComando) {
      std::cerr << "Pausa antes do comando " << FComandos << std::endl;
      std::string linha;
      std::getline(std::cin, linha);
    }
    if (FFalharComando != 0 && FComandos == FFalharComando)
      throw fw::EDatabaseError("Falha simulada no comando " + std::to_string(FComandos), 0, "", ASql);
  };
  // The table is tested first because a new database may not have it yet.
  if (fw::TabelaCampoExiste("OPCAOSISTEMA")) CarregarConfiguracao();
  // The logged user by name, as the rights see it (the maker's internal users end in "#W").
  fw::TnUsuario u = fw::UsuarioLogado();
  if (!AOptions.User.empty() && fw::TabelaCampoExiste("USUARIO")) {
    fw::Variant nome = fw::PegarValorCampo("USUARIO", "NOMEUSUARIO", "CODIGOUSUARIO = " + fw::ValorParaSQL(fw::Variant(u.Codigo)));
    // An unknown code keeps the name set by Preparar.
    if (!nome.IsNull()) fw::SetUsuarioLogado({u.Codigo, nome.AsString()});
  }
}

void HostContext::LerOpcoesAntesDeCarregar(const HostOptions& AOptions) {
  // Tries to connect early so that settings are there when libraries load. It is optional: a
  // missing file or a failed connection lets loading continue without them.
  if (fw::TemConexaoPrincipal()) return;
  // Only a database that is there: no command but init creates one.
  bool local = AOptions.PgConnInfo.empty() && AOptions.DbFile.find(':') == std::string::npos;
  if (local && !std::filesystem::exists(AOptions.DbFile)) return;
  try {
    Conectar(AOptions);
  } catch (const std::exception&) {
    // Commands that need the database open it again and tell why they cannot.
    if (fw::TemConexaoPrincipal()) fw::DefinirConexaoPrincipal(nullptr);
  }
}

void HostContext::Encerrar() {
  // The registered pointer goes before the list it points to. Lists and data modules go before the
  // packages close, because their code may live in those libraries.
  fw::SetActionListPrincipal(nullptr);
  FMenu.reset();
  FAcoesTodos.reset();
  fw::DestruirTodosDM();
  FPacotes.Fechar();
  FCarregado = false;
}

fw::TnActionList& HostContext::Menu() {
  std::string chave = FModulos.ToString();
  // The cached menu is reused while the module set reads the same. A rebuild destroys the old
  // list, so callers must not keep references or action pointers across a change of modules.
  if (FMenu && chave == FModulosMenu) return *FMenu;
  auto menu = std::make_unique<fw::TnActionList>();
  std::vector<std::string> classes;
  fw::TNotifyEvent executar = [](fw::TnAction&) {};
  fw::GerarActions(*menu, executar, FModulos, &classes);
  FMenu = std::move(menu);
  fw::SetActionListPrincipal(FMenu.get());
  FClassesDaAcao = std::move(classes);
  FModulosMenu = chave;
  return *FMenu;
}

// Built once for all modules, independent of FModulos, and kept until Encerrar. It is not
// registered as the principal list, and its actions do nothing when run.
fw::TnActionList& HostContext::AcoesTodosModulos() {
  if (FAcoesTodos) return *FAcoesTodos;
  auto lista = std::make_unique<fw::TnActionList>();
  fw::TnPerModulos todos;
  for (int i = 0; i < fw::TnPerModuloCount; ++i) todos.Include(i);
  fw::GerarActions(*lista, [](fw::TnAction&) {}, todos);
  FAcoesTodos = std::move(lista);
  return *FAcoesTodos;
}

// Splits a command line into words at blanks, with quotes. The line abre "a b"c '' gives three
// words: abre, a bc and an empty one.
std::vector<std::string> DividirLinha(const std::string& ALine) {
  std::vector<std::string> r;
  std::string atual;
  bool tem = false;
  char aspas = 0;
  for (std::size_t i = 0; i < ALine.size(); ++i) {
    char c = ALine[i];
    if (aspas) {
      if (c == aspas) {
        aspas = 0;
      } else if (c == '\\' && aspas == '"' && i + 1 < ALine.size() && (ALine[i + 1] == '"' || ALine[i + 1] == '\\')) {
        atual += ALine[++i];
      } else {
        atual += c;
      }
      continue;
    }
    if (c == '\'' || c == '"') {
      aspas = c;
      // Marks that a word has begun even if it stays empty, which is how a pair of quotes yields
      // an empty word while repeated blanks yield none.
      tem = true;
    } else if (c == ' ' || c == '\t') {
      if (tem) r.push_back(std::move(atual));
      atual.clear();
      tem = false;
    } else {
      atual += c;
      tem = true;
    }
  }
  if (aspas) throw fw::Exception("Aspas não fechadas na linha.");
  // The last word has no blank after it, so it is added here.
  if (tem) r.push_back(std::move(atual));
  return r;
}

}  // namespace host
