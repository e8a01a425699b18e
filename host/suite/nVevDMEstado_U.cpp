/*
 * Describes states and municipalities, each as a registry grid and as a consultation grid. The two
 * forms of a table share one SQL command and one field list, so they differ only in form type,
 * caption, counterpart and whether PodeAlterarChave is set. Changing a shared list or command
 * therefore changes both forms at once. The four class types are handed to the registrar at the
 * end.
 */
#include "host/suite/nVevDMEstado_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMEstado)
FW_IMPLEMENT_CLASS(TnVevDCEstado)
FW_IMPLEMENT_CLASS(TnVevDMMunicipio)
FW_IMPLEMENT_CLASS(TnVevDCMunicipio)

namespace {

// The list is a local static and not a namespace-level object, so it is built when first asked
// for, even if that happens while other units are still initializing their own statics. The
// default expression 1 makes a new state a Brazilian one, "Sim" in the list of values.
const std::vector<TnCampoRecurso>& CamposEstado() {
  static const std::vector<TnCampoRecurso> c = {
      {"TnStringField", "SIGLAESTADO", 2, 0, pfDefault, {.DisplayLabel = "Estado", .Required = true, .CharCase = TnCharCase::ecUpperCase}},
      {"TnStringField", "NOMEESTADO", 60, 0, pfDefault, {.DisplayLabel = "Nome", .Required = true}},
      {"TnSmallIntField", "ESTADOBRASIL", 0, 0, pfDefault, {.DisplayLabel = "Estado Brasileiro", .Required = true, .DefaultExpression = "1", .TipoControle = TnTipoControle::ntcComboBox, .NomesValores = TnNomesValores{{"Sim", "1"}, {"Não", "0"}}}},
      {"TnStringField", "MASCINSCRESTAD", 30, 0, pfDefault, {.DisplayLabel = "Máscara Inscrição Estadual"}},
      {"TnStringField", "MASCATIVESTAD", 30, 0, pfDefault, {.DisplayLabel = "Máscara Atividade Estadual"}},
  };
  return c;
}

// SIGLAESTADO is forced to upper case here as in the state list, so that a typed sp becomes SP and
// matches the state's code; dropping this on one side would let the two differ. The lookup shows
// NOMEESTADO in place of the bare code.
const std::vector<TnCampoRecurso>& CamposMunicipio() {
  static const std::vector<TnCampoRecurso> c = {
      {"TnStringField", "SIGLAESTADO", 2, 0, pfDefault, {.DisplayLabel = "Estado", .Required = true, .CharCase = TnCharCase::ecUpperCase, .LinkLookupDataSetNome = "nVevDCEstado", .LinkLookupResultField = "NOMEESTADO"}},
      {"TnSmallIntField", "CODIGOMUNIC", 0, 0, pfDefault, {.DisplayLabel = "Código", .Required = true, .AutoIncrementar = true}},
      {"TnStringField", "NOMEMUNIC", 60, 0, pfDefault, {.DisplayLabel = "Município", .Required = true}},
      {"TnStringField", "MASCINSCRMUNIC", 30, 0, pfDefault, {.DisplayLabel = "Máscara Inscrição Municipal"}},
      {"TnStringField", "MASCATIVMUNIC", 30, 0, pfDefault, {.DisplayLabel = "Máscara Atividade Municipal"}},
      {"TnStringField", "CEPMUNIC", 10, 0, pfDefault, {.DisplayLabel = "CEP"}},
  };
  return c;
}

// The columns must match CamposEstado by name, so a column added to one has to be added to the
// other.
constexpr const char* kComandoEstado =
    "Select t_t.SIGLAESTADO,t_t.NOMEESTADO,t_t.ESTADOBRASIL,t_t.MASCINSCRESTAD,t_t.MASCATIVESTAD from ESTADO t_t "
    "ORDER BY t_t.SIGLAESTADO";
// This select belongs with CamposMunicipio in the same way. The space before the closing quote
// after "from" keeps it apart from MUNICIPIO, as adjacent literals are joined directly.
constexpr const char* kComandoMunicipio =
    "Select t_t.SIGLAESTADO,t_t.CODIGOMUNIC,t_t.NOMEMUNIC,t_t.MASCINSCRMUNIC,t_t.MASCATIVMUNIC,t_t.CEPMUNIC from "
    "MUNICIPIO t_t ORDER BY t_t.SIGLAESTADO,t_t.CODIGOMUNIC";

}  // namespace

const TnRecursoForm* TnVevDMEstado::TClass::RecursoForm() const {
  // The registry form turns PodeAlterarChave off, because municipalities refer to a state by its
  // code.
  static const TnRecursoForm r{.CommandText = kComandoEstado,
                               .Campos = CamposEstado(),
                               .TipoForm = ntfCadGrid,
                               .Caption = "Estados",
                               .CadCons = "nVevDCEstado",
                               .PodeAlterarChave = false,
                               .Ordem = "SIGLAESTADO"};
  return &r;
}

const TnRecursoForm* TnVevDCEstado::TClass::RecursoForm() const {
  static const TnRecursoForm r{.CommandText = kComandoEstado,
                               .Campos = CamposEstado(),
                               .TipoForm = ntfConGrid,
                               .Caption = "Consulta de Estados",
                               .CadCons = "nVevDMEstado",
                               .Ordem = "SIGLAESTADO"};
  return &r;
}

const TnRecursoForm* TnVevDMMunicipio::TClass::RecursoForm() const {
  // The order puts the state before the code, so municipality 5 of AC comes before municipality 1
  // of SP.
  static const TnRecursoForm r{.CommandText = kComandoMunicipio,
                               .Campos = CamposMunicipio(),
                               .TipoForm = ntfCadGrid,
                               .Caption = "Municípios",
                               .CadCons = "nVevDCMunicipio",
                               .PodeAlterarChave = false,
                               .Ordem = "SIGLAESTADO;CODIGOMUNIC"};
  return &r;
}

const TnRecursoForm* TnVevDCMunicipio::TClass::RecursoForm() const {
  // PodeAlterarChave is left at its default here, as in the state lookup; only the two registry
  // forms set it.
  static const TnRecursoForm r{.CommandText = kComandoMunicipio,
                               .Campos = CamposMunicipio(),
                               .TipoForm = ntfConGrid,
                               .Caption = "Consulta de Municípios",
                               .CadCons = "nVevDMMunicipio",
                               .Ordem = "SIGLAESTADO;CODIGOMUNIC"};
  return &r;
}

// Registry and lookup name each other through CadCons as text, which the compiler does not check,
// so renaming a class means following its name through those strings as well as this list.
static TnUnitRegistrar gRegistro{&TnVevDMEstado::ClassType(), &TnVevDCEstado::ClassType(),
                                 &TnVevDMMunicipio::ClassType(), &TnVevDCMunicipio::ClassType()};
