#pragma once
// The dialog service: a module asks, the installed responder answers with the pressed caption's index.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fw {

class TnForm;

// Kinds of nMessageDlg.
enum TnTipoDialogo : int { ntdAviso = 0, ntdErro = 1, ntdInformacao = 2, ntdConfirmacao = 3 };

// What is asked: a message dialog, or a box that takes a value (folder, file, list line, text) or
// a form shown modally.
enum TnTipoCaixa : int {
  ncxMensagem = 0,
  ncxDiretorio = 1,
  ncxArquivo = 2,
  ncxLista = 3,
  ncxTexto = 4,
  ncxFormulario = 5,
};
// "mensagem", "diretorio", "arquivo", "lista", "texto", "formulario".
const char* NomeTipoCaixa(int ACaixa);

struct TnPergunta {
  std::string Texto;  // a box's prompt (its title when it has none)
  int Tipo = ntdConfirmacao;
  std::vector<std::string> Botoes;
  int Padrao = 0;   // the default button's index
  int Resposta = -1;  // filled once answered
  // Boxes: buttons "OK" and "Cancelar"; Valor is the proposal when asked and the value taken when
  // answered with "OK".
  int Caixa = ncxMensagem;
  std::string Titulo;
  std::string Valor;
  std::vector<std::string> Itens;  // a list box's lines
  std::string Filtro;              // file box: "Description|*.ext|..."
  std::string Extensao;            // file box: the default extension
  bool Salvar = false;             // file box: to save (else to open)
  bool NovaPasta = false;          // folder box: a new folder may be made
  bool EhCaixa() const { return Caixa != ncxMensagem; }
};

// Modal results of a form.
enum TnModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

class TnRespondedor {
 public:
  virtual ~TnRespondedor() = default;
  // The 0-based index of the pressed button; may raise (no answer available).
  virtual int Responder(const TnPergunta& APergunta) = 0;
  // A box: true with the value in APergunta.Valor ("OK"), false when cancelled. The default, for
  // the web front-end and the HTTP host, shows nothing and cancels: no folder or file of the
  // server is ever chosen for a remote user.
  virtual bool ResponderCaixa(TnPergunta& APergunta);
  // Told of every box once its value is checked (the value as the caller receives it).
  virtual void CaixaRespondida(const TnPergunta& APergunta) {}
  // A form shown modally: the modal result. The default closes it untouched (mrCancel).
  virtual int ResponderFormulario(TnForm& AForm);
};

// Answers the index of the pressed caption. AUltimoIndice is the platform's high index of the
// captions (ignored: the list carries its size); APadrao is the default button.
int nMessageDlg(const std::string& AText, int AKind, const std::vector<std::string>& ACaptions,
                int AUltimoIndice = -1, int APadrao = 0, int AAjuda = 0);
// A plain message box with one "OK" button.
void nShowMessage(const std::string& AText, int AKind = ntdInformacao);

// The folder dialog, starting at AInicial: the folder chosen, without a trailing separator, or ""
// when cancelled. A folder that does not exist is refused, or made when ANovaPasta allows new
// folders (as the dialog's own button would). ANovoEstilo is the framework's dialog look.
std::string SelecionarDiretorio(std::string_view ATitulo = "", std::string_view AInicial = "",
                                bool ANovaPasta = true, bool ANovoEstilo = true);
// The file box: AFiltro "Description|*.ext|..." pairs, AExtensao the default extension (added to
// a name typed without one), ASalvar a box to save into (else to open). The path chosen, or ""
// when cancelled. Opening needs an existing file; saving, an existing folder.
std::string SelecionarArquivo(std::string_view AFiltro, std::string_view AExtensao, std::string_view ATitulo,
                              bool ASalvar = false, std::string_view AInicial = "");
// The list box: AEscolhido proposes a line and receives the line chosen (as listed). False when
// cancelled; a line that is not in the list is refused.
bool nInputQueryListBox(std::string_view ACaption, std::string_view APrompt, const std::vector<std::string>& AItens,
                        std::string& AEscolhido);
// The text input box: AValor proposes the text and receives the text typed. False when cancelled.
bool nInputQuery(std::string_view ACaption, std::string_view APrompt, std::string& AValor);
// Shows a form modally through the responder and answers its modal result (TnModalResult); the
// form is visible while shown and hidden afterwards.
int ShowModal(TnForm& AForm);

// Installs a responder (not owned); nullptr restores the default (HTTP-host default).
void SetRespondedor(TnRespondedor* AResponder);
TnRespondedor& GetRespondedor();

// Every question asked since the last clear, with its answer.
std::vector<TnPergunta> PerguntasFeitas();
void LimparPerguntasFeitas();

// The index of a caption among the buttons: exact first, then ignoring case, "&" and outer blanks; -1 when none.
int IndiceBotao(const std::vector<std::string>& ABotoes, std::string_view ACaption);

// Tests: answers from a queue, by caption or by index; a question with no answer left raises
// EUsageError naming it. A box takes the next answer as its value, or an index as its button
// (0 "OK" with the proposal, 1 "Cancelar"). Forms shown modally take the next handler of their own
// queue (the user's work on the form), else close untouched. Keeps the questions it was asked.
class TnRespondedorRoteirizado : public TnRespondedor {
 public:
  using TAoMostrar = std::function<int(TnForm& AForm)>;
  TnRespondedorRoteirizado() = default;
  TnRespondedorRoteirizado(std::initializer_list<std::variant<std::string, int>> AAnswers);
  TnRespondedorRoteirizado& Responda(std::string ACaption);
  TnRespondedorRoteirizado& Responda(int AIndice);
  TnRespondedorRoteirizado& AoMostrarFormulario(TAoMostrar AHandler);
  int Responder(const TnPergunta& APergunta) override;
  bool ResponderCaixa(TnPergunta& APergunta) override;
  void CaixaRespondida(const TnPergunta& APergunta) override;
  int ResponderFormulario(TnForm& AForm) override;
  const std::vector<TnPergunta>& Perguntas() const { return FPerguntas; }
  std::size_t Restantes() const { return FRespostas.size(); }

 private:
  std::deque<std::variant<std::string, int>> FRespostas;
  std::deque<TAoMostrar> FFormularios;
  std::vector<TnPergunta> FPerguntas;
};

// The web front-end and the HTTP host show no modal question: the default button answers.
class TnRespondedorPadrao : public TnRespondedor {
 public:
  int Responder(const TnPergunta& APergunta) override;
};

// Installs a responder for a scope and puts the previous one back.
class TnRespondedorEscopo {
 public:
  explicit TnRespondedorEscopo(TnRespondedor& AResponder);
  ~TnRespondedorEscopo();
  TnRespondedorEscopo(const TnRespondedorEscopo&) = delete;
  TnRespondedorEscopo& operator=(const TnRespondedorEscopo&) = delete;

 private:
  TnRespondedor* FAnterior;
};

}  // namespace fw
