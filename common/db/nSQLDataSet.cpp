/*
 * Runs one SQL text on a connection and holds the whole result in memory. The statement is
 * prepared on first need, parameter values are bound at each run, and rows land in one flat
 * vector. Navigation only moves a row index; fields read through it, so a held field follows the
 * cursor until the next Open rebuilds the list. Close drops the rows but keeps columns, statement
 * and parameter values, while a new command text discards statement and values too.
 */
#include "common/db/nSQLDataSet.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "common/core/Exceptions.h"
#include "common/db/SqlText.h"
#include "common/db/nDMConexao.h"

namespace fw {

const std::string& TnSQLField::FieldName() const { return FOwner->FColumns[FIndex].Name; }
TFieldType TnSQLField::DataType() const { return FOwner->FColumns[FIndex].Type; }
const TColumnInfo& TnSQLField::Info() const { return FOwner->FColumns[FIndex]; }
const Variant& TnSQLField::Value() const { return FOwner->CurrentValue(FIndex); }

TnSQLDataSet::TnSQLDataSet(TnDMConexao& AConexao, std::string ACommandText)
    : FConexao(&AConexao), FCommandText(std::move(ACommandText)) {}

TnSQLDataSet::~TnSQLDataSet() = default;

void TnSQLDataSet::SetCommandText(std::string ASql) {
  Close();
  FStatement.reset();
  FParamValues.clear();
  FCommandText = std::move(ASql);
}

db::TDbStatement& TnSQLDataSet::Statement() {
  if (!FStatement) {
    if (FCommandText.empty()) throw EUsageError("Comando SQL vazio");
    FStatement = FConexao->Prepare(FCommandText);
    // One value per distinct parameter name, in the order SetParams expects. If Prepare throws,
    // FStatement stays empty and the next call prepares again.
    FParamValues.resize(FStatement->ParamNames().size());
  }
  return *FStatement;
}

const std::vector<std::string>& TnSQLDataSet::ParamNames() { return Statement().ParamNames(); }

// The reference points into FParamValues: writing through it sets the value for later runs, and
// SetCommandText invalidates it.
Variant& TnSQLDataSet::ParamByName(std::string_view AName) {
  int i = Statement().ParamIndex(AName);
  if (i < 0) throw EUsageError("Parâmetro '" + std::string(AName) + "' não existe no comando");
  return FParamValues[static_cast<size_t>(i)];
}

void TnSQLDataSet::SetParams(const VariantArray& AValues) {
  auto& st = Statement();
  // Checked before the assignment, so a wrong count leaves the earlier values in place.
  if (AValues.size() != st.ParamNames().size())
    throw EUsageError("O comando tem " + std::to_string(st.ParamNames().size()) + " parâmetros e recebeu " +
                      std::to_string(AValues.size()) + " valores");
  FParamValues = AValues;
}

void TnSQLDataSet::Open() {
  Close();
  auto& st = Statement();
  st.BindAll(FParamValues);
  auto cursor = st.Open();
  FColumns = cursor->Columns();
  FFields.clear();
  FFields.reserve(FColumns.size());
  for (size_t i = 0; i < FColumns.size(); ++i) FFields.emplace_back(*this, i);
  size_t n = FColumns.size();
  while (cursor->Next()) {
    auto& row = cursor->TakeRow();
    // Column c of row r ends up at r * n + c: with 3 columns, row 2 column 1 is FData[7].
    for (size_t i = 0; i < n; ++i) FData.push_back(std::move(row[i]));
    ++FRecordCount;
  }
  FActive = true;
  FRecNo = 0;
  FBof = true;
  Ordenar();
}

void TnSQLDataSet::SetIndexFieldNames(std::string ANames) {
  std::string anterior = std::exchange(FIndexFieldNames, std::move(ANames));
  if (!FActive) return;
  try {
    Ordenar();
  } catch (...) {
    FIndexFieldNames = std::move(anterior);  // a refused index leaves the dataset as it was
    throw;
  }
  // The old row number would now show another row, so the cursor goes back to the start.
  First();
}

void TnSQLDataSet::Ordenar() {
  if (db::Trim(FIndexFieldNames).empty() || FColumns.empty()) return;
  std::vector<size_t> keys;
  std::string_view rest = FIndexFieldNames;
  while (!rest.empty()) {
    size_t sep = rest.find(';');
    std::string name = db::Trim(rest.substr(0, sep));
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    // Empty names are skipped: "ID; ;NOME" gives two keys.
    if (name.empty()) continue;
    const TnSQLField* f = FindField(name);
    if (!f) throw Exception("O campo \"" + name + "\" do índice não existe no resultado da consulta.");
    keys.push_back(f->Index());
  }
  size_t n = FColumns.size();
  std::vector<size_t> order(FRecordCount);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t A, size_t B) {
    for (size_t k : keys) {
      int c = Variant::Compare(FData[A * n + k], FData[B * n + k]);
      if (c != 0) return c < 0;
    }
    return false;
  });
  // The order vector holds each row number once, so every value is moved exactly once.
  std::vector<Variant> sorted;
  sorted.reserve(FData.size());
  for (size_t r : order)
    for (size_t i = 0; i < n; ++i) sorted.push_back(std::move(FData[r * n + i]));
  FData = std::move(sorted);
}

void TnSQLDataSet::Close() {
  FActive = false;
  FData.clear();
  FRecordCount = 0;
  FRecNo = 0;
  FBof = true;
}

void TnSQLDataSet::Refresh(const VariantArray& AValues) {
  SetParams(AValues);
  Open();
}

void TnSQLDataSet::Refresh() { Open(); }

int64_t TnSQLDataSet::ExecSQL() {
  auto& st = Statement();
  st.BindAll(FParamValues);
  return st.Execute();
}

void TnSQLDataSet::First() {
  FRecNo = 0;
  FBof = true;
}

void TnSQLDataSet::Next() {
  // Stops one past the last row, which is what Eof tests.
  if (FRecNo < FRecordCount) ++FRecNo;
  FBof = false;
}

void TnSQLDataSet::Prior() {
  if (FRecNo == 0) {
    FBof = true;
    return;
  }
  // Arriving at row 0 leaves Bof as it was; only a further Prior sets it, so a backward loop still
  // visits the first row.
  --FRecNo;
}

const TnSQLField* TnSQLDataSet::FindField(std::string_view AName) const {
  for (const auto& f : FFields)
    if (db::SameText(FColumns[f.Index()].Name, AName)) return &f;
  return nullptr;
}

const TnSQLField& TnSQLDataSet::FieldByName(std::string_view AName) const {
  if (const TnSQLField* f = FindField(AName)) return *f;
  throw EUsageError("Campo '" + std::string(AName) + "' não encontrado");
}

const Variant& TnSQLDataSet::CurrentValue(size_t AColumn) const {
  // Answered by reference on an empty dataset or at Eof, so it must outlive the call.
  static const Variant kNull;
  if (FRecNo >= FRecordCount) return kNull;
  return FData[FRecNo * FColumns.size() + AColumn];
}

}  // namespace fw
