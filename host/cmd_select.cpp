// suite-host select MODULE: makes a product module's selection the current one and drives it as the
// web front-end, the HTTP host and a person at the dialog would: requests, the dialog, the period,
// the clearing; then shows what it published, the actions and menus it switched and what it logged.
#include <iostream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/core/Exceptions.h"
#include "common/db/nDMConexao.h"
#include "common/json/Json.h"
#include "common/kernel/Chamadas.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/DlgSelecao.h"
#include "common/kernel/Environment.h"
#include "common/kernel/Kxconsts.h"
#include "common/kernel/MenuPrincipal.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/MormotLog.h"
#include "common/kernel/Selecao.h"
#include "common/text/Formatacao.h"
#include "common/text/TextUtil.h"
#include "host/HostCommands.h"
#include "host/HostContext.h"
#include "host/HostJson.h"

namespace host {
namespace {

// The product modules whose selections the HTTP host's combined selection makes.
const std::vector<int> kModulosHttp = {0, 1, 2, 3, 4, 6, 12, 14};

// The kinds of step do not follow their order on the command line: Select runs the requests first,
// then the dialog, the period and the clearing.
struct SelectArgs {
  std::string Modulo;
  std::vector<std::string> Requests;
  std::vector<std::string> Sets;
  std::string Fields;
  bool Cancel = false;
  std::string Period;
  bool Clear = false;
  std::string MainWindow = "menu";
};

// What one step left behind, whether it went through or not. Fields that a step has no use for
// keep their defaults, so Documento stays null outside requests and Confirmado stays unset outside
// the dialog.
struct Passo {
  std::string Nome;
  bool Ok = true;
  std::string Mensagem;
  std::string Id;
  std::string Texto;
  json Documento;
  std::vector<fw::TnPergunta> Perguntas;
  std::optional<bool> Confirmado;
};

// Keeps null, integers and booleans as JSON types and writes dates as ISO text. Each kind without
// a case of its own goes out as a string.
json ValorParametro(const fw::Variant& AValor) {
  switch (AValor.Kind()) {
    case fw::TVarKind::Null: return nullptr;
    case fw::TVarKind::Integer: return AValor.AsInt64();
    case fw::TVarKind::Boolean: return AValor.AsBoolean();
    case fw::TVarKind::Date: return AValor.AsDateTime().IsoDate();
    case fw::TVarKind::DateTime: return AValor.AsDateTime().IsoDateTime();
    default: return AValor.AsString();
  }
}

// The module given by id or by class; the HTTP host's one instance for 14 (or its class).
struct SelecaoEscolhida {
  // The pointer the command works with. It refers either to the module held in Propria or to the
  // HTTP host's shared instance; in the second case Propria stays empty and nothing is released
  // here.
  fw::TnDMSelecao* Selecao = nullptr;
  fw::TnDMPtr<fw::TnDMSelecao> Propria;
  std::vector<int> Modulos;
};

// A text that reads as an integer is taken as a module id, and anything else as a class name. Both
// ways meet at the HTTP check, so naming that module's class also leads to the shared instance.
SelecaoEscolhida Escolher(const std::string& AModulo) {
  SelecaoEscolhida r;
  int id = -1;
  const fw::TnClass* cls = nullptr;
  if (fw::TryStrToInt(AModulo, id)) {
    if (id < 0 || id >= fw::TnPerModuloCount) throw fw::Exception("Módulo inválido: " + AModulo + ".");
    cls = fw::FnDMSelecaoClass(id);
    // The HTTP id may come without a registered class, because its instance is fetched and not
    // created. That branch returns before cls is used, so cls is not null at the creation below.
    if (!cls && id != fw::npmnHttp)
      throw fw::Exception("Nenhuma seleção registrada para o módulo " + AModulo + ".");
  } else {
    cls = &fw::GetClass(AModulo);
    if (!cls->InheritsFrom(fw::TnDMSelecao::ClassType()))
      throw fw::Exception("A classe " + cls->ClassName() + " não é uma seleção.");
    // Looks the id up from the class and stops at the first match. A class registered for no
    // module leaves the id negative, and its module list then stays empty.
    for (int i = 0; i < fw::TnPerModuloCount && id < 0; ++i)
      if (fw::FnDMSelecaoClass(i) == cls) id = i;
  }
  if (id == fw::npmnHttp) {
    // This instance is null outside the HTTP host; the message then tells the user which option to
    // give.
    r.Selecao = fw::nHttpDMSelecao();
    if (!r.Selecao)
      throw fw::Exception("A seleção do servidor HTTP só existe no servidor HTTP (\"" + fw::NomeExecutavelHttp() +
                          "\"): use --host http.");
    r.Modulos = kModulosHttp;
    return r;
  }
  r.Propria = fw::CriarDMNovo<fw::TnDMSelecao>(cls->ClassName());
  r.Selecao = r.Propria.get();
  if (id >= 0) r.Modulos = {id};
  return r;
}

// Runs one step, keeping its refusal and the questions it asked.
template <class F>
Passo RodarPasso(const std::string& ANome, F&& ACorpo) {
  // A reference to the responder's list, which grows while the step runs. With 2 questions before
  // and 5 after, the step keeps the last 3.
  auto& perguntas = HostContext::Get().Respondedor().Perguntas;
  std::size_t antes = perguntas.size();
  Passo p;
  p.Nome = ANome;
  try {
    // The body fills p directly, so whatever it stored before an exception is still reported. No
    // standard exception leaves this function, and so a refused step does not stop the ones after
    // it.
    ACorpo(p);
  } catch (const fw::EnKxMensagem& e) {
    p.Ok = false;
    p.Mensagem = e.what();
    // Only this exception type carries an id; the other handlers leave it empty.
    p.Id = e.Id();
  } catch (const fw::EAbort&) {
    // Left without a message: the step still counts as refused for the exit code, but writes
    // nothing to the error stream.
    p.Ok = false;
  } catch (const std::exception& e) {
    p.Ok = false;
    p.Mensagem = e.what();
  }
  p.Perguntas.assign(perguntas.begin() + static_cast<std::ptrdiff_t>(std::min(antes, perguntas.size())),
                     perguntas.end());
  return p;
}

void Select(const HostOptions& AOptions, const SelectArgs& AArgs) {
  auto& ctx = HostContext::Get();
  // The libraries load after the configuration is read: the HTTP host's selection reads it at load.
  ctx.Preparar(AOptions, false);
  // Connecting comes between the configuration and the loading of the libraries, so code that runs
  // while they load already finds a connection.
  ctx.Conectar(AOptions);
  ctx.Carregar(AOptions);
  // Both counts are taken after loading, so calls and log lines from the start of the host stay
  // out of the result.
  std::size_t chamadasAntes = fw::ChamadasRegistradas().size();
  std::size_t logAntes = fw::MormotLog().Linhas().size();

  SelecaoEscolhida escolha = Escolher(AArgs.Modulo);
  fw::TnDMSelecao& sel = *escolha.Selecao;
  ctx.IncluirModulos(escolha.Modulos);
  fw::TnActionList& lista = ctx.Menu();

  // Stays null for "none"; the option's check admits only the three words, so no other value gets
  // here.
  std::unique_ptr<fw::TnFrmPrincipal> janela;
  if (AArgs.MainWindow == "menu") janela = std::make_unique<fw::TnFrmMenuBrevant>(&lista);
  else if (AArgs.MainWindow == "other") janela = std::make_unique<fw::TnFrmPrincipal>();
  // The menu's entries are the menu window's: without it the actions have none.
  fw::SetActionListPrincipal(AArgs.MainWindow == "menu" ? &lista : nullptr);
  fw::SetMainForm(janela.get());
  struct TFim {
    // Declared after janela, so it runs before the window is destroyed and the main form is not
    // left pointing at a window that is gone.
    ~TFim() {
      fw::SetMainForm(nullptr);
      HostContext::Get().Respondedor().AoMostrarFormulario = nullptr;
    }
  } fim;
  fw::nDMConexao().SetDMSelecao(&sel);

  std::vector<Passo> passos;
  // Each request is a step of its own, applied in the order given to the same selection, so a
  // later request builds on what earlier ones left.
  for (const std::string& r : AArgs.Requests)
    passos.push_back(RodarPasso("request", [&](Passo& P) {
      // A text that is not valid JSON throws here, inside the step, and becomes its refusal; the
      // document then stays null.
      fw::JsonValue doc = fw::JsonValue::Parse(r);
      if (!doc.IsObject()) throw fw::Exception("O pedido deve ser um objeto JSON: " + r);
      std::string texto;
      // A refused request still reports the document and the text as the call left them. The
      // exception then goes on to RodarPasso, which records the refusal.
      try {
        sel.AplicarRequisicao(doc, texto, &lista);
      } catch (...) {
        P.Documento = doc.ToOrderedJson();
        P.Texto = texto;
        throw;
      }
      P.Documento = doc.ToOrderedJson();
      P.Texto = texto;
    }));

  // All --set values, --fields and --cancel belong to one showing of the dialog, and any one of
  // them is enough to open it.
  if (!AArgs.Sets.empty() || !AArgs.Fields.empty() || AArgs.Cancel)
    passos.push_back(RodarPasso("dialog", [&](Passo& P) {
      std::string recusa, recusaId;
      // Stands in for the person at the dialog. A form that is not this selection's own dialog
      // gets no answer here, so that other windows are not typed into.
      ctx.Respondedor().AoMostrarFormulario = [&](fw::TnForm& AForm) -> std::optional<int> {
        auto* dlg = dynamic_cast<fw::TnFrmDlgScrollBox*>(&AForm);
        if (!dlg || dlg->Selecao != &sel) return std::nullopt;
        for (const std::string& s : AArgs.Sets) {
          // Split at the first equals sign: "NOME=A=B" types "A=B" into NOME, and "NOME=" types an
          // empty text. A missing sign or an empty name is refused.
          std::size_t igual = s.find('=');
          try {
            if (igual == std::string::npos || igual == 0)
              throw fw::Exception("--set inválido: \"" + s + "\" (use CAMPO=VALOR).");
            dlg->Digitar(s.substr(0, igual), s.substr(igual + 1));
          } catch (const std::exception& e) {
            // The error is kept, not thrown, so the dialog closes in the normal way through a
            // cancel. The step raises it once the dialog has returned. Values after the refused
            // one are not typed.
            recusa = e.what();
            if (auto* kx = dynamic_cast<const fw::EnKxMensagem*>(&e)) recusaId = kx->Id();
            dlg->Cancelar();
            return fw::mrCancel;
          }
        }
        // Tested after the typing, so a cancelled dialog has already gone through the typed values
        // and any refusal they cause.
        if (AArgs.Cancel) {
          dlg->Cancelar();
          return fw::mrCancel;
        }
        // When the dialog itself refuses, its message and id are copied before it is cancelled;
        // the result is then mrCancel, as for any other cancel.
        if (!dlg->Confirmar()) {
          recusa = dlg->Recusa;
          recusaId = dlg->RecusaId;
          dlg->Cancelar();
          return fw::mrCancel;
        }
        return fw::mrOk;
      };
      // The typed null selects the overload that takes a component; with --fields the overload
      // that takes the list of fields is used instead.
      bool confirmado = AArgs.Fields.empty() ? sel.ShowSelecionar(static_cast<fw::TnComponent*>(nullptr))
                                             : sel.ShowSelecionar(std::string_view(AArgs.Fields));
      ctx.Respondedor().AoMostrarFormulario = nullptr;
      // Stored before the refusal is raised, so that a refused dialog still shows its outcome and
      // the selection's text.
      P.Confirmado = confirmado;
      P.Texto = sel.SelecaoTextoExibir();
      if (!recusa.empty()) {
        // The id is set by hand because the exception below is a plain one, from which RodarPasso
        // takes only the message.
        P.Id = recusaId;
        throw fw::Exception(recusa);
      }
    }));

  if (!AArgs.Period.empty())
    passos.push_back(RodarPasso("period", [&](Passo& P) {
      int periodo = 0;
      // Spaces around the number are accepted, so " 5 " selects period 5; any other text refuses
      // the step.
      if (!fw::TryStrToInt(fw::Trim(AArgs.Period), periodo))
        throw fw::Exception("Período de cálculo inválido: \"" + AArgs.Period + "\".");
      // The calculation period is an optional interface. A selection that does not implement it is
      // refused instead of being skipped in silence.
      auto* p = dynamic_cast<fw::IPeriodoSelecaoFiltro*>(&sel);
      if (!p) throw fw::Exception("A seleção " + sel.ClassName() + " não tem período de cálculo.");
      p->SetCodigoPerCalculo(periodo);
      P.Texto = sel.SelecaoTextoExibir();
    }));

  // Runs last, so together with other options it clears what they selected, and the final text
  // shows the selection after clearing.
  if (AArgs.Clear)
    passos.push_back(RodarPasso("clear", [&](Passo& P) {
      sel.LimparSelecao();
      P.Texto = sel.SelecaoTextoExibir();
    }));

  bool recusado = false;
  for (const Passo& p : passos) recusado = recusado || !p.Ok;
  std::string texto;
  // A failure here takes the place of the text and does not count as a refused step, so the rest
  // of the result is still printed.
  try {
    texto = sel.SelecaoTextoExibir();
  } catch (const std::exception& e) {
    texto = e.what();
  }

  // The starting counts are capped at the present sizes, so a list that was shortened in between
  // gives an empty range and not an invalid one. The log lines below follow the same rule.
  auto todas = fw::ChamadasRegistradas();
  std::vector<fw::TnChamadaRegistrada> chamadas(todas.begin() + static_cast<std::ptrdiff_t>(std::min(chamadasAntes, todas.size())),
                                                todas.end());
  auto linhas = fw::MormotLog().Linhas();
  linhas.erase(linhas.begin(), linhas.begin() + static_cast<std::ptrdiff_t>(std::min(logAntes, linhas.size())));
  // Can be null, for instance when no menu window was asked for; the JSON then lists "menus" as
  // empty.
  fw::TnFrmMenu* menu = fw::FrmMenu();

  if (AOptions.Json) {
    json r;
    r["class"] = sel.ClassName();
    json js = json::array();
    for (const Passo& p : passos) {
      json j{{"step", p.Nome}, {"ok", p.Ok}, {"message", p.Mensagem}, {"id", p.Id.empty() ? json(nullptr) : json(p.Id)},
             {"text", p.Texto}, {"document", p.Documento}, {"questions", PerguntasJson(p.Perguntas)}};
      // Present only for the dialog step, so a missing key means that there was nothing to
      // confirm, while false means that the dialog was cancelled.
      if (p.Confirmado) j["confirmed"] = *p.Confirmado;
      js.push_back(std::move(j));
    }
    r["steps"] = std::move(js);
    r["text"] = texto;
    json params = json::array();
    for (std::size_t i = 0; i < sel.Params().Count(); ++i) {
      const fw::TnParamSelecao& p = sel.Params()[i];
      params.push_back({{"name", p.Nome}, {"type", fw::NomeTipoParametro(p.Tipo)}, {"value", ValorParametro(p.Valor)}});
    }
    r["params"] = std::move(params);
    json vars = json::object();
    for (const auto& [n, v] : fw::ListarExternalVars()) vars[n] = v;
    r["vars"] = std::move(vars);
    json acoes = json::array();
    for (const auto& a : lista.Items())
      acoes.push_back({{"name", a->Name}, {"enabled", a->Enabled}, {"visible", a->Visible},
                       {"menuVisible", a->MenuItem.Visible}, {"menuEnabled", a->MenuItem.Enabled}});
    r["actions"] = std::move(acoes);
    json menus = json::array();
    if (menu)
      for (const fw::TnEntradaMenu* e : menu->Entradas())
        menus.push_back({{"parent", e->Pai ? e->Pai->Caption : ""},
                         {"caption", e->Caption},
                         {"enabled", e->Item().Enabled},
                         {"visible", e->Item().Visible},
                         {"action", e->Action ? json(e->Action->Name) : json(nullptr)}});
    r["menus"] = std::move(menus);
    r["calls"] = ChamadasJson(chamadas);
    json log = json::array();
    for (const auto& l : linhas) log.push_back({{"level", fw::NomeNivelLog(l.Nivel)}, {"text", l.Texto}});
    r["log"] = std::move(log);
    // Null when the command ran without a main window. Otherwise the refresh count shows how often
    // the steps made the window update.
    r["mainWindow"] = janela ? json{{"class", janela->ClassName()}, {"refreshes", janela->ContagemAtualizacoes()}}
                             : json(nullptr);
    std::cout << r.dump(2) << "\n";
  } else {
    std::cout << "Seleção " << sel.ClassName() << "\n";
    for (const Passo& p : passos) {
      std::cout << "Passo " << p.Nome << ": " << (p.Ok ? "ok" : "recusado");
      if (!p.Mensagem.empty()) std::cout << " - " << p.Mensagem;
      if (p.Confirmado) std::cout << (*p.Confirmado ? " (confirmado)" : " (cancelado)");
      std::cout << "\n";
      ImprimirPerguntas(p.Perguntas);
      if (!p.Texto.empty()) std::cout << "  Texto: " << p.Texto << "\n";
    }
    std::cout << "Texto: " << texto << "\n" << "Parâmetros:\n";
    for (std::size_t i = 0; i < sel.Params().Count(); ++i) {
      const fw::TnParamSelecao& p = sel.Params()[i];
      std::cout << "  " << p.Nome << " (" << fw::NomeTipoParametro(p.Tipo) << ") = " << p.AsString() << "\n";
    }
    std::cout << "Variáveis:\n";
    for (const auto& [n, v] : fw::ListarExternalVars()) std::cout << "  " << n << "=" << v << "\n";
    std::cout << "Ações desabilitadas ou ocultas:\n";
    // The text lists only actions with at least one of these three flags off. A menu item that is
    // merely disabled is not among them; the JSON output gives that flag for every action.
    for (const auto& a : lista.Items())
      if (!a->Enabled || !a->Visible || !a->MenuItem.Visible)
        std::cout << "  " << a->Name << (a->Enabled ? "" : " [desabilitada]") << (a->Visible ? "" : " [oculta]")
                  << (a->MenuItem.Visible ? "" : " [menu oculto]") << "\n";
    for (const auto& c : chamadas) std::cout << "Chamada: " << c.Modulo << "." << c.Chamada << " " << c.Dados << "\n";
    for (const auto& l : linhas) std::cout << "Log [" << fw::NomeNivelLog(l.Nivel) << "] " << l.Texto << "\n";
  }
  // Messages go to the error stream in both output modes, after the full result, so standard
  // output remains a single document in JSON mode.
  for (const Passo& p : passos)
    if (!p.Ok && !p.Mensagem.empty()) std::cerr << p.Mensagem << "\n";
  // One refused step is enough for exit code 1, even if later steps went through; it is thrown
  // only after everything has been printed.
  if (recusado) throw HostExit{1};
}

// Options that can be repeated are collected in the order given, which is the order in which
// requests are applied and dialog values typed. The callback shares args to keep these targets
// alive.
HostCommandRegistrar gSelect{{"select", [](CLI::App& AApp, HostOptions& AOptions) {
                                auto args = std::make_shared<SelectArgs>();
                                auto* sub = AApp.add_subcommand("select", "drives a product module's selection");
                                sub->add_option("module", args->Modulo, "product-module id or selection class")
                                    ->required();
                                sub->add_option("--request", args->Requests, "a request document (JSON object)")
                                    ->take_all();
                                sub->add_option("--set", args->Sets, "FIELD=VALUE typed into the dialog")->take_all();
                                sub->add_option("--fields", args->Fields, "the dialog's fields, joined by \";\"");
                                sub->add_flag("--cancel", args->Cancel, "cancels the dialog");
                                sub->add_option("--period", args->Period, "selects the calculation period");
                                sub->add_flag("--clear", args->Clear, "clears the selection");
                                sub->add_option("--main-window", args->MainWindow, "menu, other or none")
                                    ->check(CLI::IsMember({"menu", "other", "none"}));
                                sub->callback(
                                    [&AOptions, args] { RunCommand(AOptions, [&] { Select(AOptions, *args); }); });
                              }}};

}  // namespace
}  // namespace host
