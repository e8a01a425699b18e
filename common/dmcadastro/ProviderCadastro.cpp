/*
 * Loads a client dataset from a SQL command and writes its change log back to the database.
 * OpenDataSet builds the select, creates the fields if there are none, and loads the rows;
 * ApplyUpdates sends the pending changes in one transaction and merges those that were written.
 * When blobs are read on demand, the opening select brings them as NULL and BuscarBlobs fetches
 * them for the current record through LerRegistroAtual, which RefreshRecord also uses. FBlobsLidos
 * remembers the records already handled, and a new load empties it.
 */
#include "common/dmcadastro/ProviderCadastro.h"

#include <cctype>
#include <unordered_map>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/nDMConexao.h"

namespace fw {

namespace {

// Time columns become timestamps like date-times, and a type not listed here falls back to string.
TnFieldType TipoDoCampo(TFieldType ATipo) {
  switch (ATipo) {
    case TFieldType::ftBoolean: return TnFieldType::ftBoolean;
    case TFieldType::ftSmallint: return TnFieldType::ftSmallInt;
    case TFieldType::ftInteger: return TnFieldType::ftInteger;
    case TFieldType::ftLargeint: return TnFieldType::ftLargeInt;
    case TFieldType::ftFloat: return TnFieldType::ftFloat;
    case TFieldType::ftFMTBcd: return TnFieldType::ftFMTBcd;
    case TFieldType::ftFixedChar: return TnFieldType::ftFixedChar;
    case TFieldType::ftDate: return TnFieldType::ftDate;
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: return TnFieldType::ftTimeStamp;
    case TFieldType::ftMemo: return TnFieldType::ftMemo;
    case TFieldType::ftBlob: return TnFieldType::ftBlob;
    default: return TnFieldType::ftString;
  }
}

// Where the top-level FROM of a select starts (npos when none).
size_t PosicaoFrom(std::string_view s) {
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // Text inside quotes is skipped, so a FROM in a literal does not count. A doubled quote ends
    // one literal and starts the next at once, which gives the same result.
    if (c == '\'') {
      for (++i; i < s.size() && s[i] != '\''; ++i) {
      }
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    // Parentheses hide inner FROMs: in EXTRACT(YEAR FROM D) the depth is 1, so the search goes on
    // to the outer one.
    if (depth != 0 || i + 4 > s.size()) continue;
    // The neighbours must not be letters, digits or underscores, so a column such as DATA_FROM is
    // not taken for the keyword.
    bool antes = i == 0 || !(std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_');
    bool depois = i + 4 == s.size() || !(std::isalnum(static_cast<unsigned char>(s[i + 4])) || s[i + 4] == '_');
    if (antes && depois && (s[i] | 0x20) == 'f' && (s[i + 1] | 0x20) == 'r' && (s[i + 2] | 0x20) == 'o' &&
        (s[i + 3] | 0x20) == 'm')
      return i;
  }
  return std::string_view::npos;
}

}  // namespace

TnDMConexao& TnProviderCadastro::Conexao() const { return FConexao ? *FConexao : nDMConexao(); }

// An explicit update table wins; otherwise the table is parsed from the command text.
std::string TnProviderCadastro::Tabela() const {
  if (!TabelaAtualizacao.empty()) return TabelaAtualizacao;
  return AnalisarComandoSQL(CommandText).Tabela;
}

std::string TnProviderCadastro::TextoAbertura(const TnClientDataSet& ADataSet) const {
  if (CommandText.empty()) throw EUsageError("O provedor de \"" + ADataSet.Name() + "\" não tem comando SQL");
  std::string sql = ComandoComWhere(CommandText, Where);
  // Before the first load there may be no fields to build a list from, so the command goes out as
  // it is.
  if (!BlobsSobDemanda() || ADataSet.FieldCount() == 0) return sql;
  bool temBlob = false;
  for (const auto& f : ADataSet.FieldList()) temBlob = temBlob || f->IsBlob();
  if (!temBlob) return sql;
  // The select list rebuilt from the fields: blob columns come back empty and are read on demand.
  size_t from = PosicaoFrom(sql);
  if (from == std::string::npos) return sql;
  TnComandoSQL c = AnalisarComandoSQL(sql);
  std::string prefixo = c.Alias.empty() ? "" : c.Alias + ".";
  bool pg = Conexao().TipoCon() == tcPostgreSQL;
  std::string lista;
  for (const auto& f : ADataSet.FieldList()) {
    if (!lista.empty()) lista += ",";
    std::string col = ColunaDoCampo(*f);
    // The NULLs are cast so that each column keeps its blob type in the result. With alias E, a
    // field CODIGO and a binary field FOTO on PostgreSQL, the list is E.CODIGO,CAST(NULL AS BYTEA)
    // AS FOTO.
    if (!f->IsBlob())
      lista += prefixo + col;
    else if (f->DataType() == TnFieldType::ftMemo)
      lista += std::string(pg ? "CAST(NULL AS TEXT)" : "CAST(NULL AS BLOB SUB_TYPE 1)") + " AS " + col;
    else
      lista += std::string(pg ? "CAST(NULL AS BYTEA)" : "CAST(NULL AS BLOB SUB_TYPE 0)") + " AS " + col;
  }
  return "SELECT " + lista + " " + sql.substr(from);
}

void TnProviderCadastro::OpenDataSet(TnClientDataSet& ADataSet) {
  TnDMConexao& con = Conexao();
  TTransacao leitura(con, true);
  auto stmt = con.Prepare(TextoAbertura(ADataSet));
  auto cursor = stmt->Open();
  ++FComandos;
  const auto& cols = cursor->Columns();
  // Fields are created just for a dataset that has none; declared ones are kept and matched by
  // name below.
  if (ADataSet.FieldCount() == 0) {
    for (const auto& c : cols) {
      std::string nome = c.Name;
      for (char& ch : nome) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      TnFieldType t = TipoDoCampo(c.Type);
      // For FMTBcd the scale goes in as the size and the column size as the last argument, or 18
      // when it is not positive: size 15 and scale 2 pass 2 and 15.
      ADataSet.AddField(CreateFieldOfType(t, nome, t == TnFieldType::ftFMTBcd ? c.Scale : c.Size,
                                          t == TnFieldType::ftFMTBcd ? (c.Size > 0 ? c.Size : 18) : 0));
    }
  }
  // Column of each field; a declared field that the query does not bring stays Null.
  std::vector<int> campoDaColuna(cols.size(), -1);
  for (size_t i = 0; i < cols.size(); ++i)
    for (const auto& f : ADataSet.FieldList())
      if (SameName(ColunaDoCampo(*f), cols[i].Name) || SameName(f->FieldName(), cols[i].Name)) {
        campoDaColuna[i] = f->Index();
        break;
      }
  const size_t n = static_cast<size_t>(ADataSet.FieldCount());
  // When columns and fields line up one to one, each row is moved in whole; otherwise its values
  // are placed field by field through the map.
  bool direto = cols.size() == n;
  for (size_t i = 0; direto && i < cols.size(); ++i) direto = campoDaColuna[i] == static_cast<int>(i);
  ADataSet.BeginLoad();
  while (cursor->Next()) {
    std::vector<Variant>& row = cursor->TakeRow();
    if (direto) {
      ADataSet.LoadRow(std::move(row));
      continue;
    }
    std::vector<Variant> valores(n);
    for (size_t i = 0; i < row.size(); ++i)
      if (campoDaColuna[i] >= 0) valores[campoDaColuna[i]] = std::move(row[i]);
    ADataSet.LoadRow(std::move(valores));
  }
  ADataSet.EndLoad();
  leitura.Commit();
  // Reloaded rows carry empty blobs again, so the marks of the previous load must go.
  FBlobsLidos.clear();
}

std::vector<int> TnProviderCadastro::CamposChave(const TnClientDataSet& ADataSet) const {
  std::vector<int> chave;
  for (const auto& f : ADataSet.FieldList())
    if (f->ProviderFlags & pfInKey) chave.push_back(f->Index());
  return chave;
}

// Answers the number of failed records. With AMaxErrors 0 the first failure undoes everything,
// with 2 the third does, and a negative limit lets all records be tried.
int TnProviderCadastro::ApplyUpdates(TnClientDataSet& ADataSet, int AMaxErrors) {
  std::vector<TnChangeRecord> delta = ADataSet.Delta();
  if (delta.empty()) return 0;
  TnDMConexao& con = Conexao();
  TnUpdateSqlBuilder builder(Tabela(), ADataSet.FieldList(), CamposChave(ADataSet));
  // Statements are prepared once and found again by address, so the builder must return the same
  // object for a statement it reuses.
  std::unordered_map<const TnSqlStatement*, std::unique_ptr<db::TDbStatement>> preparados;
  std::vector<TnBookmark> aplicados;
  std::vector<TnBookmark> cancelados;
  int erros = 0;
  bool desfazer = false;
  // One record at a time under a savepoint when failures are allowed, so that a failed record leaves
  // nothing of its own behind and the transaction goes on (PostgreSQL included).
  const bool porRegistro = AMaxErrors != 0;
  TTransacao transacao(con);
  for (TnChangeRecord& r : delta) {
    try {
      auto gravar = [&] {
        if (BeforeUpdateRecord) BeforeUpdateRecord(ADataSet, r, r.UpdateKind());
        // A BeforeUpdateRecord handler can mark the record as applied; its SQL is then skipped,
        // but AfterUpdateRecord still runs.
        if (!r.Applied) {
          const TnSqlStatement& st = builder.Statement(r);
          auto& prep = preparados[&st];
          if (!prep) prep = con.Prepare(st.Text);
          // Each parameter says whether it takes the stored value or the new one, so a changed key
          // can still locate its old row.
          for (const auto& p : st.Params) prep->Bind(p.Name, p.Old ? r.OldValue(p.Field) : r.NewValue(p.Field));
          ++FComandos;
          int64_t linhas = prep->Execute();
          // An update or delete that touches no row means the record is no longer there as it was
          // read, so it counts as a failure.
          if (linhas == 0 && r.UpdateKind() != TnUpdateKind::ukInsert)
            throw Exception("O registro foi alterado ou excluído por outro usuário.");
        }
        if (AfterUpdateRecord) AfterUpdateRecord(ADataSet, r, r.UpdateKind());
      };
      if (porRegistro)
        ExecutarComSavepoint(con, gravar);
      else
        gravar();
      aplicados.push_back(r.RecordId());
    } catch (const std::exception& e) {
      r.ErrorMessage = e.what();
      ++erros;
      if (OnReconcileError && OnReconcileError(ADataSet, r, r.ErrorMessage)) cancelados.push_back(r.RecordId());
      if (AMaxErrors >= 0 && erros > AMaxErrors) {
        desfazer = true;
        break;
      }
    }
  }
  if (desfazer) return erros;  // the transaction's destructor undoes every change of this apply
  transacao.Commit();
  // Merging comes after the commit, so a commit that throws leaves the changes pending. Failed
  // records are not in this list.
  ADataSet.MergeChangeRecords(aplicados);
  return erros;
}

// Reads the given fields of the current record again by its key and stores them in the dataset.
// Without key fields, requested fields or rows it does nothing.
void TnProviderCadastro::LerRegistroAtual(TnClientDataSet& ADataSet, const std::vector<int>& ACampos) {
  std::vector<int> chave = CamposChave(ADataSet);
  if (chave.empty() || ACampos.empty() || ADataSet.IsEmpty()) return;
  std::string lista, cond;
  VariantArray valores;
  for (int c : ACampos) lista += (lista.empty() ? "" : ",") + ColunaDoCampo(ADataSet.Fields(c));
  for (int c : chave) {
    const TnField& f = ADataSet.Fields(c);
    // Parameters are named by field index, such as :K0 and :K3, and their values are pushed in the
    // same order for BindAll.
    cond += (cond.empty() ? "" : " AND ") + ColunaDoCampo(f) + " = :K" + std::to_string(c);
    valores.push_back(f.Value());
  }
  TnDMConexao& con = Conexao();
  TTransacao leitura(con, true);
  auto stmt = con.Prepare("SELECT " + lista + " FROM " + Tabela() + " WHERE " + cond);
  stmt->BindAll(valores);
  auto cursor = stmt->Open();
  ++FComandos;
  // A row no longer in the database leaves the dataset's values as they are.
  if (!cursor->Next()) return;
  std::vector<Variant> lidos = cursor->Row();
  while (cursor->Next()) {
  }
  leitura.Commit();
  // Stored as read, not as a change: the log is off while the values go in.
  bool log = ADataSet.nLogChanges();
  ADataSet.SetnLogChanges(false);
  // The handler is held aside so that this internal post does not go through it; both the normal
  // and the failing path must put it back along with the log setting.
  auto before = std::move(ADataSet.BeforePost);
  try {
    ADataSet.Edit();
    for (size_t i = 0; i < ACampos.size(); ++i) ADataSet.Fields(ACampos[i]).SetValue(lidos[i]);
    ADataSet.Post();
  } catch (...) {
    // An edit left open by the failure is cancelled before the error goes on to the caller.
    if (ADataSet.State() != TnDataSetState::dsBrowse) ADataSet.Cancel();
    ADataSet.BeforePost = std::move(before);
    ADataSet.SetnLogChanges(log);
    throw;
  }
  ADataSet.BeforePost = std::move(before);
  ADataSet.SetnLogChanges(log);
}

void TnProviderCadastro::BuscarBlobs(TnClientDataSet& ADataSet) {
  if (!BlobsSobDemanda() || !ADataSet.Active() || ADataSet.State() != TnDataSetState::dsBrowse || ADataSet.IsEmpty())
    return;
  TnBookmark b = ADataSet.GetBookmark();
  if (FBlobsLidos.count(b)) return;
  std::vector<int> blobs;
  for (const auto& f : ADataSet.FieldList())
    if (f->IsBlob()) blobs.push_back(f->Index());
  // Marked before the read, so a record is handled once per load, even if it is skipped below.
  FBlobsLidos.insert(b);
  // A record changed here holds what the user gave it; only stored records are read.
  if (ADataSet.ChangeCount() > 0)
    for (const auto& r : ADataSet.Delta())
      if (r.RecordId() == b) return;
  LerRegistroAtual(ADataSet, blobs);
}

// On-demand blobs are left out here, since BuscarBlobs reads them.
void TnProviderCadastro::RefreshRecord(TnClientDataSet& ADataSet) {
  std::vector<int> todos;
  for (const auto& f : ADataSet.FieldList())
    if (!f->IsBlob() || !BlobsSobDemanda()) todos.push_back(f->Index());
  LerRegistroAtual(ADataSet, todos);
}

}  // namespace fw
