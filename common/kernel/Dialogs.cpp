/*
 * Puts messages, input boxes and modal forms to one replaceable responder and keeps a list of
 * those that were answered. A box function builds a TnPergunta with NovaCaixa, gets the answer
 * through Perguntar, checks it, and hands the result to Registrar, which tells the responder and
 * stores the record. nMessageDlg asks and stores directly, and ShowModal passes the form itself.
 * One mutex guards the current responder and the list, and it is never held while a responder
 * runs. An answer that is refused raises an exception and leaves no entry in the list.
 */
#include "common/kernel/Dialogs.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "common/core/Exceptions.h"
#include "common/kernel/Forms.h"
#include "common/kernel/KernelText.h"

namespace fw {
namespace {

struct Servico {
  std::mutex Mutex;
  // Not owned: whoever installs a responder keeps it alive until it is replaced. Null means
  // Padrao() answers.
  TnRespondedor* Atual = nullptr;
  std::vector<TnPergunta> Feitas;
};

Servico& S() {
  static Servico s;
  return s;
}

TnRespondedorPadrao& Padrao() {
  static TnRespondedorPadrao p;
  return p;
}

std::string SemAcelerador(std::string_view A) {
  std::string r;
  for (char c : A)
    if (c != '&') r += c;
  return r;
}

std::string ListaBotoes(const std::vector<std::string>& ABotoes) {
  std::string r;
  for (const auto& b : ABotoes) {
    if (!r.empty()) r += ", ";
    r += "\"" + b + "\"";
  }
  return r;
}

const std::vector<std::string>& BotoesCaixa() {
  static const std::vector<std::string> b{"OK", "Cancelar"};
  return b;
}

void Registrar(const TnPergunta& APergunta) {
  // Must come before the lock: GetRespondedor takes the same mutex, which is not recursive.
  GetRespondedor().CaixaRespondida(APergunta);
  auto& s = S();
  std::lock_guard lock(s.Mutex);
  s.Feitas.push_back(APergunta);
}

TnPergunta NovaCaixa(int ACaixa, std::string_view ATitulo, std::string_view APrompt, std::string AValor) {
  TnPergunta p;
  p.Caixa = ACaixa;
  p.Tipo = ntdConfirmacao;
  p.Titulo = std::string(ATitulo);
  // A box without a prompt uses its title as text, so error messages can still name it.
  p.Texto = APrompt.empty() ? p.Titulo : std::string(APrompt);
  p.Botoes = BotoesCaixa();
  p.Valor = std::move(AValor);
  return p;
}

// Asks the responder; the caller's proposal stays in its own variable when the box is cancelled.
bool Perguntar(TnPergunta& APergunta) {
  TnPergunta copia = APergunta;
  bool ok = GetRespondedor().ResponderCaixa(copia);
  APergunta.Valor = ok ? copia.Valor : std::string();  // the record of a cancelled box holds no value
  // Indexes into BotoesCaixa: 0 is "OK" and 1 is "Cancelar".
  APergunta.Resposta = ok ? 0 : 1;
  return ok;
}

// Turns "/dados//" into "/dados" but leaves "/" alone, since removing its only character would
// lose the root.
std::string SemBarraFinal(std::string ACaminho) {
  while (ACaminho.size() > 1 && ACaminho.back() == '/') ACaminho.pop_back();
  return ACaminho;
}

}  // namespace

const char* NomeTipoCaixa(int ACaixa) {
  switch (ACaixa) {
    case ncxMensagem: return "mensagem";
    case ncxDiretorio: return "diretorio";
    case ncxArquivo: return "arquivo";
    case ncxLista: return "lista";
    case ncxTexto: return "texto";
    case ncxFormulario: return "formulario";
  }
  return "?";
}

// A responder that does not override this cancels the box.
bool TnRespondedor::ResponderCaixa(TnPergunta&) { return false; }

int TnRespondedor::ResponderFormulario(TnForm&) { return mrCancel; }

std::string SelecionarDiretorio(std::string_view ATitulo, std::string_view AInicial, bool ANovaPasta, bool) {
  namespace fs = std::filesystem;
  TnPergunta p = NovaCaixa(ncxDiretorio, ATitulo, "", std::string(AInicial));
  p.NovaPasta = ANovaPasta;
  // A blank answer counts as cancelling, so the 0 that Perguntar set for an accepted box is turned
  // into 1.
  if (!Perguntar(p) || Trim(p.Valor).empty()) {
    p.Resposta = 1;
    p.Valor.clear();
    Registrar(p);
    return "";
  }
  std::string pasta = SemBarraFinal(Trim(p.Valor));
  // With an error code these calls return false instead of throwing, so a path that cannot be
  // examined is treated like one that does not exist.
  std::error_code ec;
  if (fs::exists(pasta, ec)) {
    if (!fs::is_directory(pasta, ec)) throw Exception("\"" + pasta + "\" não é uma pasta.");
  } else if (!ANovaPasta) {
    throw Exception("A pasta \"" + pasta + "\" não existe.");
  } else if (!fs::create_directories(pasta, ec) && ec) {
    // create_directories also returns false when there was nothing to create, so only a set error
    // code means failure.
    throw Exception("Não foi possível criar a pasta \"" + pasta + "\": " + ec.message() + ".");
  }
  p.Valor = pasta;
  Registrar(p);
  return pasta;
}

std::string SelecionarArquivo(std::string_view AFiltro, std::string_view AExtensao, std::string_view ATitulo,
                              bool ASalvar, std::string_view AInicial) {
  namespace fs = std::filesystem;
  TnPergunta p = NovaCaixa(ncxArquivo, ATitulo, "", std::string(AInicial));
  p.Filtro = std::string(AFiltro);
  // Leading dots go because one is put back when the extension is appended: ".txt" is kept as
  // "txt".
  p.Extensao = std::string(AExtensao);
  while (!p.Extensao.empty() && p.Extensao.front() == '.') p.Extensao.erase(0, 1);
  p.Salvar = ASalvar;
  if (!Perguntar(p) || Trim(p.Valor).empty()) {
    p.Resposta = 1;
    p.Valor.clear();
    Registrar(p);
    return "";
  }
  std::string arquivo = Trim(p.Valor);
  fs::path caminho(arquivo);
  std::error_code ec;
  // With extension "txt", "/tmp/nota" becomes "/tmp/nota.txt". A name that has an extension, or a
  // path that already exists, is kept as given.
  if (ASalvar && !p.Extensao.empty() && !caminho.has_extension() && !fs::exists(caminho, ec)) {
    arquivo += "." + p.Extensao;
    caminho = arquivo;
  }
  if (fs::is_directory(caminho, ec)) throw Exception("\"" + arquivo + "\" é uma pasta, não um arquivo.");
  if (ASalvar) {
    // A bare file name has an empty parent path and means the current directory, so there is no
    // folder to check.
    fs::path pasta = caminho.parent_path();
    if (!pasta.empty() && !fs::is_directory(pasta, ec))
      throw Exception("A pasta \"" + pasta.string() + "\" não existe.");
  } else if (!fs::is_regular_file(caminho, ec)) {
    throw Exception("O arquivo \"" + arquivo + "\" não existe.");
  }
  p.Valor = arquivo;
  Registrar(p);
  return arquivo;
}

bool nInputQueryListBox(std::string_view ACaption, std::string_view APrompt, const std::vector<std::string>& AItens,
                        std::string& AEscolhido) {
  TnPergunta p = NovaCaixa(ncxLista, ACaption, APrompt, AEscolhido);
  p.Itens = AItens;
  if (!Perguntar(p)) {
    Registrar(p);
    return false;
  }
  // The exact pass runs first so that, with lines "Ana" and "ANA", the answer "ANA" picks the
  // second. Only when it finds nothing does the pass ignoring case and outer spaces run.
  int linha = -1;
  for (std::size_t i = 0; i < AItens.size() && linha < 0; ++i)
    if (AItens[i] == p.Valor) linha = static_cast<int>(i);
  for (std::size_t i = 0; i < AItens.size() && linha < 0; ++i)
    if (ktext::SameText(Trim(AItens[i]), Trim(p.Valor))) linha = static_cast<int>(i);
  // Emptiness is tested only after both searches, so an empty line in the list can still be
  // chosen.
  if (linha < 0) {
    if (Trim(p.Valor).empty()) {  // nothing chosen
      p.Resposta = 1;
      Registrar(p);
      return false;
    }
    throw Exception("\"" + p.Valor + "\" não é uma das linhas da lista \"" + p.Texto + "\".");
  }
  // The caller gets the line as the list spells it, not as the responder typed it.
  p.Valor = AItens[static_cast<std::size_t>(linha)];
  Registrar(p);
  AEscolhido = p.Valor;
  return true;
}

bool nInputQuery(std::string_view ACaption, std::string_view APrompt, std::string& AValor) {
  TnPergunta p = NovaCaixa(ncxTexto, ACaption, APrompt, AValor);
  bool ok = Perguntar(p);
  Registrar(p);
  if (ok) AValor = p.Valor;
  return ok;
}

int ShowModal(TnForm& AForm) {
  TnPergunta p = NovaCaixa(ncxFormulario, AForm.Caption, "", "");
  // A form without a caption is recorded under its component name.
  if (p.Texto.empty()) p.Texto = AForm.Name();
  // Restored only if the responder throws; after a normal return the form is left hidden.
  bool visivel = AForm.Visible;
  AForm.Visible = true;
  int r;
  try {
    r = GetRespondedor().ResponderFormulario(AForm);
  } catch (...) {
    AForm.Visible = visivel;
    throw;
  }
  AForm.Visible = false;
  // The record reduces the result to two buttons, while the caller still gets the responder's own
  // value.
  p.Resposta = r == mrOk ? 0 : 1;
  Registrar(p);
  return r;
}

int IndiceBotao(const std::vector<std::string>& ABotoes, std::string_view ACaption) {
  for (std::size_t i = 0; i < ABotoes.size(); ++i)
    if (ABotoes[i] == ACaption) return static_cast<int>(i);
  // The second pass ignores case, outer spaces and "&" marks, so "sim" finds "&Sim".
  std::string alvo = SemAcelerador(Trim(ACaption));
  for (std::size_t i = 0; i < ABotoes.size(); ++i)
    if (ktext::SameText(SemAcelerador(Trim(ABotoes[i])), alvo)) return static_cast<int>(i);
  return -1;
}

int nMessageDlg(const std::string& AText, int AKind, const std::vector<std::string>& ACaptions, int, int APadrao,
                int) {
  if (ACaptions.empty()) throw EUsageError("nMessageDlg sem botões: \"" + AText + "\"");
  TnPergunta p;
  p.Texto = AText;
  p.Tipo = AKind;
  p.Botoes = ACaptions;
  // An index outside the buttons falls back to the first: with two buttons, -1 and 2 both become
  // 0. TnRespondedorPadrao relies on this, as it returns the value unchecked.
  p.Padrao = (APadrao >= 0 && APadrao < static_cast<int>(ACaptions.size())) ? APadrao : 0;
  // Runs without the lock, so a responder may ask something itself; that inner question is then
  // stored before this one.
  int r = GetRespondedor().Responder(p);
  if (r < 0 || r >= static_cast<int>(ACaptions.size()))
    throw EUsageError("Resposta " + std::to_string(r) + " fora dos botões da pergunta \"" + AText + "\"");
  p.Resposta = r;
  // Registrar is not used here because CaixaRespondida is for boxes; a scripted responder has
  // already stored this question in Responder.
  auto& s = S();
  std::lock_guard lock(s.Mutex);
  s.Feitas.push_back(std::move(p));
  return r;
}

// With a single button the only valid answer is 0, so the result is dropped.
void nShowMessage(const std::string& AText, int AKind) { nMessageDlg(AText, AKind, {"OK"}); }

void SetRespondedor(TnRespondedor* AResponder) {
  auto& s = S();
  std::lock_guard lock(s.Mutex);
  s.Atual = AResponder;
}

TnRespondedor& GetRespondedor() {
  auto& s = S();
  std::lock_guard lock(s.Mutex);
  return s.Atual ? *s.Atual : Padrao();
}

std::vector<TnPergunta> PerguntasFeitas() {
  auto& s = S();
  std::lock_guard lock(s.Mutex);
  return s.Feitas;
}

void LimparPerguntasFeitas() {
  auto& s = S();
  std::lock_guard lock(s.Mutex);
  s.Feitas.clear();
}

TnRespondedorRoteirizado::TnRespondedorRoteirizado(std::initializer_list<std::variant<std::string, int>> AAnswers)
    : FRespostas(AAnswers) {}

TnRespondedorRoteirizado& TnRespondedorRoteirizado::Responda(std::string ACaption) {
  FRespostas.emplace_back(std::move(ACaption));
  return *this;
}

TnRespondedorRoteirizado& TnRespondedorRoteirizado::Responda(int AIndice) {
  FRespostas.emplace_back(AIndice);
  return *this;
}

TnRespondedorRoteirizado& TnRespondedorRoteirizado::AoMostrarFormulario(TAoMostrar AHandler) {
  FFormularios.push_back(std::move(AHandler));
  return *this;
}

bool TnRespondedorRoteirizado::ResponderCaixa(TnPergunta& APergunta) {
  if (FRespostas.empty())
    throw EUsageError("Caixa sem resposta no roteiro: \"" + APergunta.Texto + "\" (" + NomeTipoCaixa(APergunta.Caixa) +
                      ")");
  // Copied out before pop_front destroys the element. The answer is used up even if it turns out
  // not to fit.
  auto resposta = FRespostas.front();
  FRespostas.pop_front();
  // A text answer becomes the box's value and accepts it, even when the text is "Cancelar".
  if (auto* valor = std::get_if<std::string>(&resposta)) {
    APergunta.Valor = *valor;
    return true;
  }
  // A number presses a button: 0 accepts the value proposed in the box and 1 cancels.
  int indice = std::get<int>(resposta);
  if (indice != 0 && indice != 1)
    throw EUsageError("Resposta " + std::to_string(indice) + " fora dos botões da caixa \"" + APergunta.Texto + "\"");
  return indice == 0;
}

// Boxes are stored here, once their final value is known, unlike questions, which Responder stores
// before answering.
void TnRespondedorRoteirizado::CaixaRespondida(const TnPergunta& APergunta) { FPerguntas.push_back(APergunta); }

int TnRespondedorRoteirizado::ResponderFormulario(TnForm& AForm) {
  // A form without a scripted handler is cancelled, whereas a box or question without an answer
  // raises.
  if (FFormularios.empty()) return mrCancel;
  // Taken off the queue before it runs, so a handler that opens another form uses the next one and
  // not itself.
  auto handler = std::move(FFormularios.front());
  FFormularios.pop_front();
  return handler(AForm);
}

int TnRespondedorRoteirizado::Responder(const TnPergunta& APergunta) {
  // Stored first, so a question the script cannot answer still shows up in FPerguntas.
  FPerguntas.push_back(APergunta);
  if (FRespostas.empty())
    throw EUsageError("Pergunta sem resposta no roteiro: \"" + APergunta.Texto + "\" (botões: " +
                      ListaBotoes(APergunta.Botoes) + ")");
  auto resposta = FRespostas.front();
  FRespostas.pop_front();
  int indice;
  if (auto* caption = std::get_if<std::string>(&resposta)) {
    indice = IndiceBotao(APergunta.Botoes, *caption);
    if (indice < 0)
      throw EUsageError("A resposta \"" + *caption + "\" não é um botão da pergunta \"" + APergunta.Texto +
                        "\" (botões: " + ListaBotoes(APergunta.Botoes) + ")");
  } else {
    // The range is not checked here; nMessageDlg raises if the number is not one of the buttons.
    indice = std::get<int>(resposta);
  }
  FPerguntas.back().Resposta = indice;
  return indice;
}

int TnRespondedorPadrao::Responder(const TnPergunta& APergunta) { return APergunta.Padrao; }

TnRespondedorEscopo::TnRespondedorEscopo(TnRespondedor& AResponder) {
  auto& s = S();
  std::lock_guard lock(s.Mutex);
  // Scopes nest like a stack: each one remembers the responder before it, null included, so they
  // must end in reverse order of creation.
  FAnterior = s.Atual;
  s.Atual = &AResponder;
}

TnRespondedorEscopo::~TnRespondedorEscopo() {
  auto& s = S();
  std::lock_guard lock(s.Mutex);
  s.Atual = FAnterior;
}

}  // namespace fw
