// The fiscal reference registries: the witness CPF, the legal-nature and CNAE code rules, the web
// edition's formats, the service-tax system list and the lookups' settings, on each engine.
#include <memory>
#include <string>
#include <vector>

#include "cadrix/tests/EmpresaFixture.h"
#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Forms.h"
#include "common/kernel/Kxconsts.h"
#include "common/kernel/ModuleManager.h"

namespace fw {
namespace {

struct TAberto {
  std::unique_ptr<TnForm> Form;
  TnDMPtr<TnDMClientDataSet> Modulo;
  TnClientDataSet& Dados() { return Modulo->nClientDataSet(); }
};

class ReferenciasTest : public test::TEmpresaTest {
 protected:
  TAberto Abrir(std::string_view AClasse) {
    TAberto a;
    a.Modulo = CriarDMNovo<TnDMClientDataSet>(AClasse);
    a.Form = ConfigurarCadastro(*a.Modulo);
    return a;
  }
  // Posts and answers "" when accepted, else the field and message of the refusal.
  static std::string Postar(TnClientDataSet& D) {
    try {
      D.Post();
      return "";
    } catch (const EnField& e) {
      D.Cancel();
      return e.FieldName() + ": " + e.what();
    }
  }
};

// Typed digits are written with the CPF's mask when the control is left while editing; wrong check
// digits are refused there and, for a stored value, at the save. Browsing, leaving does nothing.
TEST_P(ReferenciasTest, WitnessCPFIsFormattedAndCheckedOnLeavingAndAtSave) {
  auto a = Abrir("TnVevDMTestemunha");
  TnClientDataSet& d = a.Dados();
  TnField& cpf = d.FieldByName("CPFTESTEMUNHA");
  EXPECT_EQ(cpf.Definicao().EditMask(), "000.000.000-00;1;_");
  ASSERT_TRUE(cpf.OnExit);
  // Browsing: a wrong stored CPF is not looked at.
  ExecutarSQLDireto("UPDATE TESTEMUNHA SET CPFTESTEMUNHA = '123.456.789-00' WHERE CODIGOTESTEMUNHA = 1");
  d.Refresh();
  ASSERT_TRUE(d.Locate("CODIGOTESTEMUNHA", Variant(1)));
  EXPECT_NO_THROW(cpf.OnExit(cpf));
  // Editing it: leaving refuses it, and so does the save.
  d.Edit();
  try {
    cpf.OnExit(cpf);
    ADD_FAILURE();
  } catch (const EnKxMensagem& e) {
    EXPECT_EQ(e.Id(), "nFisSCPFInvalido");
    EXPECT_EQ(std::string(e.what()), "CPF inválido!");
  }
  EXPECT_EQ(Postar(d), "CPFTESTEMUNHA: CPF inválido!");
  // A new witness typed as digits leaves the control formatted and is saved so.
  d.Append();
  EXPECT_EQ(d.FieldByName("CODIGOTESTEMUNHA").AsInteger(), 3);
  d.FieldByName("NOMETESTEMUNHA").SetAsString("Luíza Prado");
  cpf.SetText("52998224725");
  cpf.OnExit(cpf);
  EXPECT_EQ(cpf.AsString(), "529.982.247-25");
  cpf.SetText("5299822472");
  EXPECT_THROW(cpf.OnExit(cpf), EnKxMensagem) << "completed with a zero, the check digits fail";
  cpf.SetText("529.982.247-25");
  EXPECT_EQ(Postar(d), "");
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(PegarValorCampo("TESTEMUNHA", "CPFTESTEMUNHA", "CODIGOTESTEMUNHA = 3").AsString(), "529.982.247-25");
}

// Only four digits make a legal-nature code, though the field takes 1 to 32767.
TEST_P(ReferenciasTest, LegalNatureCodeHasExactlyFourDigits) {
  auto a = Abrir("TnVevDMNaturJuridica");
  TnClientDataSet& d = a.Dados();
  const std::string invalido = "CODIGONATURJURID: Código da natureza jurídica inválido!";
  struct Caso {
    int Codigo;
    bool Aceito;
  };
  for (const Caso& c : {Caso{206, false}, Caso{20621, false}, Caso{1, false}, Caso{2143, true}, Caso{9999, true},
                        Caso{1000, true}}) {
    SCOPED_TRACE(c.Codigo);
    d.Append();
    d.FieldByName("CODIGONATURJURID").SetAsInteger(c.Codigo);
    d.FieldByName("DESCRNATURJURID").SetAsString("Natureza " + std::to_string(c.Codigo));
    EXPECT_EQ(Postar(d), c.Aceito ? "" : invalido);
  }
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(PegarQtdRegistro("NATURJURIDICA", "CODIGONATURJURID", "1 = 1"), 7);
  EXPECT_FALSE(PegarTemRegistro("NATURJURIDICA", "CODIGONATURJURID", "CODIGONATURJURID = 206"));
}

// A CNAE code passes with 5 significant characters (a class and its check digit) or 7 (a subclass).
TEST_P(ReferenciasTest, FederalActivityCodeLengthRule) {
  auto a = Abrir("TnVevDMAtivFederal");
  TnClientDataSet& d = a.Dados();
  EXPECT_EQ(d.FieldByName("CODIGOATIVFEDERAL").Definicao().EditMask(), "9999-9/99;1; ");
  const std::string invalido = "CODIGOATIVFEDERAL: Código da atividade federal inválido!";
  struct Caso {
    const char* Codigo;
    bool Aceito;
  };
  const Caso casos[] = {{"4", false},        {"4711", false},      {"4711-3", true},   {"47113", true},
                        {"4711-3/0", false}, {"471130", false},    {"4711-3/01", true}, {"4711301", true},
                        {"47 11", false},    {" 4711-3", true},    {"", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Codigo);
    d.Append();
    d.FieldByName("DATAINICIAL").SetText("01/01/2024");
    d.FieldByName("CODIGOATIVFEDERAL").SetText(c.Codigo);
    d.FieldByName("DESCRATIVFEDERAL").SetAsString(std::string("Atividade ") + c.Codigo);
    EXPECT_EQ(Postar(d), c.Aceito ? "" : invalido);
    d.Cancel();
  }
}

// The web edition keeps its own mask and display format against the dictionary's.
TEST_P(ReferenciasTest, WebEditionFormatsOfFederalActivityAndLegalNature) {
  for (TnModoHost modo : {TnModoHost::Desktop, TnModoHost::Web}) {
    SetModoHost(modo);
    bool web = modo == TnModoHost::Web;
    auto f = Abrir("TnVevDMAtivFederal");
    const TnFieldDefinicao& cnae = f.Dados().FieldByName("CODIGOATIVFEDERAL").Definicao();
    EXPECT_EQ(cnae.EditMask(), web ? "9000-0/00" : "9999-9/99;1; ");
    EXPECT_EQ(cnae.DicListaProperty().find("EditMask") != std::string::npos, web);
    auto n = Abrir("TnVevDMNaturJuridica");
    const TnFieldDefinicao& natureza = n.Dados().FieldByName("CODIGONATURJURID").Definicao();
    EXPECT_EQ(natureza.DisplayFormat(), web ? "900,0" : "###'.'#");
    EXPECT_EQ(natureza.DicListaProperty(), web ? "DisplayLabel;DisplayFormat" : "DisplayLabel");
    ASSERT_TRUE(n.Dados().Locate("CODIGONATURJURID", Variant(2062)));
    // The web front-end reads its format itself; the desktop shows the dictionary's.
    if (!web) EXPECT_EQ(n.Dados().FieldByName("CODIGONATURJURID").DisplayText(), "206.2");
  }
}

// The service-tax systems in the list's own order (31 right after 9), and the registry opens at once
// in the web front-end.
TEST_P(ReferenciasTest, ServiceTaxSystemsInTheirListOrder) {
  auto a = Abrir("TnVevDMServicoMunicipal");
  const TnNomesValores& nv = a.Dados().FieldByName("TIPO").Definicao().NomesValores();
  ASSERT_EQ(nv.Count(), 35);
  std::vector<std::string> valores;
  for (int i = 0; i < nv.Count(); ++i) valores.push_back(nv.Valor(i));
  const std::vector<std::string> esperados = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "31", "10",
                                              "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                                              "23", "24", "25", "26", "27", "28", "29", "30", "32", "33", "34"};
  EXPECT_EQ(valores, esperados);
  EXPECT_EQ(nv.Caption(10), "IPM FM - CST");
  EXPECT_EQ(nv.Caption(34), "Tinus (DDS/DMS)");
  EXPECT_EQ(a.Form->Propriedades["AbrirCadastroDiretoCloud"], "True");
  EXPECT_EQ(a.Form->TipoForm, ntfCadGrid);
  // A new service takes the next sequence.
  a.Dados().Append();
  a.Dados().FieldByName("TIPO").SetAsInteger(31);
  a.Dados().Post();
  EXPECT_EQ(a.Dados().FieldByName("ID").AsInteger(), 3);
  EXPECT_EQ(a.Dados().FieldByName("TIPO").DisplayText(), "31");
  EXPECT_EQ(a.Dados().FieldByName("TIPO").NomeDoValor(Variant(31)), "IPM FM - CST");
}

// The ledger-account lookup needs a company first; the predominant-CNAE lookup shows its periods.
TEST_P(ReferenciasTest, LookupsKeepNoChangesAndShowTheirColumns) {
  const auto& contas = dynamic_cast<const TnDMClientDataSet::TClass&>(GetClass("TnVevDCPessoaContaCtb"));
  EXPECT_EQ(contas.PegarVerificaSelecao(), "CodigoEmpresa");
  auto c = Abrir("TnVevDCPessoaContaCtb");
  EXPECT_FALSE(c.Dados().nLogChanges());
  EXPECT_EQ(c.Dados().FieldByName("CONTACTBCLI").ClassName(), std::string("TnLargeIntField"));
  EXPECT_EQ(c.Dados().FieldByName("CONTACTBCLI").DisplayLabel(), "Conta Cliente");
  EXPECT_EQ(c.Dados().FieldByName("CONTACTBFOR").DisplayLabel(), "Conta Fornecedor");
  ASSERT_TRUE(c.Dados().Locate("CODIGOEMPRESA;CODIGOPESSOA", {Variant(1), Variant(1)}));
  EXPECT_EQ(c.Dados().FieldByName("CONTACTBCLI").AsLargeInt(), 11201001);
  auto p = Abrir("TnVevDCCNAEESTABPREPOND");
  std::vector<std::string> visiveis;
  for (const auto& f : p.Dados().FieldList())
    if (f->Visible()) visiveis.push_back(f->FieldName() + (f->ReadOnly() ? "-" : ""));
  EXPECT_EQ(visiveis, (std::vector<std::string>{"DATAINIPREPOND", "DATAFIMPREPOND-"}));
  EXPECT_EQ(p.Dados().RecordCount(), 1);
}

// The code's mask is its municipality's, read once per municipality: configuring the same one again
// reads nothing, another one reads its own, and one without a mask leaves the code without one.
TEST_P(ReferenciasTest, MunicipalMaskIsReadOncePerMunicipality) {
  auto a = Abrir("TnVevDMAtivMunic");
  TnClientDataSet& d = a.Dados();
  TnField& estado = d.FieldByName("SIGLAESTADO");
  TnField& municipio = d.FieldByName("CODIGOMUNIC");
  const TnFieldDefinicao& codigo = d.FieldByName("CODIGOATIVMUNIC").Definicao();
  d.Append();
  EXPECT_EQ(a.Modulo->ChaveConfig(), "") << "no municipality yet";
  estado.SetAsString("SP");
  municipio.SetAsInteger(1);
  EXPECT_EQ(a.Modulo->ChaveConfig(), "SP1");
  EXPECT_EQ(codigo.EditMask(), "9999-9/99;1; ");
  // Changed in the table meanwhile: the same municipality is not read again.
  ExecutarSQLDireto("UPDATE MUNICIPIO SET MASCATIVMUNIC = '99.99' WHERE SIGLAESTADO = 'SP' AND CODIGOMUNIC = 1");
  municipio.SetAsInteger(1);
  a.Modulo->ChecarConfigurarCampo(municipio);
  EXPECT_EQ(codigo.EditMask(), "9999-9/99;1; ");
  // Campinas has no mask: none is left over; back in São Paulo the new mask is read.
  municipio.SetAsInteger(2);
  EXPECT_EQ(a.Modulo->ChaveConfig(), "SP2");
  EXPECT_EQ(codigo.EditMask(), "");
  municipio.SetAsInteger(1);
  EXPECT_EQ(codigo.EditMask(), "99.99;1; ");
  // Without a state or municipality there is no mask and no key.
  estado.Clear();
  EXPECT_EQ(codigo.EditMask(), "");
  EXPECT_EQ(a.Modulo->ChaveConfig(), "");
  d.Cancel();
}

// A municipal code must fit its municipality's mask; a municipality without one takes any code that
// fits the column. The record checked is the one saved, whichever was configured before.
TEST_P(ReferenciasTest, MunicipalCodeFitsItsMunicipalityMask) {
  auto a = Abrir("TnVevDMAtivMunic");
  TnClientDataSet& d = a.Dados();
  const std::string invalido = "CODIGOATIVMUNIC: Código da atividade municipal inválido!";
  struct Caso {
    const char* Estado;
    int Municipio;
    const char* Codigo;
    bool Aceito;
  };
  const Caso casos[] = {{"SP", 1, "4721-1/02", true}, {"SP", 1, "47211", true},    {"SP", 1, "ABC", false},
                        {"SP", 1, "4721-1/023", false}, {"SP", 2, "ABC-12", true}, {"PR", 1, "qualquer coisa", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.Estado) + std::to_string(c.Municipio) + " " + c.Codigo);
    d.Append();
    d.FieldByName("SIGLAESTADO").SetAsString(c.Estado);
    d.FieldByName("CODIGOMUNIC").SetAsInteger(c.Municipio);
    d.FieldByName("CODIGOATIVMUNIC").SetAsString(c.Codigo);
    d.FieldByName("DESCRATIVMUNIC").SetAsString("Atividade");
    EXPECT_EQ(Postar(d), c.Aceito ? "" : invalido);
  }
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(PegarQtdRegistro("ATIVMUNIC", "1", "DESCRATIVMUNIC = 'Atividade'"), 4);
  // A São Paulo row stored before its mask, edited after Campinas' (maskless) was shown: still checked
  // against São Paulo's.
  ExecutarSQLDireto("INSERT INTO ATIVMUNIC (SIGLAESTADO, CODIGOMUNIC, CODIGOATIVMUNIC, DESCRATIVMUNIC) "
                    "VALUES ('SP', 1, 'XYZ', 'Antiga')");
  d.Refresh();
  ASSERT_TRUE(d.Locate("SIGLAESTADO;CODIGOMUNIC;CODIGOATIVMUNIC", {Variant("SP"), Variant(2), Variant("ABC-12")}));
  EXPECT_EQ(d.FieldByName("CODIGOATIVMUNIC").Definicao().EditMask(), "");
  ASSERT_TRUE(d.Locate("SIGLAESTADO;CODIGOMUNIC;CODIGOATIVMUNIC", {Variant("SP"), Variant(1), Variant("XYZ")}));
  d.Edit();
  d.FieldByName("DESCRATIVMUNIC").SetAsString("Revista");
  EXPECT_EQ(Postar(d), invalido);
}

// A state code follows its state's mask (MASCATIVESTAD of the state's record), read when the state
// changes or the code is entered; a state without one takes any code.
TEST_P(ReferenciasTest, StateCodeFitsItsStateMask) {
  auto a = Abrir("TnVevDMAtivEstadual");
  TnClientDataSet& d = a.Dados();
  TnField& codigo = d.FieldByName("CODIGOATIVESTAD");
  const std::string invalido = "CODIGOATIVESTAD: Código da atividade estadual inválido!";
  d.Append();
  d.FieldByName("SIGLAESTADO").SetAsString("MG");
  EXPECT_EQ(codigo.Definicao().EditMask(), "9999-9/99;1; ");
  EXPECT_EQ(a.Modulo->ChaveConfig(), "MG");
  d.FieldByName("SIGLAESTADO").SetAsString("RS");
  EXPECT_EQ(codigo.Definicao().EditMask(), "");
  // Entering the code configures it for the state shown, whatever mask it had.
  codigo.Definicao().EditMask = std::string("9999-9/99;1; ");
  a.Modulo->LimparChaveConfig();
  ASSERT_TRUE(codigo.OnEnter);
  codigo.OnEnter(codigo);
  EXPECT_EQ(codigo.Definicao().EditMask(), "");
  EXPECT_EQ(a.Modulo->ChaveConfig(), "RS");
  d.Cancel();
  struct Caso {
    const char* Estado;
    const char* Codigo;
    bool Aceito;
  };
  for (const Caso& c : {Caso{"SP", "4722-1/02", true}, Caso{"SP", "ABCD", false}, Caso{"PR", "1234-5/6", true},
                        Caso{"GO", "Qualquer", true}}) {
    SCOPED_TRACE(std::string(c.Estado) + " " + c.Codigo);
    d.Append();
    d.FieldByName("SIGLAESTADO").SetAsString(c.Estado);
    codigo.OnEnter(codigo);
    codigo.SetAsString(c.Codigo);
    d.FieldByName("DESCRATIVESTAD").SetAsString("Atividade");
    EXPECT_EQ(Postar(d), c.Aceito ? "" : invalido);
  }
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(PegarQtdRegistro("ATIVESTADUAL", "1", "DESCRATIVESTAD = 'Atividade'"), 3);
}

SUITE_DB_ENGINES(ReferenciasTest);

}  // namespace
}  // namespace fw
