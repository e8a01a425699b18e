#include "common/db/Catalogo.h"

#include "common/core/Exceptions.h"
#include "common/db/SqlText.h"
#include "common/db/nDMConexao.h"

namespace fw {
namespace {

std::string Nome(const Variant& AValor) { return db::UpperAscii(db::Trim(AValor.AsString())); }

// Firebird keeps a column's type as codes of its domain.
std::string TipoFirebird(int ATipo, int ASubTipo, int AComprimento, const Variant& ACaracteres, int APrecisao,
                         int AEscala) {
  auto numerico = [&](const char* AInteiro, int APadrao) -> std::string {
    if (AEscala == 0 && ASubTipo == 0) return AInteiro;
    int p = APrecisao > 0 ? APrecisao : APadrao;
    return (ASubTipo == 2 ? "DECIMAL(" : "NUMERIC(") + std::to_string(p) + "," + std::to_string(-AEscala) + ")";
  };
  int chars = ACaracteres.IsNull() ? AComprimento : ACaracteres.AsInteger();
  switch (ATipo) {
    case 7: return numerico("SMALLINT", 4);
    case 8: return numerico("INTEGER", 9);
    case 16: return numerico("BIGINT", 18);
    case 26: return numerico("INT128", 38);
    case 10: return "FLOAT";
    case 27: return AEscala == 0 ? "DOUBLE PRECISION" : numerico("DOUBLE PRECISION", 15);
    case 12: return "DATE";
    case 13: return "TIME";
    case 35: return "TIMESTAMP";
    case 14: return "CHAR(" + std::to_string(chars) + ")";
    case 37: return "VARCHAR(" + std::to_string(chars) + ")";
    case 23: return "BOOLEAN";
    case 261: return ASubTipo == 1 ? "BLOB SUB_TYPE TEXT" : "BLOB SUB_TYPE BINARY";
    default: break;
  }
  throw EUsageError("Tipo de coluna do Firebird não reconhecido: " + std::to_string(ATipo));
}

std::string RegraPostgres(const std::string& ACodigo) {
  if (ACodigo == "r") return "RESTRICT";
  if (ACodigo == "c") return "CASCADE";
  if (ACodigo == "n") return "SET NULL";
  if (ACodigo == "d") return "SET DEFAULT";
  return "NO ACTION";
}

// The queries of each engine. Each answers rows in an order that lets them be gathered in one pass.
struct TConsultas {
  const char* Campos;      // table, column, then the engine's type columns, not-null
  const char* Chaves;      // table, constraint, column (primary keys)
  const char* Unicos;      // table, index, column, primary
  const char* Estrangeiras;  // constraint, table, column, referenced table, referenced column, update, delete
};

const TConsultas kFirebird{
    "SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0), "
    "f.RDB$FIELD_LENGTH, f.RDB$CHARACTER_LENGTH, COALESCE(f.RDB$FIELD_PRECISION, 0), COALESCE(f.RDB$FIELD_SCALE, 0), "
    "COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) "
    "FROM RDB$RELATION_FIELDS rf JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
    "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
    "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL "
    "ORDER BY rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION",
    "SELECT TRIM(rc.RDB$RELATION_NAME), TRIM(rc.RDB$CONSTRAINT_NAME), TRIM(s.RDB$FIELD_NAME) "
    "FROM RDB$RELATION_CONSTRAINTS rc JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
    "WHERE rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY rc.RDB$RELATION_NAME, s.RDB$FIELD_POSITION",
    "SELECT TRIM(i.RDB$RELATION_NAME), TRIM(i.RDB$INDEX_NAME), TRIM(s.RDB$FIELD_NAME), "
    "CASE WHEN EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS rc WHERE rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
    "AND rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY') THEN 1 ELSE 0 END "
    "FROM RDB$INDICES i JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
    "WHERE i.RDB$UNIQUE_FLAG = 1 AND COALESCE(i.RDB$INDEX_INACTIVE, 0) = 0 AND i.RDB$EXPRESSION_BLR IS NULL "
    "AND COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 "
    "ORDER BY i.RDB$RELATION_NAME, i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION",
    "SELECT TRIM(rc.RDB$CONSTRAINT_NAME), TRIM(rc.RDB$RELATION_NAME), TRIM(s.RDB$FIELD_NAME), "
    "TRIM(uq.RDB$RELATION_NAME), TRIM(us.RDB$FIELD_NAME), TRIM(ref.RDB$UPDATE_RULE), TRIM(ref.RDB$DELETE_RULE) "
    "FROM RDB$RELATION_CONSTRAINTS rc "
    "JOIN RDB$REF_CONSTRAINTS ref ON ref.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
    "JOIN RDB$RELATION_CONSTRAINTS uq ON uq.RDB$CONSTRAINT_NAME = ref.RDB$CONST_NAME_UQ "
    "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
    "JOIN RDB$INDEX_SEGMENTS us ON us.RDB$INDEX_NAME = uq.RDB$INDEX_NAME "
    "AND us.RDB$FIELD_POSITION = s.RDB$FIELD_POSITION "
    "WHERE rc.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
    "ORDER BY rc.RDB$RELATION_NAME, rc.RDB$CONSTRAINT_NAME, s.RDB$FIELD_POSITION",
};

const TConsultas kPostgres{
    "SELECT c.relname, a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod), a.attnotnull "
    "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
    "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped "
    "ORDER BY c.relname, a.attnum",
    "SELECT c.relname, k.conname, a.attname "
    "FROM pg_catalog.pg_constraint k JOIN pg_catalog.pg_class c ON c.oid = k.conrelid "
    "JOIN pg_catalog.pg_namespace n ON n.oid = k.connamespace "
    "CROSS JOIN LATERAL unnest(k.conkey) WITH ORDINALITY AS u(attnum, pos) "
    "JOIN pg_catalog.pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = u.attnum "
    "WHERE n.nspname = current_schema() AND k.contype = 'p' ORDER BY c.relname, u.pos",
    "SELECT c.relname, ic.relname, a.attname, CASE WHEN i.indisprimary THEN 1 ELSE 0 END "
    "FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class c ON c.oid = i.indrelid "
    "JOIN pg_catalog.pg_class ic ON ic.oid = i.indexrelid "
    "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS u(attnum, pos) "
    "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = u.attnum "
    "WHERE n.nspname = current_schema() AND i.indisunique AND i.indpred IS NULL AND i.indexprs IS NULL "
    "AND u.pos <= i.indnkeyatts ORDER BY c.relname, ic.relname, u.pos",
    "SELECT k.conname, c.relname, a.attname, fc.relname, fa.attname, k.confupdtype::text, k.confdeltype::text "
    "FROM pg_catalog.pg_constraint k JOIN pg_catalog.pg_class c ON c.oid = k.conrelid "
    "JOIN pg_catalog.pg_class fc ON fc.oid = k.confrelid "
    "JOIN pg_catalog.pg_namespace n ON n.oid = k.connamespace "
    "CROSS JOIN LATERAL unnest(k.conkey, k.confkey) WITH ORDINALITY AS u(attnum, fattnum, pos) "
    "JOIN pg_catalog.pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = u.attnum "
    "JOIN pg_catalog.pg_attribute fa ON fa.attrelid = k.confrelid AND fa.attnum = u.fattnum "
    "WHERE n.nspname = current_schema() AND k.contype = 'f' ORDER BY c.relname, k.conname, u.pos",
};

template <class F>
void Ler(TnDMConexao& AConexao, const char* ASql, F&& ALinha) {
  auto st = AConexao.Prepare(ASql);
  auto c = st->Open();
  while (c->Next()) ALinha(*c);
}

}  // namespace

const TnCampoCatalogo* TnTabelaCatalogo::Campo(std::string_view ANome) const {
  for (const auto& c : Campos)
    if (db::SameText(c.Nome, ANome)) return &c;
  return nullptr;
}

TnCatalogo TnCatalogo::Ler(TnDMConexao& AConexao) {
  TnCatalogo r;
  const bool fb = AConexao.TipoCon() == tcFirebird;
  if (!fb && AConexao.TipoCon() != tcPostgreSQL) throw EUsageError("O banco Oracle não é suportado nesta instalação");
  const TConsultas& q = fb ? kFirebird : kPostgres;

  fw::Ler(AConexao, q.Campos, [&](const db::TDbCursor& c) {
    auto& t = r.FTabelas[Nome(c.Value(0))];
    t.Nome = Nome(c.Value(0));
    TnCampoCatalogo campo;
    campo.Nome = Nome(c.Value(1));
    if (fb) {
      campo.TipoSql = TipoFirebird(c.Value(2).AsInteger(), c.Value(3).AsInteger(), c.Value(4).AsInteger(), c.Value(5),
                                   c.Value(6).AsInteger(), c.Value(7).AsInteger());
      campo.Obrigatorio = c.Value(8).AsInteger() != 0;
    } else {
      campo.TipoSql = c.Value(2).AsString();
      campo.Obrigatorio = c.Value(3).AsBoolean();
    }
    t.Campos.push_back(std::move(campo));
  });
  fw::Ler(AConexao, q.Chaves, [&](const db::TDbCursor& c) {
    auto it = r.FTabelas.find(Nome(c.Value(0)));
    if (it == r.FTabelas.end()) return;
    it->second.NomeChavePrimaria = Nome(c.Value(1));
    it->second.ChavePrimaria.push_back(Nome(c.Value(2)));
  });
  fw::Ler(AConexao, q.Unicos, [&](const db::TDbCursor& c) {
    auto it = r.FTabelas.find(Nome(c.Value(0)));
    if (it == r.FTabelas.end()) return;
    auto& lista = it->second.IndicesUnicos;
    std::string indice = Nome(c.Value(1));
    if (lista.empty() || lista.back().Nome != indice) lista.push_back({indice, {}, c.Value(3).AsInteger() != 0});
    lista.back().Campos.push_back(Nome(c.Value(2)));
  });
  fw::Ler(AConexao, q.Estrangeiras, [&](const db::TDbCursor& c) {
    std::string nome = Nome(c.Value(0)), tabela = Nome(c.Value(1));
    if (r.FChaves.empty() || r.FChaves.back().Nome != nome || r.FChaves.back().Tabela != tabela) {
      TnChaveEstrangeira k;
      k.Nome = nome;
      k.Tabela = tabela;
      k.TabelaReferida = Nome(c.Value(3));
      std::string upd = db::Trim(c.Value(5).AsString()), del = db::Trim(c.Value(6).AsString());
      k.RegraAtualizacao = fb ? db::UpperAscii(upd) : RegraPostgres(upd);
      k.RegraExclusao = fb ? db::UpperAscii(del) : RegraPostgres(del);
      r.FChaves.push_back(std::move(k));
    }
    r.FChaves.back().Campos.push_back(Nome(c.Value(2)));
    r.FChaves.back().CamposReferidos.push_back(Nome(c.Value(4)));
  });
  return r;
}

const TnTabelaCatalogo* TnCatalogo::Tabela(std::string_view ANome) const {
  auto it = FTabelas.find(db::UpperAscii(db::Trim(ANome)));
  return it == FTabelas.end() ? nullptr : &it->second;
}

const TnTabelaCatalogo& TnCatalogo::ChecarTabela(std::string_view ANome) const {
  const TnTabelaCatalogo* t = Tabela(ANome);
  if (!t) throw Exception("Tabela \"" + std::string(ANome) + "\" não existe no banco de dados");
  return *t;
}

const TnCampoCatalogo& TnCatalogo::ChecarCampo(std::string_view ATabela, std::string_view ACampo) const {
  const TnTabelaCatalogo& t = ChecarTabela(ATabela);
  const TnCampoCatalogo* c = t.Campo(db::Trim(ACampo));
  if (!c)
    throw Exception("Campo \"" + std::string(ACampo) + "\" não existe na tabela \"" + std::string(ATabela) + "\"");
  return *c;
}

std::vector<const TnChaveEstrangeira*> TnCatalogo::Referencias(std::string_view ATabela) const {
  std::string t = db::UpperAscii(db::Trim(ATabela));
  std::vector<const TnChaveEstrangeira*> r;
  for (const auto& k : FChaves)
    if (k.TabelaReferida == t) r.push_back(&k);
  return r;
}

std::vector<const TnChaveEstrangeira*> TnCatalogo::ChavesDe(std::string_view ATabela) const {
  std::string t = db::UpperAscii(db::Trim(ATabela));
  std::vector<const TnChaveEstrangeira*> r;
  for (const auto& k : FChaves)
    if (k.Tabela == t) r.push_back(&k);
  return r;
}

std::vector<std::string> TnCatalogo::NomesTabelas() const {
  std::vector<std::string> r;
  for (const auto& [n, t] : FTabelas) r.push_back(n);
  return r;
}

}  // namespace fw
