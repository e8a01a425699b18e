/*
 * Describes the municipal activities to the framework and keeps the mask of the activity code in
 * step with the record's state and municipality. A change of either field, a scroll and the
 * validation all ask for the mask again. ConfigurarAutoFormato answers by reading it from
 * MUNICIPIO and writing it into the definition of CODIGOATIVMUNIC, where the validation then finds
 * it. FChaveConfig and FMascara hold the last pair and its mask, so they have to change together.
 */
#include "cadrix/registry/nVevDMAtivMunic_U.h"

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Kxconsts.h"
#include "common/text/Mascara.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMAtivMunic)

void TnVevDMAtivMunic::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\80 Federais, Estaduais e Municipais";
  a->Caption = "Atividades Municipais";
  a->MenuIndex = 70;
  a->CriarHTTP = true;
}

const TnRecursoForm* TnVevDMAtivMunic::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.SIGLAESTADO,t_t.CODIGOMUNIC,t_t.CODIGOATIVMUNIC,t_t.DESCRATIVMUNIC,t_t.PERCALIQISS "
                     "from ATIVMUNIC t_t ORDER BY T_T.SIGLAESTADO,T_T.CODIGOMUNIC,T_T.CODIGOATIVMUNIC",
      .Campos =
          {
              {"TnStringField", "SIGLAESTADO", 2, 0, pfDefault,
               {.Dicionario = "SIGLAESTADO", .DisplayLabel = "Estado", .Required = true,
                .TipoControle = TnTipoControle::ntcLinkEdit, .CharCase = TnCharCase::ecUpperCase,
                .LinkKeyFields = "SiglaEstado", .LinkLookupCadastro = "nVevDMEstado",
                .LinkLookupDataSetNome = "nVevDCEstado", .LinkLookupKeyFields = "SiglaEstado"}},
              {"TnSmallIntField", "CODIGOMUNIC", 0, 0, pfDefault,
               {.Dicionario = "CODIGOMUNIC", .DisplayLabel = "Município", .MaxLength = 4, .Required = true,
                .TipoControle = TnTipoControle::ntcLinkEdit, .LinkKeyFields = "SiglaEstado;CodigoMunic",
                .LinkLookupCadastro = "nVevDMMunicipio", .LinkLookupDataSetNome = "nVevDCMunicipio",
                .LinkLookupKeyFields = "SiglaEstado;CodigoMunic"}},
              // The registry of the codes themselves: no link to itself.
              {"TnStringField", "CODIGOATIVMUNIC", 25, 0, pfDefault,
               {.Dicionario = "CODIGOATIVMUNIC",
                .DicListaProperty = "TipoControle;LinkKeyFields;LinkLookupCadastro;LinkLookupDataSetNome;"
                                    "LinkLookupKeyFields;LinkLookupResultField",
                .DisplayLabel = "Atividade Municipal", .Required = true}},
              {"TnStringField", "DESCRATIVMUNIC", 100, 0, pfDefault, {.DisplayLabel = "Descrição", .Required = true}},
              {"TnFMTBCDField", "PERCALIQISS", 2, 18, pfDefault,
               {.DisplayLabel = "Alíquota ISS (%)", .DisplayFormat = "##0.00", .Required = true, .MinValue = -1,
                .MaxValue = 99999, .ConstraintErrorMessage = "Percentual da Alíquota ISS inválido!",
                .DefaultExpression = "0"}},
          },
      .TipoForm = ntfCadScrollBox,
      .Caption = "Atividades Municipais",
      .CadCons = "nVevDCAtivMunic",
      .Relatorios = {"ngemRRAtivMunic"},
      .PodeAlterarChave = false,
      .Ordem = "SIGLAESTADO;CODIGOMUNIC;CODIGOATIVMUNIC"};
  return &r;
}

void TnVevDMAtivMunic::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  TnClientDataSet& ds = nClientDataSet();
  TnField& estado = ds.FieldByName("SIGLAESTADO");
  // The handler already on the field is moved into the lambda before the new one takes its place,
  // and it runs first. Plain assignment would silence whatever had been attached earlier; an empty
  // handler is skipped.
  estado.OnChange = [this, anterior = std::move(estado.OnChange)](TnField& F) {
    if (anterior) anterior(F);
    nClientDataSetSIGLAESTADOChange(F);
  };
  TnField& municipio = ds.FieldByName("CODIGOMUNIC");
  municipio.OnChange = [this, anterior = std::move(municipio.OnChange)](TnField& F) {
    if (anterior) anterior(F);
    nClientDataSetCODIGOMUNICChange(F);
  };
}

// AField only goes to the base class. The mask is worked out from the current record's state and
// municipality, so for this part it makes no difference which field the caller hands in.
void TnVevDMAtivMunic::ConfigurarAutoFormato(TnField& AField) {
  TnDMClientDataSet::ConfigurarAutoFormato(AField);
  TnClientDataSet& ds = nClientDataSet();
  TnField& municipio = ds.FieldByName("CODIGOMUNIC");
  TnField& estado = ds.FieldByName("SIGLAESTADO");
  TnFieldDefinicao& codigo = ds.FieldByName("CODIGOATIVMUNIC").Definicao();
  // No municipality: no mask, and nothing left over from the last one.
  if (municipio.IsNull() || estado.IsNull() || estado.AsString().empty()) {
    codigo.EditMask = std::string();
    FMascara = Variant();
    FChaveConfig.clear();
    return;
  }
  // State SP with municipality 10 gives "SP10". Changing only the state to RJ gives "RJ10", a
  // different key, so the mask is read again even though the municipality's number stayed the
  // same.
  std::string chave = estado.AsString() + municipio.AsString();
  // Scrolling through records of one municipality stops here without a query. The mask read for
  // the pair is kept until the key changes or is cleared above.
  if (chave == FChaveConfig) return;
  FMascara = PegarValorCampo("MUNICIPIO", "MASCATIVMUNIC",
                             "CODIGOMUNIC = " + ValorParaSQL(Variant(municipio.AsInteger()), TFieldType::ftInteger) +
                                 " and SIGLAESTADO = " + ValorParaSQL(Variant(estado.AsString()), TFieldType::ftString));
  // The key is stored only after the read has returned. If the query throws, key and mask still
  // belong together for the earlier pair, and the next call for the new pair tries again.
  FChaveConfig = chave;
  // Cleared first, because a municipality with a Null mask skips the next line and would otherwise
  // keep the format of the one before.
  codigo.EditMask = std::string();
  if (!FMascara.IsNull()) codigo.EditMask = PrepararMascara(FMascara.AsString(), true);
}

// Both change handlers end here. With FImportacao set the mask is computed at once by a direct
// call; otherwise the request goes through the framework's ChecarConfigurarCampo.
void TnVevDMAtivMunic::FormatarDeNovo(TnField& ASender) {
  if (FImportacao)
    ConfigurarAutoFormato(ASender);
  else
    ChecarConfigurarCampo(ASender);
}

void TnVevDMAtivMunic::nClientDataSetSIGLAESTADOChange(TnField& ASender) { FormatarDeNovo(ASender); }

void TnVevDMAtivMunic::nClientDataSetCODIGOMUNICChange(TnField& ASender) { FormatarDeNovo(ASender); }

void TnVevDMAtivMunic::nClientDataSetAfterScroll(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterScroll(ADataSet);
  // The mask shown is the record's own municipality's.
  if (ADataSet.Active()) ConfigurarAutoFormato(ADataSet.FieldByName("CODIGOMUNIC"));
}

void TnVevDMAtivMunic::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ds = nClientDataSet();
  // Checked against the mask of the record's own municipality, whatever was configured before.
  ConfigurarAutoFormato(ds.FieldByName("CODIGOMUNIC"));
  TnField& codigo = ds.FieldByName("CODIGOATIVMUNIC");
  // The mask comes from the definition that the call above has just brought up to date, so the
  // order of these steps matters. The error carries the field's name along with the message.
  if (!ValidarConteudoMascara(codigo.AsString(), codigo.Definicao().EditMask(), codigo.Size()))
    throw EnField("CODIGOATIVMUNIC", KxTexto(Kxconsts::nVevSCodigoAtivMunicipalInvalido));
}

static TnUnitRegistrar gRegistro{&TnVevDMAtivMunic::ClassType()};
