#pragma once
// Stored queries and the long form of ExecutarSQL.
//
// A stored query is a file schema/queries/NAME.sql, built into the library: one SELECT in the
// subset both engines accept, with the framework's escapes and :named parameters; full-line "--"
// comments are dropped. ExecutarSQL takes a stored query by its name (one word, no blanks, any
// letter case) wherever it takes SQL text; the values go to the query's parameters in order of
// first appearance. A one-word text that names no stored query is refused.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/Variant.h"
#include "common/db/nDMConexao.h"
#include "common/db/nSQLDataSet.h"

namespace fw {

struct TArquivoConsulta {
  std::string Nome;   // "PeriodoCalculo03"
  std::string Texto;  // the file as written
};

// The files of schema/queries/ in name order.
const std::vector<TArquivoConsulta>& ArquivosConsultas();

// The SQL of a stored query (comment lines dropped); nullptr when there is none of that name.
const std::string* ConsultaArmazenada(std::string_view ANome);
// Whether the text is a stored query's name rather than SQL (one word, no blanks or punctuation).
bool PareceNomeConsulta(std::string_view ATexto);
// The SQL to run: the stored query's text for a name, else the text itself. An unknown name raises
// fw::Exception naming it.
std::string TextoSQL(std::string_view ASqlOuNome);

// The framework's long form: (SQL or stored-query name, values, as client dataset, forward-only,
// rows per packet, index field names, connection, read transaction of its own).
// - AComoClientDataSet, AUnidirecional: the dataset answered holds every row and moves both ways,
//   which serves a client-dataset reader and a forward-only one alike; for a dataset to edit and
//   apply, use ExecutarSQLCDS (common/data/DataSetProvider.h).
// - APacketRecords: rows the engine hands over per round trip, -1 for all at once; the rows all
//   come at the open either way. 0 and values below -1 are refused.
// - AIndexFieldNames: fields, joined by ";", that order the rows (ascending, Null first, ties in
//   query order), again after each refresh; empty keeps the query's order. An unknown field is refused.
// - AConexao: nullptr for the working connection.
// - ATransacaoLeitura: outside a transaction, the rows are read in a read-only transaction of
//   their own; inside one (or with false) they are read in the caller's.
std::unique_ptr<TnSQLDataSet> ExecutarSQL(std::string_view ASql, const VariantArray& AValues, bool AComoClientDataSet,
                                          bool AUnidirecional, int APacketRecords, std::string_view AIndexFieldNames,
                                          TnDMConexao* AConexao, bool ATransacaoLeitura);

}  // namespace fw
