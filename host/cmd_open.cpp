// open CLASS: creates a registry module by name, drives its protocol, prints its form, fields and
// rows; --insert, --edit and --delete change one record through the module (its checks and handlers
// run) and write it with the module's provider.
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/data/ProviderSql.h"
#include "common/db/SqlServices.h"
#include "common/kernel/ModuleManager.h"
#include "host/HostCommands.h"
#include "host/HostConnection.h"
#include "host/HostContext.h"

namespace host {
namespace {

using json = nlohmann::ordered_json;

struct OpenArgs {
  std::string Classe;
  std::vector<std::string> Where;   // FIELD=VALUE, joined by AND
  std::vector<std::string> Insert;  // FIELD=VALUE...
  std::vector<std::string> Edit;    // KEY FIELD=VALUE...
  std::string Delete;               // KEY
};

std::pair<std::string, std::string> Par(const std::string& AText) {
  auto eq = AText.find('=');
  if (eq == std::string::npos || eq == 0) throw fw::Exception("Valor inválido: \"" + AText + "\" (use CAMPO=VALOR).");
  return {AText.substr(0, eq), AText.substr(eq + 1)};
}

// The condition of FIELD=VALUE pairs: names must be fields of the module, values are converted to
// the field's type and rendered as literals, so outside text cannot change the statement.
std::string Condicao(fw::TnClientDataSet& ADs, const std::vector<std::string>& APares) {
  std::string w;
  for (const auto& p : APares) {
    auto [nome, valor] = Par(p);
    fw::TnField* f = ADs.FindField(nome);
    if (!f) throw fw::Exception("Campo \"" + nome + "\" não existe em " + ADs.Name() + ".");
    fw::Variant v = valor.empty() ? fw::Variant() : f->Convert(fw::Variant(valor));
    if (!w.empty()) w += " AND ";
    w += fw::ValorParaSQL(fw::ColunaDoCampo(*f), v, "=", true);
  }
  return w;
}

void Atribuir(fw::TnClientDataSet& ADs, const std::vector<std::string>& APares, size_t ADesde) {
  for (size_t i = ADesde; i < APares.size(); ++i) {
    auto [nome, valor] = Par(APares[i]);
    fw::TnField* f = ADs.FindField(nome);
    if (!f) throw fw::Exception("Campo \"" + nome + "\" não existe em " + ADs.Name() + ".");
    f->SetText(valor);
  }
}

// Positions on the record of the key ("1;2" for the key fields in order).
void Localizar(fw::TnDMClientDataSet& AModulo, const std::string& AChave) {
  auto& ds = AModulo.nClientDataSet();
  std::vector<std::string> campos = AModulo.nDataSetProvider().CamposChave(ds);
  if (campos.empty()) throw fw::Exception("O módulo " + AModulo.ClassName() + " não tem chave primária.");
  fw::VariantArray valores;
  std::string resto = AChave;
  for (;;) {
    auto cut = resto.find(';');
    valores.emplace_back(resto.substr(0, cut));
    if (cut == std::string::npos) break;
    resto.erase(0, cut + 1);
  }
  if (valores.size() != campos.size())
    throw fw::Exception("A chave de " + AModulo.ClassName() + " tem " + std::to_string(campos.size()) +
                        " campo(s): " + [&] {
                          std::string s;
                          for (const auto& c : campos) s += (s.empty() ? "" : ";") + c;
                          return s;
                        }() + ".");
  std::string nomes;
  for (const auto& c : campos) nomes += (nomes.empty() ? "" : ";") + c;
  if (!ds.Locate(nomes, valores)) throw fw::Exception("Registro não encontrado: " + AChave + ".");
}

json Valor(const fw::TnField& AField) {
  const fw::Variant& v = AField.Value();
  if (v.IsNull()) return nullptr;
  switch (v.Kind()) {
    case fw::TVarKind::Boolean: return v.AsBoolean();
    case fw::TVarKind::Integer: return v.AsInt64();
    case fw::TVarKind::Double: return v.AsDouble();
    case fw::TVarKind::Decimal: return v.AsDecimal().ToString();
    case fw::TVarKind::Date: return v.AsDateTime().IsoDate();
    case fw::TVarKind::DateTime: return v.AsDateTime().IsoDateTime();
    case fw::TVarKind::Blob: return "(" + std::to_string(v.BlobBytes().size()) + " bytes)";
    default: return v.AsString();
  }
}

std::string Texto(const fw::TnField& AField) {
  if (AField.IsNull()) return "";
  if (AField.IsBlob() && AField.DataType() != fw::TnFieldType::ftMemo)
    return "(binário, " + std::to_string(AField.AsBytes().size()) + " bytes)";
  return AField.DisplayText();
}

void Open(const HostOptions& AOptions, const OpenArgs& AArgs) {
  auto& ctx = HostContext::Get();
  ctx.Preparar(AOptions);
  if (!fw::TemConexaoPrincipal()) AbrirConexaoHost(AOptions, true);
  fw::TnDMPtr<> modulo = fw::CriarDMNovo(AArgs.Classe);
  auto* cadastro = dynamic_cast<fw::TnDMClientDataSet*>(modulo.get());
  if (!cadastro) throw fw::Exception("A classe " + modulo->ClassName() + " não é um cadastro.");
  std::unique_ptr<fw::TnForm> form = fw::CriarFormPorTipo(cadastro->Recurso().TipoForm);
  struct SoltarForm {
    fw::TnDMClientDataSet* M;
    ~SoltarForm() { M->SetForm(nullptr); }
  } soltar{cadastro};
  cadastro->Configurar(form.get());
  auto& ds = cadastro->nClientDataSet();
  if (!AArgs.Where.empty()) cadastro->FetchRegistros(Condicao(ds, AArgs.Where));

  std::string operacao;
  if (!AArgs.Insert.empty()) {
    operacao = "inclusão";
    ds.Append();
    Atribuir(ds, AArgs.Insert, 0);
    ds.Post();
  } else if (!AArgs.Edit.empty()) {
    operacao = "alteração";
    Localizar(*cadastro, AArgs.Edit[0]);
    ds.Edit();
    Atribuir(ds, AArgs.Edit, 1);
    ds.Post();
  } else if (!AArgs.Delete.empty()) {
    operacao = "exclusão";
    Localizar(*cadastro, AArgs.Delete);
    ds.Delete();
  }
  if (!operacao.empty() && cadastro->ApplyUpdates(0) > 0)
    throw fw::Exception("Erro ao gravar a " + operacao + " em " + cadastro->ClassName() + ":" +
                        cadastro->ReconcileErros());

  if (AOptions.Json) {
    json r;
    r["classe"] = cadastro->ClassName();
    r["tipoObjeto"] = cadastro->GetClass().PegarTipoObjeto();
    r["form"] = json::parse(form->ComoJson());
    json campos = json::array();
    for (const auto& f : ds.FieldList()) {
      const auto& d = f->Definicao();
      campos.push_back({{"nome", f->FieldName()}, {"classe", f->ClassName()}, {"rotulo", f->DisplayLabel()},
                        {"tamanho", f->Size()}, {"obrigatorio", f->Required()}, {"visivel", f->Visible()},
                        {"somenteLeitura", f->ReadOnly()}, {"habilitado", d.Enabled()}, {"dicionario", d.Dicionario()},
                        {"tipoControle", fw::TipoControleNome(d.TipoControle())}, {"hint", d.Hint()}});
    }
    r["campos"] = std::move(campos);
    json linhas = json::array();
    ds.ForEach([&](fw::TnClientDataSet& d) {
      json linha = json::object();
      for (const auto& f : d.FieldList()) linha[f->FieldName()] = Valor(*f);
      linhas.push_back(std::move(linha));
    });
    r["registros"] = std::move(linhas);
    if (!operacao.empty()) r["gravado"] = operacao;
    std::cout << r.dump(2) << "\n";
  } else {
    std::cout << form->ComoTexto();
    std::cout << "Campos:\n";
    for (const auto& f : ds.FieldList()) {
      const auto& d = f->Definicao();
      std::cout << "  " << f->FieldName() << " " << f->ClassName() << " \"" << f->DisplayLabel() << "\""
                << (f->Size() ? " tamanho " + std::to_string(f->Size()) : "") << (f->Required() ? " obrigatório" : "")
                << (f->Visible() ? "" : " oculto") << (f->ReadOnly() || !d.Enabled() ? " desabilitado" : "")
                << (d.Dicionario().empty() ? "" : " dicionário " + d.Dicionario()) << "\n";
    }
    std::vector<const fw::TnField*> visiveis;
    for (const auto& f : ds.FieldList())
      if (f->Visible()) visiveis.push_back(f.get());
    std::cout << "Registros (" << ds.RecordCount() << "):\n";
    for (size_t i = 0; i < visiveis.size(); ++i) std::cout << (i ? " | " : "  ") << visiveis[i]->DisplayLabel();
    std::cout << "\n";
    ds.ForEach([&](fw::TnClientDataSet&) {
      for (size_t i = 0; i < visiveis.size(); ++i) std::cout << (i ? " | " : "  ") << Texto(*visiveis[i]);
      std::cout << "\n";
    });
    if (!operacao.empty()) std::cout << "Gravada a " << operacao << ".\n";
  }
}

HostCommandRegistrar gOpen{{"open", [](CLI::App& AApp, HostOptions& AOptions) {
  auto args = std::make_shared<OpenArgs>();
  auto* sub = AApp.add_subcommand("open", "opens a registry module and prints its form and rows");
  sub->add_option("class", args->Classe, "registry class name")->required();
  sub->add_option("--where", args->Where, "FIELD=VALUE: only the rows that match (repeatable)");
  sub->add_option("--insert", args->Insert, "FIELD=VALUE...: inserts one record")->take_all();
  sub->add_option("--edit", args->Edit, "KEY FIELD=VALUE...: changes the record of that key")->take_all();
  sub->add_option("--delete", args->Delete, "KEY: deletes the record of that key");
  sub->callback([&AOptions, args] { RunCommand([&] { Open(AOptions, *args); }); });
}}};

}  // namespace
}  // namespace host
