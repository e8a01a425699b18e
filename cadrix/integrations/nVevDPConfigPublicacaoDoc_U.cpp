/*
 * Offers the document-publishing settings as an action of the connections work area and leaves the
 * rest of the behaviour to TnDMPowerParam.
 */
#include "cadrix/integrations/nVevDPConfigPublicacaoDoc_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDPConfigPublicacaoDoc)

void TnVevDPConfigPublicacaoDoc::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                          const TnPerModulos& AModulos) const {
  // Tested before CriarAction, so without npmnVev the list gains no action at all.
  if (!AModulos.Meets({npmnVev})) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "00 Áreas de Trabalho\\400 Conexões\\10 Kaova";
  a->Caption = "Configurar Publicação de Documentos";
  a->MenuIndex = 50;
  a->CriarMenu = false;
  a->CriarHTTP = true;
  a->ClassAreaTrabalho = "TnVevDPAreaTrabalhoConexoes";
  a->SetControlaDireito(false);
}

static TnUnitRegistrar gRegistro{&TnVevDPConfigPublicacaoDoc::ClassType()};
