/*
 * Keeps the grants of a company and stops two grantees from holding the same group in overlapping
 * periods. ChecarGruposVigencia does the test in the database and runs twice for a save: from
 * ValidarDado with the values in the dataset, then from the provider's before-update hook with the
 * values of the delta being applied. Once a record is applied, the after-update hook clears what
 * nUtilOutorga holds for that company. TClass supplies the grid form and an action that borrows
 * the rights of the company registry.
 */
#include "cadrix/registry/nVevDMOutorgado_U.h"

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/dmcadastro/UtilOutorga.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMOutorgado)

void TnVevDMOutorgado::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                const TnPerModulos& AModulos) const {
  // Without the npmnVev module no action is created at all, so there is nothing to grant rights on
  // either.
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\10 Empresas e Filiais";
  a->Caption = "Outorga";
  a->MenuIndex = 10;
  // The page has no menu entry or HTTP action of its own, and UsarDireitoDe ties its rights to the
  // company action, so whoever changes that action's name must change it here too.
  a->CriarMenu = false;
  a->CriarHTTP = false;
  a->UsarDireitoDe("actTnVevDMEmpresa");
}

const TnRecursoForm* TnVevDMOutorgado::TClass::RecursoForm() const {
  // GRUPOS holds the codes, not the captions, as a list split on ";". The captions follow their
  // own order, so DCTFWeb is "10" although it stands seventh. All ten codes joined take 20
  // characters, well inside the 50 of the field.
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
              {"TnStringField", "GRUPOS", 50, 0, pfDefault,
               {.DisplayLabel = " Grupos Outorga", .Required = true, .TipoControle = TnTipoControle::ntcCheckListBox,
                .NomesValores = TnNomesValores{{"Desligamento", "1"},
                                               {"Especial", "2"},
                                               {"Preliminar", "3"},
                                               {"Rotinas", "4"},
                                               {"Exclusão", "5"},
                                               {"SST", "6"},
                                               {"DCTFWeb", "10"},
                                               {"EFD-Reinf", "7"},
                                               {"NF-e/CT-e Importação", "8"},
                                               {"Simples Nacional", "9"}}}},
          },
      .TipoForm = ntfCadGrid,
      .Caption = "Outorga",
      .CadCons = "nVevDCOutorgado",
      .Relatorios = {"nVevRROutorgado"},
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOCERTIFICADOOUTORGA"};
  return &r;
}

void TnVevDMOutorgado::ChecarGruposVigencia(const Variant& AEmpresa, const Variant& ACertificado,
                                            const Variant& AInicio, const Variant& AFinal,
                                            const std::string& AGrupos) {
  // Equal dates pass, which allows a one-day period. The null tests come first because the
  // comparison needs two real dates; a missing date is left to the Required flags.
  if (!AInicio.IsNull() && !AFinal.IsNull() && AFinal.AsDateTime() < AInicio.AsDateTime())
    throw EnField("FINALVIGENCIA", "O Final Vigência Outorga não pode ser anterior ao Início Vigência Outorga!");
  // The first two conditions find a stored limit inside the new period, the last two a new limit
  // inside the stored one. A stored January to December against a new March to April is found only
  // by the last two. BETWEEN includes both ends, so a grant ending on 30 June conflicts with one
  // starting that day.
  auto curGruposVigencia = ExecutarSQL(
      "select O.CODIGOCERTIFICADOOUTORGA,        CO.INSCRFEDERAL,        O.GRUPOS   from OUTORGADO O  join "
      "CERTIFICADOOUTORGA CO    on CO.CODIGOCERTIFICADOOUTORGA = O.CODIGOCERTIFICADOOUTORGA   where CODIGOEMPRESA = "
      ":pCodigoEmpresa    and ((INICIOVIGENCIA between :pInicioVigencia and :pFinalVigencia)      or (FINALVIGENCIA  "
      "between :pInicioVigencia and :pFinalVigencia)      or (:pInicioVigencia between INICIOVIGENCIA and "
      "FINALVIGENCIA)      or (:pFinalVigencia  between INICIOVIGENCIA and FINALVIGENCIA)) ",
      {AEmpresa, AInicio, AFinal});
  // Both lists are cut into whole codes and trimmed before they are compared, since a plain text
  // search for "1" would also hit "10".
  TStrArray editados = StrToStrArray(AGrupos, ";");
  for (std::string& g : editados) g = Trim(g);
  for (curGruposVigencia->First(); !curGruposVigencia->Eof(); curGruposVigencia->Next()) {
    // The query also returns the stored version of the grant being edited, which must not conflict
    // with itself.
    if (curGruposVigencia->Fields(0).Value() == ACertificado) continue;
    for (std::string grupo : StrToStrArray(curGruposVigencia->Fields(2).AsString(), ";")) {
      grupo = Trim(grupo);
      // Empty pieces, as a trailing ";" could leave, are not groups and must not match each other.
      if (grupo.empty() || !InStrArray(grupo, editados)) continue;
      // The code is turned into a number only to index the caption for the message; entry 0 is the
      // fallback when no number comes out. The first conflict found ends the check.
      std::vector<int> numero = GruposOutorga(grupo);
      throw EnField("GRUPOS", "O grupo \"" + std::string(GRUPOOUTORGA_STR[numero.empty() ? 0 : numero[0]]) +
                                  "\" já possui uma vigência cadastrada para o CPF/CNPJ " +
                                  curGruposVigencia->Fields(1).AsString() +
                                  " que causa conflito com a vigência informada!");
    }
  }
}

void TnVevDMOutorgado::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ds = nClientDataSet();
  ChecarGruposVigencia(ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("CODIGOCERTIFICADOOUTORGA").Value(),
                       ds.FieldByName("INICIOVIGENCIA").Value(), ds.FieldByName("FINALVIGENCIA").Value(),
                       ds.FieldByName("GRUPOS").AsString());
}

void TnVevDMOutorgado::nDataSetProviderBeforeUpdateRecord(TnChangeRecord& ADelta, TnUpdateKind AUpdateKind) {
  TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(ADelta, AUpdateKind);
  // Removing a grant cannot create an overlap, so deletes skip the query.
  if (AUpdateKind == TnUpdateKind::ukDelete) return;
  // Again inside the apply: grants of the same save written before this one count now.
  ChecarGruposVigencia(PegarValorDelta(ADelta, "CODIGOEMPRESA"), PegarValorDelta(ADelta, "CODIGOCERTIFICADOOUTORGA"),
                       PegarValorDelta(ADelta, "INICIOVIGENCIA"), PegarValorDelta(ADelta, "FINALVIGENCIA"),
                       PegarValorDelta(ADelta, "GRUPOS").AsString());
}

void TnVevDMOutorgado::nDataSetProviderAfterUpdateRecord(TnChangeRecord& ADelta, TnUpdateKind AUpdateKind) {
  TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(ADelta, AUpdateKind);
  // The company whose grants changed: the applied record's, not the one the form shows.
  Variant empresa = PegarValorDelta(ADelta, "CODIGOEMPRESA");
  // Deletes are not skipped here, because a removed grant also changes what the company holds. A
  // null company leaves nothing to clear.
  if (!empresa.IsNull()) nUtilOutorga().LimparEmpresa(empresa.AsInteger());
}

static TnUnitRegistrar gRegistro{&TnVevDMOutorgado::ClassType()};
