/*
 * Fetches company data over HTTP and puts it to use: ConsultarDadosCadastrais returns the parsed
 * JSON object, which PreencherPessoa copies into a person record and DadosComoHTML turns into a
 * page. The service address is read from the environment at each lookup; the token comes from
 * TnNorvalt, whose source gFonteToken sets when it is constructed. Refusals are thrown as
 * Exception with a message meant for the user.
 */
#include "host/suite/ServicoNorvalt.h"

#include <cstdlib>

#include "common/core/Exceptions.h"
#include "common/kernel/Norvalt.h"
#include "common/net/Http.h"
#include "common/text/InscrFederal.h"

using namespace fw;

namespace suite {
namespace {

std::string Ambiente(const char* ANome) {
  // getenv gives null for an unset variable, and a std::string must not be built from null; unset
  // and empty therefore look the same to callers.
  const char* v = std::getenv(ANome);
  return v ? std::string(v) : std::string();
}

// Only letters and digits reach the address.
std::string Chave(const std::string& AInscricao) {
  // Punctuation and spaces drop out and lower case is raised: "ab.12-3" becomes "AB123".
  std::string r;
  for (char c : AInscricao) {
    if (c >= '0' && c <= '9') r += c;
    else if (c >= 'A' && c <= 'Z') r += c;
    else if (c >= 'a' && c <= 'z') r += static_cast<char>(c - 'a' + 'A');
  }
  return r;
}

std::string Html(const std::string& AText) {
  std::string r;
  for (char c : AText) {
    // Reading the source one character at a time keeps the ampersand of an entity just written
    // from being escaped again.
    switch (c) {
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '&': r += "&amp;"; break;
      case '"': r += "&quot;"; break;
      default: r += c;
    }
  }
  return r;
}

struct TFonteToken {
  TFonteToken() {
    // The variable is read when the source is called, not when it is set.
    TnNorvalt::SetFonteToken([] { return Ambiente("SUITE_NORVALT_TOKEN"); });
  }
  // Takes the source back, so TnNorvalt does not keep a callable from a unit that is going away.
  ~TFonteToken() { TnNorvalt::SetFonteToken(nullptr); }
};
TFonteToken gFonteToken;

}  // namespace

JsonValue ConsultarDadosCadastrais(const std::string& AInscricao) {
  std::string chave = Chave(AInscricao);
  if (chave.empty()) throw Exception("Informe o CNPJ/CPF para buscar os dados cadastrais.");
  // Trailing slashes are cut off below because the path added later begins with its own.
  std::string base = Ambiente("SUITE_NORVALT_URL");
  if (base.empty()) throw Exception("O serviço de dados cadastrais não está configurado (SUITE_NORVALT_URL).");
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::vector<std::string> cabecalhos = {"Accept: application/json"};
  std::string token = TnNorvalt::PegarToken();
  // With no token the request still goes out, just without the Authorization header.
  if (!token.empty()) cabecalhos.push_back("Authorization: Bearer " + token);
  TnRespostaHttp r = HttpGet(base + "/cnpj/" + chave, cabecalhos);
  // The statuses with their own message come first; whatever else is not 200, other 2xx codes
  // included, ends in the general one.
  if (r.Status == 404) throw Exception("CNPJ/CPF " + AInscricao + " não encontrado no serviço de dados cadastrais.");
  if (r.Status == 401 || r.Status == 403) throw Exception("Acesso negado pelo serviço de dados cadastrais.");
  if (r.Status != 200) throw Exception("O serviço de dados cadastrais respondeu " + std::to_string(r.Status) + ".");
  JsonValue dados;
  // Valid JSON is not enough: an array or a bare value is refused too, since callers read members
  // by name.
  if (!JsonValue::TryParse(r.Corpo, dados) || !dados.IsObject())
    throw Exception("Resposta inválida do serviço de dados cadastrais.");
  return dados;
}

void PreencherPessoa(TnClientDataSet& ADataSet, const JsonValue& ADados) {
  // A record being inserted stays in insert. Nothing is posted here, so saving or cancelling
  // remains with the caller.
  if (ADataSet.State() == TnDataSetState::dsBrowse) ADataSet.Edit();
  struct TPar {
    const char* Membro;
    const char* Campo;
  };
  static const TPar kPares[] = {
      {"razaoSocial", "NOMEPESSOA"},   {"cep", "CEPENDERPESSOA"},     {"tipoLogradouro", "LOGRADPESSOA"},
      {"logradouro", "ENDERECOPESSOA"}, {"numero", "NUMENDERPESSOA"}, {"complemento", "COMPLENDERPESSOA"},
      {"bairro", "BAIRROENDERPESSOA"}, {"uf", "SIGLAESTADO"},         {"codigoMunicipio", "CODIGOMUNIC"},
      {"cnaePrincipal", "CODIGOATIVFEDERAL"}, {"ddd", "DDDFONE"},     {"telefone", "NUMEROFONE"},
      {"email", "EMAIL"},
  };
  for (const TPar& p : kPares) {
    // An absent or null member leaves the field as it was instead of blanking it.
    if (!ADados.Has(p.Membro) || ADados[p.Membro].IsNull()) continue;
    TnField* f = ADataSet.FindField(p.Campo);
    // Datasets without one of the columns, or with it read-only, are filled as far as they allow.
    if (!f || f->ReadOnly()) continue;
    f->SetValue(ADados[p.Membro].ToVariant());
  }
}

std::string DadosComoHTML(const JsonValue& ADados) {
  std::string cnpj = ADados["cnpj"].AsString();
  std::string digitos = Chave(cnpj);
  // Only 14 characters take the CNPJ mask; an 11-digit registration is shown as it was received.
  if (digitos.size() == 14) cnpj = FormatarInscrFederal(ntiCNPJ, digitos);
  std::string r = "<html><body><h2>" + Html(ADados["razaoSocial"].AsString()) + "</h2>";
  r += "<p>CNPJ: " + Html(cnpj) + "</p>";
  std::string endereco = ADados["tipoLogradouro"].AsString() + " " + ADados["logradouro"].AsString();
  if (!ADados["numero"].IsNull()) endereco += ", " + ADados["numero"].AsString();
  if (!ADados["complemento"].AsString().empty()) endereco += " - " + ADados["complemento"].AsString();
  r += "<p>Endereço: " + Html(endereco) + "</p>";
  r += "<p>Bairro: " + Html(ADados["bairro"].AsString()) + " - CEP: " + Html(ADados["cep"].AsString()) + " - " +
       Html(ADados["uf"].AsString()) + "</p>";
  if (!ADados["cnaePrincipal"].IsNull()) r += "<p>Atividade principal: " + Html(ADados["cnaePrincipal"].AsString()) + "</p>";
  if (!ADados["email"].IsNull()) r += "<p>E-mail: " + Html(ADados["email"].AsString()) + "</p>";
  r += "</body></html>";
  return r;
}

}  // namespace suite
