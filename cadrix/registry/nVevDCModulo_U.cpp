/*
 * Serves a list of product-module codes and names that is generated in memory instead of being
 * read with a SQL command. DataModuleCreate hangs Preencher on the opening of the dataset, and
 * Preencher writes one row for each id of a fixed range. The class object supplies the
 * consultation action and the grid description, whose order string Preencher reuses as its index.
 */
#include "cadrix/registry/nVevDCModulo_U.h"

#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/PerModulo.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCModulo)

void TnVevDCModulo::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                             const TnPerModulos& AModulos) const {
  if (!PegarModulos().Meets(AModulos)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "Consultas";
  a->Caption = "Códigos para Módulos Brevant";
  a->CriarMenu = false;
  a->SetControlaDireito(false);
  a->IgnorarAbreFecha = true;
}

const TnRecursoForm* TnVevDCModulo::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .Campos = {{"TnSmallIntField", "CODIGOMODULOINT", 0, 0, pfDefault | pfInKey,
                  {.DisplayLabel = "Código Interno", .Hint = "Código interno do Módulo Brevant"}},
                 {"TnStringField", "DESCRICAOMODULO", 500, 0, pfDefault,
                  {.DisplayLabel = "Descrição", .Hint = "Descrição do Módulo Brevant"}}},
      .TipoForm = ntfConGrid,
      .Caption = "Códigos para Módulos do Brevant",
      .Ordem = "CODIGOMODULOINT",
      .LogChanges = false};
  return &r;
}

void TnVevDCModulo::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  // Attached before TornarEmMemoria is called, so an open from that call onwards already finds the
  // filler in place.
  nClientDataSet().AfterOpen = [this](TnClientDataSet& ADataSet) { Preencher(ADataSet); };
  TornarEmMemoria(*this);
}

void TnVevDCModulo::Preencher(TnClientDataSet& ADataSet) {
  // Emptied first, so that opening again rebuilds the rows instead of adding the same codes a
  // second time.
  ADataSet.EmptyDataSet();
  ADataSet.DisableControls();
  // Both bounds are included, and the id itself is stored as the code.
  for (int id = FnPerModuloLow; id <= FnPerModuloHigh; ++id) {
    ADataSet.Append();
    ADataSet.FieldByName("CODIGOMODULOINT").SetAsInteger(id);
    ADataSet.FieldByName("DESCRICAOMODULO").SetAsString(STR_nPerModulo(id));
    ADataSet.Post();
  }
  ADataSet.EnableControls();
  // Sorted only once the rows are in; First then leaves the cursor on the lowest code, not on the
  // last row posted.
  ADataSet.SetIndexFieldNames(Recurso().Ordem);
  ADataSet.First();
}

static TnUnitRegistrar gRegistro{&TnVevDCModulo::ClassType()};
