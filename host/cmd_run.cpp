// suite-host run CLASS: runs a process module and prints its questions, messages and tree; open on
// a process shows its form without running it. Steps follow either.
#include <iostream>

#include <nlohmann/json.hpp>

#include "common/kernel/Chamadas.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"
#include "host/HostCommands.h"
#include "host/Direitos.h"
#include "host/HostContext.h"
#include "host/HostJson.h"
#include "host/Steps.h"

namespace host {

namespace {

// The targets of the command's options. As with open, the callback shares ownership so that they
// are still there when the process runs.
struct RunArgs {
  std::string Classe;
  std::vector<std::string> Params;
  bool Form = false;
  std::shared_ptr<TnPassos> Passos = std::make_shared<TnPassos>();
};

// Lists hidden and disabled parameters too, each with its flags. A password parameter keeps its
// entry, but its value is always written as empty.
json ParametrosJson(const fw::TnDMPowerParam& AProcesso) {
  json r = json::array();
  for (const auto& i : AProcesso.npqPowerParam().Itens()) {
    json itens = json::array();
    // The list of marks may be shorter than the list of items. With 3 items and 1 mark, the second
    // and third items count as not marked instead of being read past the end.
    for (size_t k = 0; k < i->Itens.size(); ++k)
      itens.push_back({{"caption", i->Itens[k].first},
                       {"value", i->Itens[k].second},
                       {"marked", k < i->Marcados.size() && i->Marcados[k]}});
    r.push_back({{"alias", i->Alias}, {"caption", i->Caption}, {"value", i->Senha ? "" : i->Valor()},
                 {"required", i->Requerido}, {"visible", i->Visivel}, {"enabled", i->Habilitado},
                 {"values", std::move(itens)}});
  }
  return r;
}

// The grid and the other datasets the steps reached, as text.
void ImprimirDataSets(const TnSessaoPassos& ASessao, const fw::TnDataModule& AModulo) {
  for (const auto& [m, ds] : ASessao.DataSets()) {
    // A dataset without fields has no columns to show, so it gets no heading either.
    if (ds->FieldCount() == 0) continue;
    std::vector<std::string> linhas = LinhasVisiveisTexto(*ds);
    auto* grade = dynamic_cast<const fw::TnDMPowerParamGrid*>(&AModulo);
    // In a grid process only its nClientDataSet is the main grid, and its other datasets are
    // lists. In any other process each dataset of its own module counts as the grid. The
    // const_cast serves only to compare addresses.
    bool principal = m == &AModulo && (!grade || ds == &const_cast<fw::TnDMPowerParamGrid*>(grade)->nClientDataSet());
    std::cout << (principal ? std::string("Grade") : m == &AModulo ? "Lista " + ds->Name() : "Detalhe " + m->ClassName())
              << " (" << linhas.size() - 1 << "):\n";
    for (const auto& l : linhas) std::cout << "  " << l << "\n";
  }
}

void Run(const HostOptions& AOptions, const RunArgs& AArgs) {
  // The first flag runs the process at once; --form only decides whether the text output also
  // shows the form. The JSON output includes the form either way.
  ProcessoComPassos(AOptions, AArgs.Classe, AArgs.Params, *AArgs.Passos, true, AArgs.Form);
}

// The callback's copy of args keeps the option targets alive after this lambda returns. The work
// goes through RunCommand, as in the other commands.
HostCommandRegistrar gRun{{"run", [](CLI::App& AApp, HostOptions& AOptions) {
                             auto args = std::make_shared<RunArgs>();
                             auto* sub = AApp.add_subcommand("run", "runs a process module");
                             sub->add_option("class", args->Classe, "process class name")->required();
                             sub->add_option("-p,--param", args->Params, "parameter ALIAS=VALUE")->take_all();
                             sub->add_flag("--form", args->Form, "prints the process form too");
                             AdicionarOpcoesPassos(*sub, args->Passos);
                             sub->callback([&AOptions, args] { RunCommand(AOptions, [&] { Run(AOptions, *args); }); });
                           }}};

}  // namespace

// Shared by run and open. AExecutar chooses between running the process and only opening its form;
// AMostrarForm affects the text output alone. A process that ran without concluding ends in
// HostExit with code 1.
void ProcessoComPassos(const HostOptions& AOptions, const std::string& AClasse, const std::vector<std::string>& AParams,
                       const TnPassos& APassos, bool AExecutar, bool AMostrarForm) {
  auto& ctx = HostContext::Get();
  ctx.Preparar(AOptions);
  ctx.Conectar(AOptions);
  ChecarDireito(fw::GetClass(AClasse), fw::TnOperacaoDireito::Leitura);
  // This count and the cleared command list mark the starting point, so the output shows only what
  // this process did, its creation included.
  size_t chamadasAntes = fw::ChamadasRegistradas().size();
  ctx.ZerarComandos();
  fw::TnDMPtr<> modulo = fw::CriarDMNovo(AClasse);
  // The module is created by name without a fixed type, so the cast is what refuses a class that
  // is not a process.
  auto* processo = dynamic_cast<fw::TnDMPowerParam*>(modulo.get());
  if (!processo) throw fw::Exception("A classe " + modulo->ClassName() + " não é um processo.");
  std::unique_ptr<fw::TnForm> form = fw::ConfigurarProcesso(*processo);
  // The module lets go of its form before the form goes, on every path.
  struct SoltarForm {
    // Locals are destroyed in reverse order, so this guard, declared after the form, acts while
    // both the form and the module still exist. A null P turns it off.
    fw::TnDMPowerParam* P;
    ~SoltarForm() {
      if (P) P->SetForm(nullptr);
    }
  } soltar{processo};
  // Values are set once the form is configured and before the session starts, so a run and any
  // steps both find them in place.
  DefinirParametros(*processo, AParams);

  bool concluido = false;
  {
    TnSessaoPassos sessao(*processo, *form);
    // Stored in the session itself, so the steps and the output below read the same result.
    if (AExecutar) sessao.Execucao() = ExecutarProcessoHost(*processo);
    // Steps follow a run that concluded, or the form that was only opened.
    if (!sessao.Execucao().Executado || sessao.Execucao().Concluido()) RodarPassos(AOptions, sessao, APassos);
    // Taken as a reference after the steps, because a step on an opened form can itself run the
    // process and change this result.
    const TnExecucao& exec = sessao.Execucao();

    const auto& lista = processo->ListaMensagem().Itens();
    auto linhas = processo->ControleMensagem().Linhas();
    const auto& perguntas = ctx.Respondedor().Perguntas;
    json grade = sessao.GradeJson();
    if (AOptions.Json) {
      json r;
      r["classe"] = processo->ClassName();
      r["status"] = exec.Status;
      if (!exec.Erro.empty()) r["erro"] = exec.Erro;
      r["transacao"] = exec.Transacao;
      r["comandos"] = ctx.Comandos();
      json pj = json::array();
      for (const auto& q : perguntas) {
        // A negative answer means that no button was chosen and gives an empty text; otherwise it
        // is the index of the button in the question's own list.
        json item{{"texto", q.Texto}, {"tipo", q.Tipo}, {"botoes", q.Botoes},
                  {"resposta", q.Resposta >= 0 ? q.Botoes[q.Resposta] : ""}, {"caixa", fw::NomeTipoCaixa(q.Caixa)}};
        if (q.EhCaixa()) {
          item["titulo"] = q.Titulo;
          item["valor"] = q.Valor;
        }
        pj.push_back(std::move(item));
      }
      r["perguntas"] = std::move(pj);
      json msgs = json::array();
      for (const auto& m : lista) msgs.push_back({{"tipo", m.Tipo}, {"texto", m.Texto}});
      r["mensagens"] = std::move(msgs);
      json arvore = json::array();
      for (const auto& l : linhas)
        arvore.push_back({{"tipo", l.Tipo}, {"texto", l.Texto}, {"chave", l.Chave}, {"pai", l.Pai},
                          {"icone", l.Icone}, {"nivel", l.Nivel}});
      r["arvore"] = std::move(arvore);
      r["formulario"] = json::parse(form->ComoJson());
      // From here the keys are in English and match those of open, so one reader can handle both
      // outputs. The process's class, questions and form thus appear under both sets of names.
      r["class"] = processo->ClassName();
      r["kind"] = "processo";
      r["form"] = FormularioJson(*form);
      r["params"] = ParametrosJson(*processo);
      r["questions"] = PerguntasJson(perguntas);
      auto todas = fw::ChamadasRegistradas();
      r["calls"] = ChamadasJson({todas.begin() + std::min(chamadasAntes, todas.size()), todas.end()});
      r["datasets"] = sessao.DataSetsJson();
      if (!grade.is_null()) r["grid"] = grade;
      std::cout << r.dump(2) << "\n";
    } else {
      if (!AExecutar) std::cout << "Módulo " << processo->ClassName() << " (processo)\n";
      if (AMostrarForm) std::cout << form->ComoTexto();
      // Parameters are listed in text only when the process was opened without running; the JSON
      // output has them in both cases.
      if (!AExecutar) {
        std::cout << "Parâmetros:\n";
        for (const auto& i : processo->npqPowerParam().Itens())
          std::cout << "  " << i->Alias << " \"" << i->Caption << "\" = " << (i->Senha ? "" : i->Valor())
                    << (i->Requerido ? " [obrigatório]" : "") << (i->Visivel ? "" : " [oculto]")
                    << (i->Habilitado ? "" : " [desabilitado]") << "\n";
      }
      ImprimirPerguntas(perguntas);
      if (!lista.empty()) {
        std::cout << "Mensagens:\n";
        for (const auto& m : lista) std::cout << "  [" << fw::NomeTipoMensagem(m.Tipo) << "] " << m.Texto << "\n";
      }
      if (!linhas.empty()) {
        std::cout << "Árvore de mensagens:\n";
        // Two spaces, plus two for each level: level 0 is indented by 2 and level 2 by 6.
        for (const auto& l : linhas)
          std::cout << std::string(2 + 2 * l.Nivel, ' ') << "[" << fw::NomeTipoMensagem(l.Tipo) << "] " << l.Texto
                    << (l.Chave.empty() ? "" : " (" + l.Chave + ")") << "\n";
      }
      ImprimirDataSets(sessao, *processo);
      if (exec.Concluido()) std::cout << "Processo " << processo->ClassName() << " concluído.\n";
    }
    // Goes to the error stream in both output modes, so standard output stays one JSON document
    // when JSON was asked for.
    if (exec.Status == "erro") std::cerr << exec.Erro << "\n";
    // A process that was only opened counts as a success. The value is copied out here because
    // exec refers to the session, which ends with this block.
    concluido = exec.Concluido() || !exec.Executado;
  }
  processo->SetForm(nullptr);
  // Turns the guard off: it would otherwise run at the end of the function and touch the module
  // after its release.
  soltar.P = nullptr;
  form.reset();
  fw::LiberarDM(modulo);
  // Thrown last, when the output is complete and the module has been released.
  if (!concluido) throw HostExit{1};
}

}  // namespace host
