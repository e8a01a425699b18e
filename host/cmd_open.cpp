// suite-host open CLASS: drives a registry or lookup module through its protocol, changes records
// through it (so its checks and handlers run) and prints its form, fields and rows.
#include <iostream>

#include <nlohmann/json.hpp>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/data/DMClientDataSet.h"
#include "common/data/ProviderSql.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/ModuleManager.h"
#include "common/text/TextUtil.h"
#include "host/HostCommands.h"
#include "host/HostConnection.h"
#include "host/HostContext.h"

namespace host {
namespace {

using json = nlohmann::ordered_json;

struct OpenArgs {
  std::string Classe;
  std::string Where;
  std::vector<std::string> Insert;
  std::vector<std::string> Edit;  // KEY F=V...
  std::string Delete;
};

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

// --where: "FIELD op value" terms joined by "and"; fields must be the module's, values enter the SQL
// as literals of the field's type, so the text cannot change the statement.
std::string CondicaoWhere(const fw::TnClientDataSet& ADataSet, const std::string& ATexto) {
  auto recusar = [&](const std::string& AMotivo) {
    throw fw::Exception("Condição inválida em --where (" + AMotivo + "): " + ATexto);
  };
  std::vector<std::string> termos;
  {
    std::string atual;
    bool aspas = false;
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
    if (aspas) recusar("aspas sem fechamento");
    termos.push_back(atual);
  }
  std::string sql;
  for (const std::string& bruto : termos) {
    std::string t = fw::Trim(bruto);
    size_t p = t.find_first_of("=<>");
    if (p == std::string::npos || p == 0) recusar("use CAMPO=VALOR");
    size_t q = p;
    while (q < t.size() && (t[q] == '=' || t[q] == '<' || t[q] == '>')) ++q;
    std::string campo = fw::Trim(t.substr(0, p)), op = t.substr(p, q - p), valor = fw::Trim(t.substr(q));
    if (op != "=" && op != "<>" && op != "<" && op != ">" && op != "<=" && op != ">=") recusar("operador " + op);
    const fw::TnField* f = ADataSet.FindField(campo);
    if (!f) recusar("campo " + campo + " não existe");
    if (valor.size() >= 2 && valor.front() == '\'' && valor.back() == '\'') {
      valor = valor.substr(1, valor.size() - 2);
      std::string v;
      for (size_t i = 0; i < valor.size(); ++i) {
        v += valor[i];
        if (valor[i] == '\'' && i + 1 < valor.size() && valor[i + 1] == '\'') ++i;
      }
      valor = v;
    }
    fw::Variant literal;
    try {
      literal = f->Convert(fw::Variant(valor));
    } catch (const std::exception& e) {
      recusar(e.what());
    }
    if (!sql.empty()) sql += " AND ";
    sql += fw::ValorParaSQL("t_t." + fw::ColunaDoCampo(*f), literal, op, true);
  }
  return sql;
}

// Values keep their types: numbers, exact decimals as strings ("1234.50"), ISO dates, Null as null.
json ValorJson(const fw::TnField& AField) {
  const fw::Variant& v = AField.Value();
  switch (v.Kind()) {
    case fw::TVarKind::Null: return nullptr;
    case fw::TVarKind::Boolean: return v.AsBoolean();
    case fw::TVarKind::Integer: return v.AsInt64();
    case fw::TVarKind::Double: return v.AsDouble();
    case fw::TVarKind::Decimal: return v.AsDecimal().ToString();
    case fw::TVarKind::Date: return v.AsDateTime().IsoDate();
    case fw::TVarKind::DateTime: return v.AsDateTime().IsoDateTime();
    case fw::TVarKind::Blob: return "<blob " + std::to_string(v.BlobBytes().size()) + " bytes>";
    default: return v.AsString();
  }
}

std::string ValorTexto(const fw::TnField& AField) {
  if (AField.IsNull()) return "";
  if (AField.IsBlob()) return "<blob " + std::to_string(AField.AsBytes().size()) + " bytes>";
  return AField.DisplayText();
}

void AtribuirCampos(fw::TnClientDataSet& ADataSet, const std::vector<std::string>& APares, size_t AInicio) {
  for (size_t i = AInicio; i < APares.size(); ++i) {
    const std::string& p = APares[i];
    auto eq = p.find('=');
    if (eq == std::string::npos || eq == 0) throw fw::Exception("Valor inválido: \"" + p + "\" (use CAMPO=VALOR).");
    fw::TnField& f = ADataSet.FieldByName(fw::Trim(p.substr(0, eq)));
    std::string valor = p.substr(eq + 1);
    try {
      if (valor.empty())
        f.Clear();
      else
        f.SetText(valor);
    } catch (const fw::EConvertError& e) {
      // A value that does not fit the field's type or range is refused at the field, as a check is.
      throw fw::EnField(f.FieldName(), e.what());
    }
  }
}

void IrParaChave(fw::TnDMClientDataSet& AModulo, const std::string& AChave) {
  std::string campos = AModulo.GetClass().ChavePrimaria();
  if (campos.empty()) throw fw::Exception("O módulo " + AModulo.ClassName() + " não tem chave primária.");
  std::vector<std::string> nomes = Dividir(campos, ';');
  std::vector<std::string> partes = Dividir(AChave, ';');
  if (partes.size() != nomes.size())
    throw fw::Exception("Chave inválida: \"" + AChave + "\" (informe " + campos + ", separados por ';').");
  fw::VariantArray valores;
  auto& ds = AModulo.nClientDataSet();
  for (size_t i = 0; i < nomes.size(); ++i) valores.push_back(ds.FieldByName(nomes[i]).Convert(fw::Variant(partes[i])));
  if (!ds.Locate(campos, valores)) throw fw::Exception("Registro não encontrado: " + AChave + ".");
}

json FormJson(const fw::TnForm& AForm) {
  json f;
  f["class"] = AForm.ControlClass();
  f["kind"] = fw::NomeTipoForm(AForm.TipoForm);
  f["caption"] = AForm.Caption;
  for (const auto& [k, v] : AForm.Propriedades) f["properties"][k] = v;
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
    det.push_back(std::move(x));
  }
  f["details"] = std::move(det);
  json routes = json::array();
  for (const auto& r : AForm.RotasDetalhe())
    routes.push_back({{"class", r.Classe}, {"masterField", r.CampoMestre}, {"detailField", r.CampoDetalhe},
                      {"caption", r.Caption}});
  f["routes"] = std::move(routes);
  json acts = json::array();
  for (const auto& a : AForm.Actions().Items()) {
    json x{{"name", a->Name},           {"caption", a->Caption}, {"shortCut", fw::ShortCutToText(a->ShortCut)},
           {"imageIndex", a->ImageIndex}, {"visible", a->Visible}, {"enabled", a->Enabled}};
    if (auto* ab = dynamic_cast<const fw::TnActAbrir*>(a.get())) {
      x["class"] = ab->ActionClass();
      x["target"] = ab->NomeClasse;
    }
    acts.push_back(std::move(x));
  }
  f["actions"] = std::move(acts);
  json cols = json::array();
  for (const auto& c : fw::ColunasGrid(AForm)) cols.push_back({{"field", c.Campo}, {"title", c.Titulo}, {"width", c.Largura}});
  f["columns"] = std::move(cols);
  return f;
}

void Imprimir(const HostOptions& AOptions, fw::TnDMClientDataSet& AModulo, const fw::TnForm& AForm) {
  auto& ds = AModulo.nClientDataSet();
  const char* tipo = AModulo.GetClass().PegarTipoObjeto() == fw::ntoConsulta ? "consulta" : "cadastro";
  if (AOptions.Json) {
    json r;
    r["class"] = AModulo.ClassName();
    r["kind"] = tipo;
    r["form"] = FormJson(AForm);
    json fields = json::array();
    for (const auto& f : ds.FieldList())
      fields.push_back({{"name", f->FieldName()}, {"class", f->ClassName()}, {"label", f->DisplayLabel()},
                        {"size", f->Size()}, {"required", f->Required()}, {"visible", f->Visible()},
                        {"readOnly", f->ReadOnly()}});
    r["fields"] = std::move(fields);
    json atual = nullptr;
    if (!ds.IsEmpty()) {
      atual = json::object();
      for (const auto& f : ds.FieldList()) atual[f->FieldName()] = ValorJson(*f);
    }
    r["record"] = std::move(atual);
    json rows = json::array();
    auto c = ds.CloneCursor();
    for (c->First(); !c->Eof(); c->Next()) {
      json row = json::object();
      for (const auto& f : c->FieldList()) row[f->FieldName()] = ValorJson(*f);
      rows.push_back(std::move(row));
    }
    r["rows"] = std::move(rows);
    std::cout << r.dump(2) << "\n";
    return;
  }
  std::cout << "Módulo " << AModulo.ClassName() << " (" << tipo << ")\n" << AForm.ComoTexto();
  std::string grade;
  for (const auto& c : fw::ColunasGrid(AForm))
    grade += (grade.empty() ? "" : ", ") + c.Campo + (c.Largura ? " (" + std::to_string(c.Largura) + ")" : "");
  if (!grade.empty()) std::cout << "  Grade: " << grade << "\n";
  std::cout << "Campos:\n";
  for (const auto& f : ds.FieldList()) {
    std::cout << "  " << f->FieldName() << " " << f->ClassName() << " \"" << f->DisplayLabel() << "\"";
    if (f->Size()) std::cout << " tamanho " << f->Size();
    if (f->Required()) std::cout << " [obrigatório]";
    if (!f->Visible()) std::cout << " [oculto]";
    if (f->ReadOnly()) std::cout << " [somente leitura]";
    std::cout << "\n";
  }
  if (!ds.IsEmpty()) {
    std::cout << "Registro atual:";
    for (const auto& f : ds.FieldList()) std::cout << " " << f->FieldName() << "=" << ValorTexto(*f) << ";";
    std::cout << "\n";
  }
  std::cout << "Registros (" << ds.RecordCount() << "):\n";
  std::string cab;
  for (const auto& f : ds.FieldList())
    if (f->Visible()) cab += (cab.empty() ? "" : " | ") + f->FieldName();
  std::cout << "  " << cab << "\n";
  auto c = ds.CloneCursor();
  for (c->First(); !c->Eof(); c->Next()) {
    std::string linha;
    bool primeiro = true;
    for (const auto& f : c->FieldList()) {
      if (!f->Visible()) continue;
      linha += (primeiro ? "" : " | ") + ValorTexto(*f);
      primeiro = false;
    }
    std::cout << "  " << linha << "\n";
  }
}

// The last non-empty line of the reconcile log: the error of the failed record.
std::string UltimaLinha(const std::string& ATexto) {
  std::vector<std::string> linhas = Dividir(ATexto, '\n');
  for (auto it = linhas.rbegin(); it != linhas.rend(); ++it) {
    std::string l = fw::Trim(*it);
    if (!l.empty()) return l;
  }
  return "";
}

// A refused record: the field and the system's message; nothing was written.
[[noreturn]] void Recusar(const HostOptions& AOptions, const HostErro& AErro) {
  ImprimirErro(AOptions, AErro);
  throw HostExit{1};
}

void Open(const HostOptions& AOptions, const OpenArgs& AArgs) {
  auto& ctx = HostContext::Get();
  ctx.Preparar(AOptions);
  int operacoes = !AArgs.Insert.empty() + !AArgs.Edit.empty() + !AArgs.Delete.empty();
  if (operacoes > 1) throw fw::Exception("Use apenas uma de --insert, --edit e --delete.");
  if (!AArgs.Edit.empty() && AArgs.Edit.size() < 2) throw fw::Exception("--edit pede a chave e ao menos um CAMPO=VALOR.");
  const fw::TnClass& cls = fw::GetClass(AArgs.Classe);
  if (!cls.InheritsFrom(fw::TnDMClientDataSet::ClassType()))
    throw fw::Exception("A classe " + cls.ClassName() + " não é um cadastro nem uma consulta.");
  if (!fw::TemConexaoPrincipal()) AbrirConexaoHost(AOptions);
  fw::TnDMPtr<fw::TnDMClientDataSet> modulo = fw::CriarDMNovo<fw::TnDMClientDataSet>(cls.ClassName());
  std::unique_ptr<fw::TnForm> form;
  try {
    // Only the matching rows are loaded, before the protocol runs.
    if (!AArgs.Where.empty()) {
      if (modulo->Recurso().CommandText.empty())
        throw fw::Exception("O módulo " + cls.ClassName() + " não lê do banco de dados.");
      modulo->FetchRegistros(CondicaoWhere(modulo->nClientDataSet(), AArgs.Where));
    }
    form = fw::ConfigurarCadastro(*modulo);
  } catch (...) {
    fw::LiberarDM(modulo);
    throw;
  }
  auto& ds = modulo->nClientDataSet();
  auto liberar = [&] {
    modulo->SetForm(nullptr);
    form.reset();
    fw::LiberarDM(modulo);
  };
  try {
    if (operacoes) {
      try {
        if (!AArgs.Insert.empty()) {
          ds.Append();
          AtribuirCampos(ds, AArgs.Insert, 0);
          ds.Post();
        } else if (!AArgs.Edit.empty()) {
          IrParaChave(*modulo, AArgs.Edit[0]);
          ds.Edit();
          AtribuirCampos(ds, AArgs.Edit, 1);
          ds.Post();
        } else {
          IrParaChave(*modulo, AArgs.Delete);
          ds.Delete();
        }
      } catch (const fw::EnField& e) {
        if (ds.State() != fw::TnDataSetState::dsBrowse) ds.Cancel();
        Recusar(AOptions, DescreverErro(e));
      }
      if (ds.Provider() && ds.ChangeCount() > 0 && modulo->ApplyUpdates(0) > 0) {
        std::string msg = UltimaLinha(modulo->ReconcileErros());
        HostErro erro{"", msg.empty() ? "Erro ao gravar o registro." : msg, ""};
        if (std::exception_ptr falha = modulo->nDataSetProvider().UltimaFalha()) {
          try {
            std::rethrow_exception(falha);
          } catch (const std::exception& e) {
            erro = DescreverErro(e);
          }
        }
        ds.CancelUpdates();
        Recusar(AOptions, erro);
      }
    }
    Imprimir(AOptions, *modulo, *form);
  } catch (...) {
    liberar();
    throw;
  }
  liberar();
}

HostCommandRegistrar gOpen{{"open", [](CLI::App& AApp, HostOptions& AOptions) {
                              auto args = std::make_shared<OpenArgs>();
                              auto* sub = AApp.add_subcommand("open", "opens a registry or lookup module");
                              sub->add_option("class", args->Classe, "module class name")->required();
                              sub->add_option("--where", args->Where, "condition: FIELD=VALUE [and ...]");
                              sub->add_option("--insert", args->Insert, "inserts a record: FIELD=VALUE...")->take_all();
                              sub->add_option("--edit", args->Edit, "edits a record: KEY FIELD=VALUE...")->take_all();
                              sub->add_option("--delete", args->Delete, "deletes the record of KEY (values joined by ';')");
                              sub->callback([&AOptions, args] { RunCommand(AOptions, [&] { Open(AOptions, *args); }); });
                            }}};

}  // namespace
}  // namespace host
