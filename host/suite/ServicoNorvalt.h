#pragma once
// Stands in for the maker's company-data service client of the host suite, for the person-form
// lookups: GET <SUITE_NORVALT_URL>/cnpj/<digits>, answered with a JSON object
//   {"cnpj", "razaoSocial", "cep", "tipoLogradouro", "logradouro", "numero", "complemento", "bairro",
//    "uf", "codigoMunicipio", "cnaePrincipal", "ddd", "telefone", "email"}
// (members may be missing). The bearer token comes from SUITE_NORVALT_TOKEN (no built-in value) and
// is sent, never logged. Loading the stand-ins makes it the framework's token source.
#include <string>

#include "common/data/ClientDataSet.h"
#include "common/json/Json.h"

namespace suite {

// The registration's data; a registration without digits, a service that is not configured or
// does not answer, or an answer other than a JSON object raises fw::Exception in the system's words.
fw::JsonValue ConsultarDadosCadastrais(const std::string& AInscricao);
// Fills a person record (PESSOA's columns) with the members given; the record is put in edit when
// it is browsing.
void PreencherPessoa(fw::TnClientDataSet& ADataSet, const fw::JsonValue& ADados);
// The data as a small HTML page.
std::string DadosComoHTML(const fw::JsonValue& ADados);

}  // namespace suite
