/*
 * Splits the schema texts into statements and runs those whose object is missing from the
 * database, so a load can be repeated. ComandosSchema turns a text into statements for one engine.
 * CriarSchema hands them to a TLoader, which reads a statement's first words to find the object's
 * kind and name, asks the catalog about it, then creates, completes or skips it. CarregarDemo
 * executes its statements directly and takes a unique violation to mean that the row is present.
 * Both gather their outcome in a TResultadoSchema and refuse to start inside a transaction.
 */
#include "common/db/Schema.h"

#include <sstream>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/SqlText.h"
#include "common/db/nDMConexao.h"

namespace fw {
namespace {

// The search resumes after the inserted text, so a replacement that itself contains AFrom cannot
// make the loop run forever.
std::string ReplaceAll(std::string s, const std::string& AFrom, const std::string& ATo) {
  for (size_t p = s.find(AFrom); p != std::string::npos; p = s.find(AFrom, p + ATo.size())) s.replace(p, AFrom.size(), ATo);
  return s;
}

std::string MapTokens(std::string s, TTipoCon ATipo) {
  const auto& d = db::DialectOf(ATipo);
  s = ReplaceAll(s, "{TEXTBLOB}", d.TextBlobType());
  s = ReplaceAll(s, "{BINBLOB}", d.BinaryBlobType());
  s = ReplaceAll(s, "{BOOLEAN}", d.BooleanType());
  return s;
}

// Words of a statement's head, upper case, quotes not expected in DDL names.
std::vector<std::string> Words(const std::string& ASql, size_t AMax) {
  // An opening parenthesis ends a word and is a word itself: "CREATE TABLE T1(ID" gives CREATE,
  // TABLE, T1, ( and ID. A name written right against its column list still comes out alone.
  std::vector<std::string> w;
  std::string cur;
  for (char c : ASql) {
    if (c == '(' || c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      if (!cur.empty()) w.push_back(db::UpperAscii(cur));
      cur.clear();
      if (c == '(') w.push_back("(");
      if (w.size() >= AMax) break;
      continue;
    }
    cur += c;
  }
  if (!cur.empty() && w.size() < AMax) w.push_back(db::UpperAscii(cur));
  return w;
}

// The answer is whether a row comes back; its value is not read. That is why TriggerActiveSql can
// serve as an existence test here, while TriggerAtivo compares its value with 1.
bool Exists(TnDMConexao& AConexao, const std::string& ASql, const std::string& ANome, const std::string& ATabela = {}) {
  const auto& d = AConexao.Dialeto();
  auto st = AConexao.Prepare(ASql);
  st->Bind("NOME", d.CatalogName(ANome));
  if (!ATabela.empty()) st->Bind("TABELA", d.CatalogName(ATabela));
  return st->Open()->Next();
}

// Names are trimmed and upper-cased to match what Words returns, because Table compares the two
// with a plain ==.
std::vector<std::string> Columns(TnDMConexao& AConexao, const std::string& ATabela) {
  const auto& d = AConexao.Dialeto();
  auto st = AConexao.Prepare(d.ColumnsSql());
  st->Bind("TABELA", d.CatalogName(ATabela));
  auto c = st->Open();
  std::vector<std::string> cols;
  while (c->Next()) cols.push_back(db::UpperAscii(db::Trim(c->Value(0).AsString())));
  return cols;
}

class TLoader {
 public:
  explicit TLoader(TnDMConexao& AConexao) : FConexao(AConexao), FDialeto(AConexao.Dialeto()) {}

  void Apply(const std::string& ASql, const std::string& AArquivo) {
    auto w = Words(ASql, 8);
    // A position past the end gives an empty string, so a short statement fails the comparisons
    // instead of reading outside the vector.
    auto at = [&](size_t i) { return i < w.size() ? w[i] : std::string(); };
    size_t i = 1;
    // i is the position of the object's kind: 1 after CREATE, 3 after CREATE OR ALTER. An existing
    // object is kept in both forms, so a changed body under the same name is not applied.
    if (at(0) == "CREATE" && at(1) == "OR" && (at(2) == "ALTER" || at(2) == "REPLACE")) i = 3;
    if (at(0) == "CREATE" && at(i) == "TABLE") return Table(ASql, at(i + 1));
    if (at(0) == "CREATE" && at(i) == "VIEW")
      return Simple(ASql, FDialeto.TableExistsSql(), at(i + 1), "Visão");
    if (at(0) == "CREATE" && (at(i) == "SEQUENCE" || at(i) == "GENERATOR"))
      return Simple(ASql, FDialeto.SequenceExistsSql(), at(i + 1), "Sequência");
    if (at(0) == "CREATE" && at(i) == "TRIGGER")
      return Simple(ASql, FDialeto.TriggerActiveSql(), at(i + 1), "Trigger");
    // Engine objects that only one engine has: Firebird exceptions, PostgreSQL trigger functions.
    if (at(0) == "CREATE" && at(i) == "EXCEPTION" && FDialeto.Kind() == tcFirebird)
      return Simple(ASql, "SELECT 1 FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = :NOME", at(i + 1), "Exceção");
    // The lookup is by name alone: an overload with other arguments counts as the same function.
    if (at(0) == "CREATE" && at(i) == "FUNCTION" && FDialeto.Kind() == tcPostgreSQL)
      return Simple(ASql,
                    "SELECT 1 FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                    "WHERE n.nspname = current_schema() AND p.proname = :NOME",
                    at(i + 1), "Função");
    if (at(0) == "CREATE") {
      // Steps over the modifiers before INDEX: in CREATE UNIQUE DESC INDEX I1, k stops at 3 and
      // the name is word 4.
      size_t k = 1;
      while (at(k) == "UNIQUE" || at(k) == "ASC" || at(k) == "ASCENDING" || at(k) == "DESC" || at(k) == "DESCENDING") ++k;
      if (at(k) == "INDEX") return Simple(ASql, FDialeto.IndexExistsSql(), at(k + 1), "Índice");
    }
    if (at(0) == "ALTER" && at(1) == "TABLE" && at(3) == "ADD" && at(4) == "CONSTRAINT")
      return Simple(ASql, FDialeto.ConstraintExistsSql(), at(5), "Restrição");
    throw EUsageError("Comando do esquema não reconhecido em " + AArquivo + ": " + ASql.substr(0, 80));
  }

  TResultadoSchema Result;

 private:
  void Run(const std::string& ASql) { FConexao.ExecuteDirect(ASql); }

  void Simple(const std::string& ASql, const std::string& AExistsSql, const std::string& ANome, const char* AKind) {
    if (!db::IsIdentifier(ANome)) throw EUsageError(std::string(AKind) + " sem nome válido no esquema: " + ASql);
    if (Exists(FConexao, AExistsSql, ANome)) {
      ++Result.Existentes;
      return;
    }
    // Recorded after the run, so a statement that throws leaves no line in the result.
    Run(ASql);
    Result.Alteracoes.push_back(std::string(AKind) + " " + ANome + " criado(a)");
  }

  // A missing table is created whole. For an existing one the column list is compared by name and
  // what is absent is added; a changed type or default of a present column is not noticed.
  void Table(const std::string& ASql, const std::string& ANome) {
    if (!db::IsIdentifier(ANome)) throw EUsageError("Tabela sem nome válido no esquema: " + ASql);
    if (!Exists(FConexao, FDialeto.TableExistsSql(), ANome)) {
      Run(ASql);
      Result.Alteracoes.push_back("Tabela " + ANome + " criada");
      return;
    }
    ++Result.Existentes;
    // First opening and last closing parenthesis, so inner ones such as NUMERIC(15,2) stay within
    // the list.
    size_t open = ASql.find('('), close = ASql.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return;
    auto existing = Columns(FConexao, ANome);
    for (const auto& item : db::SplitTopLevel(std::string_view(ASql).substr(open + 1, close - open - 1))) {
      auto w = Words(item, 2);
      if (w.empty()) continue;
      // Constraints without a name cannot be looked up in the catalog, so they take effect only
      // when the table is created.
      if (w[0] == "PRIMARY" || w[0] == "UNIQUE" || w[0] == "FOREIGN" || w[0] == "CHECK") continue;
      if (w[0] == "CONSTRAINT") {
        if (w.size() < 2 || Exists(FConexao, FDialeto.ConstraintExistsSql(), w[1])) continue;
        // An older table may carry its primary key under another name.
        if (db::UpperAscii(item).find("PRIMARY KEY") != std::string::npos &&
            Exists(FConexao, FDialeto.PrimaryKeyExistsSql(), ANome))
          continue;
        Run("ALTER TABLE " + ANome + " ADD " + item);
        Result.Alteracoes.push_back("Restrição " + w[1] + " criada em " + ANome);
        continue;
      }
      bool have = false;
      for (const auto& c : existing) have |= c == w[0];
      if (have) continue;
      Run("ALTER TABLE " + ANome + " ADD " + item);
      Result.Alteracoes.push_back("Coluna " + ANome + "." + w[0] + " criada");
    }
  }

  TnDMConexao& FConexao;
  const db::TDialect& FDialeto;
};

void RefuseInTransaction(TnDMConexao& AConexao) {
  if (AConexao.InTransaction())
    throw EUsageError("O esquema não pode ser criado dentro de uma transação aberta");
}

}  // namespace

std::string TResultadoSchema::Resumo() const {
  if (!Alterou()) return "Esquema já atualizado: nada foi alterado (" + std::to_string(Existentes) + " objetos existentes)";
  std::string r = Alteracoes.size() == 1 ? std::string("1 alteração no esquema:")
                                         : std::to_string(Alteracoes.size()) + " alterações no esquema:";
  for (const auto& a : Alteracoes) r += "\n  " + a;
  return r;
}

std::vector<std::string> ComandosSchema(const std::string& ATexto, TTipoCon ATipo) {
  std::vector<std::string> out;
  std::istringstream in(ATexto);
  std::string line, cur;
  // Until a directive says otherwise, statements go to both engines. Scope and block are
  // independent: ending a block leaves the scope as it was.
  bool scoped = true, block = false;
  auto flush = [&] {
    std::string s = db::Trim(cur);
    cur.clear();
    // In a block the last ';' is kept, since it can belong to the body, as in "END;".
    if (!block)
      while (!s.empty() && s.back() == ';') s = db::Trim(s.substr(0, s.size() - 1));
    if (!s.empty() && scoped) out.push_back(MapTokens(s, ATipo));
  };
  while (std::getline(in, line)) {
    std::string t = db::Trim(line);
    if (t.rfind("-- @", 0) == 0) {
      std::string dir = db::LowerAscii(db::Trim(t.substr(4)));
      if (dir == "firebird") scoped = ATipo == tcFirebird;
      else if (dir == "postgres") scoped = ATipo == tcPostgreSQL;
      else if (dir == "all") scoped = true;
      else if (dir == "block") block = true;
      else if (dir == "endblock") {
        // Flush while block is still true, or the body would lose its final ';'.
        flush();
        block = false;
      } else throw EUsageError("Diretiva desconhecida no esquema: " + t);
      continue;
    }
    // Inside a block, blank lines and comments are kept as part of the body.
    if (!block && (t.empty() || t.rfind("--", 0) == 0)) continue;
    cur += line + "\n";
    // A ';' followed by more text on its line does not end the statement.
    if (!block && !t.empty() && t.back() == ';') flush();
  }
  // Picks up a last statement that has no closing ';'.
  flush();
  return out;
}

TResultadoSchema CriarSchema(TnDMConexao& AConexao) {
  RefuseInTransaction(AConexao);
  TLoader loader(AConexao);
  for (const auto& f : ArquivosSchema()) {
    if (f.Demo) continue;
    for (const auto& sql : ComandosSchema(f.Texto, AConexao.TipoCon())) loader.Apply(sql, f.Nome);
  }
  return loader.Result;
}

TResultadoSchema CarregarDemo(TnDMConexao& AConexao) {
  // PostgreSQL rejects further statements in a transaction once one has failed, so skipping
  // duplicates below depends on there being no open transaction.
  RefuseInTransaction(AConexao);
  TResultadoSchema r;
  for (const auto& f : ArquivosSchema()) {
    if (!f.Demo) continue;
    int added = 0;
    for (const auto& sql : ComandosSchema(f.Texto, AConexao.TipoCon())) {
      try {
        added += static_cast<int>(AConexao.ExecuteDirect(sql));
      } catch (const EUniqueViolation&) {
        ++r.Existentes;  // the row is there from an earlier run
      }
    }
    // One line per file, so Resumo counts files here, not rows.
    if (added > 0) r.Alteracoes.push_back(f.Nome + ": " + std::to_string(added) + " registros de demonstração incluídos");
  }
  return r;
}

}  // namespace fw
