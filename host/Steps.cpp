/*
 * Plays a list of command-line steps against a module's form as a user would: pressing buttons,
 * typing, moving between records and saving. AdicionarOpcoesPassos fills the list in command-line
 * order and Rodar hands each step to Passo. The session keeps its targets in FAlvos, with the main
 * module first, and FAtual points to the one that record steps act on; row, locate, typing and
 * rights steps can move it. Record steps post into a dataset and flag the target, and the database
 * is written later by Aplicar, from a save step or from Concluir. When a step or the conclusion
 * throws, Descartar drops the pending changes and the error goes on.
 */
#include "host/Steps.h"

#include <algorithm>
#include <cctype>

#include "common/core/Exceptions.h"
#include "common/data/EstadoCampo.h"
#include "common/data/FieldDefinicao.h"
#include "common/db/nDMConexao.h"
#include "common/direitos/ArvoreDireitos.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/ModuleManager.h"
#include "common/text/TextUtil.h"
#include "host/Direitos.h"
#include "host/HostContext.h"

namespace host {
namespace {

// The loop runs one past the end so that the last part is stored too. "10; 20" gives "10" and
// "20", "10;" gives "10" and an empty part, and an empty text gives one empty part.
std::vector<std::string> Dividir(std::string_view A, char ASep) {
  std::vector<std::string> r;
  size_t ini = 0;
  for (size_t i = 0; i <= A.size(); ++i)
    if (i == A.size() || A[i] == ASep) {
      r.push_back(fw::Trim(A.substr(ini, i - ini)));
      ini = i + 1;
    }
  return r;
}

// Drops every '&', so "&Gravar" and "Gravar" compare as equal; a doubled "&&" disappears as well.
std::string SemAcelerador(std::string_view A) {
  std::string r;
  for (char c : A)
    if (c != '&') r += c;
  return fw::Trim(r);
}

// A step names a button by its caption (accelerator and case ignored), its name or its handler's
// name (the action's name + "Execute").
bool Combina(std::string_view ANome, std::string_view ACaption, std::string_view AName) {
  // A name made only of blanks or '&' matches nothing, so it cannot press a button by chance.
  std::string alvo = SemAcelerador(ANome);
  if (alvo.empty()) return false;
  if (!ACaption.empty() && fw::ktext::SameText(SemAcelerador(ACaption), alvo)) return true;
  if (AName.empty()) return false;
  return fw::ktext::SameText(AName, alvo) || fw::ktext::SameText(std::string(AName) + "Execute", alvo);
}

// "FIELD=VALUE" into its two parts; the field part trimmed, the value as typed.
std::pair<std::string, std::string> Par(const std::string& ATexto, const char* AUso) {
  // Splits at the first '=' only: "OBS=a=b" gives "OBS" and "a=b". "OBS=" is valid and gives an
  // empty value, which DigitarCampo takes as clearing the field.
  auto eq = ATexto.find('=');
  if (eq == std::string::npos || eq == 0 || fw::Trim(ATexto.substr(0, eq)).empty())
    throw fw::Exception("Valor inválido: \"" + ATexto + "\" (use " + AUso + ").");
  return {fw::Trim(ATexto.substr(0, eq)), ATexto.substr(eq + 1)};
}

// Compares the class objects themselves, so a module of a derived class does not match its base
// class.
bool MesmaClasse(const fw::TnDataModule& AModulo, const fw::TnClass& AClasse) { return &AModulo.GetClass() == &AClasse; }

// The check box of a grid: the field shown as one, else the first Boolean field.
fw::TnField* CampoMarcacao(fw::TnClientDataSet& ADataSet) {
  // The whole list is searched for a check box control before Boolean fields are considered, so a
  // Boolean column that comes earlier does not win.
  for (const auto& f : ADataSet.FieldList()) {
    auto t = f->Definicao().TipoControle();
    if (t == fw::TnTipoControle::ntcCheckBox || t == fw::TnTipoControle::ntcEhLibCheckBox) return f.get();
  }
  for (const auto& f : ADataSet.FieldList())
    if (f->DataType() == fw::TnFieldType::ftBoolean) return f.get();
  return nullptr;
}

void Marcar(fw::TnField& AField) {
  if (AField.DataType() == fw::TnFieldType::ftBoolean) {
    AField.SetAsBoolean(true);
    return;
  }
  // A value list names the ticked value ("Sim=1"); without one, 1.
  const fw::TnNomesValores& nv = AField.Definicao().NomesValores;
  // The stored value comes from the list, so a field whose list holds "Sim=S" receives "S" and not
  // 1.
  for (int i = 0; i < nv.Count(); ++i)
    if (fw::ktext::SameText(nv.Caption(i), "Sim") || fw::ktext::SameText(nv.Caption(i), "S")) {
      AField.SetAsString(nv.Valor(i));
      return;
    }
  AField.SetAsString("1");
}

}  // namespace

// ---- command line ----

void AdicionarOpcoesPassos(CLI::App& ACommand, const std::shared_ptr<TnPassos>& APassos) {
  // The callbacks hold their own copy of the shared pointer, so the list lives as long as the
  // parser that fills it.
  auto lista = [&](const char* ANome, TnTipoPasso ATipo, int AMinimo, int AMaximo, const char* ADescricao) {
    auto* o = ACommand.add_option_function<std::vector<std::string>>(
        ANome, [APassos, ATipo](const std::vector<std::string>& A) { APassos->push_back({ATipo, A}); }, ADescricao);
    // Runs the callback at each occurrence while parsing, which keeps the order across different
    // options: --insert A=1 --save --insert A=2 gives Inserir, Gravar, Inserir. Without it the
    // order among options would be lost.
    o->trigger_on_parse();
    // A negative maximum means no upper limit on the values of one occurrence.
    o->expected(AMinimo, AMaximo < 0 ? CLI::detail::expected_max_vector_size : AMaximo);
    if (AMaximo < 0) o->allow_extra_args();
  };
  auto botao = [&](const char* ANome, TnTipoPasso ATipo, const char* ADescricao) {
    ACommand.add_flag_function(ANome, [APassos, ATipo](std::int64_t) { APassos->push_back({ATipo, {}}); }, ADescricao)
        ->trigger_on_parse();
  };
  lista("--action", TnTipoPasso::Acao, 1, 1, "presses a form action or tool button (caption or handler name)");
  lista("--step", TnTipoPasso::Acao, 1, 1, "as --action; N.FIELD=VALUE types into grid row N and posts it");
  botao("--save", TnTipoPasso::Gravar, "presses the form's save");
  botao("--cancel", TnTipoPasso::Cancelar, "presses the form's cancel");
  lista("--insert", TnTipoPasso::Inserir, 1, -1, "inserts a record: FIELD=VALUE...");
  lista("--edit", TnTipoPasso::Editar, 1, -1, "edits a record: KEY FIELD=VALUE...");
  lista("--delete", TnTipoPasso::Excluir, 1, 1, "deletes the record of KEY (values joined by ';')");
  lista("--row", TnTipoPasso::Linha, 1, 1, "makes the first row of DATASET:FIELD=VALUE current");
  lista("--mark", TnTipoPasso::Marcar, 1, 1, "ticks the check box of the row DATASET:FIELD=VALUE");
  lista("--locate", TnTipoPasso::Localizar, 2, 2, "positions the detail module CLASS on KEY");
  lista("--direito", TnTipoPasso::Direito, 1, -1, "sets rights tree nodes NAME=VALUE..., then posts the record");
  lista("--type", TnTipoPasso::Digitar, 1, 1, "types into the form's edit CONTROL=TEXT");
  lista("--key", TnTipoPasso::Tecla, 1, 1, "presses a key in the form's edit CONTROL=KEY (Enter or a key code)");
}

// ---- process runs ----

TnExecucao ExecutarProcessoHost(fw::TnDMPowerParam& AProcesso) {
  auto& ctx = HostContext::Get();
  TnExecucao r;
  r.Executado = true;
  r.Status = "concluído";
  // The counters are running totals, so the outcome of this run is read from how far they moved.
  int commitsAntes = ctx.Transacoes().Commits, rollbacksAntes = ctx.Transacoes().RollBacks;
  // Failures do not leave this function: they become a status, and the caller must look at it.
  // EAbort is caught before the general handler so that an interruption is not reported as an
  // error.
  try {
    AProcesso.ExecutarProcesso();
  } catch (const fw::EAbort&) {
    r.Status = "interrompido";
  } catch (const std::exception& e) {
    r.Status = "erro";
    r.Erro = e.what();
  }
  // A process that makes no transaction reports "nenhuma" whatever the counters say. Otherwise a
  // commit outranks a rollback: commits going from 3 to 4 give "confirmada" even if something was
  // also rolled back.
  r.Transacao = AProcesso.NaoCriarTrans()                              ? "nenhuma"
                : ctx.Transacoes().Commits > commitsAntes             ? "confirmada"
                : ctx.Transacoes().RollBacks > rollbacksAntes         ? "desfeita"
                                                                      : "nenhuma";
  return r;
}

void DefinirParametros(fw::TnDMPowerParam& AProcesso, const std::vector<std::string>& AParams) {
  for (const auto& p : AParams) {
    // Splits at the first '=', so the value may contain more of them. The alias is not trimmed
    // here, unlike in Par. Parameters before a refused one stay set.
    auto eq = p.find('=');
    if (eq == std::string::npos || eq == 0) throw fw::Exception("Parâmetro inválido: \"" + p + "\" (use ALIAS=VALOR).");
    std::string alias = p.substr(0, eq);
    if (!AProcesso.npqPowerParam().Find(alias))
      throw fw::Exception("Parâmetro \"" + alias + "\" não existe no processo " + AProcesso.ClassName() + ".");
    AProcesso.npqPowerParam().SetValor(alias, p.substr(eq + 1));
  }
}

// ---- typing ----

void DigitarCampo(fw::TnField& AField, const std::string& AValor) {
  // Its enabled expression too, on the record as typed so far.
  if (!fw::EstadoCampo(AField).Enabled)
    throw fw::EnField(AField.FieldName(), "O campo \"" + AField.DisplayLabel() + "\" não está habilitado para edição.");
  // Follows the order of a user entering the field, typing and leaving it; either handler can
  // refuse the value by throwing. An empty text clears the field and does not go through SetText.
  try {
    if (AField.OnEnter) AField.OnEnter(AField);
    if (AValor.empty())
      AField.Clear();
    else
      AField.SetText(AValor);
    if (AField.OnExit) AField.OnExit(AField);
  } catch (const fw::EnField&) {
    // Already names its field, so it goes on unchanged, and so does an abort below. Other
    // framework errors are turned into an EnField that carries this field's name.
    throw;
  } catch (const fw::EAbort&) {
    throw;
  } catch (const fw::Exception& e) {
    throw fw::EnField(AField.FieldName(), e.what());
  }
}

namespace {

// AInicio skips leading arguments that are not pairs: Editar passes 1 to jump over the key,
// Inserir passes 0. The pairs are typed in the order given, so the enabled state of a later field
// sees the earlier values.
void DigitarPares(fw::TnClientDataSet& ADataSet, const std::vector<std::string>& APares, size_t AInicio) {
  for (size_t i = AInicio; i < APares.size(); ++i) {
    auto [campo, valor] = Par(APares[i], "CAMPO=VALOR");
    fw::TnField* f = ADataSet.FindField(campo);
    if (!f) throw fw::Exception("Campo \"" + campo + "\" não existe em " + ADataSet.Name() + ".");
    DigitarCampo(*f, valor);
  }
}

}  // namespace

// ---- the session ----

struct TnSessaoPassos::TnAlvo {
  // Borrowed, except for a detail the session opened, where it points to the same module as
  // Proprio.
  fw::TnDataModule* Modulo = nullptr;
  // Can be null, since a module may have no form; test it before calling Pressionar.
  fw::TnForm* Form = nullptr;
  // A detail page's module that the steps opened: the session frees it.
  std::unique_ptr<fw::TnForm> FormProprio;
  // Set only for details opened by AlvoDaClasse; a value here is how Podar and the destructor know
  // that the session owns the module. Being declared after FormProprio, it is destroyed before the
  // form.
  fw::TnDMPtr<fw::TnDMClientDataSet> Proprio;
  // Raised before a change is attempted, so a change that stops halfway is still known; lowered
  // once it is written or cancelled.
  bool Alterado = false;

  // Null for a module that is neither a registry nor a process grid, so callers must test the
  // result.
  fw::TnClientDataSet* DataSet() const {
    if (auto* dm = dynamic_cast<fw::TnDMClientDataSet*>(Modulo)) return &dm->nClientDataSet();
    if (auto* g = dynamic_cast<fw::TnDMPowerParamGrid*>(Modulo)) return &g->nClientDataSet();
    return nullptr;
  }
};

TnSessaoPassos::TnSessaoPassos(fw::TnDataModule& AModulo, fw::TnForm& AForm) {
  auto a = std::make_unique<TnAlvo>();
  a->Modulo = &AModulo;
  a->Form = &AForm;
  FAtual = a.get();
  FAlvos.push_back(std::move(a));
  // Remembers the modules alive at the start. One that is alive later and not in this set counts
  // as opened by the steps, so the session must be created before the first step runs.
  for (fw::TnDataModule* m : fw::ModulosVivos()) FAntes.insert(m);
}

TnSessaoPassos::~TnSessaoPassos() {
  // Newest first; each detail lets go of its master and its form before it goes.
  while (FAlvos.size() > 1) {
    std::unique_ptr<TnAlvo> a = std::move(FAlvos.back());
    // Taken off the list before it is freed, so the loop moves on even when freeing fails.
    FAlvos.pop_back();
    if (!a->Proprio) continue;
    try {
      a->Proprio->nClientDataSet().SetMasterLink(nullptr, "", "");
      a->Proprio->SetForm(nullptr);
      fw::LiberarDM(a->Proprio);
    } catch (...) {
    }
    // Outside the try block, so the form goes after its module even if detaching or freeing threw.
    a->FormProprio.reset();
  }
}

// A process run that did not conclude ends the loop with a normal return and discards nothing; an
// exception drops the pending changes of the targets before it goes on.
void TnSessaoPassos::Rodar(const TnPassos& APassos) {
  try {
    for (size_t i = 0; i < APassos.size(); ++i) {
      const TnPasso& p = APassos[i];
      // Lets Editar look one step ahead. It points into APassos and is null on the last step.
      FProximo = i + 1 < APassos.size() ? &APassos[i + 1] : nullptr;
      Passo(p);
      // What follows a run that did not conclude is not done, as the user would not go on.
      if (FExecucao.Executado && !FExecucao.Concluido()) return;
    }
  } catch (...) {
    Descartar();
    throw;
  }
}

void TnSessaoPassos::Podar() {
  // A module that some other module opened may have been freed by it since.
  std::vector<fw::TnDataModule*> vivos = fw::ModulosVivos();
  auto vivo = [&](fw::TnDataModule* m) { return std::find(vivos.begin(), vivos.end(), m) != vivos.end(); };
  // Walks from the last target down to index 1: with three targets it visits 2 and then 1, so the
  // main target is never removed and an erase does not shift the ones still to visit. Only
  // addresses are compared, because a freed module must not be read.
  for (size_t i = FAlvos.size(); i-- > 1;) {
    if (FAlvos[i]->Proprio || vivo(FAlvos[i]->Modulo)) continue;
    // FAtual must move to the main target before the erase, or it would point to a destroyed one.
    if (FAtual == FAlvos[i].get()) FAtual = FAlvos.front().get();
    FAlvos.erase(FAlvos.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TnSessaoPassos::Passo(const TnPasso& APasso) {
  // The previous step may have closed a module, so dead targets go before FAtual is used again.
  Podar();
  const auto& a = APasso.Args;
  switch (APasso.Tipo) {
    case TnTipoPasso::Acao: {
      // "N.FIELD=VALUE" is typing into a grid row; anything else names a button.
      const std::string& t = a.at(0);
      size_t ponto = t.find('.');
      // The part before the dot must be digits: "3.NOME=X" types into row 3, while "A.B=X" and
      // ".B=X" are looked up as button names.
      bool linha = ponto != std::string::npos && ponto > 0 && t.find('=') > ponto &&
                   std::all_of(t.begin(), t.begin() + ponto, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
      if (linha)
        EditarLinha(t);
      else
        Acao(t);
      break;
    }
    case TnTipoPasso::Gravar: Gravar(); break;
    case TnTipoPasso::Cancelar: Cancelar(); break;
    case TnTipoPasso::Inserir: Inserir(a); break;
    case TnTipoPasso::Editar: Editar(a); break;
    case TnTipoPasso::Excluir: Excluir(a.at(0)); break;
    case TnTipoPasso::Linha: Linha(a.at(0), false); break;
    case TnTipoPasso::Marcar: Linha(a.at(0), true); break;
    case TnTipoPasso::Localizar: Localizar(a.at(0), a.at(1)); break;
    case TnTipoPasso::Direito: Direitos(a); break;
    case TnTipoPasso::Digitar: Digitar(a.at(0), false); break;
    case TnTipoPasso::Tecla: Digitar(a.at(0), true); break;
  }
}

// ---- buttons ----

namespace {

// The details made in panels of a form (CriarDetalhe) that live, and theirs in turn, in order.
std::vector<const fw::TnDetalhePage*> DetalhesEmPainel(const fw::TnForm& AForm) {
  std::vector<const fw::TnDetalhePage*> r;
  // Serves as a queue: forms found inside a detail are appended and visited later by the same
  // loop. The loop goes by index because appending can move the vector's storage.
  std::vector<const fw::TnForm*> forms{&AForm};
  for (size_t i = 0; i < forms.size(); ++i)
    for (const auto& d : forms[i]->Detalhes()) {
      if (!d->Modulo || !d->Form || !d->Disponivel) continue;
      r.push_back(d.get());
      forms.push_back(d->Form.get());
    }
  return r;
}

void ChecarDisponivel(const char* AQue, const std::string& ACaption, bool AVisible, bool AEnabled) {
  // Visibility comes first, so a control that is both hidden and disabled is reported as not
  // visible.
  if (!AVisible) throw fw::Exception(std::string(AQue) + " \"" + ACaption + "\" não está visível.");
  if (!AEnabled) throw fw::Exception(std::string(AQue) + " \"" + ACaption + "\" está desabilitada.");
}

// A registry form's standard actions govern what the user may do with its records: a switched-off
// one refuses the record (no field named), and nothing is written.
void ChecarDataSetAction(fw::TnDataModule* AModulo, std::initializer_list<fw::TDataSetAction> AAcoes) {
  // Modules that are not registries have no such actions and pass unchecked.
  auto* m = dynamic_cast<fw::TnDMClientDataSet*>(AModulo);
  if (!m) return;
  for (fw::TDataSetAction a : AAcoes)
    if (!m->DataSetActionHabilitada(a)) throw fw::EnField("", fw::MensagemDataSetActionDesabilitada(a));
  // The tool-bar buttons the form switched off (ConfigurarActionForm) refuse alike.
  const fw::TnForm* form = m->Form();
  if (!form) return;
  for (fw::TDataSetAction a : AAcoes) {
    // Insert and delete have buttons of their own; edit and post both answer to the save button,
    // so switching that off also refuses Editar and Inserir, which ask for post.
    fw::TnActionForm botao = a == fw::actDataSetInsert   ? fw::nActFInserir
                             : a == fw::actDataSetDelete ? fw::nActFExcluir
                                                         : fw::nActFGravar;
    if (!form->ActionFormHabilitada(botao)) throw fw::EnField("", fw::MensagemDataSetActionDesabilitada(a));
  }
}

// Depth first: a control is tested before its children, and the first match wins.
fw::TnButton* ProcurarBotao(const fw::TnControl& AControl, const std::string& ANome) {
  for (fw::TnControl* c : AControl.Controls()) {
    if (auto* b = dynamic_cast<fw::TnButton*>(c); b && Combina(ANome, b->Caption, b->Name())) return b;
    if (fw::TnButton* b = ProcurarBotao(*c, ANome)) return b;
  }
  return nullptr;
}

std::string ListaBotoes(const fw::TnForm& AForm) {
  std::vector<std::string> nomes;
  if (auto* pp = dynamic_cast<const fw::TnFrmPowerParam*>(&AForm)) nomes.push_back(pp->CaptionExecutar);
  // An action without a caption is listed by its name, so the message offers a text that Combina
  // accepts.
  for (const auto& a : AForm.Actions().Items()) nomes.push_back(SemAcelerador(a->Caption.empty() ? a->Name : a->Caption));
  if (auto* v = dynamic_cast<const fw::TnFrmVisual*>(&AForm))
    for (const fw::TnToolButton* b : v->ToolButtons()) nomes.push_back(SemAcelerador(b->Caption));
  std::string r;
  for (const auto& n : nomes) r += (r.empty() ? "\"" : ", \"") + n + "\"";
  return r.empty() ? "nenhuma" : r;
}

}  // namespace

// Tries the run button, then the form's actions, then the tool buttons, then any button on the
// form. False means that nothing matched and the caller may try another form; a match that is
// hidden or disabled throws, which ends the search. The target's form must not be null.
bool TnSessaoPassos::Pressionar(TnAlvo& AAlvo, const std::string& ANome) {
  fw::TnForm& form = *AAlvo.Form;
  // The process form's run button.
  if (auto* pp = dynamic_cast<fw::TnFrmPowerParam*>(&form)) {
    auto* processo = dynamic_cast<fw::TnDMPowerParam*>(AAlvo.Modulo);
    if (processo && (Combina(ANome, pp->CaptionExecutar, "") || Combina(ANome, "Executar", ""))) {
      TnExecucao e = ExecutarProcessoHost(*processo);
      // Only a run of the main module is kept as the session's result, with its error inside, and
      // Rodar stops on it. A run on another form has no such place, so its failure is thrown again
      // below.
      if (&AAlvo == FAlvos.front().get()) {
        FExecucao = std::move(e);
        return true;
      }
      if (e.Status == "interrompido") fw::Abort();
      if (e.Status == "erro") throw fw::Exception(e.Erro);
      return true;
    }
  }
  // Of two actions with the same caption (one for the web, one for the desktop), the one shown.
  fw::TnAction* escolhida = nullptr;
  for (const auto& a : form.Actions().Items()) {
    if (!Combina(ANome, a->Caption, a->Name)) continue;
    // The first match stays unless it cannot be used and a later one can. If none can be used, the
    // first is kept and the check below says why.
    if (!escolhida || (a->Visible && a->Enabled && !(escolhida->Visible && escolhida->Enabled))) escolhida = a.get();
  }
  if (escolhida) {
    ChecarDisponivel("A ação", SemAcelerador(escolhida->Caption.empty() ? escolhida->Name : escolhida->Caption),
                     escolhida->Visible, escolhida->Enabled);
    escolhida->Execute();
    return true;
  }
  if (auto* v = dynamic_cast<fw::TnFrmVisual*>(&form))
    for (fw::TnToolButton* b : v->ToolButtons()) {
      if (!Combina(ANome, b->Caption, b->Name())) continue;
      ChecarDisponivel("A ação", SemAcelerador(b->Caption), b->Visible, b->Enabled);
      b->Click();
      return true;
    }
  if (fw::TnButton* b = ProcurarBotao(form, ANome)) {
    ChecarDisponivel("A ação", SemAcelerador(b->Caption), b->Visible, b->Enabled);
    // A button without a handler still counts as pressed, so the search does not go on to other
    // forms.
    if (b->OnClick) b->OnClick();
    return true;
  }
  return false;
}

void TnSessaoPassos::Acao(const std::string& ANome) {
  // The form the user is on first, then the forms the steps opened (newest first), then the module's.
  if (FAtual->Form && Pressionar(*FAtual, ANome)) return;
  // A copy of the list is walked, newest first, and the function returns right after a successful
  // press, since the press itself may open or free modules. Pressing does not move FAtual, so
  // later record steps keep their target.
  std::vector<fw::TnDataModule*> vivos = fw::ModulosVivos();
  for (auto it = vivos.rbegin(); it != vivos.rend(); ++it) {
    fw::TnDataModule* m = *it;
    // Leaves out modules that were there before the session, those without a form, those not fully
    // created and the one already tried.
    if (FAntes.count(m) || !m->Form() || m->Estado() != fw::TnEstadoModulo::Criado || m == FAtual->Modulo) continue;
    TnAlvo& a = AlvoDoModulo(*m);
    if (Pressionar(a, ANome)) return;
  }
  TnAlvo& principal = *FAlvos.front();
  if (FAtual != &principal && Pressionar(principal, ANome)) return;
  // Then the detail forms the form holds in its panels.
  for (const fw::TnDetalhePage* d : DetalhesEmPainel(*principal.Form)) {
    TnAlvo& a = AlvoDoModulo(*d->Modulo);
    if (&a != FAtual && a.Form && Pressionar(a, ANome)) return;
  }
  const fw::TnForm& form = *FAlvos.front()->Form;
  throw fw::Exception("Ação \"" + ANome + "\" não encontrada no formulário de " + FAlvos.front()->Modulo->ClassName() +
                      " (ações: " + ListaBotoes(form) + ").");
}

void TnSessaoPassos::Gravar() {
  TnAlvo& a = *FAtual;
  if (auto* tab = dynamic_cast<fw::TnDMPowerParamTab*>(a.Modulo)) {
    // The module's own save action is preferred and must be visible and enabled. Without one,
    // Gravar is called directly, and false is reported as nothing to save.
    if (fw::TnAction* g = tab->ActionGravar()) {
      ChecarDisponivel("A ação", SemAcelerador(g->Caption.empty() ? g->Name : g->Caption), g->Visible, g->Enabled);
      g->Execute();
    } else if (!tab->Gravar()) {
      throw fw::Exception("Não há alterações para gravar.");
    }
    return;
  }
  if (dynamic_cast<fw::TnDMClientDataSet*>(a.Modulo)) {
    fw::TnClientDataSet& ds = *a.DataSet();
    // Aplicar counts posted changes only, so the record in edit has to be posted first.
    if (ds.State() == fw::TnDataSetState::dsEdit || ds.State() == fw::TnDataSetState::dsInsert) ds.Post();
    // Writes the current target alone; the others wait for their own save step or for Concluir.
    Aplicar({&a});
    return;
  }
  // The handler name is tried before the caption.
  if (a.Form && (Pressionar(a, "actGravar") || Pressionar(a, "Gravar"))) return;
  throw fw::Exception("O formulário de " + a.Modulo->ClassName() + " não tem o botão de gravar.");
}

void TnSessaoPassos::Cancelar() {
  TnAlvo& a = *FAtual;
  if (auto* tab = dynamic_cast<fw::TnDMPowerParamTab*>(a.Modulo)) {
    if (fw::TnAction* c = tab->ActionCancelar()) {
      ChecarDisponivel("A ação", SemAcelerador(c->Caption.empty() ? c->Name : c->Caption), c->Visible, c->Enabled);
      c->Execute();
    } else {
      tab->actCancelarExecute();
    }
    return;
  }
  fw::TnClientDataSet* ds = a.DataSet();
  if (!ds) {
    if (a.Form && (Pressionar(a, "actCancelar") || Pressionar(a, "Cancelar"))) return;
    throw fw::Exception("O formulário de " + a.Modulo->ClassName() + " não tem o botão de cancelar.");
  }
  // First the record being edited, then the posted changes not yet written; both are needed to
  // return to the stored state.
  if (ds->State() == fw::TnDataSetState::dsEdit || ds->State() == fw::TnDataSetState::dsInsert) ds->Cancel();
  if (ds->Active() && ds->ChangeCount() > 0) ds->CancelUpdates();
  a.Alterado = false;
}

// ---- records ----

fw::TnClientDataSet& TnSessaoPassos::DataSetDoAlvo(TnAlvo& AAlvo, const char* AOperacao) {
  fw::TnClientDataSet* ds = AAlvo.DataSet();
  if (!ds || !ds->Active())
    throw fw::Exception("O formulário de " + AAlvo.Modulo->ClassName() + " não tem registros para " + AOperacao + ".");
  return *ds;
}

namespace {

// A key: FIELD=VALUE; else the registry's key fields' values joined by ';'; else the grid's index
// fields' values; else a row number.
void IrPara(fw::TnDataModule& AModulo, fw::TnClientDataSet& ADataSet, const std::string& AChave) {
  // Any '=' selects this form, so a key value that contains one has to be given as FIELD=VALUE.
  if (AChave.find('=') != std::string::npos) {
    auto [campo, valor] = Par(AChave, "CAMPO=VALOR");
    fw::TnField& f = ADataSet.FieldByName(campo);
    // The text is converted to the field's own type first, so that a numeric key is compared as a
    // number.
    if (!ADataSet.Locate(f.FieldName(), f.Convert(fw::Variant(valor))))
      throw fw::Exception("Registro não encontrado: " + AChave + ".");
    return;
  }
  std::string campos = AModulo.GetClass().ChavePrimaria();
  // A module that is not a registry uses the index fields even when its class has a primary key.
  if (campos.empty() || !dynamic_cast<fw::TnDMClientDataSet*>(&AModulo)) campos = ADataSet.IndexFieldNames();
  if (campos.empty()) {
    int n = 0;
    try {
      size_t fim = 0;
      n = std::stoi(AChave, &fim);
      // The whole text must be a number: "12a" reads 12 but stops at position 2 of 3, so it
      // becomes 0 and is refused below, as is a text that cannot be read at all.
      if (fim != AChave.size()) n = 0;
    } catch (...) {
    }
    if (n < 1 || n > ADataSet.RecordCount())
      throw fw::Exception("Linha inválida: \"" + AChave + "\" (a grade tem " + std::to_string(ADataSet.RecordCount()) +
                          " linhas).");
    ADataSet.SetRecNo(n);
    return;
  }
  std::vector<std::string> nomes = Dividir(campos, ';');
  std::vector<std::string> partes = Dividir(AChave, ';');
  // With the fields "A;B" the key "1;25" gives two parts and is accepted, while "25" gives one and
  // is refused.
  if (partes.size() != nomes.size())
    throw fw::Exception("Chave inválida: \"" + AChave + "\" (informe " + campos + ", separados por ';').");
  fw::VariantArray valores;
  for (size_t i = 0; i < nomes.size(); ++i) valores.push_back(ADataSet.FieldByName(nomes[i]).Convert(fw::Variant(partes[i])));
  if (!ADataSet.Locate(campos, valores)) throw fw::Exception("Registro não encontrado: " + AChave + ".");
}

// A registry or lookup module without a change log (or a provider) would write nothing: a change is
// refused before it is made. A process grid keeps its rows in memory by design.
fw::TnClientDataSet& Gravavel(fw::TnDataModule* AModulo, fw::TnClientDataSet& ADataSet) {
  if (dynamic_cast<fw::TnDMClientDataSet*>(AModulo) &&
      (!ADataSet.Provider() || !ADataSet.nLogChanges() || ADataSet.ReadOnly))
    throw fw::EnField("", "O módulo " + AModulo->ClassName() + " não grava alterações no banco de dados: nada foi gravado.");
  return ADataSet;
}

}  // namespace

void TnSessaoPassos::Inserir(const std::vector<std::string>& AArgs) {
  fw::TnClientDataSet& ds = Gravavel(FAtual->Modulo, DataSetDoAlvo(*FAtual, "incluir"));
  // Asked before the flag and the Append, so a refused insert leaves the dataset as it was.
  ChecarDataSetAction(FAtual->Modulo, {fw::actDataSetInsert, fw::actDataSetPost});
  FAtual->Alterado = true;
  ds.Append();
  DigitarPares(ds, AArgs, 0);
  // Puts the record in the change log; Aplicar sends it to the database later.
  ds.Post();
}

void TnSessaoPassos::Editar(const std::vector<std::string>& AArgs) {
  // Only the key when the rights tree is set next: the record waits in edit for it.
  bool soChave = AArgs.size() < 2 && FProximo && FProximo->Tipo == TnTipoPasso::Direito;
  if (AArgs.size() < 2 && !soChave) throw fw::Exception("--edit pede a chave e ao menos um CAMPO=VALOR.");
  fw::TnClientDataSet& ds = Gravavel(FAtual->Modulo, DataSetDoAlvo(*FAtual, "alterar"));
  ChecarDataSetAction(FAtual->Modulo, {fw::actDataSetEdit, fw::actDataSetPost});
  // A key that is not found throws here, before the flag is raised or a record enters edit.
  IrPara(*FAtual->Modulo, ds, AArgs[0]);
  FAtual->Alterado = true;
  ds.Edit();
  if (soChave) return;
  DigitarPares(ds, AArgs, 1);
  ds.Post();
}

void TnSessaoPassos::Excluir(const std::string& AChave) {
  fw::TnClientDataSet& ds = Gravavel(FAtual->Modulo, DataSetDoAlvo(*FAtual, "excluir"));
  ChecarDataSetAction(FAtual->Modulo, {fw::actDataSetDelete});
  // The move has to succeed first, since Delete removes whatever record is current.
  IrPara(*FAtual->Modulo, ds, AChave);
  FAtual->Alterado = true;
  ds.Delete();
}

void TnSessaoPassos::EditarLinha(const std::string& ATexto) {
  size_t ponto = ATexto.find('.');
  int n = 0;
  try {
    // Passo lets only digits through, but a number too large for an int still throws here and gets
    // the same kind of message.
    n = std::stoi(ATexto.substr(0, ponto));
  } catch (...) {
    throw fw::Exception("Linha inválida: \"" + ATexto.substr(0, ponto) + "\".");
  }
  auto [campo, valor] = Par(ATexto.substr(ponto + 1), "N.CAMPO=VALOR");
  // The grid the user is on: the process grid, else the current module's rows.
  TnAlvo* alvo = FAtual;
  // The main target is used unless the user moved to another one that has a dataset of its own.
  if (FAtual == FAlvos.front().get() || !FAtual->DataSet()) alvo = FAlvos.front().get();
  fw::TnClientDataSet& ds = Gravavel(alvo->Modulo, DataSetDoAlvo(*alvo, "alterar"));
  if (n < 1 || n > ds.RecordCount())
    throw fw::Exception("Linha " + std::to_string(n) + " não existe na grade (" + std::to_string(ds.RecordCount()) +
                        " linhas).");
  fw::TnField* f = ds.FindField(campo);
  if (!f) throw fw::Exception("Campo \"" + campo + "\" não existe em " + ds.Name() + ".");
  ChecarDataSetAction(alvo->Modulo, {fw::actDataSetEdit, fw::actDataSetPost});
  // Rows count from 1. The row becomes current before the key handler runs, so the handler sees
  // the record being typed into.
  ds.SetRecNo(n);
  // Typed into the grid: the column is selected and each key goes through the grid's key handler,
  // which may drop it; what is left reaches the field.
  if (fw::TnDBGrid* g = alvo->Form ? alvo->Form->DBGrid() : nullptr; g && g->DataSet == &ds) {
    // A field that is not a column of the grid skips the key handler and is typed directly.
    int coluna = g->IndexOfColumn(f->FieldName());
    if (coluna >= 0) {
      g->SelecionarColuna(coluna);
      std::string passou;
      // A handler may also replace a key. With one that drops letters, "1a2" reaches the field as
      // "12".
      for (char c : valor)
        if (char k = g->KeyPress(c)) passou += k;
      // When every key was dropped nothing was typed: the step ends without an edit and without an
      // error. A value given as empty goes on and clears the field.
      if (passou.empty() && !valor.empty()) return;
      valor = passou;
    }
  }
  alvo->Alterado = true;
  ds.Edit();
  DigitarCampo(*f, valor);
  ds.Post();
}

void TnSessaoPassos::Linha(const std::string& ATexto, bool AMarcar) {
  // Only the first ':' separates, so in "ITENS:HORA=10:30" the value is "10:30".
  auto doisPontos = ATexto.find(':');
  if (doisPontos == std::string::npos || doisPontos == 0)
    throw fw::Exception("Valor inválido: \"" + ATexto + "\" (use CONJUNTO:CAMPO=VALOR).");
  std::string nome = fw::Trim(ATexto.substr(0, doisPontos));
  auto [campo, valor] = Par(ATexto.substr(doisPontos + 1), "CONJUNTO:CAMPO=VALOR");
  TnAlvo* alvo = AlvoDoDataSet(nome);
  fw::TnClientDataSet* lista = nullptr;
  if (!alvo) {
    // A list the module keeps besides its main dataset (its users, a result set).
    for (const auto& [m, d] : DataSets())
      if (fw::ktext::SameText(d->Name(), nome)) {
        alvo = &AlvoDoModulo(*m);
        // Remembers the extra list itself, since DataSetDoAlvo would return the module's main
        // dataset.
        lista = d;
        break;
      }
  }
  if (!alvo) throw fw::Exception("Conjunto de dados \"" + nome + "\" não está no formulário.");
  fw::TnClientDataSet& ds = lista ? *lista : DataSetDoAlvo(*alvo, "selecionar");
  if (!ds.Active()) throw fw::Exception("O conjunto de dados " + nome + " não está aberto.");
  fw::TnField& f = ds.FieldByName(campo);
  if (!ds.Locate(f.FieldName(), f.Convert(fw::Variant(valor))))
    throw fw::Exception("Nenhuma linha de " + nome + " com " + campo + "=" + valor + ".");
  // Moves only after the row was found, so a failed search leaves the user's place alone. For an
  // extra list the target is its module, and later record steps act on that module's main dataset.
  FAtual = alvo;
  if (!AMarcar) return;
  fw::TnField* marca = CampoMarcacao(ds);
  if (!marca) throw fw::Exception("A grade " + nome + " não tem caixa de marcação.");
  alvo->Alterado = true;
  ds.Edit();
  Marcar(*marca);
  ds.Post();
}

void TnSessaoPassos::Localizar(const std::string& AClasse, const std::string& AChave) {
  // May open the detail. It then stays open until the session ends, even if the key is not found.
  TnAlvo& alvo = AlvoDaClasse(AClasse);
  fw::TnClientDataSet& ds = DataSetDoAlvo(alvo, "localizar");
  IrPara(*alvo.Modulo, ds, AChave);
  FAtual = &alvo;
}

// ---- rights tree and edits ----

namespace {

// An empty name accepts the first control of type T, which is how Direitos finds the tree without
// knowing its name.
template <class T>
T* ProcurarControle(const fw::TnControl& AControl, const std::string& ANome) {
  for (fw::TnControl* c : AControl.Controls()) {
    if (auto* t = dynamic_cast<T*>(c); t && (ANome.empty() || fw::ktext::SameText(c->Name(), ANome))) return t;
    if (T* t = ProcurarControle<T>(*c, ANome)) return t;
  }
  return nullptr;
}

}  // namespace

// Looks at the current form, then at the forms of live modules from the newest, then at the
// remaining targets. AAlvo is set only when a control is found, so the caller must test the result
// before using it.
template <class T>
T* TnSessaoPassos::ControleDosForms(const std::string& ANome, TnAlvo*& AAlvo) {
  if (FAtual->Form)
    if (T* c = ProcurarControle<T>(*FAtual->Form, ANome)) {
      AAlvo = FAtual;
      return c;
    }
  std::vector<fw::TnDataModule*> vivos = fw::ModulosVivos();
  for (auto it = vivos.rbegin(); it != vivos.rend(); ++it) {
    fw::TnDataModule* m = *it;
    if (m == FAtual->Modulo || !m->Form() || m->Estado() != fw::TnEstadoModulo::Criado) continue;
    // Of the modules older than the session, only the main one belongs to the user's screen.
    if (FAntes.count(m) && m != FAlvos.front()->Modulo) continue;
    if (T* c = ProcurarControle<T>(*m->Form(), ANome)) {
      AAlvo = &AlvoDoModulo(*m);
      return c;
    }
  }
  for (auto& a : FAlvos)
    if (a->Form && a.get() != FAtual)
      if (T* c = ProcurarControle<T>(*a->Form, ANome)) {
        AAlvo = a.get();
        return c;
      }
  return nullptr;
}

void TnSessaoPassos::Direitos(const std::vector<std::string>& AArgs) {
  TnAlvo* alvo = nullptr;
  auto* arvore = ControleDosForms<fw::TnTreeViewDireitos>("", alvo);
  if (!arvore) throw fw::Exception("O formulário de " + FAtual->Modulo->ClassName() + " não tem árvore de direitos.");
  for (const std::string& p : AArgs) {
    auto [nome, texto] = Par(p, "NOME=VALOR");
    // Nodes are changed one by one, so those before a bad name or value have already changed when
    // the error is thrown; Rodar then discards the edit.
    int i = arvore->IndexOf(nome);
    if (i < 0) throw fw::Exception("Direito \"" + nome + "\" não está na árvore de direitos.");
    int valor = 0;
    size_t fim = 0;
    try {
      valor = std::stoi(fw::Trim(texto), &fim);
    } catch (...) {
      // No text has this length, so a failed conversion ends in the same error as trailing
      // characters do: "2x" stops at 1 of 2.
      fim = std::string::npos;
    }
    if (fim != fw::Trim(texto).size()) throw fw::Exception("Valor de direito inválido para " + nome + ": \"" + texto + "\".");
    alvo->Alterado = true;
    arvore->AlterarDireito(i, valor);
  }
  // The tree put the record into edit (or insert); the user saves it.
  FAtual = alvo;
  if (fw::TnClientDataSet* ds = alvo->DataSet())
    if (ds->State() == fw::TnDataSetState::dsEdit || ds->State() == fw::TnDataSetState::dsInsert) ds->Post();
}

void TnSessaoPassos::Digitar(const std::string& ATexto, bool ATecla) {
  auto [nome, valor] = Par(ATexto, ATecla ? "CONTROLE=TECLA" : "CONTROLE=TEXTO");
  TnAlvo* alvo = nullptr;
  auto* edit = ControleDosForms<fw::TnEdit>(nome, alvo);
  if (!edit) throw fw::Exception("Campo de edição \"" + nome + "\" não está no formulário.");
  if (!edit->Visible) throw fw::Exception("O campo \"" + nome + "\" não está visível.");
  if (!edit->Enabled) throw fw::Exception("O campo \"" + nome + "\" está desabilitado.");
  // Later steps follow the user to the form that holds the edit.
  FAtual = alvo;
  // Only typing is refused on a read-only edit; a key press still reaches its handler.
  if (!ATecla) {
    if (edit->ReadOnly) throw fw::Exception("O campo \"" + nome + "\" é somente leitura.");
    edit->SetText(valor);
    return;
  }
  int tecla = 0;
  if (fw::ktext::SameText(fw::Trim(valor), "Enter")) {
    // The virtual key code of Enter.
    tecla = 13;
  } else {
    size_t fim = 0;
    try {
      tecla = std::stoi(fw::Trim(valor), &fim);
    } catch (...) {
      fim = std::string::npos;
    }
    // Refuses "0", "-3" and "12x"; a key code must be a positive whole number.
    if (fim != fw::Trim(valor).size() || tecla <= 0) throw fw::Exception("Tecla inválida: \"" + valor + "\".");
  }
  edit->KeyDown(tecla);
}

// ---- targets ----

TnSessaoPassos::TnAlvo& TnSessaoPassos::AlvoDoModulo(fw::TnDataModule& AModulo) {
  // One target per module, so the flag and FAtual refer to the same object however the module was
  // reached. Targets are held by pointer, so the returned reference survives the list's growth,
  // until Podar drops the target.
  for (auto& a : FAlvos)
    if (a->Modulo == &AModulo) return *a;
  auto a = std::make_unique<TnAlvo>();
  a->Modulo = &AModulo;
  a->Form = AModulo.Form();
  FAlvos.push_back(std::move(a));
  return *FAlvos.back();
}

std::vector<fw::TnDataModule*> TnSessaoPassos::ModulosNovos() const {
  std::vector<fw::TnDataModule*> mantidos = fw::ModulosMantidos();
  std::vector<fw::TnDataModule*> r;
  for (fw::TnDataModule* m : fw::ModulosVivos()) {
    // A module that is still being created or already going away is left out, because its dataset
    // may not be usable.
    if (FAntes.count(m) || m->Estado() != fw::TnEstadoModulo::Criado) continue;
    // The framework's shared lookups behind lookup fields are not the form's.
    bool mantido = std::find(mantidos.begin(), mantidos.end(), m) != mantidos.end();
    if (mantido && m->GetClass().PegarTipoObjeto() == fw::ntoConsulta) continue;
    if (!dynamic_cast<fw::TnDMClientDataSet*>(m) && !dynamic_cast<fw::TnDMPowerParamGrid*>(m)) continue;
    r.push_back(m);
  }
  return r;
}

TnSessaoPassos::TnAlvo& TnSessaoPassos::AlvoDaClasse(const std::string& AClasse) {
  // The search goes from cheapest to most costly: known targets, modules opened by the steps,
  // details already in panels, and only then a new module. An open module with the user's changes
  // is thus reused and not opened twice.
  const fw::TnClass& cls = fw::GetClass(AClasse);
  for (auto& a : FAlvos)
    if (MesmaClasse(*a->Modulo, cls)) return *a;
  // A module that an action opened meanwhile.
  for (fw::TnDataModule* m : ModulosNovos())
    if (MesmaClasse(*m, cls)) return AlvoDoModulo(*m);
  // A detail the form holds in a panel: that very module.
  TnAlvo& principal = *FAlvos.front();
  for (const fw::TnDetalhePage* d : DetalhesEmPainel(*principal.Form))
    if (MesmaClasse(*d->Modulo, cls)) return AlvoDoModulo(*d->Modulo);
  // A detail of the module's form, opened as its page would: following the module's record.
  std::string mestre, detalhe;
  bool achou = false;
  for (const auto& d : principal.Form->Detalhes())
    if (!d->Processo && d->Disponivel && fw::FindClass(d->Classe) == &cls) {
      // A detail page has one key field, used on both sides of the link; the routes below can name
      // a different field for master and detail.
      mestre = detalhe = d->CampoChave;
      achou = true;
      break;
    }
  if (!achou)
    for (const auto& r : principal.Form->RotasDetalhe())
      if (fw::FindClass(r.Classe) == &cls) {
        mestre = r.CampoMestre;
        detalhe = r.CampoDetalhe;
        achou = true;
        break;
      }
  fw::TnClientDataSet* dsMestre = principal.DataSet();
  if (!achou || !dsMestre)
    throw fw::Exception("O módulo " + cls.ClassName() + " não é um detalhe do formulário de " +
                        principal.Modulo->ClassName() + ".");
  if (!cls.InheritsFrom(fw::TnDMClientDataSet::ClassType()))
    throw fw::Exception("O detalhe " + cls.ClassName() + " não é um cadastro.");
  auto a = std::make_unique<TnAlvo>();
  // Kept out of FAlvos until it is configured and linked. If that fails, the form is detached and
  // the module freed here, so the list never holds a half-made target.
  a->Proprio = fw::CriarDMNovo<fw::TnDMClientDataSet>(cls.ClassName());
  try {
    a->FormProprio = fw::ConfigurarCadastro(*a->Proprio);
    // Without a key field the detail stays unlinked and does not follow the master's record.
    if (!mestre.empty()) a->Proprio->nClientDataSet().SetMasterLink(dsMestre, mestre, detalhe);
  } catch (...) {
    a->Proprio->SetForm(nullptr);
    fw::LiberarDM(a->Proprio);
    throw;
  }
  a->Modulo = a->Proprio.get();
  a->Form = a->FormProprio.get();
  FAlvos.push_back(std::move(a));
  return *FAlvos.back();
}

TnSessaoPassos::TnAlvo* TnSessaoPassos::AlvoDoDataSet(const std::string& ANome) {
  // The name can be the dataset's own or the class of its module, so --row accepts either.
  auto combina = [&](TnAlvo& a) {
    fw::TnClientDataSet* ds = a.DataSet();
    if (!ds) return false;
    if (fw::ktext::SameText(ds->Name(), ANome)) return true;
    const fw::TnClass* cls = fw::FindClass(ANome);
    return cls && MesmaClasse(*a.Modulo, *cls);
  };
  // The form the user is on first.
  if (combina(*FAtual)) return FAtual;
  for (auto& a : FAlvos)
    if (combina(*a)) return a.get();
  for (fw::TnDataModule* m : ModulosNovos()) {
    // A throwaway target, so that the same test applies without adding each candidate to the list;
    // only a match is registered.
    TnAlvo tentativa;
    tentativa.Modulo = m;
    if (combina(tentativa)) return &AlvoDoModulo(*m);
  }
  return nullptr;
}

// ---- writing ----

void TnSessaoPassos::Aplicar(const std::vector<TnAlvo*>& AAlvos) {
  // Closed datasets, those without a provider and those without changes have nothing to send. If
  // none is left, no transaction is started.
  std::vector<TnAlvo*> pendentes;
  for (TnAlvo* a : AAlvos) {
    auto* dm = dynamic_cast<fw::TnDMClientDataSet*>(a->Modulo);
    if (dm && dm->nClientDataSet().Active() && dm->nClientDataSet().Provider() && dm->nClientDataSet().ChangeCount() > 0)
      pendentes.push_back(a);
  }
  if (pendentes.empty()) return;
  // Every target is checked before the transaction starts, so a refusal here has written nothing.
  for (TnAlvo* a : pendentes) ChecarAlteracoes(*static_cast<fw::TnDMClientDataSet*>(a->Modulo));
  {
    // One transaction covers all the targets: a failure in any of them leaves this block by an
    // exception, before the Commit is reached.
    fw::TTransacao t;
    for (TnAlvo* a : pendentes) {
      auto* dm = static_cast<fw::TnDMClientDataSet*>(a->Modulo);
      // Zero is both the number of errors tolerated and the result that means no record failed.
      if (dm->ApplyUpdates(0) == 0) continue;
      // The failed record's own error goes on: a field refused by a handler, an engine error with its detail.
      if (std::exception_ptr falha = dm->nDataSetProvider().UltimaFalha()) {
        try {
          std::rethrow_exception(falha);
        } catch (const fw::EnField&) {
          throw;
        } catch (const fw::EDatabaseError&) {
          throw;
        } catch (const fw::EAbort&) {
          throw;
        } catch (const std::exception& e) {
          // Its whole message, lines included.
          throw fw::EnField("", e.what());
        }
      }
      // Else the last line of the reconcile log is the failed record's error.
      std::vector<std::string> linhas = Dividir(dm->ReconcileErros(), '\n');
      std::string msg;
      // Goes from the end to the first line that is not empty: "a\nb\n" splits into "a", "b" and
      // an empty part, and "b" is used.
      for (auto it = linhas.rbegin(); it != linhas.rend() && msg.empty(); ++it) msg = *it;
      throw fw::EnField("", msg.empty() ? "Erro ao gravar o registro." : msg);
    }
    t.Commit();
  }
  // Only after the commit, so a failed write leaves the targets marked as changed.
  for (TnAlvo* a : pendentes) a->Alterado = false;
}

void TnSessaoPassos::Concluir() {
  Podar();
  std::vector<TnAlvo*> alvos;
  // The main target goes in even without the flag, since a form action can change its records
  // without passing through the record steps.
  for (auto& a : FAlvos)
    if (a->Alterado || a.get() == FAlvos.front().get()) alvos.push_back(a.get());
  try {
    // All targets are posted before any is applied, so the single call to Aplicar sees every
    // change.
    for (TnAlvo* a : alvos) {
      fw::TnClientDataSet* ds = a->DataSet();
      if (ds && (ds->State() == fw::TnDataSetState::dsEdit || ds->State() == fw::TnDataSetState::dsInsert)) ds->Post();
    }
    Aplicar(alvos);
  } catch (...) {
    Descartar();
    throw;
  }
}

// Runs while another error is on its way out, so it must not throw. Each dataset has its own try
// block, so one that fails does not keep the others from being discarded. The order is newest
// first, details before the main module.
void TnSessaoPassos::Descartar() noexcept {
  try {
    Podar();
  } catch (...) {
  }
  for (auto it = FAlvos.rbegin(); it != FAlvos.rend(); ++it) {
    fw::TnClientDataSet* ds = (*it)->DataSet();
    if (!ds) continue;
    try {
      if (ds->State() == fw::TnDataSetState::dsEdit || ds->State() == fw::TnDataSetState::dsInsert) ds->Cancel();
      // Rows of a dataset without a provider are left as they are.
      if (ds->Active() && ds->Provider() && ds->ChangeCount() > 0) ds->CancelUpdates();
    } catch (...) {
    }
  }
}

// ---- output ----

std::vector<std::pair<fw::TnDataModule*, fw::TnClientDataSet*>> TnSessaoPassos::DataSets() const {
  std::vector<std::pair<fw::TnDataModule*, fw::TnClientDataSet*>> r;
  // Adds a module once, and each extra dataset once even if two modules share it. A module's main
  // dataset comes before its extra ones.
  auto add = [&](fw::TnDataModule* m) {
    for (const auto& [modulo, ds] : r)
      if (modulo == m) return;
    TnAlvo a;
    a.Modulo = m;
    if (fw::TnClientDataSet* ds = a.DataSet()) r.emplace_back(m, ds);
    for (fw::TnClientDataSet* ds : m->DataSetsAdicionais())
      if (ds && std::none_of(r.begin(), r.end(), [&](const auto& p) { return p.second == ds; })) r.emplace_back(m, ds);
  };
  // This method is const and cannot prune, so it checks for itself that a borrowed module is still
  // alive before reading it.
  std::vector<fw::TnDataModule*> vivos = fw::ModulosVivos();
  for (const auto& a : FAlvos)
    if (a->Proprio || a.get() == FAlvos.front().get() || std::find(vivos.begin(), vivos.end(), a->Modulo) != vivos.end())
      add(a->Modulo);
  // The details the form shows in its panels are on the user's screen too.
  if (FAlvos.front()->Form)
    for (const fw::TnDetalhePage* d : DetalhesEmPainel(*FAlvos.front()->Form)) add(d->Modulo);
  for (fw::TnDataModule* m : ModulosNovos()) add(m);
  return r;
}

json TnSessaoPassos::DataSetsJson() const {
  json r = json::array();
  // A module with extra datasets appears once for each of them, with the same module name.
  for (const auto& [m, ds] : DataSets()) r.push_back(DataSetJson(ds->Name(), m->ClassName(), *ds));
  return r;
}

json TnSessaoPassos::GradeJson() const {
  auto* g = dynamic_cast<fw::TnDMPowerParamGrid*>(FAlvos.front()->Modulo);
  // Null when the main module is not a process grid, which differs from a grid that has no rows.
  if (!g) return nullptr;
  return DataSetJson(g->nClientDataSet().Name(), g->ClassName(), g->nClientDataSet());
}

}  // namespace host
