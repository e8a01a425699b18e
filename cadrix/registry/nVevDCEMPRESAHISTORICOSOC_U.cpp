/*
 * Describes and registers a grid query over EMPRESAHISTORICOSOC, which dates the partners legally
 * responsible for a company. The class's action leads to it, and its form resource carries the
 * SQL, the fields and the link to the partner register.
 */
#include "cadrix/registry/nVevDCEMPRESAHISTORICOSOC_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCEMPRESAHISTORICOSOC)

void TnVevDCEMPRESAHISTORICOSOC::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                          const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\10 Empresas e Filiais\\00 Consultas";
  a->Caption = "Histórico Responsabilidade Legal";
  a->MenuIndex = 0;
  a->CriarMenu = false;
  a->CriarHTTP = false;
  // Both class names are emptied, so the action names no work-area or wizard class.
  a->ClassAreaTrabalho.clear();
  a->ClassWizard.clear();
  a->SetControlaDireito(false);
}

const TnRecursoForm* TnVevDCEMPRESAHISTORICOSOC::TClass::RecursoForm() const {
  // The partner link matches on company and partner code together, because the partner code alone
  // does not name one partner, and it shows NomeSocio. The company field is therefore needed even
  // though it is hidden. The history date is the start of validity, so one partner may have
  // several rows, read in date order.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOSOCIO,t_t.DATAHISTORICO from EMPRESAHISTORICOSOC t_t "
                     "ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOSOCIO,T_T.DATAHISTORICO",
      .Campos =
          {
              {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
               {.Dicionario = "CODIGOEMPRESA", .Required = true, .Visible = false}},
              {"TnSmallIntField", "CODIGOSOCIO", 0, 0, pfDefault,
               {.Dicionario = "CODIGOSOCIO", .DisplayLabel = "Sócio", .Required = true,
                .ConstraintErrorMessage = "Código do sócio inválido!", .TipoControle = TnTipoControle::ntcLinkEdit,
                .LinkKeyFields = "CodigoEmpresa;CodigoSocio", .LinkLookupCadastro = "nVevDMSocio",
                .LinkLookupDataSetNome = "nVevDCSocio", .LinkLookupKeyFields = "CodigoEmpresa;CodigoSocio",
                .LinkLookupResultField = "NomeSocio"}},
              {"TnDateField", "DATAHISTORICO", 0, 0, pfDefault,
               {.DisplayLabel = "Data Histórico", .Hint = "Informe a data inicial de vigência das informações",
                .Required = true}},
          },
      .TipoForm = ntfConGrid,
      .Caption = "Histórico Responsabilidade Legal",
      .CadCons = "nVevDMEMPRESAHISTORICOSOC",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOSOCIO;DATAHISTORICO",
      .LogChanges = false};
  return &r;
}

static TnUnitRegistrar gRegistro{&TnVevDCEMPRESAHISTORICOSOC::ClassType()};
