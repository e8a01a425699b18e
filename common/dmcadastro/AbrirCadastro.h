#pragma once
// Registry forms opened by class name (the framework's ShowForm) and private registry instances
// that follow a selection value (PrepararDM).
#include <memory>
#include <string_view>

#include "common/data/DMClientDataSet.h"
#include "common/kernel/Forms.h"

namespace fw {

enum TnFormStyle : int { fsNormal = 0, fsMDIChild = 1, fsMDIForm = 2, fsStayOnTop = 3 };
// Kept in the form's properties ("FormStyle": "fsNormal", ...), which the host prints.
TnFormStyle FormStyle(const TnForm& AForm);
void SetFormStyle(TnForm& AForm, TnFormStyle AStyle);

// Closing a form that ShowForm opened: it is hidden, its module (kept by the framework) forgets it,
// and it is freed. Free it before releasing the module.
struct TnFecharForm {
  void operator()(TnForm* AForm) const;
};
using TnFormAberto = std::unique_ptr<TnForm, TnFecharForm>;

// Opens the registry form of a registry or lookup module: the kept instance of that class and
// instance name (CriarDM), configured in a form of its resource's kind (ConfigurarCadastro). An MDI
// child is shown at once; any other style comes back hidden, for the caller to show (ShowModal).
// An unknown class, a class that is no registry or lookup, or an instance whose form is already
// open raises fw::Exception.
TnFormAberto ShowForm(std::string_view AClassName, TnAction* AAction = nullptr, TnFormStyle AEstilo = fsNormal,
                      std::string_view AInstancia = "");

// The form's main dataset (its module's); nullptr when the form has no registry module.
TnClientDataSet* DataSetPrincipal(const TnForm& AForm);

// The kept instance AInstancia (the framework's "Individual") of a registry module, told to show
// only the record of the current selection's values of ACampos (SetVerificaSelecaoManual); an open
// dataset is read again. nullptr when this installation has no class of that name; a class that is
// no registry or lookup raises fw::Exception.
TnDMClientDataSet* PrepararDM(std::string_view AClassName, std::string_view AInstancia, std::string_view ACampos);

}  // namespace fw
