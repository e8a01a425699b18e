#pragma once
// What the modules of the service-tax layout catalogue share: the read-only look of their forms
// outside internal-use mode and the titled strip over a detail form.
#include <string>

#include "common/core/Variant.h"
#include "common/data/ClientDataSet.h"
#include "common/kernel/Forms.h"

namespace cadrix {

// Outside internal-use mode systems, versions and fields are only browsed: the form's insert,
// delete, save and refresh buttons off, whole rows selected, cells in the window colours.
void FormSomenteLeituraISS(fw::TnForm& AForm);
// The catalogue is written only in internal-use mode: raises a silent abort outside it.
void ChecarUsoInternoISS();
// A 25-high strip on top of the form with a group separator on AField titled ACaption.
fw::TnFraGrupoSeparador* FaixaSeparadorISS(fw::TnForm& AForm, const std::string& AField, const std::string& ACaption);

// The next free code of AColumn: PegarProximoCodigo over the table's rows matching ACondicao, and past
// the dataset's rows not written yet (those whose AFiltro field holds AValor; no filter: all).
int64_t ProximoCodigoISS(const fw::TnClientDataSet& ADataSet, const std::string& ATabela, const std::string& AColumn,
                         const std::string& ACondicao, const std::string& AFiltro = "",
                         const fw::Variant& AValor = fw::Variant());

}  // namespace cadrix
