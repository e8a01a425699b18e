/*
 * Maintains the state activity codes, whose format depends on the state of the record.
 * ConfigurarAutoFormato fetches the mask of the current state and puts it on the code field,
 * remembering the state in FChaveConfig. It is reached when the state changes and when the cursor
 * moves, and again just before the code is validated. DataModuleCreate hooks the field events that
 * lead there.
 */
#include "cadrix/registry/nVevDMAtivEstadual_U.h"

#include "common/core/Exceptions.h"
#include "common/kernel/Kxconsts.h"
#include "common/text/Mascara.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMAtivEstadual)

void TnVevDMAtivEstadual::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                   const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\80 Federais, Estaduais e Municipais";
  a->Caption = "Atividades Estaduais";
  a->MenuIndex = 50;
  a->CriarHTTP = true;
}

const TnRecursoForm* TnVevDMAtivEstadual::TClass::RecursoForm() const {
  // The state comes first in the key because a code has meaning only within its state. The key
  // fields cannot be altered on an existing record.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.SIGLAESTADO,t_t.CODIGOATIVESTAD,t_t.DESCRATIVESTAD from ATIVESTADUAL t_t "
                     "ORDER BY T_T.SIGLAESTADO,T_T.CODIGOATIVESTAD",
      .Campos =
          {
              {"TnStringField", "SIGLAESTADO", 2, 0, pfDefault,
               {.Dicionario = "SIGLAESTADO", .DisplayLabel = "Estado", .Required = true,
                .TipoControle = TnTipoControle::ntcLinkEdit, .CharCase = TnCharCase::ecUpperCase,
                .LinkKeyFields = "SiglaEstado", .LinkLookupCadastro = "nVevDMEstado",
                .LinkLookupDataSetNome = "nVevDCEstado", .LinkLookupKeyFields = "SiglaEstado"}},
              // The registry of the codes themselves: no link to itself.
              {"TnStringField", "CODIGOATIVESTAD", 25, 0, pfDefault,
               {.Dicionario = "CODIGOATIVESTAD",
                .DicListaProperty = "TipoControle;LinkKeyFields;LinkLookupCadastro;LinkLookupDataSetNome;"
                                    "LinkLookupKeyFields;LinkLookupResultField",
                .DisplayLabel = "Atividade Estadual", .Required = true}},
              {"TnStringField", "DESCRATIVESTAD", 100, 0, pfDefault, {.DisplayLabel = "Descrição", .Required = true}},
          },
      .TipoForm = ntfCadScrollBox,
      .Caption = "Atividades Estaduais",
      .CadCons = "nVevDCAtivEstadual",
      .Relatorios = {"ngemRRAtivEstad"},
      .PodeAlterarChave = false,
      .Ordem = "SIGLAESTADO;CODIGOATIVESTAD"};
  return &r;
}

void TnVevDMAtivEstadual::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  TnClientDataSet& ds = nClientDataSet();
  TnField& estado = ds.FieldByName("SIGLAESTADO");
  // The handler already on the field is moved into the lambda before the new one is assigned, and
  // runs first. Assigning without it would drop whatever the base had attached.
  estado.OnChange = [this, anterior = std::move(estado.OnChange)](TnField& F) {
    if (anterior) anterior(F);
    nClientDataSetSIGLAESTADOChange(F);
  };
  TnField& codigo = ds.FieldByName("CODIGOATIVESTAD");
  codigo.OnEnter = [this, anterior = std::move(codigo.OnEnter)](TnField& F) {
    if (anterior) anterior(F);
    CODIGOATIVESTADEnter(F);
  };
}

void TnVevDMAtivEstadual::ConfigurarAutoFormato(TnField& AField) {
  TnDMClientDataSet::ConfigurarAutoFormato(AField);
  TnClientDataSet& ds = nClientDataSet();
  std::string estado = ds.FieldByName("SIGLAESTADO").AsString();
  // The lookup is skipped while the state stays the same. Going from "SP" to "RS" fetches the mask
  // of RS; a second call with "RS" returns here.
  if (estado == FChaveConfig) return;
  Variant mascara = EdFindValueDataSetLookup("SIGLAESTADO", "MASCATIVESTAD");
  TnFieldDefinicao& d = ds.FieldByName("CODIGOATIVESTAD").Definicao();
  // Cleared before the test, so a state without a mask does not keep that of the state configured
  // before it.
  d.EditMask = std::string();
  if (!mascara.IsNull()) d.EditMask = PrepararMascara(mascara.AsString(), true);
  // Recorded last: if the lookup throws, the old state is still remembered and the next call tries
  // again.
  FChaveConfig = estado;
}

void TnVevDMAtivEstadual::nClientDataSetSIGLAESTADOChange(TnField& ASender) {
  // During an import the mask is set directly; otherwise the change goes through
  // ChecarConfigurarCampo, as it does when the code field is entered.
  if (FImportacao)
    ConfigurarAutoFormato(ASender);
  else
    ChecarConfigurarCampo(ASender);
}

void TnVevDMAtivEstadual::CODIGOATIVESTADEnter(TnField& ASender) { ChecarConfigurarCampo(ASender); }

void TnVevDMAtivEstadual::nClientDataSetAfterScroll(TnClientDataSet& ADataSet) {
  // The base handles the scroll first. A dataset that is not active has no current record to take
  // a state from, so the mask is then left alone.
  TnDMClientDataSet::nClientDataSetAfterScroll(ADataSet);
  // The mask shown is the record's own state's.
  if (ADataSet.Active()) ConfigurarAutoFormato(ADataSet.FieldByName("SIGLAESTADO"));
}

void TnVevDMAtivEstadual::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnField& codigo = nClientDataSet().FieldByName("CODIGOATIVESTAD");
  // Checked against the mask of the record's own state, whatever was configured before.
  ConfigurarAutoFormato(nClientDataSet().FieldByName("SIGLAESTADO"));
  // The mask is read here, after the call above, so it is the one just configured. The field size,
  // 25, goes along as the length. A code that does not fit raises EnField with the field's name,
  // which stops the validation.
  if (!ValidarConteudoMascara(codigo.AsString(), codigo.Definicao().EditMask(), codigo.Size()))
    throw EnField("CODIGOATIVESTAD", KxTexto(Kxconsts::nVevSCodigoAtivEstadualInvalido));
}

static TnUnitRegistrar gRegistro{&TnVevDMAtivEstadual::ClassType()};
