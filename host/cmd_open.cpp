// suite-host open CLASS: drives a registry or lookup module through its protocol, runs the steps
// (record changes go through the module, so its checks and handlers run) and prints its form, fields
// and rows; a process opens on its form (cmd_run.cpp).
#include <algorithm>
#include <iostream>

#include <nlohmann/json.hpp>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/data/DMClientDataSet.h"
#include "common/data/EstadoCampo.h"
#include "common/data/ProviderSql.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Chamadas.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"
#include "common/text/TextUtil.h"
#include "host/HostCommands.h"
#include "host/HostConnection.h"
#include "host/Direitos.h"
#include "host/HostContext.h"
#include "host/HostJson.h"
#include "host/Steps.h"

namespace host {
namespace {

// CLI11 writes the parsed options straight into these fields, so the object has to stay alive
// until the command's callback has run; gOpen shares its ownership with that callback for this
// reason.
struct OpenArgs {
  std::string Classe;
  std::string Where;
  std::vector<std::string> Params;  // a process's -p ALIAS=VALUE
  // The step options fill this same object while the command line is parsed, and Open reads it
  // afterwards. It exists from the start, so a command without steps sees an empty list, not a
  // null pointer.
  std::shared_ptr<TnPassos> Passos = std::make_shared<TnPassos>();
};

// --where: "FIELD op value" terms joined by "and"; fields must be the module's, values enter the SQL
// as literals of the field's type, so the text cannot change the statement.
std::string CondicaoWhere(const fw::TnClientDataSet& ADataSet, const std::string& ATexto) {
  // Throws on every call, and the code after each check depends on that: the field pointer, for
  // one, is used right after its null check with no other guard.
  auto recusar = [&](const std::string& AMotivo) {
    throw fw::Exception("Condição inválida em --where (" + AMotivo + "): " + ATexto);
  };
  std::vector<std::string> termos;
  {
    std::string atual;
    bool aspas = false;
    // A cut needs "and " outside quotes, at the start or after a space, with at least one
    // character after it. In "A=1 and B=2" the match is at index 4; adding 3 here and 1 in the
    // loop header resumes at "B". A doubled quote flips the flag twice and so leaves it as it was.
    for (size_t i = 0; i < ATexto.size(); ++i) {
      char c = ATexto[i];
      if (c == '\'') aspas = !aspas;
      if (!aspas && i + 5 <= ATexto.size() && (i == 0 || ATexto[i - 1] == ' ') &&
          fw::SameName(ATexto.substr(i, 4), "and ")) {
        termos.push_back(atual);
        atual.clear();
        i += 3;
        continue;
      }
      atual += c;
    }
    // The flag is still set when the number of quotes in the whole text is odd. An "and" after the
    // open quote would have been taken as part of the value, so the terms cannot be relied on.
    if (aspas) recusar("aspas sem fechamento");
    // The last term has no "and" after it to push it. An empty text also arrives here as one empty
    // term, which the missing operator then refuses.
    termos.push_back(atual);
  }
  std::string sql;
  for (const std::string& bruto : termos) {
    std::string t = fw::Trim(bruto);
    // The first operator character ends the field name, so later ones belong to the value: "A=B=C"
    // compares A with "B=C". Position 0 means that there is no field name.
    size_t p = t.find_first_of("=<>");
    if (p == std::string::npos || p == 0) recusar("use CAMPO=VALOR");
    // Takes the whole run of operator characters. For "VALOR>=10", p is 5 and q is 7, which gives
    // the operator ">=" and the value "10".
    size_t q = p;
    while (q < t.size() && (t[q] == '=' || t[q] == '<' || t[q] == '>')) ++q;
    std::string campo = fw::Trim(t.substr(0, p)), op = t.substr(p, q - p), valor = fw::Trim(t.substr(q));
    // The run can be any mix of the three characters, such as "==" or "><". Only these six go
    // further, because the operator is handed on for the SQL as it was typed.
    if (op != "=" && op != "<>" && op != "<" && op != ">" && op != "<=" && op != ">=") recusar("operador " + op);
    // The typed name serves only to find the field. The column put in the SQL comes from the field
    // that was found, not from the text.
    const fw::TnField* f = ADataSet.FindField(campo);
    if (!f) recusar("campo " + campo + " não existe");
    // A value in quotes ends at its closing quote (quotes inside doubled); nothing may follow it.
    if (!valor.empty() && valor.front() == '\'') {
      // Undoes the quoting: 'O''Brien' becomes O'Brien. A quote followed by another adds one quote
      // and skips both; a quote on its own closes the value.
      std::string v;
      size_t i = 1;
      bool fechado = false;
      for (; i < valor.size(); ++i) {
        if (valor[i] != '\'') {
          v += valor[i];
        } else if (i + 1 < valor.size() && valor[i + 1] == '\'') {
          v += '\'';
          ++i;
        } else {
          fechado = true;
          ++i;
          break;
        }
      }
      if (!fechado) recusar("aspas sem fechamento");
      // Here i stands just after the closing quote. In "A='x' or B=1" the rest is " or B=1", which
      // is refused instead of being dropped or read as part of the value.
      if (i < valor.size()) recusar("texto após o valor entre aspas: " + valor.substr(i));
      valor = v;
    }
    fw::Variant literal;
    try {
      // The text must convert to the field's own type. A failure is raised again through recusar,
      // so that the message also shows the condition that was typed.
      literal = f->Convert(fw::Variant(valor));
    } catch (const std::exception& e) {
      recusar(e.what());
    }
    if (!sql.empty()) sql += " AND ";
    // Columns are qualified with t_t, the alias the module's query has to give the table for this
    // condition to fit.
    sql += fw::ValorParaSQL("t_t." + fw::ColunaDoCampo(*f), literal, op, true);
  }
  return sql;
}

// The order of the tests matters: a blob that was not read is reported before its content is
// touched, and a password field with a value is masked before any branch could show it. An empty
// password prints as empty, so the output still tells whether one is set.
std::string ValorTexto(const fw::TnField& AField) {
  if (BlobNaoLido(AField)) return kBlobNaoLido;
  if (!AField.IsNull() && !AField.Definicao().PasswordChar().empty()) return "***";
  if (AField.IsNull()) return "";
  if (AField.IsBlob()) return "<blob " + std::to_string(AField.AsBytes().size()) + " bytes>";
  return AField.DisplayText();
}

// Calls itself for the form inside each detail, so a tree of forms becomes a tree of objects with
// the same keys at every level.
json FormJson(const fw::TnForm& AForm) {
  json f;
  f["class"] = AForm.ControlClass();
  f["kind"] = fw::NomeTipoForm(AForm.TipoForm);
  f["caption"] = AForm.Caption;
  // The key is created by the first property, so a form without properties has no "properties"
  // entry at all.
  for (const auto& [k, v] : AForm.Propriedades) f["properties"][k] = v;
  // Starts as an array, so a form without a page control still gives "pages" as an empty list.
  json pages = json::array();
  if (AForm.PageControl())
    for (const fw::TnTabSheet* t : AForm.PageControl()->Pages())
      pages.push_back({{"index", t->PageIndex()}, {"caption", t->Caption}, {"visible", t->Visible}});
  f["pages"] = std::move(pages);
  json det = json::array();
  for (const auto& d : AForm.Detalhes()) {
    json x{{"page", d->Tab ? d->Tab->Caption : ""}, {"class", d->Classe},   {"keyField", d->CampoChave},
           {"caption", d->Caption},                  {"process", d->Processo}, {"available", d->Disponivel}};
    if (!d->Disponivel) x["message"] = d->Mensagem;
    x["panel"] = d->NomePainel;
    // A detail may have no tab. It then keeps an empty "page" and gets neither "pageVisible" nor
    // "pageActive".
    if (d->Tab) {
      x["pageVisible"] = d->Tab->Visible;
      const fw::TnPageControl* pc = d->Tab->PageControl();
      x["pageActive"] = pc && pc->ActivePage() == d->Tab;
    }
    // A detail made in a panel brings its own form, shown or hidden.
    if (d->Form) {
      // A hidden form is described as well; a reader tells it apart by this flag and not by a
      // missing entry.
      x["visible"] = d->Form->Visible;
      x["form"] = FormJson(*d->Form);
    }
    det.push_back(std::move(x));
  }
  f["details"] = std::move(det);
  json routes = json::array();
  for (const auto& r : AForm.RotasDetalhe())
    routes.push_back({{"class", r.Classe},
                      {"masterField", r.CampoMestre},
                      {"detailField", r.CampoDetalhe},
                      {"caption", r.Caption},
                      {"route", r.Rota},
                      {"emptyText", r.TextoVazio},
                      {"flags", {r.Flag1, r.Flag2, r.Flag3}}});
  f["routes"] = std::move(routes);
  json acts = json::array();
  for (const auto& a : AForm.Actions().Items()) {
    json x{{"name", a->Name},           {"caption", a->Caption}, {"shortCut", fw::ShortCutToText(a->ShortCut)},
           {"imageIndex", a->ImageIndex}, {"visible", a->Visible}, {"enabled", a->Enabled}};
    // Only an action of this type names a class to open, so "class" and "target" are missing from
    // the others.
    if (auto* ab = dynamic_cast<const fw::TnActAbrir*>(a.get())) {
      x["class"] = ab->ActionClass();
      x["target"] = ab->NomeClasse;
    }
    acts.push_back(std::move(x));
  }
  f["actions"] = std::move(acts);
  // Tool buttons belong to TnFrmVisual. A form of another type fails the cast and gives an empty
  // list.
  json botoes = json::array();
  if (auto* v = dynamic_cast<const fw::TnFrmVisual*>(&AForm))
    for (const fw::TnToolButton* b : v->ToolButtons())
      botoes.push_back({{"caption", b->Caption}, {"hint", b->Hint}, {"imageIndex", b->ImageIndex},
                        {"shortCut", fw::ShortCutToText(b->ShortCut)}, {"visible", b->Visible}, {"enabled", b->Enabled}});
  f["toolButtons"] = std::move(botoes);
  json desligados = json::array();
  for (fw::TnActionForm b : AForm.ActionsFormDesligadas()) desligados.push_back(fw::NomeActionForm(b));
  f["formButtonsOff"] = std::move(desligados);
  // Panels, frames, separators and editors as the form holds them.
  f["controls"] = json::parse(AForm.ComoJson())["controles"];
  json cols = json::array();
  // Counts hidden columns too, so the index is the position in the full column list and not the
  // one seen on screen.
  int indice = 0;
  for (const auto& c : fw::ColunasGrid(AForm))
    cols.push_back({{"field", c.Campo},
                    {"title", c.Titulo},
                    {"width", c.Largura},
                    {"index", indice++},
                    {"visible", c.Visivel},
                    {"readOnly", c.SomenteLeitura},
                    {"enabled", c.Habilitada},
                    {"alignment", c.Alinhamento},
                    {"displayFormat", c.Formato},
                    {"control", c.TipoControle},
                    {"lookup", c.Lookup}});
  f["columns"] = std::move(cols);
  // Stays null when the form has no grid, which differs from a grid whose options are all off.
  json grid = nullptr;
  if (const fw::TnDBGrid* g = AForm.DBGrid())
    grid = {{"sortByTitle", g->Ordenar},
            {"readOnly", g->ReadOnly},
            {"confirmDelete", g->ConfirmaExclusao},
            {"search", g->Pesquisa},
            {"rowSelect", g->RowSelect},
            {"multiSelect", g->MultiSelecao},
            {"selectedColumn", g->SelectedIndex()},
            {"filter", g->Filtro},
            {"paging", g->Paginacao},
            {"totals", g->Totais},
            {"moveColumns", g->MoverColunas},
            {"hideColumns", g->OcultarColunas},
            {"autoRowHeight", g->AlturaLinhaAutomatica},
            {"webRows", g->EnvioWeb == fw::negTodasLinhas ? "all" : "updated"},
            {"webSaveAction", g->AcaoSalvarWeb},
            {"rowActions", g->AcoesLinha}};
  f["grid"] = std::move(grid);
  // The controls the module built on the form (selectors, search panels, trees), as the framework
  // describes them.
  f["controls"] = json::parse(AForm.ComoJson())["controles"];
  return f;
}

// The edits a module put on its form outside the field editors: a selector's code, a search text.
void EditsTexto(const fw::TnControl& AControl, std::vector<std::string>& ALinhas, bool AEditores = false) {
  for (const fw::TnControl* c : AControl.Controls()) {
    // Once true, the flag holds for everything below nScrollBox, at any depth. It is a local of
    // this loop, so the box's siblings are not affected.
    bool editores = AEditores || fw::SameName(c->Name(), "nScrollBox");
    // The field editors show in the record; an edit of the module's own shows when it holds a text.
    if (auto* e = dynamic_cast<const fw::TnEdit*>(c); e && (!editores || !e->Text.empty()))
      ALinhas.push_back("  " + e->Name() + ": " + e->Text);
    EditsTexto(*c, ALinhas, editores);
  }
}

// The module and every module the steps reached: whose forms may show a rights tree.
std::vector<const fw::TnDataModule*> ModulosComArvore(const fw::TnDataModule& AModulo, const TnSessaoPassos& ASessao) {
  std::vector<const fw::TnDataModule*> r{&AModulo};
  // The session can list several datasets of one module. The search keeps each module once, with
  // the opened one first, so that no tree is printed twice.
  for (const auto& [m, d] : ASessao.DataSets())
    if (std::find(r.begin(), r.end(), m) == r.end()) r.push_back(m);
  return r;
}

// Writes either one JSON document or the text report, never both. It reads the module after the
// steps, so the fields, rows and current record show what the steps left behind.
void Imprimir(const HostOptions& AOptions, fw::TnDMClientDataSet& AModulo, const fw::TnForm& AForm,
              const TnSessaoPassos& ASessao, size_t AChamadasAntes) {
  auto& ds = AModulo.nClientDataSet();
  const char* tipo = AModulo.GetClass().PegarTipoObjeto() == fw::ntoConsulta ? "consulta" : "cadastro";
  if (AOptions.Json) {
    json r;
    r["class"] = AModulo.ClassName();
    r["kind"] = tipo;
    r["form"] = FormJson(AForm);
    r["fields"] = CamposJson(ds);
    // An empty dataset has no current record, so "record" stays null instead of becoming an object
    // of blank fields.
    json atual = nullptr;
    if (!ds.IsEmpty()) {
      atual = json::object();
      for (const auto& f : ds.FieldList()) atual[f->FieldName()] = ValorJson(*f);
    }
    r["record"] = std::move(atual);
    // The rows as the form shows them (a module's filter applied).
    r["rows"] = LinhasVisiveisJson(ds);
    r["questions"] = PerguntasJson(HostContext::Get().Respondedor().Perguntas);
    // Held in a local so that both iterators below come from the same list. With 3 calls before
    // and 5 now, the last 2 are shown; if the list has become shorter, std::min gives an empty
    // range instead of a start past the end.
    auto chamadas = fw::ChamadasRegistradas();
    r["calls"] = ChamadasJson({chamadas.begin() + std::min(AChamadasAntes, chamadas.size()), chamadas.end()});
    r["datasets"] = ASessao.DataSetsJson();
    r["rightsTrees"] = ArvoresDireitosJson(ModulosComArvore(AModulo, ASessao));
    std::cout << r.dump(2) << "\n";
    return;
  }
  ImprimirPerguntas(HostContext::Get().Respondedor().Perguntas);
  std::cout << "Módulo " << AModulo.ClassName() << " (" << tipo << ")\n" << AForm.ComoTexto();
  std::string grade;
  // Each column becomes its field plus the marks that differ from the normal state, for example
  // "NOME (40) [oculta]". A width of zero is left out.
  for (const auto& c : fw::ColunasGrid(AForm))
    grade += (grade.empty() ? "" : ", ") + c.Campo + (c.Largura ? " (" + std::to_string(c.Largura) + ")" : "") +
             (c.Visivel ? "" : " [oculta]") + (c.SomenteLeitura ? " [somente leitura]" : "") +
             (c.Habilitada ? "" : " [desabilitada]");
  if (!grade.empty()) std::cout << "  Grade: " << grade << "\n";
  std::vector<std::string> edits;
  EditsTexto(AForm, edits);
  if (!edits.empty()) std::cout << "Campos de edição:\n";
  for (const auto& l : edits) std::cout << l << "\n";
  std::cout << "Campos:\n";
  for (const auto& f : ds.FieldList()) {
    std::cout << "  " << f->FieldName() << " " << f->ClassName() << " \"" << f->DisplayLabel() << "\"";
    if (f->Size()) std::cout << " tamanho " << f->Size();
    // Required, visible and enabled come from this computed state, while read-only is taken from
    // the field itself.
    fw::TnEstadoCampo estado = fw::EstadoCampo(*f);
    if (estado.Required) std::cout << " [obrigatório]";
    if (!estado.Visible) std::cout << " [oculto]";
    if (!estado.Enabled) std::cout << " [desabilitado]";
    if (f->ReadOnly()) std::cout << " [somente leitura]";
    std::cout << "\n";
  }
  if (!ds.IsEmpty()) {
    std::cout << "Registro atual:";
    for (const auto& f : ds.FieldList()) std::cout << " " << f->FieldName() << "=" << ValorTexto(*f) << ";";
    std::cout << "\n";
  }
  std::cout << "Registros (" << ds.RecordCount() << "):\n";
  for (const auto& l : LinhasVisiveisTexto(ds)) std::cout << "  " << l << "\n";
  for (const auto& [m, d] : ASessao.DataSets()) {
    // The module's main dataset was printed just above, so only its other lists and the details
    // remain.
    if (m == &AModulo && d == &ds) continue;
    std::vector<std::string> linhas = LinhasVisiveisTexto(*d);
    // One line of the list is not counted as a row, so 4 lines print as (3). The subtraction is
    // unsigned and needs at least one line.
    std::cout << (m == &AModulo ? "Lista " + d->Name() : "Detalhe " + m->ClassName()) << " (" << linhas.size() - 1 << "):\n";
    for (const auto& l : linhas) std::cout << "  " << l << "\n";
  }
  for (const auto& l : ArvoresDireitosTexto(ModulosComArvore(AModulo, ASessao))) std::cout << l << "\n";
}

// A refused record: the field, the system's message and the engine's detail; nothing was written.
[[noreturn]] void Recusar(const HostOptions& AOptions, const HostErro& AErro) {
  ImprimirErro(AOptions, AErro);
  // The exit code travels as an exception, so the handlers and destructors on the way up still
  // release the module and its form.
  throw HostExit{1};
}

// Refuses wrong kinds of class and misplaced options before it connects. After that the order is
// fixed: rights, module, rows, form, steps, output, release.
void Open(const HostOptions& AOptions, const OpenArgs& AArgs) {
  auto& ctx = HostContext::Get();
  ctx.Preparar(AOptions);
  const fw::TnClass& cls = fw::GetClass(AArgs.Classe);
  // A process opens on its form with the parameters set; "Executar" is one of its buttons.
  if (cls.InheritsFrom(fw::TnDMPowerParam::ClassType())) {
    if (!AArgs.Where.empty()) throw fw::Exception("--where não se aplica ao processo " + cls.ClassName() + ".");
    // The two flags mean: do not run the process, and show its form. This call prepares and
    // connects by itself, which is why Open connects only further down.
    ProcessoComPassos(AOptions, cls.ClassName(), AArgs.Params, *AArgs.Passos, false, true);
    return;
  }
  if (!cls.InheritsFrom(fw::TnDMClientDataSet::ClassType()))
    throw fw::Exception("A classe " + cls.ClassName() + " não é um cadastro, uma consulta nem um processo.");
  if (!AArgs.Params.empty()) throw fw::Exception("-p só se aplica a processos.");
  ctx.Conectar(AOptions);
  ChecarDireito(cls, fw::TnOperacaoDireito::Leitura);
  // Counted before the module exists, so calls recorded while it is created and configured are
  // part of the output.
  size_t chamadasAntes = fw::ChamadasRegistradas().size();
  fw::TnDMPtr<fw::TnDMClientDataSet> modulo = fw::CriarDMNovo<fw::TnDMClientDataSet>(cls.ClassName());
  std::unique_ptr<fw::TnForm> form;
  try {
    // Only the matching rows are loaded, before the protocol runs.
    if (!AArgs.Where.empty()) {
      if (modulo->Recurso().CommandText.empty())
        throw fw::Exception("O módulo " + cls.ClassName() + " não lê do banco de dados.");
      // The condition needs the module's field definitions, so it can only be built once the
      // module has been created.
      modulo->FetchRegistros(CondicaoWhere(modulo->nClientDataSet(), AArgs.Where));
    }
    form = fw::ConfigurarCadastro(*modulo);
  } catch (...) {
    // At this point there is no form yet, so the module is all there is to release before the
    // error goes on.
    fw::LiberarDM(modulo);
    throw;
  }
  // Used on both the normal and the failing path. The module drops its pointer to the form first,
  // then the form is destroyed, then the module is released.
  auto liberar = [&] {
    modulo->SetForm(nullptr);
    form.reset();
    fw::LiberarDM(modulo);
  };
  try {
    {
      // The session works on the module and the form, so its block ends before liberar runs. On an
      // exception it is also destroyed before the handler is entered.
      TnSessaoPassos sessao(*modulo, *form);
      RodarPassos(AOptions, sessao, *AArgs.Passos);
      // Reached only if no step was refused; a refusal throws out of RodarPassos, and then no form
      // or rows are printed.
      Imprimir(AOptions, *modulo, *form, sessao, chamadasAntes);
    }
  } catch (...) {
    liberar();
    throw;
  }
  liberar();
}

// Registers the command when this object is constructed. The callback holds args by value, which
// keeps the option targets alive, but AOptions by reference, so the caller must keep that object
// until the callback has run.
HostCommandRegistrar gOpen{{"open", [](CLI::App& AApp, HostOptions& AOptions) {
                              auto args = std::make_shared<OpenArgs>();
                              auto* sub = AApp.add_subcommand("open", "opens a registry, lookup or process module");
                              sub->add_option("class", args->Classe, "module class name")->required();
                              sub->add_option("--where", args->Where, "condition: FIELD=VALUE [and ...]");
                              sub->add_option("-p,--param", args->Params, "process parameter ALIAS=VALUE")->take_all();
                              AdicionarOpcoesPassos(*sub, args->Passos);
                              sub->callback([&AOptions, args] { RunCommand(AOptions, [&] { Open(AOptions, *args); }); });
                            }}};

}  // namespace

// Gives the process command access to FormJson, which is local to this file.
json FormularioJson(const fw::TnForm& AForm) { return FormJson(AForm); }

void RodarPassos(const HostOptions& AOptions, TnSessaoPassos& ASessao, const TnPassos& APassos) {
  // Without steps not even Concluir is called, so a plain open leaves the records as they were
  // loaded.
  if (APassos.empty()) return;
  try {
    // Concluir runs only when every step went through. Field and database errors are described to
    // the user and end with code 1; other exceptions pass to the caller unchanged.
    ASessao.Rodar(APassos);
    ASessao.Concluir();
  } catch (const fw::EnField& e) {
    Recusar(AOptions, DescreverErro(e));
  } catch (const fw::EDatabaseError& e) {
    Recusar(AOptions, DescreverErro(e));
  } catch (const fw::EAbort&) {
    // Refused silently: nothing is said and nothing was written.
    throw HostExit{1};
  }
}

}  // namespace host
