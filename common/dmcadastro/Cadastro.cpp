/*
 * Builds the forms of registry modules from their resources and checks those resources as data.
 * ConfigurarCadastro is the centre: it creates the form, lends it to the module and runs the
 * module's configuration, with editors and grid built just before the dataset opens. CriarDetalhe
 * uses it again for each detail, then links the detail's dataset to the master's and hands form
 * and module to the owning form. Modules hold plain pointers to their forms, so each failure path
 * clears that pointer before the form is freed.
 */
#include "common/dmcadastro/Cadastro.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <set>

#include "common/core/DateTime.h"
#include "common/core/Exceptions.h"
#include "common/data/ProviderSql.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/Environment.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/ModuleManager.h"
#include "common/text/TextUtil.h"

namespace fw {

namespace {

// At every separator outside parentheses; items trimmed, empty ones dropped.
std::vector<std::string> Dividir(std::string_view A, std::string_view ASeps) {
  std::vector<std::string> r;
  int depth = 0;
  size_t ini = 0;
  // The loop runs one step past the end so that the last item is closed like the others; the size
  // checks keep that step from reading a character. "A,F(B,C), D" split at "," gives A, F(B,C) and
  // D.
  for (size_t i = 0; i <= A.size(); ++i) {
    if (i < A.size() && A[i] == '(') ++depth;
    if (i < A.size() && A[i] == ')') --depth;
    if (i == A.size() || (depth == 0 && ASeps.find(A[i]) != std::string_view::npos)) {
      std::string item = Trim(A.substr(ini, i - ini));
      if (!item.empty()) r.push_back(std::move(item));
      ini = i + 1;
    }
  }
  return r;
}

// The columns the command text selects (alias and AS names taken off), upper case; empty for "*".
std::set<std::string> ColunasSelecionadas(const std::string& ATexto) {
  std::set<std::string> r;
  std::string u = UpperAscii(ATexto);
  size_t sel = u.find("SELECT");
  if (sel == std::string::npos) return r;
  size_t from = std::string::npos;
  int depth = 0;
  // The FROM that counts is the first one outside parentheses, so a subselect among the columns is
  // passed over. The character before it must not be part of a name, or a column ending in FROM
  // would cut the list short. "Select t_t.A, (select X from Y) AS B from T t_t" gives A and B.
  for (size_t i = sel + 6; i + 4 <= u.size(); ++i) {
    if (u[i] == '(') ++depth;
    if (u[i] == ')') --depth;
    bool limite = !std::isalnum(static_cast<unsigned char>(u[i - 1])) && u[i - 1] != '_';
    if (depth == 0 && limite && u.compare(i, 4, "FROM") == 0) {
      from = i;
      break;
    }
  }
  if (from == std::string::npos) return r;
  for (std::string item : Dividir(std::string_view(ATexto).substr(sel + 6, from - sel - 6), ",")) {
    std::string iu = UpperAscii(item);
    size_t as = iu.rfind(" AS ");
    if (as != std::string::npos) iu = Trim(iu.substr(as + 4));
    size_t sp = iu.rfind(' ');
    // A name after a space is taken as the column's alias. Expressions with parentheses are left
    // out, since their spaces may lie inside the call.
    if (sp != std::string::npos && iu.find('(') == std::string::npos) iu = iu.substr(sp + 1);
    size_t dot = iu.rfind('.');
    if (dot != std::string::npos) iu = iu.substr(dot + 1);
    // One "*" makes the list unknowable, and the empty set tells ValidarRecursoForm to skip the
    // column check.
    if (iu == "*") return {};
    r.insert(iu);
  }
  return r;
}

void ConstruirForm(TnForm& AForm, TnClientDataSet& ADataSet) {
  // The grid marks a form as built. ConfigurarCadastro may call this several times for one form,
  // and without the test the editors would be doubled.
  if (AForm.DBGrid()) return;
  auto* editores = AForm.CriarControle<TnScrollBox>("nScrollBox");
  for (const auto& f : ADataSet.FieldList()) {
    if (!f->Visible()) continue;
    const TnFieldDefinicao& d = f->Definicao();
    auto* e = editores->CriarControle<TnEdit>(f->FieldName());
    e->Caption = f->DisplayLabel();
    e->Hint = d.Hint;
    e->Enabled = d.Enabled && !f->ReadOnly();
    if (d.TipoControle() != TnTipoControle::ntcNenhum) e->Propriedades["TipoControle"] = TipoControleNome(d.TipoControle());
  }
  // Made last, after the editors, and from here on further calls do nothing.
  LigarDBGrid(*AForm.CriarDBGrid(), &ADataSet);
}

// The form holding a control: the nearest form up its parents.
TnForm* FormDe(TnControl* AControl) {
  for (TnControl* c = AControl; c; c = c->Parent())
    if (auto* f = dynamic_cast<TnForm*>(c)) return f;
  return nullptr;
}

}  // namespace

TnForm* CriarDetalhe(std::string_view AClasse, std::string_view ACamposLigacao, TnForm& AFormMestre, std::string ANome,
                     TnControl* AParent, bool AFlag, std::string ACaption) {
  auto* mestre = dynamic_cast<TnDMClientDataSet*>(AFormMestre.Modulo);
  if (!mestre) throw EUsageError("CriarDetalhe " + std::string(AClasse) + ": o formulário mestre não é de um cadastro");
  // The detail belongs to the form that holds the panel, which may itself be a detail's form
  // rather than the master. A panel not yet placed in a form falls back to the master.
  TnForm* dono = AParent ? FormDe(AParent) : &AFormMestre;
  if (!dono) dono = &AFormMestre;
  auto d = std::make_unique<TnDetalhePage>();
  const TnClass* cls = FindClass(AClasse);
  d->Classe = cls ? cls->ClassName() : std::string(AClasse);
  d->CampoChave = std::string(ACamposLigacao);
  d->Caption = ACaption;
  d->Flag = AFlag;
  d->Painel = AParent;
  d->NomePainel = AParent ? AParent->Name() : "";
  TnControl* lugar = AParent;
  auto* paginas = dynamic_cast<TnPageControl*>(AParent);
  // An unknown class still gets its entry and, on a page control, its tab, so the user sees why
  // the detail is absent and the form opens all the same.
  if (!cls) {
    d->Disponivel = false;
    d->Mensagem = "Módulo " + d->Classe + " não disponível.";
    if (paginas) {
      d->Tab = paginas->AddPage(ACaption.empty() ? d->Classe : ACaption);
      lugar = d->Tab;
    }
    // The number of details so far makes the label's name unique: the entry added below raises it
    // for the next one.
    if (lugar) lugar->CriarControle<TnLabel>("lblIndisponivel" + std::to_string(dono->Detalhes().size()))->Caption =
        d->Mensagem;
    dono->AdicionarDetalhe(std::move(d));
    return nullptr;
  }
  TnDMPtr<> novo = CriarDMNovo(*cls);
  auto* detalhe = dynamic_cast<TnDMClientDataSet*>(novo.get());
  if (!detalhe) {
    LiberarDM(novo);
    throw EUsageError("CriarDetalhe: " + d->Classe + " não é um cadastro");
  }
  novo->SetName(ANome);
  // Configured before it is kept: a failure frees it and leaves the form as it was.
  std::unique_ptr<TnForm> form;
  try {
    form = ConfigurarCadastro(*detalhe);
    // Linked after the configuration, when the detail's fields and dataset are already set up. The
    // same names serve both sides.
    detalhe->nClientDataSet().SetMasterLink(&mestre->nClientDataSet(), ACamposLigacao, ACamposLigacao);
  } catch (...) {
    // The order matters: the module forgets the form, the form goes, then the module. The link may
    // fail after a complete configuration, when the module still points to the form.
    detalhe->SetForm(nullptr);
    form.reset();
    LiberarDM(novo);
    throw;
  }
  if (paginas) {
    d->Tab = paginas->AddPage(ACaption.empty() ? form->Caption : ACaption);
    lugar = d->Tab;
  }
  if (d->Caption.empty()) d->Caption = form->Caption;
  // Without a panel the form stays unplaced, for the caller to position.
  if (lugar) {
    form->Align = "alClient";
    form->SetParent(lugar);
  }
  d->Form = std::move(form);
  d->Modulo = ManterDM(std::move(novo));
  // Taken before the entry is moved into its owner, because d is empty afterwards.
  TnForm* r = d->Form.get();
  dono->AdicionarDetalhe(std::move(d));
  return r;
}

std::unique_ptr<TnForm> ConfigurarCadastro(TnDMClientDataSet& AModulo) {
  AModulo.ChecarCriado("ConfigurarCadastro");
  const TnRecursoForm& r = AModulo.Recurso();
  std::unique_ptr<TnForm> form = CriarFormPorTipo(r.TipoForm);
  form->Modulo = &AModulo;
  auto& p = form->Propriedades;
  p["CadCons"] = r.CadCons;
  std::string rel;
  // The report names are joined by ";" with none at the ends: A and B become "A;B".
  for (const auto& n : r.Relatorios) rel += (rel.empty() ? "" : ";") + n;
  p["Relatorios"] = rel;
  p["PodeAlterarChave"] = r.PodeAlterarChave ? "True" : "False";
  p["OnLine"] = r.OnLine ? "True" : "False";
  p["Ordem"] = r.Ordem;
  p["DefAdic"] = r.Atributos;
  if (r.AbrirCadastroDiretoCloud) p["AbrirCadastroDiretoCloud"] = "True";

  TnClientDataSet& ds = AModulo.nClientDataSet();
  // The form's editors and grid come after AntesConfigurar and before the dataset opens.
  TnForm* f = form.get();
  // An open dataset won't raise BeforeOpen again, so its form has to be built now.
  if (ds.Active()) ConstruirForm(*f, ds);
  auto antesAbrir = ds.BeforeOpen;
  // Wraps the module's own handler, which runs second and thus finds the controls in place. The
  // wrapper holds a plain pointer to the form, so it must not stay on the dataset after this
  // method; both ways out put the old handler back.
  ds.BeforeOpen = [f, antesAbrir](TnClientDataSet& ADataSet) {
    ConstruirForm(*f, ADataSet);
    if (antesAbrir) antesAbrir(ADataSet);
  };
  try {
    AModulo.Configurar(f);
  } catch (...) {
    ds.BeforeOpen = antesAbrir;
    // The form is freed as the exception leaves, and the module would otherwise keep a dangling
    // pointer to it.
    AModulo.SetForm(nullptr);
    throw;
  }
  ds.BeforeOpen = antesAbrir;
  // Covers a module whose configuration did not open the dataset; when it did, the grid is there
  // and this does nothing.
  ConstruirForm(*f, ds);
  return form;
}

std::vector<TnColunaGrid> ColunasGrid(const TnForm& AForm) {
  std::vector<TnColunaGrid> r;
  const TnDBGrid* g = AForm.DBGrid();
  if (!g) return r;
  // A column counts as read-only when it or the whole grid is.
  for (const TnColumn& c : g->Columns())
    r.push_back({c.FieldName, c.Title, c.Width, c.Visible, c.ReadOnly || g->ReadOnly, c.Enabled, c.Alignment,
                 c.DisplayFormat, c.TipoControle, c.Lookup});
  return r;
}

TnFraFields* CriarControlsFraFields(std::string_view ADicionario, TnTipoControle ATipoControle, TnComponent& AOwner,
                                    TnControl* AParent, int ATop, int ALeft, std::string AAlign) {
  // A throwaway field that exists to receive the dictionary's label and hint; it joins no dataset.
  TnSmallIntField campo{std::string(ADicionario)};
  campo.SetDicionario(std::string(ADicionario));
  auto frame = std::make_unique<TnFraFields>();
  frame->SetName("nFra" + std::string(ADicionario));
  frame->Dicionario = std::string(ADicionario);
  frame->Align = std::move(AAlign);
  frame->Caption = campo.DisplayLabel();
  frame->Hint = campo.Definicao().Hint;
  int topo = ATop;
  // A negative ATop means below the parent's last control: with Top 30 and Height 25 the frame
  // goes to 55. A missing property counts as 0, and with no control to follow, the max below turns
  // -1 into 0.
  if (topo < 0 && AParent && !AParent->Controls().empty()) {
    const TnControl* ultimo = AParent->Controls().back();
    auto num = [&](const char* AProp) {
      auto it = ultimo->Propriedades.find(AProp);
      return it == ultimo->Propriedades.end() ? 0 : std::atoi(it->second.c_str());
    };
    topo = num("Top") + num("Height");
  }
  frame->Propriedades["Left"] = std::to_string(ALeft);
  frame->Propriedades["Top"] = std::to_string(std::max(topo, 0));
  frame->Rotulo = frame->CriarControle<TnLabel>("lbl" + std::string(ADicionario));
  frame->Rotulo->Caption = campo.DisplayLabel();
  frame->EdCodigo = frame->CriarControle<TnEdit>("edt" + std::string(ADicionario));
  frame->EdCodigo->Hint = campo.Definicao().Hint;
  frame->EdCodigo->Propriedades["Left"] = "0";
  frame->EdCodigo->Propriedades["Top"] = "2";
  frame->EdCodigo->Propriedades["Width"] = "60";
  if (ATipoControle == TnTipoControle::ntcLink) {
    frame->Link = frame->CriarControle<TnControl>("lnk" + std::string(ADicionario));
    // Starts where the code edit ends: left 0 plus width 60.
    frame->Link->Propriedades["Left"] = "60";
    frame->Link->Propriedades["Width"] = "21";
  }
  frame->Propriedades["TipoControle"] = TipoControleNome(ATipoControle);
  // AOwner takes ownership here; AParent merely displays the frame, so the returned pointer is
  // valid as long as AOwner keeps it.
  TnFraFields* r = AOwner.InsertComponent(std::move(frame));
  if (AParent) r->SetParent(AParent);
  return r;
}

void CarimbarAuditoria(TnClientDataSet& ADataSet) {
  if (TnField* u = ADataSet.FindField("CODIGOUSUARIO")) u->SetAsInteger(PegarCodigoUsuario());
  if (TnField* d = ADataSet.FindField("DATAHORALCTO")) d->SetAsDateTime(Now());
}

void TornarEmMemoria(TnDMClientDataSet& AModulo) {
  AModulo.SetIgnorarPrepararSQL(true);
  TnClientDataSet& ds = AModulo.nClientDataSet();
  ds.SetnLogChanges(false);
  ds.AutoInsert = false;
  // The provider goes before CreateDataSet, so that the dataset is created from its fields alone.
  // One already open keeps its rows.
  ds.SetProvider(nullptr);
  if (!ds.Active()) ds.CreateDataSet();
}

std::vector<std::string> ValidarRecursoForm(const TnRecursoForm& ARecurso) {
  std::vector<std::string> erros;
  std::set<std::string> nomes;
  for (const TnCampoRecurso& c : ARecurso.Campos) {
    if (c.Nome.empty()) erros.push_back("Campo sem nome.");
    // Names are compared in upper case, so "Nome" and "NOME" collide. The insertion happens even
    // for a field of unknown class, which keeps the order check below from reporting it a second
    // time.
    if (!nomes.insert(UpperAscii(c.Nome)).second) erros.push_back("Campo " + c.Nome + " declarado mais de uma vez.");
    if (!FieldClassRegistered(c.Classe)) {
      erros.push_back("Classe de campo \"" + c.Classe + "\" desconhecida em " + c.Nome + ".");
      continue;
    }
    // The properties are typed; the list of those the dictionary must not override is a text.
    if (c.Propriedades.DicListaProperty)
      for (const std::string& p : Dividir(*c.Propriedades.DicListaProperty, ";,"))
        if (std::none_of(TnFieldDefinicao::NomesPropriedades().begin(), TnFieldDefinicao::NomesPropriedades().end(),
                         [&](const std::string& ANome) { return ktext::SameText(ANome, p); }))
          erros.push_back(c.Nome + ": DicListaProperty nomeia a propriedade desconhecida " + p + ".");
  }
  auto existe = [&](const std::string& ANome) { return nomes.count(UpperAscii(ANome)) > 0; };
  for (const std::string& o : Dividir(ARecurso.Ordem, ";"))
    if (!existe(o)) erros.push_back("Ordem por " + o + ", que não é campo do formulário.");
  // Without a command text there is no SQL to compare the fields with, as for lookups held in
  // memory.
  if (ARecurso.CommandText.empty()) return erros;
  try {
    TnComandoSQL c = AnalisarComandoSQL(ARecurso.CommandText);
    if (!ktext::SameText(c.Alias, "t_t")) erros.push_back("O comando SQL deve usar o apelido t_t para " + c.Tabela + ".");
    std::set<std::string> cols = ColunasSelecionadas(ARecurso.CommandText);
    if (!cols.empty())
      for (const TnCampoRecurso& campo : ARecurso.Campos)
        if (!cols.count(UpperAscii(campo.Nome))) erros.push_back("O comando SQL não seleciona o campo " + campo.Nome + ".");
  } catch (const std::exception& e) {
    // A command that can't be analysed becomes one more entry, and the faults found earlier are
    // kept.
    erros.push_back(e.what());
  }
  return erros;
}

std::vector<std::string> LookupsNaoResolvidos(const TnRecursoForm& ARecurso) {
  std::vector<std::string> r;
  auto checar = [&](const std::string& AClasse) {
    // A class named by several fields is listed once for each.
    if (!AClasse.empty() && !FindClass(AClasse)) r.push_back(AClasse);
  };
  checar(ARecurso.CadCons);
  for (const TnCampoRecurso& c : ARecurso.Campos) {
    if (c.Propriedades.LinkLookupCadastro) checar(*c.Propriedades.LinkLookupCadastro);
    if (c.Propriedades.LinkLookupDataSetNome) checar(*c.Propriedades.LinkLookupDataSetNome);
  }
  return r;
}

}  // namespace fw
