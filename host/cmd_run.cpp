#include <iostream>

#include <nlohmann/json.hpp>

#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"
#include "host/HostCommands.h"
#include "host/HostContext.h"

namespace host {
namespace {

using json = nlohmann::ordered_json;

struct RunArgs {
  std::string Classe;
  std::vector<std::string> Params;
  bool Form = false;
};

void Run(const HostOptions& AOptions, const RunArgs& AArgs) {
  auto& ctx = HostContext::Get();
  ctx.Preparar(AOptions);
  ctx.Conectar(AOptions);
  fw::TnDMPtr<> modulo = fw::CriarDMNovo(AArgs.Classe);
  auto* processo = dynamic_cast<fw::TnDMPowerParam*>(modulo.get());
  if (!processo) throw fw::Exception("A classe " + modulo->ClassName() + " não é um processo.");
  std::unique_ptr<fw::TnForm> form = fw::ConfigurarProcesso(*processo);
  // The module lets go of its form before the form goes, on every path.
  struct SoltarForm {
    fw::TnDMPowerParam* P;
    ~SoltarForm() {
      if (P) P->SetForm(nullptr);
    }
  } soltar{processo};
  for (const auto& p : AArgs.Params) {
    auto eq = p.find('=');
    if (eq == std::string::npos || eq == 0) throw fw::Exception("Parâmetro inválido: \"" + p + "\" (use ALIAS=VALOR).");
    std::string alias = p.substr(0, eq);
    if (!processo->npqPowerParam().Find(alias))
      throw fw::Exception("Parâmetro \"" + alias + "\" não existe no processo " + processo->ClassName() + ".");
    processo->npqPowerParam().SetValor(alias, p.substr(eq + 1));
  }

  std::string status = "concluído", erro;
  int commitsAntes = ctx.Transacoes().Commits, rollbacksAntes = ctx.Transacoes().RollBacks;
  try {
    processo->ExecutarProcesso();
  } catch (const fw::EAbort&) {
    status = "interrompido";
  } catch (const std::exception& e) {
    status = "erro";
    erro = e.what();
  }
  std::string transacao = processo->NaoCriarTrans()                                ? "nenhuma"
                          : ctx.Transacoes().Commits > commitsAntes               ? "confirmada"
                          : ctx.Transacoes().RollBacks > rollbacksAntes           ? "desfeita"
                                                                                  : "nenhuma";

  const auto& lista = processo->ListaMensagem().Itens();
  auto linhas = processo->ControleMensagem().Linhas();
  if (AOptions.Json) {
    json r;
    r["classe"] = processo->ClassName();
    r["status"] = status;
    if (!erro.empty()) r["erro"] = erro;
    r["transacao"] = transacao;
    json perguntas = json::array();
    for (const auto& q : ctx.Respondedor().Perguntas)
      perguntas.push_back({{"texto", q.Texto}, {"tipo", q.Tipo}, {"botoes", q.Botoes},
                           {"resposta", q.Resposta >= 0 ? q.Botoes[q.Resposta] : ""}});
    r["perguntas"] = std::move(perguntas);
    json msgs = json::array();
    for (const auto& m : lista) msgs.push_back({{"tipo", m.Tipo}, {"texto", m.Texto}});
    r["mensagens"] = std::move(msgs);
    json arvore = json::array();
    for (const auto& l : linhas)
      arvore.push_back({{"tipo", l.Tipo}, {"texto", l.Texto}, {"chave", l.Chave}, {"pai", l.Pai},
                        {"icone", l.Icone}, {"nivel", l.Nivel}});
    r["arvore"] = std::move(arvore);
    r["formulario"] = json::parse(form->ComoJson());
    std::cout << r.dump(2) << "\n";
  } else {
    if (AArgs.Form) std::cout << form->ComoTexto();
    for (const auto& q : ctx.Respondedor().Perguntas)
      std::cout << "Pergunta: " << q.Texto << " -> " << (q.Resposta >= 0 ? q.Botoes[q.Resposta] : "") << "\n";
    if (!lista.empty()) {
      std::cout << "Mensagens:\n";
      for (const auto& m : lista) std::cout << "  [" << fw::NomeTipoMensagem(m.Tipo) << "] " << m.Texto << "\n";
    }
    if (!linhas.empty()) {
      std::cout << "Árvore de mensagens:\n";
      for (const auto& l : linhas)
        std::cout << std::string(2 + 2 * l.Nivel, ' ') << "[" << fw::NomeTipoMensagem(l.Tipo) << "] " << l.Texto
                  << (l.Chave.empty() ? "" : " (" + l.Chave + ")") << "\n";
    }
    if (status == "concluído") std::cout << "Processo " << processo->ClassName() << " concluído.\n";
  }
  processo->SetForm(nullptr);
  soltar.P = nullptr;
  form.reset();
  fw::LiberarDM(modulo);
  if (status == "erro") {
    std::cerr << erro << "\n";
    throw HostExit{1};
  }
  if (status == "interrompido") throw HostExit{1};
}

HostCommandRegistrar gRun{{"run", [](CLI::App& AApp, HostOptions& AOptions) {
                             auto args = std::make_shared<RunArgs>();
                             auto* sub = AApp.add_subcommand("run", "runs a process module");
                             sub->add_option("class", args->Classe, "process class name")->required();
                             sub->add_option("-p,--param", args->Params, "parameter ALIAS=VALUE")->take_all();
                             sub->add_flag("--form", args->Form, "prints the process form too");
                             sub->callback([&AOptions, args] { RunCommand(AOptions, [&] { Run(AOptions, *args); }); });
                           }}};

}  // namespace
}  // namespace host
