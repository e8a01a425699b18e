/*
 * Registers the municipal service codes as a plain grid registry whose behaviour comes from the
 * base data module. What is specific lies in TClass: the menu action and the static form resource
 * with its query, fields and links. The list of service-tax systems feeds the TIPO combo box, so
 * the stored number and the caption a user sees meet only there.
 */
#include "cadrix/registry/nVevDMServicoMunicipal_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMServicoMunicipal)

void TnVevDMServicoMunicipal::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                       const TnPerModulos& AModulos) const {
  // The caller passes the modules in use; without npmnVev the registry gets neither menu entry nor
  // HTTP action.
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\80 Federais, Estaduais e Municipais";
  a->Caption = "Serviços Municipais";
  // The ISS system configuration uses the same category with index 90, so the two indexes have to
  // stay distinct.
  a->MenuIndex = 80;
  a->CriarHTTP = true;
}

namespace {

// The service-tax systems, in the order the list shows them (31 follows 9).
const TnNomesValores kSistemasISS{{"116/2003", "0"},
                                  {"Betha Sistemas", "1"},
                                  {"CPL", "2"},
                                  {"Específico", "3"},
                                  {"DiUno - SigamWeb", "4"},
                                  {"DEIISS", "5"},
                                  {"EBA/RIS - DIF-Mensal", "6"},
                                  {"GissOnline", "7"},
                                  {"GRPW", "8"},
                                  {"IPM FM - Tipo Documento", "9"},
                                  {"IPM FM - CST", "31"},
                                  {"ISSCHA", "10"},
                                  {"ISSQNDec", "11"},
                                  {"Nota Control", "12"},
                                  {"Outplan - WebDIPS", "13"},
                                  {"SefinNet", "14"},
                                  {"SGIISS", "15"},
                                  {"SISTEMA DEIISS - GIPS", "16"},
                                  {"Thema", "17"},
                                  {"SISS", "18"},
                                  {"SondaImarés-Natureza", "19"},
                                  {"SondaImarés-Série", "20"},
                                  {"SondaImarés-Modelo", "21"},
                                  {"Betha-Série", "22"},
                                  {"FISS-Série Documento", "23"},
                                  {"FISS-Tipo Documento", "24"},
                                  {"GissOnline-Tipo NF", "25"},
                                  {"Intellit", "26"},
                                  {"Digifred", "27"},
                                  {"Abase/Gespam-Modelos", "28"},
                                  {"Abase/Gespam-Série", "29"},
                                  {"Abase/Gespam-Sit.Trib", "30"},
                                  {"Pública-Sit.Trib Entrada", "32"},
                                  {"Pública-Sit.Trib Saída", "33"},
                                  {"Tinus (DDS/DMS)", "34"}};

}  // namespace

// The resource is a function-local static, built on the first call and shared by later ones, so
// callers receive a pointer they must not free or change. ID and TIPO form the key together, and
// the query sorts by TIPO first to keep the codes of one system side by side. CODIGOMUNIC is
// looked up with SIGLAESTADO because a municipality is identified by both: the same number under
// two states means two different places. PodeAlterarChave is false, so a saved key stays as it is.
// ID stops at 32767, the largest value of a signed 16-bit field.
const TnRecursoForm* TnVevDMServicoMunicipal::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.ID,t_t.TIPO,t_t.CODIGO,t_t.DESCRICAO,t_t.SIGLAESTADO,t_t.CODIGOMUNIC "
                     "from SERVICOMUNICIPAL t_t ORDER BY T_T.TIPO,T_T.ID",
      .Campos =
          {
              {"TnSmallIntField", "ID", 0, 0, pfDefault,
               {.DisplayLabel = "Seq", .Required = true, .MinValue = 1, .MaxValue = 32767, .AutoIncrementar = true}},
              {"TnSmallIntField", "TIPO", 0, 0, pfDefault,
               {.DisplayLabel = "Sistema ISS", .Required = true, .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = kSistemasISS}},
              {"TnStringField", "CODIGO", 15, 0, pfDefault, {.DisplayLabel = "Código"}},
              {"TnStringField", "DESCRICAO", 250, 0, pfDefault, {.DisplayLabel = "Descrição"}},
              {"TnStringField", "SIGLAESTADO", 2, 0, pfDefault,
               {.Dicionario = "SIGLAESTADO", .DisplayLabel = "Estado", .TipoControle = TnTipoControle::ntcLinkEdit,
                .CharCase = TnCharCase::ecUpperCase, .LinkKeyFields = "SiglaEstado",
                .LinkLookupCadastro = "nVevDMEstado", .LinkLookupDataSetNome = "nVevDCEstado",
                .LinkLookupKeyFields = "SiglaEstado"}},
              {"TnSmallIntField", "CODIGOMUNIC", 0, 0, pfDefault,
               {.Dicionario = "CODIGOMUNIC", .DisplayLabel = "Município", .MaxLength = 4,
                .TipoControle = TnTipoControle::ntcLinkEdit, .LinkKeyFields = "SiglaEstado;CodigoMunic",
                .LinkLookupCadastro = "nVevDMMunicipio", .LinkLookupDataSetNome = "nVevDCMunicipio",
                .LinkLookupKeyFields = "SiglaEstado;CodigoMunic"}},
          },
      .TipoForm = ntfCadGrid,
      .Caption = "Serviços Municipais",
      .CadCons = "nVevDCServicoMunicipal",
      .PodeAlterarChave = false,
      .Ordem = "TIPO;ID",
      .AbrirCadastroDiretoCloud = true};
  return &r;
}

// Statics of one source file are initialised in order of definition, so kSistemasISS is ready
// before this registration runs. Moving the list below it would lose that guarantee.
static TnUnitRegistrar gRegistro{&TnVevDMServicoMunicipal::ClassType()};
