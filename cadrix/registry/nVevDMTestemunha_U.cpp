/*
 * Keeps the witnesses and makes sure that a CPF is valid both when the user leaves its control and
 * when the record is saved. DataModuleCreate attaches the exit handler and DepoisConfigurar sets
 * the edit mask, which the handler and ValidarDado both use to strip the text down to its digits.
 * The save repeats the check because values can reach the field without the control being left.
 */
#include "cadrix/registry/nVevDMTestemunha_U.h"

#include "common/core/Exceptions.h"
#include "common/kernel/Kxconsts.h"
#include "common/text/InscrFederal.h"
#include "common/text/Mascara.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMTestemunha)

void TnVevDMTestemunha::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                 const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros";
  a->Caption = "Testemunhas";
  a->MenuIndex = 50;
  a->SetShortCut("Ctrl+Shift+T");
  a->MenuSeparador = true;
  a->ImageIndex = 130;
  a->CriarHTTP = true;
}

const TnRecursoForm* TnVevDMTestemunha::TClass::RecursoForm() const {
  // CPFTESTEMUNHA is 14 wide because it stores the punctuation too: 11 digits, two dots and a
  // hyphen. The state field has another name than the key of the state registry, so the link maps
  // SiglaEstadoRG to SiglaEstado.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOTESTEMUNHA,t_t.NOMETESTEMUNHA,t_t.CPFTESTEMUNHA,t_t.NUMERORG,"
                     "t_t.ORGAOEMISSORRG,t_t.SIGLAESTADORG from TESTEMUNHA t_t ORDER BY T_T.CODIGOTESTEMUNHA",
      .Campos =
          {
              {"TnSmallIntField", "CODIGOTESTEMUNHA", 0, 0, pfDefault,
               {.Dicionario = "CODIGOTESTEMUNHA", .DicListaProperty = "DisplayLabel", .DisplayLabel = "Código", .Required = true, .MinValue = 1,
                .MaxValue = 32767, .AutoIncrementar = true}},
              {"TnStringField", "NOMETESTEMUNHA", 50, 0, pfDefault, {.DisplayLabel = "Nome", .Required = true}},
              {"TnStringField", "CPFTESTEMUNHA", 14, 0, pfDefault, {.DisplayLabel = "CPF", .Required = true}},
              {"TnStringField", "NUMERORG", 20, 0, pfDefault, {.Dicionario = "NUMERORG", .DicListaProperty = "DisplayLabel", .DisplayLabel = "Número RG"}},
              {"TnStringField", "ORGAOEMISSORRG", 6, 0, pfDefault,
               {.Dicionario = "ORGAOEMISSORRG", .DicListaProperty = "DisplayLabel", .DisplayLabel = "Órgão Emissor RG"}},
              {"TnStringField", "SIGLAESTADORG", 2, 0, pfDefault,
               {.Dicionario = "SIGLAESTADO", .DicListaProperty = "DisplayLabel;LinkKeyFields", .DisplayLabel = "Estado RG",
                .TipoControle = TnTipoControle::ntcLinkEdit, .CharCase = TnCharCase::ecUpperCase,
                .LinkKeyFields = "SiglaEstadoRG", .LinkLookupCadastro = "nVevDMEstado",
                .LinkLookupDataSetNome = "nVevDCEstado", .LinkLookupKeyFields = "SiglaEstado"}},
          },
      .TipoForm = ntfCadScrollBox,
      .Caption = "Testemunhas",
      .CadCons = "nVevDCTestemunha",
      .Relatorios = {"ngemRRTestemunha"},
      .PodeAlterarChave = false,
      .Ordem = "CODIGOTESTEMUNHA"};
  return &r;
}

void TnVevDMTestemunha::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  TnField& cpf = nClientDataSet().FieldByName("CPFTESTEMUNHA");
  // The handler already on the field is moved into the lambda before the assignment replaces it,
  // and it runs first, so behaviour set earlier is kept. The lambda holds this module's pointer
  // and must not outlive it.
  cpf.OnExit = [this, anterior = std::move(cpf.OnExit)](TnField& F) {
    if (anterior) anterior(F);
    CPFTESTEMUNHAExit(F);
  };
}

void TnVevDMTestemunha::DepoisConfigurar(TnForm* AForm) {
  TnDMClientDataSet::DepoisConfigurar(AForm);
  // The mask is set whether or not there is a form, since validation needs it as well.
  nClientDataSet().FieldByName("CPFTESTEMUNHA").Definicao().EditMask = MascaraEspeciais(ntiCPF, true);
}

void TnVevDMTestemunha::CPFTESTEMUNHAExit(TnField& ASender) {
  TnClientDataSet& ds = nClientDataSet();
  // Leaving the control while only browsing must not write to the field.
  if (ds.State() != TnDataSetState::dsEdit && ds.State() != TnDataSetState::dsInsert) return;
  std::string texto = ASender.AsString();
  // An empty control is left to the save, which asks for the CPF.
  if (Trim(texto).empty()) return;
  // The formatted text goes into the field before the digits are checked, so a refused CPF stays
  // there for the user to correct.
  ASender.SetAsString(FormatarInscrFederal(ntiCPF, texto));
  std::string digitos = RemoveEditFormat(ASender.AsString(), ASender.Definicao().EditMask());
  if (!ValidarInscrFederal(ntiCPF, digitos)) KxLevantar(Kxconsts::nFisSCPFInvalido);
}

void TnVevDMTestemunha::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnField& cpf = nClientDataSet().FieldByName("CPFTESTEMUNHA");
  // An empty CPF is not reported as invalid here; the field's Required flag covers it.
  if (cpf.IsNull() || Trim(cpf.AsString()).empty()) return;
  if (!ValidarInscrFederal(ntiCPF, RemoveEditFormat(cpf.AsString(), cpf.Definicao().EditMask())))
    throw EnField("CPFTESTEMUNHA", KxTexto(Kxconsts::nFisSCPFInvalido));
}

static TnUnitRegistrar gRegistro{&TnVevDMTestemunha::ClassType()};
