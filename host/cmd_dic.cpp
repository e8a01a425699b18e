// dic [NAME [--valor V | --aceita TEXT]]: the data dictionary's catalogue, one entry, the caption of
// a stored value, whether typing accepts a text.
// campos FIELD... [--prop FIELD.PROP=VALUE]... [--post]: a memory dataset of fields dressed from the
// dictionary, one new record typed in, posted on request.
#include <iostream>

#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"
#include "common/data/Dicionario.h"
#include "common/data/ValidChars.h"
#include "host/HostCommands.h"
#include "host/HostContext.h"
#include "host/HostJson.h"

namespace host {
namespace {

struct DicArgs {
  std::string Nome;
  bool TemNome = false;
  std::string Valor;
  bool TemValor = false;
  std::string Aceita;
  bool TemAceita = false;
};

// Names with blanks at either end are shown quoted, so "PROCESSO " is seen for what it is.
std::string NomeVisivel(const std::string& ANome) {
  if (!ANome.empty() && (ANome.front() == ' ' || ANome.back() == ' ')) return "\"" + ANome + "\"";
  return ANome;
}

// Raises instead of returning null, so callers can use the result unchecked. The reference points
// at the dictionary's own entry, not at a copy.
const fw::TnEntradaDicionario& EntradaOuFalha(const std::string& ANome) {
  const fw::TnEntradaDicionario* e = fw::Dicionario().FindEntrada(ANome);
  if (!e) throw fw::Exception("Dicionário " + ANome + " não encontrado.");
  return *e;
}

// The field-level properties an entry sets, as text.
std::vector<std::pair<std::string, std::string>> PropriedadesCampo(const fw::TnEntradaDicionario& AEntrada) {
  // The entry must carry a field, as the pointer is followed without a test.
  const fw::TnField& f = *AEntrada.Campo;
  std::vector<std::pair<std::string, std::string>> r;
  // Propriedades is a bit mask of what the entry sets. A property whose bit is off is left out
  // even though the field has a value for it, which keeps defaults apart from declared values.
  auto tem = [&](unsigned AProp) { return (AEntrada.Propriedades & AProp) != 0; };
  if (tem(fw::npeSize)) r.emplace_back("Size", std::to_string(f.Size()));
  if (tem(fw::npePrecision)) r.emplace_back("Precision", std::to_string(f.Precision()));
  if (tem(fw::npeFixedChar)) r.emplace_back("FixedChar", f.FixedChar() ? "True" : "False");
  if (tem(fw::npeOrigin)) r.emplace_back("Origin", f.Origin);
  if (tem(fw::npeProviderFlags)) {
    // Joins the names of the flags that are on: pfInUpdate with pfInKey gives
    // "pfInUpdate,pfInKey". With no flag on, the property is still listed, with empty text,
    // because the entry did set it.
    std::string s;
    for (auto [bit, nome] : {std::pair{fw::pfInUpdate, "pfInUpdate"}, {fw::pfInWhere, "pfInWhere"}, {fw::pfInKey, "pfInKey"},
                             {fw::pfHidden, "pfHidden"}})
      if (f.ProviderFlags & bit) s += (s.empty() ? "" : ",") + std::string(nome);
    r.emplace_back("ProviderFlags", s);
  }
  if (tem(fw::npeAutoGenerateValue))
    r.emplace_back("AutoGenerateValue", f.AutoGenerateValue == fw::TnAutoGenerateValue::arAutoInc ? "arAutoInc" : "arNone");
  if (tem(fw::npeBlobType)) r.emplace_back("BlobType", "ftMemo");
  return r;
}

// The definition properties set, in declaration order (the list keeps its own section).
std::vector<std::pair<std::string, std::string>> PropriedadesDefinicao(const fw::TnField& AField) {
  std::vector<std::pair<std::string, std::string>> r;
  const fw::TnFieldDefinicao& d = AField.Definicao();
  // Styles is left out along with the value list, since Dic prints both in sections of their own.
  for (const auto& p : fw::TnFieldDefinicao::NomesPropriedades())
    if (d.PropriedadeAtribuida(p) && p != "NomesValores" && p != "Styles") r.emplace_back(p, d.PropriedadeTexto(p));
  return r;
}

void Dic(const HostOptions& AOptions, const DicArgs& AArgs) {
  auto& ctx = HostContext::Get();
  ctx.Preparar(AOptions);
  fw::TnFieldsClassInfo& dic = fw::Dicionario();
  // Without a name the command lists the whole catalogue and ends here, so everything below can
  // count on one entry.
  if (!AArgs.TemNome) {
    if (AOptions.Json) {
      json nomes = json::array();
      for (int i = 0; i < dic.Count(); ++i) nomes.push_back(dic.Fields(i).FieldName());
      std::cout << json{{"count", dic.Count()}, {"entradas", std::move(nomes)}}.dump(2) << "\n";
      return;
    }
    std::cout << dic.Count() << " entradas\n";
    for (int i = 0; i < dic.Count(); ++i) std::cout << NomeVisivel(dic.Fields(i).FieldName()) << "\n";
    return;
  }
  const fw::TnEntradaDicionario& e = EntradaOuFalha(AArgs.Nome);
  const fw::TnField& f = *e.Campo;
  if (AArgs.TemValor) {
    // An empty caption means the value is not in the list. JSON output passes it on as an empty
    // caption and succeeds, while text output raises.
    std::string legenda = f.NomeDoValor(fw::Variant(AArgs.Valor));
    if (AOptions.Json) {
      std::cout << json{{"entrada", f.FieldName()}, {"valor", AArgs.Valor}, {"caption", legenda}}.dump(2) << "\n";
      return;
    }
    if (legenda.empty())
      throw fw::Exception("O valor \"" + AArgs.Valor + "\" não está na lista de valores de " + f.FieldName() + ".");
    std::cout << legenda << "\n";
    return;
  }
  if (AArgs.TemAceita) {
    // ContemTexto fills this with the refused character, so it is reported only when the answer is
    // no.
    std::string fora;
    bool aceita = fw::ValidCharsDoCampo(f).ContemTexto(AArgs.Aceita, &fora);
    if (AOptions.Json) {
      json r{{"entrada", f.FieldName()}, {"texto", AArgs.Aceita}, {"aceita", aceita},
             {"validChars", fw::ValidCharsDoCampo(f).Texto()}};
      if (!aceita) r["caractere"] = fora;
      std::cout << r.dump(2) << "\n";
      return;
    }
    std::cout << (aceita ? "Aceita" : "Não aceita o caractere \"" + fora + "\"") << "\n";
    return;
  }
  const fw::TnFieldDefinicao& d = f.Definicao();
  auto propriedades = PropriedadesCampo(e);
  for (auto& p : PropriedadesDefinicao(f)) propriedades.push_back(std::move(p));
  const fw::TnNomesValores& nv = d.NomesValores;
  std::vector<std::string> estilos;
  if (d.Styles.Assigned()) {
    // Cuts the text at each CR LF. "a\r\nb" gives a and b; "a\r\n" gives only a, because nothing
    // is left after the separator and the loop ends. A last piece without a separator is kept
    // whole.
    std::string_view t = d.Styles();
    while (!t.empty()) {
      size_t nl = t.find("\r\n");
      estilos.emplace_back(t.substr(0, nl));
      if (nl == std::string_view::npos) break;
      t.remove_prefix(nl + 2);
    }
  }
  if (AOptions.Json) {
    json props = json::object();
    for (const auto& [k, v] : propriedades) props[k] = v;
    json r{{"nome", f.FieldName()}, {"classe", f.ClassName()}, {"componente", e.Componente}, {"propriedades", props}};
    // A negative ValoresDeclarados means the entry gives no count, and the number of lines held
    // stands in for it. A declared zero still produces the section, with no lines if none are
    // held.
    if (e.ValoresDeclarados >= 0 || nv.Count() > 0) {
      json linhas = json::array();
      for (int i = 0; i < nv.Count(); ++i) linhas.push_back({{"caption", nv.Caption(i)}, {"value", nv.Valor(i)}});
      r["valores"] = {{"declarados", e.ValoresDeclarados >= 0 ? e.ValoresDeclarados : nv.Count()}, {"linhas", linhas}};
    }
    if (e.EstilosDeclarados > 0) r["estilos"] = {{"declarados", e.EstilosDeclarados}, {"itens", estilos}};
    json handlers = json::array();
    for (const auto& [ev, m] : d.Handlers) handlers.push_back({{"evento", ev}, {"metodo", m}});
    r["handlers"] = handlers;
    r["validChars"] = fw::ValidCharsDoCampo(f).Texto();
    std::cout << r.dump(2) << "\n";
    return;
  }
  std::cout << NomeVisivel(f.FieldName()) << " (" << f.ClassName() << ", " << e.Componente << ")\n";
  for (const auto& [k, v] : propriedades) std::cout << "  " << k << " = " << v << "\n";
  if (e.ValoresDeclarados >= 0 || nv.Count() > 0) {
    // The declared count can differ from the lines held: 5 declared with none held prints
    // "Valores: 5 (linhas não conhecidas)", so the reader does not take the list below for the
    // full one.
    int declarados = e.ValoresDeclarados >= 0 ? e.ValoresDeclarados : nv.Count();
    std::cout << "  Valores: " << declarados << (nv.Count() == declarados ? "" : " (linhas não conhecidas)") << "\n";
    for (int i = 0; i < nv.Count(); ++i) std::cout << "    " << nv.Caption(i) << "=" << nv.Valor(i) << "\n";
  }
  if (e.EstilosDeclarados > 0) {
    std::cout << "  Estilos: " << e.EstilosDeclarados << "\n";
    for (const auto& s : estilos) std::cout << "    " << s << "\n";
  }
  for (const auto& [ev, m] : d.Handlers) std::cout << "  " << ev << ": " << m << "\n";
}

// ---- campos ----

struct CampoArg {
  // The parts of NOME[:ENTRADA][/CLASSE][=VALOR]. A part not given stays empty; the two flags
  // below record what empty text cannot tell.
  std::string Nome, Entrada, Classe, Valor;
  bool TemValor = false;
  bool SemEntrada = false;
};

// Takes the argument apart from the right: value, then class, then entry, and what remains is the
// name. "COD:PESSOA/TnStringField=1/2" gives value "1/2", class TnStringField, entry PESSOA and
// name COD.
CampoArg LerCampo(const std::string& AArg) {
  CampoArg c;
  std::string esquerda = AArg;
  // The first equals sign ends the left side before any other mark is searched for, so a value may
  // itself hold "=", "/" or ":".
  size_t eq = AArg.find('=');
  if (eq != std::string::npos) {
    esquerda = AArg.substr(0, eq);
    c.Valor = AArg.substr(eq + 1);
    // Set for "COD=" as well, so an empty value is typed into the field, whereas plain "COD"
    // leaves the field untouched.
    c.TemValor = true;
  }
  size_t barra = esquerda.find('/');
  if (barra != std::string::npos) {
    c.Classe = esquerda.substr(barra + 1);
    esquerda.resize(barra);
  }
  size_t doisPontos = esquerda.find(':');
  if (doisPontos != std::string::npos) {
    c.Entrada = esquerda.substr(doisPontos + 1);
    esquerda.resize(doisPontos);
    // A dash as the entry asks for no dictionary at all. It needs its own flag because an empty
    // Entrada makes Campos look up the field's own name.
    c.SemEntrada = c.Entrada == "-";
    if (c.SemEntrada) c.Entrada.clear();
  }
  c.Nome = esquerda;
  if (c.Nome.empty()) throw fw::Exception("Campo sem nome: \"" + AArg + "\" (use NOME[:ENTRADA][/CLASSE][=VALOR]).");
  return c;
}

struct CamposArgs {
  std::vector<std::string> Campos;
  std::vector<std::string> Props;
  bool Post = false;
};

// A field with a password character is secret; the text form of its value is replaced by asterisks
// in the report.
bool Secreto(const fw::TnField& AField) { return !AField.Definicao().PasswordChar().empty(); }

void Campos(const HostOptions& AOptions, const CamposArgs& AArgs) {
  auto& ctx = HostContext::Get();
  ctx.Preparar(AOptions);
  if (AArgs.Campos.empty()) throw fw::Exception("Informe ao menos um campo.");
  std::vector<CampoArg> campos;
  // Every argument is parsed before any field is created, so a malformed one stops the command
  // early. The resulting list is parallel to criados: index i is the same field in both.
  for (const auto& a : AArgs.Campos) campos.push_back(LerCampo(a));
  fw::TnClientDataSet ds("campos");
  std::vector<fw::TnField*> criados;
  for (const CampoArg& c : campos) {
    // Picks the entry: none for a dash, the one named after the colon, otherwise the field's own
    // name. Thus "COD" looks up COD, "COD:PESSOA" looks up PESSOA and "COD:-" looks up nothing.
    std::string entrada = c.SemEntrada ? "" : (c.Entrada.empty() ? c.Nome : c.Entrada);
    const fw::TnField* modelo = entrada.empty() ? nullptr : fw::Dicionario().FieldByName(entrada);
    // Only an entry named explicitly has to exist. When the field's own name is not in the
    // dictionary, the field can still be created if the argument gives a class.
    if (!entrada.empty() && !modelo && !c.Entrada.empty()) throw fw::Exception("Dicionário " + entrada + " não encontrado.");
    // A class on the command line wins over the class of the dictionary's field.
    std::string classe = !c.Classe.empty() ? c.Classe : modelo ? modelo->ClassName() : "";
    if (classe.empty())
      throw fw::Exception("O campo " + c.Nome + " não nomeia uma entrada do dicionário: informe a classe (" + c.Nome +
                          "/TnStringField).");
    fw::TnFieldPtr f = fw::CreateFieldByClassName(classe, c.Nome);
    // Properties before dressing, so the kept ones stay.
    for (const auto& p : AArgs.Props) {
      // Both searches take the first match, and the dot must come before the equals sign.
      // "COD.Size=1.5" splits into COD, Size and "1.5", while "COD=a.b" is refused.
      size_t ponto = p.find('.'), eq = p.find('=');
      if (ponto == std::string::npos || eq == std::string::npos || eq < ponto)
        throw fw::Exception("Propriedade inválida: \"" + p + "\" (use CAMPO.PROPRIEDADE=VALOR).");
      // The full list is scanned once for each field, so properties meant for other fields are
      // passed over here. Names that match no field are caught after the loop.
      if (!fw::SameName(p.substr(0, ponto), c.Nome)) continue;
      std::string prop = p.substr(ponto + 1, eq - ponto - 1), valor = p.substr(eq + 1);
      try {
        // Size and Precision live on the field itself and are converted to integers; any other
        // name goes to the field's definition as text.
        if (fw::SameName(prop, "Size")) f->SetSize(std::stoi(valor));
        else if (fw::SameName(prop, "Precision")) f->SetPrecision(std::stoi(valor));
        else f->Definicao().SetPropriedade(prop, valor);
      } catch (const std::invalid_argument&) {
        throw fw::Exception("Valor inválido para " + prop + ": \"" + valor + "\".");
      }
    }
    // Set even if the lookup above found nothing, which happens when a class was given. The text
    // report then uses Vestido() to choose between "dicionário" and "sem a entrada".
    if (!entrada.empty()) f->Definicao().Dicionario = entrada;
    // The field is moved into the dataset, and criados keeps plain pointers to it, so they must
    // not be used beyond the life of ds.
    criados.push_back(&ds.AddField(std::move(f)));
  }
  for (const auto& p : AArgs.Props) {
    // The dot is known to be there: the field list is not empty, so the loop above has already
    // checked the form of every property.
    size_t ponto = p.find('.');
    std::string nome = p.substr(0, ponto);
    if (!ds.FindField(nome)) throw fw::Exception("Propriedade de um campo que não foi pedido: \"" + p + "\".");
  }
  // The fields are all added by now; the dataset is created from them and a new record opened
  // before any text is typed.
  ds.CreateDataSet();
  ds.Append();
  // One slot per field, null while the field has no error, so the report can attach each message
  // to its own field.
  std::vector<json> erros(criados.size(), nullptr);
  std::string primeiroErro;
  // Keeps the message of every refused field but only the first as primeiroErro. That text later
  // decides three things: whether to post, what goes to the error stream and whether the command
  // exits with 1.
  auto falha = [&](size_t AIndice, const std::string& AMensagem) {
    erros[AIndice] = {{"field", criados[AIndice]->FieldName()}, {"message", AMensagem}};
    if (primeiroErro.empty()) primeiroErro = criados[AIndice]->FieldName() + ": " + AMensagem;
  };
  for (size_t i = 0; i < campos.size(); ++i) {
    if (!campos[i].TemValor) continue;
    // A refused value does not end the loop, so one run reports all the refused fields.
    try {
      criados[i]->SetText(campos[i].Valor);
    } catch (const std::exception& e) {
      falha(i, e.what());
    }
  }
  bool postado = false;
  json erroPost = nullptr;
  // One refused value is enough to skip the post, and the report then shows posted as false with
  // no record-level error.
  if (AArgs.Post && primeiroErro.empty()) {
    try {
      ds.Post();
      postado = true;
    } catch (const fw::EnField& e) {
      // This handler comes before the general one because only this exception names a field. Other
      // failures are reported with an empty field name.
      erroPost = {{"field", e.FieldName()}, {"message", e.what()}};
      primeiroErro = e.FieldName() + ": " + e.what();
    } catch (const std::exception& e) {
      erroPost = {{"field", ""}, {"message", e.what()}};
      primeiroErro = e.what();
    }
  }
  auto valorJson = [](const fw::TnField& F) -> json { return ValorJson(F); };
  auto valorTexto = [](const fw::TnField& F) -> std::string {
    // Null is tested before secrecy, so an empty secret field shows as empty and not as asterisks.
    if (F.IsNull()) return "";
    return Secreto(F) ? "***" : F.DisplayText();
  };
  if (AOptions.Json) {
    json fields = json::array();
    json registro = json::object();
    for (size_t i = 0; i < criados.size(); ++i) {
      const fw::TnField& f = *criados[i];
      json def = json::object();
      // Lists every definition property, assigned or not, unlike the text report, which prints
      // only the assigned ones.
      for (const auto& p : fw::TnFieldDefinicao::NomesPropriedades()) def[p] = f.Definicao().PropriedadeTexto(p);
      json handlers = json::array();
      for (const auto& [ev, m] : f.Definicao().Handlers) handlers.push_back({{"evento", ev}, {"metodo", m}});
      json campo{{"name", f.FieldName()}, {"class", f.ClassName()}, {"entry", f.Definicao().Dicionario()},
                 {"dressed", f.Vestido()}, {"size", f.Size()}, {"precision", f.Precision()},
                 {"definicao", std::move(def)}, {"handlers", std::move(handlers)}, {"value", valorJson(f)},
                 {"text", valorTexto(f)}};
      if (!erros[i].is_null()) campo["error"] = erros[i];
      fields.push_back(std::move(campo));
      registro[f.FieldName()] = valorJson(f);
    }
    json r{{"fields", std::move(fields)}, {"record", std::move(registro)}, {"posted", postado}};
    // The record-level error exists only when the post itself failed; values refused while typing
    // appear under their own fields.
    if (!erroPost.is_null()) r["error"] = erroPost;
    std::cout << r.dump(2) << "\n";
  } else {
    for (size_t i = 0; i < criados.size(); ++i) {
      const fw::TnField& f = *criados[i];
      std::cout << f.FieldName() << " (" << f.ClassName();
      if (!f.Definicao().Dicionario().empty())
        std::cout << ", " << (f.Vestido() ? "dicionário " : "sem a entrada ") << NomeVisivel(f.Definicao().Dicionario());
      std::cout << ")\n";
      if (f.Size()) std::cout << "  Size = " << f.Size() << "\n";
      for (const auto& [k, v] : PropriedadesDefinicao(f))
        if (k != "Dicionario") std::cout << "  " << k << " = " << v << "\n";
      const fw::TnNomesValores& nv = f.Definicao().NomesValores;
      for (int j = 0; j < nv.Count(); ++j) std::cout << "  Valor: " << nv.Caption(j) << "=" << nv.Valor(j) << "\n";
      std::cout << "  = " << (f.IsNull() ? "(nulo)" : valorTexto(f)) << "\n";
    }
    if (postado) std::cout << "Registro gravado.\n";
  }
  // The report goes out first, so a failed run still shows the state of every field. The first
  // error then goes to the error stream and the command exits with 1.
  if (!primeiroErro.empty()) {
    std::cerr << primeiroErro << "\n";
    throw HostExit{1};
  }
}

HostCommandRegistrar gDic{{"dic", [](CLI::App& AApp, HostOptions& AOptions) {
                             // The parser writes into these arguments after this function has
                             // returned. The callback holds a shared pointer to them, which keeps
                             // them alive until the command runs.
                             auto args = std::make_shared<DicArgs>();
                             auto* sub = AApp.add_subcommand("dic", "the data dictionary: the entries, or one entry");
                             sub->add_option("nome", args->Nome, "entry name (case ignored, blanks count)");
                             sub->add_option("--valor", args->Valor, "the caption of this stored value");
                             sub->add_option("--aceita", args->Aceita, "whether typing accepts every character of this text");
                             sub->callback([&AOptions, sub, args] {
                               // Presence is taken from the parser's count and not from the text,
                               // so that --valor "" still asks for the caption of an empty value.
                               args->TemNome = sub->count("nome") > 0;
                               args->TemValor = sub->count("--valor") > 0;
                               args->TemAceita = sub->count("--aceita") > 0;
                               // The option checks run inside RunCommand, so their exceptions take
                               // the same path as those raised by Dic.
                               RunCommand([&] {
                                 if ((args->TemValor || args->TemAceita) && !args->TemNome)
                                   throw fw::Exception("Informe a entrada do dicionário.");
                                 if (args->TemValor && args->TemAceita)
                                   throw fw::Exception("Use --valor ou --aceita, não os dois.");
                                 Dic(AOptions, *args);
                               });
                             });
                           }}};

HostCommandRegistrar gCampos{{"campos", [](CLI::App& AApp, HostOptions& AOptions) {
                                auto args = std::make_shared<CamposArgs>();
                                auto* sub = AApp.add_subcommand(
                                    "campos", "a memory dataset of fields dressed from the dictionary, with one new record");
                                sub->add_option("campos", args->Campos, "NAME[:ENTRY][/CLASS][=VALUE]")->take_all();
                                sub->add_option("--prop", args->Props, "FIELD.PROP=VALUE, set before dressing")->take_all();
                                sub->add_flag("--post", args->Post, "post the record");
                                sub->callback([&AOptions, args] { RunCommand([&] { Campos(AOptions, *args); }); });
                              }}};

}  // namespace
}  // namespace host
