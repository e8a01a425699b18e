/*
 * Opens registry and lookup modules by class name, either with a form or as a form-less instance
 * that follows a selection. Both ways check the class, ask CriarDM for the kept instance, and
 * destroy that instance on failure only if the call created it. The form returned to the caller
 * carries its own deleter, which detaches it from the module before freeing it.
 */
#include "common/dmcadastro/AbrirCadastro.h"

#include "common/core/Exceptions.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/ModuleManager.h"

namespace fw {
namespace {

// Indexed by the TnFormStyle value, so the order must match the enum in both directions.
constexpr const char* kEstilos[] = {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"};

const TnClass& ClasseCadastro(std::string_view AClassName) {
  const TnClass& cls = GetClass(AClassName);
  if (!cls.InheritsFrom(TnDMClientDataSet::ClassType()))
    throw Exception("A classe " + cls.ClassName() + " não é um cadastro nem uma consulta.");
  return cls;
}

}  // namespace

TnFormStyle FormStyle(const TnForm& AForm) {
  auto it = AForm.Propriedades.find("FormStyle");
  // A missing property, or a text not spelt exactly as in kEstilos, reads as fsNormal.
  if (it == AForm.Propriedades.end()) return fsNormal;
  for (int i = 0; i < 4; ++i)
    if (it->second == kEstilos[i]) return static_cast<TnFormStyle>(i);
  return fsNormal;
}

void SetFormStyle(TnForm& AForm, TnFormStyle AStyle) {
  int i = static_cast<int>(AStyle);
  AForm.Propriedades["FormStyle"] = kEstilos[i >= 0 && i < 4 ? i : 0];
}

void TnFecharForm::operator()(TnForm* AForm) const {
  if (!AForm) return;
  AForm->Visible = false;
  // The module outlives the form, so its pointer is cleared before the delete. If it already
  // points to another form, it is left alone.
  if (AForm->Modulo && AForm->Modulo->Form() == AForm) AForm->Modulo->SetForm(nullptr);
  delete AForm;
}

TnFormAberto ShowForm(std::string_view AClassName, TnAction* AAction, TnFormStyle AEstilo,
                      std::string_view AInstancia) {
  const TnClass& cls = ClasseCadastro(AClassName);
  bool criado = false;
  auto* modulo = dynamic_cast<TnDMClientDataSet*>(CriarDM(cls.ClassName(), AAction, AInstancia, &criado));
  if (!modulo) throw Exception("A classe " + cls.ClassName() + " não é um cadastro nem uma consulta.");
  if (modulo->Form()) throw Exception("O formulário de " + cls.ClassName() + " já está aberto.");
  std::unique_ptr<TnForm> form;
  try {
    form = ConfigurarCadastro(*modulo);
  } catch (...) {
    // A module this call created and could not configure is not kept half set up.
    if (criado) DestruirDMDefinitivo(modulo);
    throw;
  }
  // From here on an exception closes the form through TnFecharForm, which also clears the module's
  // pointer.
  TnFormAberto aberto(form.release());
  SetFormStyle(*aberto, AEstilo);
  aberto->Visible = AEstilo == fsMDIChild;
  return aberto;
}

TnClientDataSet* DataSetPrincipal(const TnForm& AForm) {
  auto* m = dynamic_cast<TnDMClientDataSet*>(AForm.Modulo);
  return m ? &m->nClientDataSet() : nullptr;
}

TnDMClientDataSet* PrepararDM(std::string_view AClassName, std::string_view AInstancia, std::string_view ACampos) {
  if (!FindClass(AClassName)) return nullptr;
  const TnClass& cls = ClasseCadastro(AClassName);
  bool criado = false;
  auto* modulo = dynamic_cast<TnDMClientDataSet*>(CriarDM(cls.ClassName(), nullptr, AInstancia, &criado));
  try {
    modulo->SetVerificaSelecaoManual(ACampos);
    // A closed dataset stays closed; the selection applies when it is opened.
    if (modulo->nClientDataSet().Active()) modulo->nClientDataSet().Refresh();
  } catch (...) {
    if (criado) DestruirDMDefinitivo(modulo);
    throw;
  }
  return modulo;
}

}  // namespace fw
