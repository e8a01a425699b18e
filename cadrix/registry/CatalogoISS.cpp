/*
 * Supplies the service-tax catalogue's modules with form settings, a write guard and code
 * numbering. The numbering joins what the table holds with what the dataset still has pending.
 */
#include "cadrix/registry/CatalogoISS.h"

#include <algorithm>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Environment.h"

using namespace fw;

namespace cadrix {

void FormSomenteLeituraISS(TnForm& AForm) {
  ConfigurarActionForm(AForm, {nActFInserir, nActFExcluir, nActFGravar, nActFAtualizar}, false);
  TnDBGrid* g = AForm.DBGrid();
  // A form without a grid gets only its buttons turned off.
  if (!g) return;
  g->RowSelect = true;
  g->OnDrawColumnCell = [](TnDBGrid& AGrid, const TnColumn&, TnEstiloCelula& AEstilo) {
    // The row drawn is the current one: selected in a whole-row grid.
    bool selecionada = AGrid.RowSelect && AGrid.DataSet && AGrid.DataSet->Active() && !AGrid.DataSet->IsEmpty();
    AEstilo.CorFonte = selecionada ? "clHighlightText" : "clWindowText";
    AEstilo.CorFundo = selecionada ? "clHighlight" : "clWindow";
  };
}

void ChecarUsoInternoISS() {
  if (!EhUsoInterno()) Abort();
}

TnFraGrupoSeparador* FaixaSeparadorISS(TnForm& AForm, const std::string& AField, const std::string& ACaption) {
  auto* faixa = AForm.CriarControle<TnPanel>("nPanelSeparador");
  faixa->Align = "alTop";
  faixa->Propriedades["Height"] = "25";
  return CriarGrupoSeparador(*faixa, AField, ACaption);
}

int64_t ProximoCodigoISS(const TnClientDataSet& ADataSet, const std::string& ATabela, const std::string& AColumn,
                         const std::string& ACondicao, const std::string& AFiltro, const Variant& AValor) {
  int64_t proximo = PegarProximoCodigo(ATabela, AColumn, ACondicao, 0, 1);
  // The loop walks a clone, so the caller's dataset stays on its current record.
  auto linhas = CloneCDS(ADataSet);
  for (linhas->First(); !linhas->Eof(); linhas->Next()) {
    if (!AFiltro.empty() && !(linhas->FieldByName(AFiltro).Value() == AValor)) continue;
    const TnField& f = linhas->FieldByName(AColumn);
    // Each pending code pushes the result past itself: if the table offers 8 and pending rows hold
    // 8 and 9, the result is 10. Null codes are skipped.
    if (!f.IsNull()) proximo = std::max<int64_t>(proximo, f.AsLargeInt() + 1);
  }
  return proximo;
}

}  // namespace cadrix
