#pragma once
// SQL of the dataset provider: the module's command text taken apart, the where clause of a fetch put
// in, and the statements that write a change record, one text per shape of change so that each is
// prepared once per apply and bound again for every record of that shape.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/ClientDataSet.h"

namespace fw {

// "Select t_t.A,t_t.B from EMPRESA t_t where ... ORDER BY ..." taken apart at its top level.
struct TnComandoSQL {
  std::string Texto;
  std::string Tabela;  // "EMPRESA" (as written)
  std::string Alias;   // "t_t", empty when none
  size_t PosWhere = std::string::npos;   // start of the WHERE keyword
  size_t PosCauda = std::string::npos;   // start of GROUP BY / HAVING / ORDER BY / UNION, or the end
};
// Throws EUsageError when the text has no FROM with a table.
TnComandoSQL AnalisarComandoSQL(std::string_view ACommandText);
// The command with AWhere added to its own condition ("(own) and (AWhere)"), before GROUP BY/ORDER BY.
std::string ComandoComWhere(std::string_view ACommandText, std::string_view AWhere);
// The column of a field in the table: its Origin less any alias ("t_t.CODIGO" → "CODIGO"), else its name.
std::string ColunaDoCampo(const TnField& AField);
// The command without the select items that name AColumns (a list without them, for blobs fetched
// later); the text as it is when the list is "*" or "alias.*".
std::string ComandoSemColunas(std::string_view ACommandText, const std::vector<std::string>& AColumns);

// A statement with its parameters in order; each parameter is a field's new or old value. An insert
// that leaves columns out answers them (RETURNING), so that the record holds what the table stored.
struct TnSqlStatement {
  std::string Text;
  struct Param {
    std::string Name;
    int Field;
    bool Old;
  };
  std::vector<Param> Params;
  std::vector<int> Returning;  // fields of the returned columns, in order
};

// An update or delete finds its row by the key and the old values it relies on: an update by those of
// the columns it writes (blobs and memos included), a delete by every comparable column. A row that
// someone else changed meanwhile then matches nothing, and the apply refuses it instead of silently
// overwriting the other user's change. Null old values compare with IS NULL.
class TnUpdateSqlBuilder {
 public:
  // AKeyFields: the field indexes of the key; empty: the row is found by all its comparable columns.
  // AHasColumn: which fields are columns of the table (empty: all).
  TnUpdateSqlBuilder(std::string ATable, const std::vector<TnFieldPtr>& AFields, std::vector<int> AKeyFields,
                     std::vector<bool> AHasColumn = {});
  // The statement for this change; statements of the same shape are the same object.
  const TnSqlStatement& Statement(const TnChangeRecord& AChange);
  size_t ShapeCount() const { return FCache.size(); }
  // Values of the statement's parameters for this change, in order.
  static VariantArray Values(const TnSqlStatement& AStatement, const TnChangeRecord& AChange);
  const std::vector<int>& KeyFields() const { return FKeyFields; }

 private:
  std::string Shape(const TnChangeRecord& AChange) const;
  TnSqlStatement Build(const TnChangeRecord& AChange) const;
  bool Writable(int AField) const;
  bool InWhere(int AField) const;
  std::vector<int> WhereFields(const TnChangeRecord& AChange) const;

  std::string FTable;
  const std::vector<TnFieldPtr>& FFields;
  std::vector<int> FKeyFields;
  std::vector<bool> FHasColumn;
  std::map<std::string, TnSqlStatement> FCache;
};

}  // namespace fw
