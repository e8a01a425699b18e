/*
 * Registers the module class with the framework and gives it a main action in the "Cadastros"
 * category, on condition that the module check passes.
 */
#include "halmere/nVevDPConfigurarOpcaoTributariaProdutorRural_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDPConfigurarOpcaoTributariaProdutorRural)

void TnVevDPConfigurarOpcaoTributariaProdutorRural::TClass::GerarPrincAction(TnActionList& AActionList,
                                                                            const TNotifyEvent& AOnExecute,
                                                                            const TnPerModulos& AModulos) const {
  // The check comes before CriarAction, so when it fails this override returns with no action
  // created or configured.
  if (!AModulos.Meets({npmnVev, npmnCtb, npmnFis, npmnOrg, npmnFin, npmnPAT})) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "Cadastros";
  a->Caption = "Configurar Opção Tributária Produtor Rural";
  a->MenuIndex = 55;
  a->CriarMenu = false;
  a->SetControlaDireito(false);
}

static TnUnitRegistrar gRegistro{&TnVevDPConfigurarOpcaoTributariaProdutorRural::ClassType()};
