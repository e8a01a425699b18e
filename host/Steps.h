#pragma once
// The steps that follow open and run, in command-line order, as a user's clicks and typing: form
// actions and tool buttons, save and cancel, record changes on the module's dataset or the process
// grid, the current row, check boxes and detail modules.
#include <CLI/CLI.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/data/DMClientDataSet.h"
#include "common/kernel/Forms.h"
#include "common/kernel/PowerParam.h"
#include "host/HostCommands.h"
#include "host/HostJson.h"

namespace host {

// Acao also stands for --step, which is typing into a grid row when it reads N.FIELD=VALUE.
enum class TnTipoPasso { Acao, Gravar, Cancelar, Inserir, Editar, Excluir, Linha, Marcar, Localizar, Direito, Digitar, Tecla };

struct TnPasso {
  TnTipoPasso Tipo;
  std::vector<std::string> Args;
};
using TnPassos = std::vector<TnPasso>;

// Adds --action/--step, --save, --cancel, --insert, --edit, --delete, --row, --mark, --locate,
// --direito, --type and --key to a command; each occurrence is kept, in command-line order.
void AdicionarOpcoesPassos(CLI::App& ACommand, const std::shared_ptr<TnPassos>& APassos);

// How a process run ended, for the report.
struct TnExecucao {
  bool Executado = false;
  std::string Status = "aberto";  // then "concluído", "interrompido" or "erro"
  std::string Erro;
  std::string Transacao = "nenhuma";
  bool Concluido() const { return Status == "concluído"; }
};
// The framework's run, with how it ended and what became of its transaction.
TnExecucao ExecutarProcessoHost(fw::TnDMPowerParam& AProcesso);
// -p ALIAS=VALUE on the parameter panel; an unknown alias or a malformed pair raises.
void DefinirParametros(fw::TnDMPowerParam& AProcesso, const std::vector<std::string>& AParams);

// open PROCESS (its form, not run) and run PROCESS (after Executar), each followed by its steps.
void ProcessoComPassos(const HostOptions& AOptions, const std::string& AClasse,
                       const std::vector<std::string>& AParams, const TnPassos& APassos, bool AExecutar,
                       bool AMostrarForm);

// A typed entry: the editor's enter handler, the field's set-text (empty text clears), its exit
// handler. A field whose editor is disabled takes nothing; any failure refuses the value at the field.
void DigitarCampo(fw::TnField& AField, const std::string& AValor);

// The steps of one command over the module it opened and that module's form. Detail modules the
// steps open are freed with the session, before the module.
class TnSessaoPassos {
 public:
  TnSessaoPassos(fw::TnDataModule& AModulo, fw::TnForm& AForm);
  ~TnSessaoPassos();
  TnSessaoPassos(const TnSessaoPassos&) = delete;
  TnSessaoPassos& operator=(const TnSessaoPassos&) = delete;

  // Runs the steps in order. A failure drops what was not saved and goes on (fw::EnField: a record
  // refused at a field; fw::EAbort: refused silently). A process that "Executar" ran and that did
  // not conclude stops the steps.
  void Rodar(const TnPassos& APassos);
  // Writes, in one transaction, what the steps changed and nobody saved.
  void Concluir();
  // Cancels edits and drops the changes not written.
  void Descartar() noexcept;

  TnExecucao& Execucao() { return FExecucao; }
  // Every dataset of the module, of its grid and of the modules the steps reached or opened.
  std::vector<std::pair<fw::TnDataModule*, fw::TnClientDataSet*>> DataSets() const;
  json DataSetsJson() const;
  // The process grid (null when the module has none).
  json GradeJson() const;

 private:
  struct TnAlvo;
  void Podar();
  void Passo(const TnPasso& APasso);
  void Acao(const std::string& ANome);
  bool Pressionar(TnAlvo& AAlvo, const std::string& ANome);
  void Gravar();
  void Cancelar();
  void Inserir(const std::vector<std::string>& AArgs);
  void Editar(const std::vector<std::string>& AArgs);
  void Excluir(const std::string& AChave);
  void EditarLinha(const std::string& ATexto);
  void Linha(const std::string& ATexto, bool AMarcar);
  void Localizar(const std::string& AClasse, const std::string& AChave);
  void Direitos(const std::vector<std::string>& AArgs);
  void Digitar(const std::string& ATexto, bool ATecla);
  // The form control of that name on the form the user is on, then on the forms the steps reached.
  template <class T>
  T* ControleDosForms(const std::string& ANome, TnAlvo*& AAlvo);
  const TnPasso* FProximo = nullptr;  // the step after the one running
  void Aplicar(const std::vector<TnAlvo*>& AAlvos);
  TnAlvo& AlvoDoModulo(fw::TnDataModule& AModulo);
  TnAlvo& AlvoDaClasse(const std::string& AClasse);
  fw::TnClientDataSet& DataSetDoAlvo(TnAlvo& AAlvo, const char* AOperacao);
  TnAlvo* AlvoDoDataSet(const std::string& ANome);
  std::vector<fw::TnDataModule*> ModulosNovos() const;

  std::vector<std::unique_ptr<TnAlvo>> FAlvos;  // the module first
  TnAlvo* FAtual = nullptr;
  std::set<fw::TnDataModule*> FAntes;  // live before the steps
  TnExecucao FExecucao;
};

// From open (cmd_open.cpp), shared with run: the form as open prints it, and the steps run with
// open's error handling (a refused record prints FIELD: message and exits 1; an abort exits 1
// silently; nothing unsaved is written).
json FormularioJson(const fw::TnForm& AForm);
void RodarPassos(const HostOptions& AOptions, TnSessaoPassos& ASessao, const TnPassos& APassos);

}  // namespace host
