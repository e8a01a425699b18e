#pragma once
// A read-only dataset over one query on a connection: named parameters, rows fetched at Open,
// fields looked up without regard to case. Also runs statements that return no rows.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/Variant.h"
#include "common/db/DbTypes.h"
#include "common/db/Driver.h"

namespace fw {

class TnDMConexao;
class TnSQLDataSet;

class TnSQLField {
 public:
  TnSQLField(const TnSQLDataSet& AOwner, size_t AIndex) : FOwner(&AOwner), FIndex(AIndex) {}
  const std::string& FieldName() const;
  TFieldType DataType() const;
  const TColumnInfo& Info() const;
  size_t Index() const { return FIndex; }
  // The current row's value; Null on an empty dataset.
  const Variant& Value() const;
  bool IsNull() const { return Value().IsNull(); }
  std::string AsString() const { return Value().AsString(); }
  int AsInteger() const { return Value().AsInteger(); }
  int64_t AsLargeInt() const { return Value().AsInt64(); }
  Decimal AsDecimal() const { return Value().AsDecimal(); }
  double AsFloat() const { return Value().AsDouble(); }
  TDateTime AsDateTime() const { return Value().AsDateTime(); }
  bool AsBoolean() const { return Value().AsBoolean(); }

 private:
  const TnSQLDataSet* FOwner;
  size_t FIndex;
};

class TnSQLDataSet {
 public:
  TnSQLDataSet(TnDMConexao& AConexao, std::string ACommandText = {});
  ~TnSQLDataSet();
  TnSQLDataSet(const TnSQLDataSet&) = delete;
  TnSQLDataSet& operator=(const TnSQLDataSet&) = delete;

  TnDMConexao& Conexao() const { return *FConexao; }
  const std::string& CommandText() const { return FCommandText; }
  void SetCommandText(std::string ASql);  // closes and forgets the prepared statement

  // Parameters by name (a name may appear several times in the text); values stay between runs.
  const std::vector<std::string>& ParamNames();
  Variant& ParamByName(std::string_view AName);
  void SetParams(const VariantArray& AValues);  // in order of first appearance

  void Open();
  void Close();
  bool Active() const { return FActive; }
  // Runs again with new parameter values (the statement stays prepared).
  void Refresh(const VariantArray& AValues);
  void Refresh();
  // Runs a statement that returns no rows; answers the rows affected.
  int64_t ExecSQL();
  // Fields joined by ";" that order the rows after each open (ascending, Null first, ties in query
  // order); empty: the query's order. Set on an open dataset it reorders at once.
  const std::string& IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(std::string ANames);

  bool Eof() const { return FRecNo >= FRecordCount; }
  bool Bof() const { return FBof; }
  bool IsEmpty() const { return FRecordCount == 0; }
  void First();
  void Next();
  void Prior();
  int RecordCount() const { return static_cast<int>(FRecordCount); }
  int RecNo() const { return static_cast<int>(FRecNo) + 1; }

  size_t FieldCount() const { return FColumns.size(); }
  const std::vector<TColumnInfo>& Columns() const { return FColumns; }
  const TnSQLField& Fields(size_t AIndex) const { return FFields.at(AIndex); }
  // Case-insensitive; FieldByName throws when the field does not exist, FindField answers nullptr.
  const TnSQLField& FieldByName(std::string_view AName) const;
  const TnSQLField* FindField(std::string_view AName) const;
  const Variant& ValueAt(size_t ARow, size_t AColumn) const { return FData[ARow * FColumns.size() + AColumn]; }

 private:
  friend class TnSQLField;
  db::TDbStatement& Statement();
  const Variant& CurrentValue(size_t AColumn) const;
  void Ordenar();

  TnDMConexao* FConexao;
  std::string FCommandText;
  std::unique_ptr<db::TDbStatement> FStatement;
  std::vector<Variant> FParamValues;
  bool FActive = false;
  bool FBof = true;
  std::vector<TColumnInfo> FColumns;
  std::vector<TnSQLField> FFields;
  std::vector<Variant> FData;  // row-major
  size_t FRecordCount = 0;
  size_t FRecNo = 0;
  std::string FIndexFieldNames;
};

}  // namespace fw
