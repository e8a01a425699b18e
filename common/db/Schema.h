#pragma once
// The application schema: DDL files in schema/ (built into the library), in the subset both
// engines accept, with tokens mapped per engine: {TEXTBLOB}, {BINBLOB}, {BOOLEAN}.
// Lines "-- @firebird", "-- @postgres" and "-- @all" scope the statements that follow; a
// statement ends with ';' at the end of a line, or spans "-- @block" .. "-- @endblock".
// Loading is idempotent: what exists is kept, missing tables, columns, named constraints,
// indexes, sequences and triggers are added. Adding a file is all it takes.
#include <string>
#include <vector>

#include "common/db/DbTypes.h"

namespace fw {

class TnDMConexao;

struct TArquivoSchema {
  std::string Nome;   // "001_empresa.sql", "demo/001_empresas.sql"
  bool Demo = false;  // schema/demo/: rows for `init --demo`
  std::string Texto;
};

// The files of schema/ in name order (schema files first, then demo files).
const std::vector<TArquivoSchema>& ArquivosSchema();

struct TResultadoSchema {
  std::vector<std::string> Alteracoes;  // one line per change, in the system's words
  int Existentes = 0;                   // objects (or demo rows) already there
  bool Alterou() const { return !Alteracoes.empty(); }
  std::string Resumo() const;
};

// The statements of a file for an engine, tokens mapped.
std::vector<std::string> ComandosSchema(const std::string& ATexto, TTipoCon ATipo);

// Creates or completes the schema; refused inside an open transaction (DDL commits on its own).
TResultadoSchema CriarSchema(TnDMConexao& AConexao);
// Inserts the demo rows that are not there yet.
TResultadoSchema CarregarDemo(TnDMConexao& AConexao);

}  // namespace fw
