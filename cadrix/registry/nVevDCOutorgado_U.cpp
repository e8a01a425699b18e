/*
 * Describes a read of the OUTORGADO table to the framework: one method adds the consultation
 * action, the other returns the SQL, the columns and the grid settings. No dataset code is needed,
 * since the class adds nothing to its base beyond this description. The static registrar at the
 * end hands the class over when the program or library loads.
 */
#include "cadrix/registry/nVevDCOutorgado_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCOutorgado)

void TnVevDCOutorgado::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                const TnPerModulos& AModulos) const {
  // The requested set is tested for the one module that PegarModulos also returns; a change of
  // module has to be made in both places. For a set without it the list stays untouched.
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\10 Empresas e Filiais\\000 Consulta";
  a->Caption = "Outorga";
  a->MenuIndex = 10;
  // The category path and index are filled in, yet no menu entry and no HTTP counterpart are asked
  // for, and the action's right control is switched off.
  a->CriarMenu = false;
  a->CriarHTTP = false;
  a->SetControlaDireito(false);
}

const TnRecursoForm* TnVevDCOutorgado::TClass::RecursoForm() const {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid and later calls get the same object. Columns follow the order of the select. Ordem
  // repeats the ORDER BY and the primary key, so the three must change together. For GRUPOS each
  // pair holds the caption shown and then its code, as in "SST" with "6".
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOCERTIFICADOOUTORGA,t_t.INICIOVIGENCIA,t_t.FINALVIGENCIA,"
                     "t_t.GRUPOS from OUTORGADO t_t ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOCERTIFICADOOUTORGA",
      .Campos =
          {
              {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
               {.Dicionario = "CODIGOEMPRESA", .Required = true, .Visible = false}},
              {"TnIntegerField", "CODIGOCERTIFICADOOUTORGA", 0, 0, pfDefault,
               {.Dicionario = "CODIGOCERTIFICADOOUTORGA", .DisplayLabel = "Certificado Outorgado", .Required = true,
                .TipoControle = TnTipoControle::ntcLinkEdit, .LinkDirecionaCadastro = false}},
              {"TnDateField", "INICIOVIGENCIA", 0, 0, pfDefault,
               {.DisplayLabel = "Início Vigência Outorga", .Required = true}},
              {"TnDateField", "FINALVIGENCIA", 0, 0, pfDefault,
               {.DisplayLabel = "Final Vigência Outorga", .Required = true}},
              // The lookup's list has no DCTFWeb.
              {"TnStringField", "GRUPOS", 50, 0, pfDefault,
               {.DisplayLabel = " Grupos Outorga", .Required = true, .TipoControle = TnTipoControle::ntcCheckListBox,
                .NomesValores = TnNomesValores{{"Desligamento", "1"},
                                               {"Especial", "2"},
                                               {"Preliminar", "3"},
                                               {"Rotinas", "4"},
                                               {"Exclusão", "5"},
                                               {"SST", "6"},
                                               {"EFD-Reinf", "7"},
                                               {"NF-e/CT-e Importação", "8"},
                                               {"Simples Nacional", "9"}}}},
          },
      .TipoForm = ntfConGrid,
      .Caption = "Outorgado",
      .CadCons = "nVevDMOutorgado",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOCERTIFICADOOUTORGA",
      .LogChanges = false};
  return &r;
}

static TnUnitRegistrar gRegistro{&TnVevDCOutorgado::ClassType()};
