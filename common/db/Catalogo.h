#pragma once
// The database's own catalogue, read at once: tables, their columns with their types as SQL text,
// primary keys, unique indexes and foreign keys with their column pairs and rules. Firebird answers
// from the RDB$ tables (names trimmed), PostgreSQL from pg_catalog (names folded); here every name
// is upper case, whatever the engine.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnDMConexao;

struct TnCampoCatalogo {
  std::string Nome;
  // Usable in "CAST(NULL AS ...)": "SMALLINT", "VARCHAR(100)", "NUMERIC(15,2)", "TIMESTAMP", ...
  std::string TipoSql;
  bool Obrigatorio = false;  // NOT NULL
};

struct TnIndiceUnico {
  std::string Nome;
  std::vector<std::string> Campos;
  bool ChavePrimaria = false;
};

struct TnChaveEstrangeira {
  std::string Nome;
  std::string Tabela;  // the referring table
  std::vector<std::string> Campos;
  std::string TabelaReferida;
  std::vector<std::string> CamposReferidos;  // paired with Campos by position
  // "RESTRICT", "NO ACTION", "CASCADE", "SET NULL", "SET DEFAULT".
  std::string RegraAtualizacao;
  std::string RegraExclusao;
};

struct TnTabelaCatalogo {
  std::string Nome;
  std::vector<TnCampoCatalogo> Campos;  // in column order
  std::string NomeChavePrimaria;
  std::vector<std::string> ChavePrimaria;
  std::vector<TnIndiceUnico> IndicesUnicos;  // the primary key's index included
  const TnCampoCatalogo* Campo(std::string_view ANome) const;
};

class TnCatalogo {
 public:
  // Reads the whole catalogue of the connection's schema in a few statements (one per kind of object).
  static TnCatalogo Ler(TnDMConexao& AConexao);

  // By name, case ignored; nullptr when the table does not exist.
  const TnTabelaCatalogo* Tabela(std::string_view ANome) const;
  // Raises the system's message for an unknown table or column.
  const TnTabelaCatalogo& ChecarTabela(std::string_view ANome) const;
  const TnCampoCatalogo& ChecarCampo(std::string_view ATabela, std::string_view ACampo) const;
  const std::vector<TnChaveEstrangeira>& ChavesEstrangeiras() const { return FChaves; }
  // The foreign keys that refer to the table (its own self-references included), in name order.
  std::vector<const TnChaveEstrangeira*> Referencias(std::string_view ATabela) const;
  // The foreign keys of the table.
  std::vector<const TnChaveEstrangeira*> ChavesDe(std::string_view ATabela) const;
  std::vector<std::string> NomesTabelas() const;

 private:
  std::map<std::string, TnTabelaCatalogo> FTabelas;
  std::vector<TnChaveEstrangeira> FChaves;
};

}  // namespace fw
