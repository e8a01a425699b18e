/*
 * Rewrites a dataset's select command as text and produces the parameterised SQL that writes its
 * changed records back. The command functions share one scanner, which yields the words outside
 * parentheses, strings and comments with their offsets, so pieces are cut from the original text
 * and keep its spelling. For writing, Statement reduces a change to a shape, builds the text the
 * first time that shape appears and afterwards answers the cached one; Values then lists a
 * change's values in parameter order. The field list is held by reference, so the caller's vector
 * must outlive the builder.
 */
#include "common/data/ProviderSql.h"

#include <algorithm>
#include <cctype>

#include "common/core/Exceptions.h"
#include "common/db/SqlText.h"
#include "common/text/TextUtil.h"

namespace fw {

namespace {

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.' || c == '"'; }

// Top-level keyword positions (outside parentheses, quotes and comments), upper-cased words.
struct Word {
  std::string Upper;
  size_t Pos;
  size_t End;
};

// Pos and End index s itself, while Upper is a separate copy for comparing with keywords. For
// "select A from T where B in (select C from U)" the words are SELECT, A, FROM, T, WHERE, B and
// IN; the inner select adds none, so its FROM is not mistaken for the outer one.
std::vector<Word> TopLevelWords(std::string_view s) {
  std::vector<Word> words;
  int depth = 0;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    // A doubled quote inside a literal is text, not its end: in 'd''agua' the middle pair is
    // stepped over and the scan stops at the last quote. An unterminated literal takes the rest of
    // the text.
    if (c == '\'') {
      for (++i; i < s.size(); ++i)
        if (s[i] == '\'') {
          if (i + 1 < s.size() && s[i + 1] == '\'')
            ++i;
          else
            break;
        }
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      size_t e = s.find("*/", i + 2);
      i = e == std::string_view::npos ? s.size() : e + 2;
      continue;
    }
    if (c == '(') {
      ++depth;
      ++i;
      continue;
    }
    if (c == ')') {
      --depth;
      ++i;
      continue;
    }
    // Dots and double quotes belong to the word, so t_t.CODIGO comes out whole and a qualified
    // column cannot pass for a keyword.
    if (IsIdentChar(c)) {
      size_t j = i;
      while (j < s.size() && IsIdentChar(s[j])) ++j;
      if (depth == 0) {
        words.push_back({UpperAscii(s.substr(i, j - i)), i, j});
      }
      i = j;
      continue;
    }
    ++i;
  }
  return words;
}

// Words that may stand where an alias could. In "from EMPRESA where A = 1" the word after the
// table is WHERE, so the alias stays empty.
bool EndsClause(const std::string& w) {
  return w == "WHERE" || w == "GROUP" || w == "ORDER" || w == "HAVING" || w == "UNION" || w == "JOIN" || w == "LEFT" ||
         w == "RIGHT" || w == "INNER" || w == "FULL" || w == "ROWS" || w == "LIMIT" || w == "FOR" || w == "PLAN";
}

}  // namespace

TnComandoSQL AnalisarComandoSQL(std::string_view ACommandText) {
  TnComandoSQL c;
  c.Texto = std::string(ACommandText);
  auto words = TopLevelWords(c.Texto);
  size_t from = words.size();
  for (size_t i = 0; i < words.size(); ++i)
    if (words[i].Upper == "FROM") {
      from = i;
      break;
    }
  // Without a FROM, from equals words.size(); with FROM as the last word, from + 1 does. One test
  // covers both, and the table's word can then be read without a further range check.
  if (from + 1 >= words.size()) throw EUsageError("Comando SQL sem tabela: \"" + c.Texto + "\"");
  c.Tabela = c.Texto.substr(words[from + 1].Pos, words[from + 1].End - words[from + 1].Pos);
  size_t next = from + 2;
  if (next < words.size() && words[next].Upper == "AS") ++next;
  if (next < words.size() && !EndsClause(words[next].Upper))
    c.Alias = c.Texto.substr(words[next].Pos, words[next].End - words[next].Pos);
  // The end of the text stands for "no tail", which makes the cut at PosCauda give an empty
  // string. Left at npos, the substr in ComandoComWhere would throw.
  c.PosCauda = c.Texto.size();
  for (size_t i = from + 1; i < words.size(); ++i) {
    const std::string& w = words[i].Upper;
    // The first WHERE counts. The loop ends at the tail, so a WHERE after UNION, which belongs to
    // the second select, is not reached.
    if (w == "WHERE" && c.PosWhere == std::string::npos) c.PosWhere = words[i].Pos;
    bool tail = w == "HAVING" || w == "UNION" || w == "PLAN" || w == "ROWS" || w == "LIMIT" ||
                ((w == "GROUP" || w == "ORDER") && i + 1 < words.size() && words[i + 1].Upper == "BY");
    if (tail) {
      c.PosCauda = words[i].Pos;
      break;
    }
  }
  return c;
}

std::string ComandoComWhere(std::string_view ACommandText, std::string_view AWhere) {
  std::string w = Trim(AWhere);
  // A blank condition returns before the command is analysed, so here a command without a table
  // does not throw.
  if (w.empty()) return std::string(ACommandText);
  TnComandoSQL c = AnalisarComandoSQL(ACommandText);
  std::string head = TrimRight(c.Texto.substr(0, c.PosCauda));
  std::string tail = c.Texto.substr(c.PosCauda);
  if (c.PosWhere == std::string::npos) return head + " WHERE " + std::string(w) + (tail.empty() ? "" : " " + tail);
  // The 5 is the length of WHERE. Both conditions get parentheses so that an OR in either survives
  // the AND: "where A = 1 or B = 2 order by A" with "C = 3" becomes "WHERE ( A = 1 or B = 2 ) AND
  // (C = 3) order by A".
  std::string own = head.substr(c.PosWhere + 5);
  return head.substr(0, c.PosWhere) + "WHERE (" + own + " ) AND (" + std::string(w) + ")" + (tail.empty() ? "" : " " + tail);
}

std::string ColunaDoCampo(const TnField& AField) {
  std::string o = AField.Origin.empty() ? AField.FieldName() : AField.Origin;
  size_t dot = o.rfind('.');
  return dot == std::string::npos ? o : o.substr(dot + 1);
}

std::string ComandoSemColunas(std::string_view ACommandText, const std::vector<std::string>& AColumns) {
  std::string text(ACommandText);
  auto words = TopLevelWords(text);
  size_t sel = std::string::npos, from = std::string::npos;
  for (const auto& w : words) {
    if (w.Upper == "SELECT" && sel == std::string::npos) sel = w.End;
    if (w.Upper == "FROM") {
      from = w.Pos;
      break;
    }
  }
  if (sel == std::string::npos || from == std::string::npos || AColumns.empty()) return text;
  std::vector<std::string> items = db::SplitTopLevel(std::string_view(text).substr(sel, from - sel));
  std::vector<std::string> kept;
  for (const std::string& item : items) {
    if (item == "*" || (item.size() > 2 && item.compare(item.size() - 2, 2, ".*") == 0)) return text;
    // The name the item answers with: the alias after AS or a blank, else the column less its table.
    std::string name = item;
    size_t blank = name.find_last_of(" \t");
    // Both "t_t.LOGO as FOTO" and "t_t.LOGO FOTO" answer as FOTO, so AColumns must give the alias,
    // not the column behind it.
    if (blank != std::string::npos) name = name.substr(blank + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);
    bool drop = false;
    for (const auto& c : AColumns) drop = drop || db::SameText(c, name);
    if (!drop) kept.push_back(item);
  }
  // Dropping every item would leave a select without a list, so the whole command is answered
  // instead. When nothing matched, the text goes back with its own spacing.
  if (kept.empty() || kept.size() == items.size()) return text;
  std::string list;
  for (const auto& k : kept) list += (list.empty() ? "" : ",") + k;
  return text.substr(0, sel) + " " + list + " " + text.substr(from);
}

// ---- statements ----

TnUpdateSqlBuilder::TnUpdateSqlBuilder(std::string ATable, const std::vector<TnFieldPtr>& AFields, std::vector<int> AKeyFields,
                                       std::vector<bool> AHasColumn)
    : FTable(std::move(ATable)), FFields(AFields), FKeyFields(std::move(AKeyFields)), FHasColumn(std::move(AHasColumn)) {}

// A non-empty FHasColumn is indexed by field, so it needs an entry for each one. A field without
// pfInUpdate is neither inserted, set nor returned.
bool TnUpdateSqlBuilder::Writable(int AField) const {
  if (!FHasColumn.empty() && !FHasColumn[AField]) return false;
  return (FFields[AField]->ProviderFlags & pfInUpdate) != 0;
}

bool TnUpdateSqlBuilder::InWhere(int AField) const {
  if (!FHasColumn.empty() && !FHasColumn[AField]) return false;
  const TnField& f = *FFields[AField];
  return (f.ProviderFlags & pfInWhere) != 0 && !f.IsBlob();
}

std::vector<int> TnUpdateSqlBuilder::WhereFields(const TnChangeRecord& AChange) const {
  // The key fields come first and are taken whatever their flags say. Shape and Build both call
  // this method, so for one change they see the same fields in the same order.
  std::vector<int> w = FKeyFields;
  auto listed = [&](int i) { return std::find(w.begin(), w.end(), i) != w.end(); };
  for (int i = 0; i < static_cast<int>(FFields.size()); ++i) {
    if (listed(i)) continue;
    bool use = false;
    if (FKeyFields.empty() || AChange.UpdateKind() == TnUpdateKind::ukDelete) {
      // A delete's blobs may never have been fetched: they are left out.
      use = InWhere(i);
    } else if (AChange.UpdateKind() == TnUpdateKind::ukModify && Writable(i) && AChange.Changed(i)) {
      // An edit fetched the record's blobs first, so their old values are known.
      use = (FFields[i]->ProviderFlags & pfInWhere) != 0;
    }
    if (use) w.push_back(i);
  }
  return w;
}

// What makes two changes share a statement: the kind, the columns written and the Null old values in
// the where clause.
std::string TnUpdateSqlBuilder::Shape(const TnChangeRecord& AChange) const {
  // With fields CODIGO (key), NOME and VALOR, an edit of NOME alone gives "0010|vv" when NOME's
  // flags allow both uses: kind 0, a digit per field, then the key and the old NOME. A Null old
  // NOME gives "0010|vn", because that text says IS NULL and has one parameter less.
  std::string s(1, static_cast<char>('0' + static_cast<int>(AChange.UpdateKind())));
  int n = AChange.FieldCount();
  if (AChange.UpdateKind() == TnUpdateKind::ukInsert) {
    for (int i = 0; i < n; ++i) s += (Writable(i) && !AChange.NewValue(i).IsNull()) ? '1' : '0';
    return s;
  }
  if (AChange.UpdateKind() == TnUpdateKind::ukModify)
    for (int i = 0; i < n; ++i) s += (Writable(i) && AChange.Changed(i)) ? '1' : '0';
  s += '|';
  for (int i : WhereFields(AChange)) s += AChange.OldValue(i).IsNull() ? 'n' : 'v';
  return s;
}

TnSqlStatement TnUpdateSqlBuilder::Build(const TnChangeRecord& AChange) const {
  TnSqlStatement st;
  int n = AChange.FieldCount();
  // The parameter is registered as its placeholder is written, so Params follows the order of the
  // text. The prefix separates the two values of one column: an edit of NOME sets :NEW_NOME and
  // searches by :OLD_NOME.
  auto param = [&](int f, bool old) {
    std::string name = std::string(old ? "OLD_" : "NEW_") + ColunaDoCampo(*FFields[f]);
    st.Params.push_back({name, f, old});
    return ":" + name;
  };
  auto where = [&] {
    std::string w;
    for (int i : WhereFields(AChange)) {
      if (!w.empty()) w += " AND ";
      if (AChange.OldValue(i).IsNull())
        w += ColunaDoCampo(*FFields[i]) + " IS NULL";
      else
        w += ColunaDoCampo(*FFields[i]) + " = " + param(i, true);
    }
    return w;
  };
  switch (AChange.UpdateKind()) {
    case TnUpdateKind::ukInsert: {
      std::string cols, vals;
      for (int i = 0; i < n; ++i) {
        if (!Writable(i) || AChange.NewValue(i).IsNull()) continue;
        if (!cols.empty()) {
          cols += ", ";
          vals += ", ";
        }
        cols += ColunaDoCampo(*FFields[i]);
        vals += param(i, false);
      }
      if (cols.empty()) throw EUsageError("Registro sem valores para incluir em \"" + FTable + "\"");
      st.Text = "INSERT INTO " + FTable + " (" + cols + ") VALUES (" + vals + ")";
      // Columns left out take the table's defaults; the record must hold them, or a later edit of it
      // would look for values the row does not have.
      std::string ret;
      for (int i = 0; i < n; ++i) {
        if (!Writable(i) || !AChange.NewValue(i).IsNull()) continue;
        ret += (ret.empty() ? "" : ", ") + ColunaDoCampo(*FFields[i]);
        st.Returning.push_back(i);
      }
      if (!ret.empty()) st.Text += " RETURNING " + ret;
      break;
    }
    case TnUpdateKind::ukModify: {
      std::string set;
      for (int i = 0; i < n; ++i) {
        if (!Writable(i) || !AChange.Changed(i)) continue;
        if (!set.empty()) set += ", ";
        set += ColunaDoCampo(*FFields[i]) + " = " + param(i, false);
      }
      // Text stays empty, and that is what the caller gets for an edit that touched no writable
      // column.
      if (set.empty()) break;  // nothing to write
      // Called after the SET list is complete, so that the OLD_ parameters follow the NEW_ ones as
      // they do in the text.
      std::string w = where();
      // An UPDATE without a condition would change every row of the table.
      if (w.empty()) throw EUsageError("Tabela \"" + FTable + "\" sem campos para localizar o registro a alterar");
      st.Text = "UPDATE " + FTable + " SET " + set + " WHERE " + w;
      break;
    }
    case TnUpdateKind::ukDelete: {
      std::string w = where();
      if (w.empty()) throw EUsageError("Tabela \"" + FTable + "\" sem campos para localizar o registro a excluir");
      st.Text = "DELETE FROM " + FTable + " WHERE " + w;
      break;
    }
  }
  return st;
}

const TnSqlStatement& TnUpdateSqlBuilder::Statement(const TnChangeRecord& AChange) {
  std::string shape = Shape(AChange);
  // The answered reference points into a std::map, whose elements stay where they are when others
  // are added. If Build throws, nothing is cached.
  auto it = FCache.find(shape);
  if (it == FCache.end()) it = FCache.emplace(shape, Build(AChange)).first;
  return it->second;
}

VariantArray TnUpdateSqlBuilder::Values(const TnSqlStatement& AStatement, const TnChangeRecord& AChange) {
  VariantArray v;
  v.reserve(AStatement.Params.size());
  // The statement may have been built from another change of the same shape, so the values are
  // read from AChange through the stored field index and side.
  for (const auto& p : AStatement.Params) v.push_back(p.Old ? AChange.OldValue(p.Field) : AChange.NewValue(p.Field));
  return v;
}

}  // namespace fw
