/*
 * Describes the table TERCEIRO to the framework: RecursoForm supplies the Select, the columns and
 * a grid form, and the registrar takes the class. No method here checks a value, so the limits in
 * this code are those the columns declare.
 */
#include "host/suite/nFpaDMTerceiro_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnFpaDMTerceiro)

const TnRecursoForm* TnFpaDMTerceiro::TClass::RecursoForm() const {
  // The Select and Campos list the same 26 columns in the same order and must be changed together.
  // Only the code and the name are required. The code starts at 1, is numbered automatically and
  // cannot be altered afterwards. CPFTERC is text 18 wide, so a CPF fits with its punctuation,
  // which takes 14 characters. CEPTERC is text as well and keeps leading zeros, whereas DDDFONE
  // and NUMEROFONE are numbers and hold neither leading zeros nor punctuation.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOTERC,t_t.NOMETERC,t_t.DATANASC,t_t.CPFTERC,t_t.LOGRADTERC,t_t.ENDERTERC,"
                     "t_t.NUMEROENDER,t_t.COMPLENDER,t_t.BAIRROTERC,t_t.SIGLAESTADO,t_t.CODIGOMUNIC,t_t.DDDFONE,"
                     "t_t.NUMEROFONE,t_t.CEPTERC,t_t.PRODUTRURAL,t_t.INSCRPROD,t_t.ENDERELETR,t_t.CODIGOCARGO,"
                     "t_t.ESTADOCIVIL,t_t.GRAUINSTR,t_t.NACIONALIDADE,t_t.EMITIRCARNE,t_t.CATEGORIA,t_t.SALCARNE,"
                     "t_t.MULTVINCTERC,t_t.FORMACALCULOIRRF from TERCEIRO t_t ORDER BY t_t.CODIGOTERC",
      .Campos = {{"TnIntegerField", "CODIGOTERC", 0, 0, pfDefault, {.DisplayLabel = "Terceiro", .Required = true, .MinValue = 1, .AutoIncrementar = true}},
                 {"TnStringField", "NOMETERC", 50, 0, pfDefault, {.DisplayLabel = "Nome", .Required = true}},
                 {"TnDateField", "DATANASC", 0, 0, pfDefault, {.DisplayLabel = "Data Nascimento"}},
                 {"TnStringField", "CPFTERC", 18, 0, pfDefault, {.DisplayLabel = "CPF"}},
                 {"TnStringField", "LOGRADTERC", 15, 0, pfDefault, {.DisplayLabel = "Logradouro"}},
                 {"TnStringField", "ENDERTERC", 40, 0, pfDefault, {.DisplayLabel = "Endereço"}},
                 {"TnStringField", "NUMEROENDER", 10, 0, pfDefault, {.DisplayLabel = "Número"}},
                 {"TnStringField", "COMPLENDER", 20, 0, pfDefault, {.DisplayLabel = "Complemento"}},
                 {"TnStringField", "BAIRROTERC", 30, 0, pfDefault, {.DisplayLabel = "Bairro"}},
                 {"TnStringField", "SIGLAESTADO", 2, 0, pfDefault, {.DisplayLabel = "Estado"}},
                 {"TnSmallIntField", "CODIGOMUNIC", 0, 0, pfDefault, {.DisplayLabel = "Município"}},
                 {"TnSmallIntField", "DDDFONE", 0, 0, pfDefault, {.DisplayLabel = "DDD"}},
                 {"TnIntegerField", "NUMEROFONE", 0, 0, pfDefault, {.DisplayLabel = "Fone"}},
                 {"TnStringField", "CEPTERC", 10, 0, pfDefault, {.DisplayLabel = "CEP"}},
                 {"TnStringField", "PRODUTRURAL", 1, 0, pfDefault, {.DisplayLabel = "Produtor Rural"}},
                 {"TnStringField", "INSCRPROD", 25, 0, pfDefault, {.DisplayLabel = "Inscrição Produtor"}},
                 {"TnStringField", "ENDERELETR", 100, 0, pfDefault, {.DisplayLabel = "E-Mail"}},
                 {"TnIntegerField", "CODIGOCARGO", 0, 0, pfDefault, {.DisplayLabel = "Cargo"}},
                 {"TnSmallIntField", "ESTADOCIVIL", 0, 0, pfDefault, {.DisplayLabel = "Estado Civil"}},
                 {"TnSmallIntField", "GRAUINSTR", 0, 0, pfDefault, {.DisplayLabel = "Grau de Instrução"}},
                 {"TnSmallIntField", "NACIONALIDADE", 0, 0, pfDefault, {.DisplayLabel = "Nacionalidade"}},
                 {"TnStringField", "EMITIRCARNE", 1, 0, pfDefault, {.DisplayLabel = "Emitir Carnê"}},
                 {"TnStringField", "CATEGORIA", 2, 0, pfDefault, {.DisplayLabel = "Categoria"}},
                 {"TnFMTBCDField", "SALCARNE", 2, 18, pfDefault, {.DisplayLabel = "Salário Carnê"}},
                 {"TnStringField", "MULTVINCTERC", 1, 0, pfDefault, {.DisplayLabel = "Múltiplos Vínculos"}},
                 {"TnSmallIntField", "FORMACALCULOIRRF", 0, 0, pfDefault, {.DisplayLabel = "Forma de Cálculo do IRRF"}}},
      .TipoForm = ntfCadGrid,
      .Caption = "Terceiros",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOTERC"};
  // The same static object is returned on each call; callers share it and must not free it.
  return &r;
}

// Runs during static initialisation. Without this entry the class would still compile but would
// not be handed to the registrar.
static TnUnitRegistrar gRegistro{&TnFpaDMTerceiro::ClassType()};
