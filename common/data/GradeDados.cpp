/*
 * Connects a grid to a client dataset and turns its contents into rows for a web page. Binding
 * sets the dataset, builds columns from the field definitions and installs the title click that
 * sorts by a column. A separate pass can then move lookup columns next to their key columns, so it
 * needs the dataset and columns in place first. The row export reads the same columns and takes
 * its rows from either the change log or the visible records.
 */
#include "common/data/GradeDados.h"

#include <map>

#include "common/data/FieldDefinicao.h"

namespace fw {

namespace {

const char* NomeAlinhamento(TnAlignment A) {
  switch (A) {
    case TnAlignment::taRightJustify: return "taRightJustify";
    case TnAlignment::taCenter: return "taCenter";
    default: return "taLeftJustify";
  }
}

}  // namespace

// Columns are built only when the grid has none, so a layout made beforehand survives. A null
// dataset detaches the grid and leaves its columns and title handler as they are.
void LigarDBGrid(TnDBGrid& AGrid, TnClientDataSet* ADataSet) {
  AGrid.DataSet = ADataSet;
  if (!ADataSet) return;
  if (AGrid.Columns().empty()) {
    for (const auto& f : ADataSet->FieldList()) {
      if (!f->Visible()) continue;
      const TnFieldDefinicao& d = f->Definicao();
      TnColumn& c = AGrid.AddColumn(f->FieldName(), f->DisplayLabel(), d.DisplayWidth());
      c.ReadOnly = f->ReadOnly() || f->FieldKind() == TnFieldKind::fkLookup;
      c.Enabled = d.Enabled;
      c.Alignment = NomeAlinhamento(d.Alignment);
      c.DisplayFormat = d.DisplayFormat;
      if (d.TipoControle() != TnTipoControle::ntcNenhum) c.TipoControle = TipoControleNome(d.TipoControle());
      c.Lookup = f->FieldKind() == TnFieldKind::fkLookup;
    }
  }
  if (!AGrid.OnTitleClick) AGrid.OnTitleClick = nDBGridTitleClick;
}

// Returns the number of moves, not of columns: a lookup moved right can be met again later in the
// scan and moved once more.
int ColunasLookupAposCodigo(TnDBGrid& AGrid) {
  TnClientDataSet* ds = AGrid.DataSet;
  if (!ds) return 0;
  int movidas = 0;
  for (size_t i = 0; i < AGrid.Columns().size(); ++i) {
    TnField* lk = ds->FindField(AGrid.Columns()[i].FieldName);
    if (!lk || lk->FieldKind() != TnFieldKind::fkLookup) continue;
    int codigo = -1;
    size_t ini = 0;
    const std::string& chaves = lk->KeyFields;
    while (ini <= chaves.size()) {
      size_t fim = chaves.find(';', ini);
      if (fim == std::string::npos) fim = chaves.size();
      std::string nome = chaves.substr(ini, fim - ini);
      int c = nome.empty() ? -1 : AGrid.IndexOfColumn(nome);
      // With several key fields, the last one listed that has a column wins, wherever that column
      // stands.
      if (c >= 0) codigo = c;
      ini = fim + 1;
    }
    if (codigo < 0) continue;
    // Taking the lookup out shifts later columns left by one. Key at 1, lookup at 4: target 2. Key
    // at 4, lookup at 1: the key slides to 3, so target 4 is already just after it.
    int destino = codigo < static_cast<int>(i) ? codigo + 1 : codigo;
    if (destino == static_cast<int>(i)) continue;
    AGrid.MoveColumn(static_cast<int>(i), destino);
    ++movidas;
    if (destino > static_cast<int>(i)) --i;  // the column now at i has not been seen yet
  }
  return movidas;
}

void nDBGridTitleClick(TnDBGrid& AGrid, const TnColumn& AColumn) {
  TnClientDataSet* ds = AGrid.DataSet;
  if (!ds || AColumn.Lookup) return;
  TnField* f = ds->FindField(AColumn.FieldName);
  if (!f || f->FieldKind() != TnFieldKind::fkData || f->IsBlob()) return;
  // An inactive dataset skips the browse check but still receives the index.
  if (ds->State() != TnDataSetState::dsInactive) ds->CheckBrowseMode();
  ds->SetIndexFieldNames(f->FieldName());
}

std::vector<TnLinhaGridWeb> LinhasGridWeb(const TnDBGrid& AGrid) {
  std::vector<TnLinhaGridWeb> r;
  TnClientDataSet* ds = AGrid.DataSet;
  if (!ds || !ds->Active()) return r;
  auto situacao = [](TnUpdateKind AKind) {
    switch (AKind) {
      case TnUpdateKind::ukInsert: return "inserido";
      case TnUpdateKind::ukDelete: return "excluido";
      default: return "alterado";
    }
  };
  std::vector<TnChangeRecord> delta = ds->Delta();
  if (AGrid.EnvioWeb == negLinhasAlteradas) {
    for (const TnChangeRecord& c : delta) {
      TnLinhaGridWeb l;
      l.Situacao = situacao(c.UpdateKind());
      // A deleted row has no new values, so its old ones are sent.
      bool excluido = c.UpdateKind() == TnUpdateKind::ukDelete;
      for (const TnColumn& col : AGrid.Columns()) {
        int i = c.IndexOf(col.FieldName);
        if (i < 0) continue;  // lookup columns are not in the change record
        l.Valores.emplace_back(col.FieldName, excluido ? c.OldValue(i) : c.NewValue(i));
      }
      r.push_back(std::move(l));
    }
    return r;
  }
  std::map<TnBookmark, const char*> alterados;
  for (const TnChangeRecord& c : delta) alterados[c.RecordId()] = situacao(c.UpdateKind());
  // The rows as the grid shows them (index, filter, range and master link), with their stored values.
  std::vector<int> colunas;
  // Field positions are resolved once, before the row loop; -1 marks a column with no stored
  // value, which is left out of each row.
  for (const TnColumn& col : AGrid.Columns()) {
    TnField* f = ds->FindField(col.FieldName);
    colunas.push_back(f && f->FieldKind() == TnFieldKind::fkData ? f->Index() : -1);
  }
  for (TnBookmark b : ds->VisibleRecords()) {
    const Variant* valores = ds->StoredValues(b);
    if (!valores) continue;
    TnLinhaGridWeb l;
    auto it = alterados.find(b);
    // A row absent from the change log keeps the initial Situacao.
    if (it != alterados.end()) l.Situacao = it->second;
    for (std::size_t i = 0; i < colunas.size(); ++i)
      if (colunas[i] >= 0 && colunas[i] < ds->FieldCount())
        l.Valores.emplace_back(AGrid.Columns()[i].FieldName, valores[colunas[i]]);
    r.push_back(std::move(l));
  }
  return r;
}

}  // namespace fw
