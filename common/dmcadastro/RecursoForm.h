#pragma once
// A registry module's static form, as data declared beside its unit: the command text (alias t_t),
// the dataset's fields with their definitions, the grid columns and the form's properties. The
// module base turns it into fields (CriarCampos) and its form kind and properties (the host's form).
//
//   const fw::TnRecursoForm& TnVevDMEmpresa::RecursoForm() const {
//     static const fw::TnRecursoForm r{
//         .CommandText = "Select t_t.CODIGOEMPRESA,t_t.NOMEEMPRESA from EMPRESA t_t ORDER BY T_T.CODIGOEMPRESA",
//         .TipoForm = fw::ntfCadPage,
//         .Caption = "Empresas",
//         .CadCons = "nVevDCEmpresa",
//         .PodeAlterarChave = false,
//         .Campos = {
//             {"CODIGOEMPRESA", "TnSmallIntField", 0, {{"Required", "1"}, {"AutoIncrementar", "1"}, {"MinValue", "1"}}},
//             {"NOMEEMPRESA", "TnStringField", 100, {{"Required", "1"}, {"DisplayLabel", "Razão Social"}}},
//         },
//         .Colunas = {{"CODIGOEMPRESA", 60}, {"NOMEEMPRESA", 300}}};
//     return r;
//   }
//
// Definition entries name properties of TnFieldDefinicao (any of them, by name, case ignored);
// Booleans are "1"/"0" (or "True"/"False"), enumerations their names ("ntcImage", "taRightJustify"),
// NomesValores its rows joined by "\n". "ProviderFlags" takes "pfInKey;pfInUpdate" and "Origin" the
// column. ValidarRecursoForm checks the declaration itself.
#include <string>
#include <utility>
#include <vector>

#include "common/data/ClientDataSet.h"
#include "common/kernel/Forms.h"

namespace fw {

struct TnRecursoCampo {
  std::string Nome;
  std::string Classe;  // field class ("TnStringField", ...)
  int Tamanho = 0;     // text length, or decimal scale
  std::vector<std::pair<std::string, std::string>> Def;
  int Precisao = 0;    // decimal digits in all
};

struct TnRecursoColuna {
  std::string Campo;
  int Largura = 0;
  std::string Titulo;  // empty: the field's label
};

struct TnRecursoForm {
  std::string CommandText;
  TnTipoForm TipoForm = ntfCadGrid;
  std::string Caption;
  std::string CadCons;  // the registry/lookup twin, by class name
  std::vector<std::string> Relatorios;
  bool PodeAlterarChave = true;
  bool OnLine = false;
  std::string Ordem;    // index fields, ";" separated
  std::string DefAdic;  // additional attributes ("*": all)
  std::vector<TnRecursoCampo> Campos;
  std::vector<TnRecursoColuna> Colunas;
  std::string Menu;
};

// Sets one definition property (or ProviderFlags / Origin / Size) of a field by name; throws EUsageError
// naming the field when the property is unknown or the value does not convert.
void AplicarPropriedadeCampo(TnField& AField, std::string_view APropriedade, std::string_view AValor);
// The declared fields, in order, with their definitions, on an inactive dataset without fields.
void CriarCamposRecurso(const TnRecursoForm& ARecurso, TnClientDataSet& ADataSet);
// Faults of the declaration, in the system's words (empty: none): repeated or unknown field names,
// unknown field classes or properties, values that do not convert, grid columns or order naming no
// field, a command text without the t_t alias or naming fields it does not select.
std::vector<std::string> ValidarRecursoForm(const TnRecursoForm& ARecurso);
// Lookup and registry classes the fields and the twin name that the class registry does not know.
std::vector<std::string> LookupsNaoResolvidos(const TnRecursoForm& ARecurso);

// Grid columns as recorded on the form.
struct TnColunaGrid {
  std::string Campo;
  std::string Titulo;
  int Largura = 0;
  bool Visivel = true;
};

}  // namespace fw
