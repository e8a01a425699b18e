#pragma once
// The framework's data services on the working connection (nDMConexao()), each also on a
// connection of the caller's. Values enter SQL text only through ValorParaSQL.
#include <concepts>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/Variant.h"
#include "common/db/DbTypes.h"
#include "common/db/Filtros.h"
#include "common/db/nDMConexao.h"
#include "common/db/nSQLDataSet.h"

namespace fw {

// --- queries and statements --------------------------------------------------------------
// Opens a dataset; the values go to the named parameters in order of first appearance. ASql may be
// a stored query's name (common/db/ConsultasArmazenadas.h, also the long form).
std::unique_ptr<TnSQLDataSet> ExecutarSQL(TnDMConexao& AConexao, std::string_view ASql, const VariantArray& AValues = {});
std::unique_ptr<TnSQLDataSet> ExecutarSQL(std::string_view ASql, const VariantArray& AValues = {});
void DestruirSQL(std::unique_ptr<TnSQLDataSet>& ADataSet);
// Runs an open query again with new parameter values.
void RefreshSQL(TnSQLDataSet& ADataSet, const VariantArray& AValues, bool AReabrir = true);
// Runs a statement that returns no rows and answers the rows affected. Without values the text
// runs as given (no parameter scanning: trigger bodies, DDL).
int64_t ExecutarSQLDireto(TnDMConexao& AConexao, std::string_view ASql, const VariantArray& AValues = {});
int64_t ExecutarSQLDireto(std::string_view ASql, const VariantArray& AValues = {});

// A forward-only pass over a query, for large reads: rows are not kept, memory stays flat
// (PostgreSQL: single-row mode; other statements may still run on the connection meanwhile).
class TnSQLCursor {
 public:
  TnSQLCursor(TnDMConexao& AConexao, std::string_view ASql, const VariantArray& AValues = {});
  bool Next() { return FCursor->Next(); }
  const Variant& Value(size_t AIndex) const { return FCursor->Value(AIndex); }
  const Variant& FieldByName(std::string_view AName) const;
  const std::vector<TColumnInfo>& Columns() const { return FCursor->Columns(); }

 private:
  std::unique_ptr<db::TDbStatement> FStatement;
  std::unique_ptr<db::TDbCursor> FCursor;
};

// --- lookups ------------------------------------------------------------------------------
// One value, or for a comma list of fields all of them; Null (all Null) when no row matches.
class TValorCampo : public Variant {
 public:
  TValorCampo() = default;
  explicit TValorCampo(VariantArray AItems);
  bool IsArray() const { return FItems.size() > 1; }
  size_t Count() const { return FItems.size(); }
  const Variant& operator[](size_t AIndex) const { return FItems.at(AIndex); }
  const VariantArray& Items() const { return FItems; }
  operator VariantArray() const { return FItems; }

 private:
  VariantArray FItems;
};

TValorCampo PegarValorCampo(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampos,
                            std::string_view ACondicao);
TValorCampo PegarValorCampo(std::string_view ATabela, std::string_view ACampos, std::string_view ACondicao);
bool PegarTemRegistro(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo,
                      std::string_view ACondicao);
bool PegarTemRegistro(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao);
int64_t PegarQtdRegistro(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo,
                         std::string_view ACondicao);
int64_t PegarQtdRegistro(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao);
// The lowest code among the matching rows; Null when none.
Variant PegarPrimeiroCodigo(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo,
                            std::string_view ACondicao);
Variant PegarPrimeiroCodigo(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao);
// Highest value + 1 among the matching rows within [lower, upper] (upper 0: no upper bound);
// the lower bound when none; upper + 1 (outside the bounds) when none is free.
int64_t PegarProximoCodigo(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo,
                           std::string_view ACondicao, int64_t ASuperior, int64_t AInferior);
int64_t PegarProximoCodigo(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao,
                           int64_t ASuperior, int64_t AInferior);
int64_t PegarProximoCodigoSomente(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao);
int PegarProximoCodigoInt(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao,
                          int ASuperior, int AInferior);
// The lowest value after AApos (and not below the lower bound) that no matching row uses;
// upper + 1 when none is free (upper 0: no upper bound).
int64_t PegarCodigoVago(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo,
                        std::string_view ACondicao, int64_t ASuperior, int64_t AInferior, int64_t AApos);
int64_t PegarCodigoVago(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao,
                        int64_t ASuperior, int64_t AInferior, int64_t AApos);
TDateTime PegarDataServidor(TnDMConexao& AConexao);
TDateTime PegarDataServidor();
// Sets one column of the matching rows; answers the rows changed.
int64_t UpDateValorCampo(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo,
                         const Variant& AValor, std::string_view ACondicao);
int64_t UpDateValorCampo(std::string_view ATabela, std::string_view ACampo, const Variant& AValor,
                         std::string_view ACondicao);

TTipoCon PegarTipoCon();

// The shared SQL module's writers: values given as SQL literals (ValorParaSQL), comma lists.
int64_t InsertRegistro(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampos,
                       std::string_view AValores);
int64_t InsertRegistro(std::string_view ATabela, std::string_view ACampos, std::string_view AValores);
// Deletes the matching rows; an empty condition is refused (it would empty the table).
int64_t LimpaRegistro(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACondicao);
int64_t LimpaRegistro(std::string_view ATabela, std::string_view ACondicao);

// Governs the framework's lock conversion on SQL; kept as a flag that callers set and restore.
inline bool PodeOnSQLConverteBloqueio = true;

// --- literals -----------------------------------------------------------------------------
// Integers, exact decimals with '.', DATE 'yyyy-mm-dd', TIMESTAMP 'yyyy-mm-dd hh:mm:ss', text with
// ' doubled, NULL. With a field type the value is first converted to it (a text that does not
// convert throws EConvertError), so outside text cannot change the statement.
std::string ValorParaSQL(const Variant& AValor, TFieldType ATipo = TFieldType::ftUnknown);
// "NAME = <literal>" (AComNome) or "= <literal>"; with Null, "=" becomes IS NULL and "<>" IS NOT NULL.
std::string ValorParaSQL(std::string_view ANomeCampo, const Variant& AValor, std::string_view AOperador,
                         bool AComNome);
std::string ValorParaFiltro(const Variant& AValor, TFieldType ATipo = TFieldType::ftUnknown);
std::string ValorParaFiltro(std::string_view ANomeCampo, const Variant& AValor, std::string_view AOperador,
                            bool AComNome);
// Client-side filter conditions: "FIELD = <literal>", "FIELD <> <literal>".
std::string FiltroIgual(std::string_view ANomeCampo, const Variant& AValor);
std::string FiltroDiferente(std::string_view ANomeCampo, const Variant& AValor);

// The field forms for any dataset field with FieldName() and Value().
template <class TField>
  requires requires(const TField& f) {
    { f.FieldName() } -> std::convertible_to<std::string>;
    { f.Value() } -> std::convertible_to<Variant>;
  }
std::string ValorParaSQL(const TField& AField, std::string_view AOperador, bool AComNome) {
  return ValorParaSQL(std::string(AField.FieldName()), Variant(AField.Value()), AOperador, AComNome);
}
template <class TField>
  requires requires(const TField& f) {
    { f.FieldName() } -> std::convertible_to<std::string>;
    { f.Value() } -> std::convertible_to<Variant>;
  }
std::string ValorParaFiltro(const TField& AField, std::string_view AOperador, bool AComNome) {
  return ValorParaFiltro(std::string(AField.FieldName()), Variant(AField.Value()), AOperador, AComNome);
}

// --- statement collector ------------------------------------------------------------------
class TBlockCommand {
 public:
  explicit TBlockCommand(TTipoCon ATipo, int ACapacidade = 0);
  TTipoCon Tipo() const { return FTipo; }
  void Add(std::string ASql);
  void AdicionarCommandoSql(std::string ASql) { Add(std::move(ASql)); }
  void LimparCommands() { FCommands.clear(); }
  size_t Count() const { return FCommands.size(); }
  // The statements in the dialect of the kind, escapes translated.
  std::vector<std::string> ToCommandList() const;
  // Runs them one by one inside one transaction on the connection.
  void Executar(TnDMConexao& AConexao) const;

 private:
  TTipoCon FTipo;
  std::vector<std::string> FCommands;
};
std::unique_ptr<TBlockCommand> IBlockCommand(TTipoCon ATipo);

// --- triggers and generators --------------------------------------------------------------
// Switches a table's trigger off or on. A trigger that the table does not have is left alone and
// answers false (names produced by a naming rule may not exist).
bool ControlaEstadoTrigger(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ATrigger, bool AAtivo);
bool ControlaEstadoTrigger(std::string_view ATabela, std::string_view ATrigger, bool AAtivo);
bool TriggerAtivo(TnDMConexao& AConexao, std::string_view ATrigger);

// Switches a trigger off for its lifetime and always back on; Religar() reports a failure to do so.
class TTriggerDesligado {
 public:
  TTriggerDesligado(TnDMConexao& AConexao, std::string ATabela, std::string ATrigger);
  TTriggerDesligado(std::string ATabela, std::string ATrigger)
      : TTriggerDesligado(nDMConexao(), std::move(ATabela), std::move(ATrigger)) {}
  ~TTriggerDesligado();
  TTriggerDesligado(const TTriggerDesligado&) = delete;
  TTriggerDesligado& operator=(const TTriggerDesligado&) = delete;
  void Religar();

 private:
  TnDMConexao& FConexao;
  std::string FTabela, FTrigger;
  bool FDesligado = false;
};

// Next value of a generator (Firebird GEN_ID, PostgreSQL nextval).
int64_t PegarValorGenerator(TnDMConexao& AConexao, std::string_view AGenerator);
int64_t PegarValorGenerator(std::string_view AGenerator);

// --- engine errors ------------------------------------------------------------------------
// 1 unique or primary-key violation, 2 foreign-key violation, 3 deadlock or update conflict,
// 4 lost connection, 9 another database error, 0 not a database error.
int ErroBanco(const std::exception& AErro);

// --- identifiers from outside -------------------------------------------------------------
// Whether the table (and the field, when given) exists in the database's catalogue.
bool TabelaCampoExiste(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo = {});
bool TabelaCampoExiste(std::string_view ATabela, std::string_view ACampo = {});
// Refuses, with the system's message, a table or field name that the catalogue does not know.
void ChecarTabelaCampo(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ACampo = {});
void ChecarTabelaCampo(std::string_view ATabela, std::string_view ACampo = {});

}  // namespace fw

// The long ExecutarSQL and stored queries, auxiliary components, per-company entry keys.
#include "common/db/ChavesLcto.h"
#include "common/db/ConsultasArmazenadas.h"
#include "common/db/Utilitarios.h"
