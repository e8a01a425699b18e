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

// Kinds of nMessageDlg.
enum TnTipoDialogo : int { ntdAviso = 0, ntdErro = 1, ntdInformacao = 2, ntdConfirmacao = 3 };

struct TnPergunta {
  std::string Texto;
  int Tipo = ntdConfirmacao;
  std::vector<std::string> Botoes;
  int Padrao = 0;   // the default button's index
  int Resposta = -1;  // filled once answered
};

class TnRespondedor {
 public:
  virtual ~TnRespondedor() = default;
  // The 0-based index of the pressed button; may raise (no answer available).
  virtual int Responder(const TnPergunta& APergunta) = 0;
};

// Answers the index of the pressed caption. AUltimoIndice is the platform's high index of the
// captions (ignored: the list carries its size); APadrao is the default button.
int nMessageDlg(const std::string& AText, int AKind, const std::vector<std::string>& ACaptions,
                int AUltimoIndice = -1, int APadrao = 0, int AAjuda = 0);
// A plain message box with one "OK" button.
void nShowMessage(const std::string& AText, int AKind = ntdInformacao);

// Installs a responder (not owned); nullptr restores the default (HTTP-host default).
void SetRespondedor(TnRespondedor* AResponder);
TnRespondedor& GetRespondedor();

// Every question asked since the last clear, with its answer.
std::vector<TnPergunta> PerguntasFeitas();
void LimparPerguntasFeitas();

// The index of a caption among the buttons: exact first, then ignoring case, "&" and outer blanks; -1 when none.
int IndiceBotao(const std::vector<std::string>& ABotoes, std::string_view ACaption);

// Tests: answers from a queue, by caption or by index; a question with no answer left raises
// EUsageError naming it. Keeps the questions it was asked.
class TnRespondedorRoteirizado : public TnRespondedor {
 public:
  TnRespondedorRoteirizado() = default;
  TnRespondedorRoteirizado(std::initializer_list<std::variant<std::string, int>> AAnswers);
  TnRespondedorRoteirizado& Responda(std::string ACaption);
  TnRespondedorRoteirizado& Responda(int AIndice);
  int Responder(const TnPergunta& APergunta) override;
  const std::vector<TnPergunta>& Perguntas() const { return FPerguntas; }
  std::size_t Restantes() const { return FRespostas.size(); }

 private:
  std::deque<std::variant<std::string, int>> FRespostas;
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
