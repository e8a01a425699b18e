#pragma once
// The data side of the form model's grids: a dataset as a grid's data source, the framework's sorting
// by title, and the rows the web front-end sends back.
#include <string>
#include <utility>
#include <vector>

#include "common/core/Variant.h"
#include "common/data/ClientDataSet.h"
#include "common/kernel/Forms.h"

namespace fw {

// Attaches a dataset to a grid as its data source (nullptr detaches it; the columns stay). A grid
// without columns takes one per visible field, in field order, from the field's definition (label,
// DisplayWidth, read-only, enabled, alignment, format, editor kind); the title click sorts the rows
// (nDBGridTitleClick) unless the grid has a handler of its own.
void LigarDBGrid(TnDBGrid& AGrid, TnClientDataSet* ADataSet);
// Moves each lookup column right after the column of its code (the last of its key fields that the
// grid shows); a lookup whose code the grid does not show stays where it is. Answers the columns moved.
int ColunasLookupAposCodigo(TnDBGrid& AGrid);
// The framework's sorting on a title click: the grid's dataset ordered by that column's field (a
// lookup column does not sort); a second click on the same column keeps the order.
void nDBGridTitleClick(TnDBGrid& AGrid, const TnColumn& AColumn);

// What the web front-end sends to the grid's save action (AcaoSalvarWeb): every row the grid shows, in
// its order (negTodasLinhas), or only the changed ones in the order they were changed
// (negLinhasAlteradas), deleted ones with their old values. Values are the grid columns' data fields
// as posted (lookup columns are not sent).
struct TnLinhaGridWeb {
  std::string Situacao;  // "inserido", "alterado", "excluido" or "" (unchanged)
  std::vector<std::pair<std::string, Variant>> Valores;
};
std::vector<TnLinhaGridWeb> LinhasGridWeb(const TnDBGrid& AGrid);

}  // namespace fw
