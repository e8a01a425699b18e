#include "common/kernel/Dialogs.h"

#include <mutex>

#include "common/core/Exceptions.h"
#include "common/kernel/KernelText.h"

namespace fw {
namespace {

struct Servico {
  std::mutex Mutex;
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

}  // namespace

int IndiceBotao(const std::vector<std::string>& ABotoes, std::string_view ACaption) {
  for (std::size_t i = 0; i < ABotoes.size(); ++i)
    if (ABotoes[i] == ACaption) return static_cast<int>(i);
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
  p.Padrao = (APadrao >= 0 && APadrao < static_cast<int>(ACaptions.size())) ? APadrao : 0;
  int r = GetRespondedor().Responder(p);
  if (r < 0 || r >= static_cast<int>(ACaptions.size()))
    throw EUsageError("Resposta " + std::to_string(r) + " fora dos botões da pergunta \"" + AText + "\"");
  p.Resposta = r;
  auto& s = S();
  std::lock_guard lock(s.Mutex);
  s.Feitas.push_back(std::move(p));
  return r;
}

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

int TnRespondedorRoteirizado::Responder(const TnPergunta& APergunta) {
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
    indice = std::get<int>(resposta);
  }
  FPerguntas.back().Resposta = indice;
  return indice;
}

int TnRespondedorPadrao::Responder(const TnPergunta& APergunta) { return APergunta.Padrao; }

TnRespondedorEscopo::TnRespondedorEscopo(TnRespondedor& AResponder) {
  auto& s = S();
  std::lock_guard lock(s.Mutex);
  FAnterior = s.Atual;
  s.Atual = &AResponder;
}

TnRespondedorEscopo::~TnRespondedorEscopo() {
  auto& s = S();
  std::lock_guard lock(s.Mutex);
  s.Atual = FAnterior;
}

}  // namespace fw
