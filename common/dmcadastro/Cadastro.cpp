#include "common/dmcadastro/Cadastro.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "common/core/DateTime.h"
#include "common/core/Exceptions.h"
#include "common/data/ProviderSql.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/Environment.h"
#include "common/kernel/KernelText.h"

namespace fw {

namespace {

std::string Aparar(std::string_view A) {
  size_t i = 0, j = A.size();
  while (i < j && std::isspace(static_cast<unsigned char>(A[i]))) ++i;
  while (j > i && std::isspace(static_cast<unsigned char>(A[j - 1]))) --j;
  return std::string(A.substr(i, j - i));
}

// At every separator outside parentheses; items trimmed, empty ones dropped.
std::vector<std::string> Dividir(std::string_view A, std::string_view ASeps) {
  std::vector<std::string> r;
  int depth = 0;
  size_t ini = 0;
  for (size_t i = 0; i <= A.size(); ++i) {
    if (i < A.size() && A[i] == '(') ++depth;
    if (i < A.size() && A[i] == ')') --depth;
    if (i == A.size() || (depth == 0 && ASeps.find(A[i]) != std::string_view::npos)) {
      std::string item = Aparar(A.substr(ini, i - ini));
      if (!item.empty()) r.push_back(std::move(item));
      ini = i + 1;
    }
  }
  return r;
}

std::string Maiusculas(std::string_view A) { return ktext::UpperAscii(A); }

// The columns the command text selects (alias and AS names taken off), upper case; empty for "*".
std::set<std::string> ColunasSelecionadas(const std::string& ATexto) {
  std::set<std::string> r;
  std::string u = Maiusculas(ATexto);
  size_t sel = u.find("SELECT");
  if (sel == std::string::npos) return r;
  size_t from = std::string::npos;
  int depth = 0;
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
    std::string iu = Maiusculas(item);
    size_t as = iu.rfind(" AS ");
    if (as != std::string::npos) iu = Aparar(iu.substr(as + 4));
    size_t sp = iu.rfind(' ');
    if (sp != std::string::npos && iu.find('(') == std::string::npos) iu = iu.substr(sp + 1);
    size_t dot = iu.rfind('.');
    if (dot != std::string::npos) iu = iu.substr(dot + 1);
    if (iu == "*") return {};
    r.insert(iu);
  }
  return r;
}

void ConstruirForm(TnForm& AForm, TnClientDataSet& ADataSet) {
  if (AForm.FindControl("nDBGrid")) return;
  auto* editores = AForm.CriarControle<TnScrollBox>("nScrollBox");
  auto* grade = AForm.CriarControle<TnPanel>("nDBGrid");
  for (const auto& f : ADataSet.FieldList()) {
    if (!f->Visible()) continue;
    const TnFieldDefinicao& d = f->Definicao();
    auto* e = editores->CriarControle<TnEdit>(f->FieldName());
    e->Caption = f->DisplayLabel();
    e->Hint = d.Hint;
    e->Enabled = d.Enabled && !f->ReadOnly();
    if (d.TipoControle() != TnTipoControle::ntcNenhum) e->Propriedades["TipoControle"] = TipoControleNome(d.TipoControle());
    auto* c = grade->CriarControle<TnControl>(f->FieldName());
    c->Caption = f->DisplayLabel();
    c->Propriedades["Largura"] = std::to_string(d.DisplayWidth());
  }
}

}  // namespace

std::unique_ptr<TnForm> ConfigurarCadastro(TnDMClientDataSet& AModulo) {
  AModulo.ChecarCriado("ConfigurarCadastro");
  const TnRecursoForm& r = AModulo.Recurso();
  std::unique_ptr<TnForm> form = CriarFormPorTipo(r.TipoForm);
  form->Modulo = &AModulo;
  auto& p = form->Propriedades;
  p["CadCons"] = r.CadCons;
  std::string rel;
  for (const auto& n : r.Relatorios) rel += (rel.empty() ? "" : ";") + n;
  p["Relatorios"] = rel;
  p["PodeAlterarChave"] = r.PodeAlterarChave ? "True" : "False";
  p["OnLine"] = r.OnLine ? "True" : "False";
  p["Ordem"] = r.Ordem;
  p["DefAdic"] = r.Atributos;

  TnClientDataSet& ds = AModulo.nClientDataSet();
  // The form's editors and grid come after AntesConfigurar and before the dataset opens.
  TnForm* f = form.get();
  if (ds.Active()) ConstruirForm(*f, ds);
  auto antesAbrir = ds.BeforeOpen;
  ds.BeforeOpen = [f, antesAbrir](TnClientDataSet& ADataSet) {
    ConstruirForm(*f, ADataSet);
    if (antesAbrir) antesAbrir(ADataSet);
  };
  try {
    AModulo.Configurar(f);
  } catch (...) {
    ds.BeforeOpen = antesAbrir;
    AModulo.SetForm(nullptr);
    throw;
  }
  ds.BeforeOpen = antesAbrir;
  ConstruirForm(*f, ds);
  return form;
}

std::vector<TnColunaGrid> ColunasGrid(const TnForm& AForm) {
  std::vector<TnColunaGrid> r;
  const TnControl* g = AForm.FindControl("nDBGrid");
  if (!g) return r;
  for (const TnControl* c : g->Controls()) {
    auto it = c->Propriedades.find("Largura");
    r.push_back({c->Name(), c->Caption, it == c->Propriedades.end() ? 0 : std::stoi(it->second)});
  }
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
  ds.SetProvider(nullptr);
  if (!ds.Active()) ds.CreateDataSet();
}

std::vector<std::string> ValidarRecursoForm(const TnRecursoForm& ARecurso) {
  std::vector<std::string> erros;
  std::set<std::string> nomes;
  for (const TnCampoRecurso& c : ARecurso.Campos) {
    if (c.Nome.empty()) erros.push_back("Campo sem nome.");
    if (!nomes.insert(Maiusculas(c.Nome)).second) erros.push_back("Campo " + c.Nome + " declarado mais de uma vez.");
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
  auto existe = [&](const std::string& ANome) { return nomes.count(Maiusculas(ANome)) > 0; };
  for (const std::string& o : Dividir(ARecurso.Ordem, ";"))
    if (!existe(o)) erros.push_back("Ordem por " + o + ", que não é campo do formulário.");
  if (ARecurso.CommandText.empty()) return erros;
  try {
    TnComandoSQL c = AnalisarComandoSQL(ARecurso.CommandText);
    if (!ktext::SameText(c.Alias, "t_t")) erros.push_back("O comando SQL deve usar o apelido t_t para " + c.Tabela + ".");
    std::set<std::string> cols = ColunasSelecionadas(ARecurso.CommandText);
    if (!cols.empty())
      for (const TnCampoRecurso& campo : ARecurso.Campos)
        if (!cols.count(Maiusculas(campo.Nome))) erros.push_back("O comando SQL não seleciona o campo " + campo.Nome + ".");
  } catch (const std::exception& e) {
    erros.push_back(e.what());
  }
  return erros;
}

std::vector<std::string> LookupsNaoResolvidos(const TnRecursoForm& ARecurso) {
  std::vector<std::string> r;
  auto checar = [&](const std::string& AClasse) {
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
