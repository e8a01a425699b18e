// What the fields' expressions make of them, record by record: state, requirement, new values.
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"
#include "common/data/EstadoCampo.h"
#include "common/kernel/Environment.h"

using namespace fw;

namespace {

// A person-like form: kind of registration, status, state registration, notes.
struct EstadoCampos : ::testing::Test {
  // AddField returns a reference that belongs to the dataset, so these pointers stay usable only
  // as long as Ds does.
  TnClientDataSet Ds{"cdsPessoa"};
  TnField *Codigo, *Tipo, *Status, *Inscr, *Obs, *Contribuinte, *Sigla;
  std::vector<std::string> Reportados;

  // The order matters: fields and their expressions are declared first, CreateDataSet then opens
  // the dataset, and only after that are rows loaded. Each LoadRow gives its values in the order
  // of the AddField calls, so a field inserted in the middle shifts the columns of all three rows.
  void SetUp() override {
    SetReceptorErrosExpressao([this](const std::string& AMsg) { Reportados.push_back(AMsg); });
    Codigo = &Ds.AddField<TnIntegerField>("CODIGO");
    Tipo = &Ds.AddField<TnSmallIntField>("TIPOINSCR");
    Status = &Ds.AddField<TnSmallIntField>("STATUS");
    Inscr = &Ds.AddField<TnStringField>("INSCRESTAD", 20);
    Obs = &Ds.AddField<TnStringField>("OBS", 40);
    Contribuinte = &Ds.AddField<TnStringField>("CONTRIBUINTE", 1);
    Sigla = &Ds.AddField<TnStringField>("SIGLAESTADO", 2);
    // IN(TIPOINSCR, 1, 2) enables rows 1 and 2 but not row 3, whose TIPOINSCR is 4. DIFERENTE
    // hides row 2, the one with state EX.
    Inscr->Definicao().SetPropriedade("Expressoes", "Enabled=IN(TIPOINSCR, 1, 2)|Visible=DIFERENTE(SIGLAESTADO, 'EX')");
    // PEXIGEINSCR is no column: it is the external variable that SetUp registers as pExigeInscr,
    // found whatever its letter case.
    Inscr->Definicao().ExpressaoRequired = "AND(IGUAL(TIPOINSCR, 2), IGUAL(PEXIGEINSCR, 'S'))";
    // The same condition is spelled in two dialects: condIGUAL with a semicolon here, IGUAL with a
    // comma and a bracketed field name on the next line. Both must parse to the same result.
    Obs->Definicao().SetPropriedade("Expressoes", "Enabled=condIGUAL(STATUS;1)");
    Obs->Definicao().ExpressaoRequired = "IGUAL([STATUS], 1)";
    Contribuinte->Definicao().SetPropriedade("Expressoes", "Value=1");
    Ds.CreateDataSet();
    Ds.BeginLoad();
    Ds.LoadRow({Variant(1), Variant(1), Variant(0), Variant("123"), Variant(), Variant("1"), Variant("SP")});
    Ds.LoadRow({Variant(2), Variant(2), Variant(1), Variant("456"), Variant("x"), Variant("0"), Variant("EX")});
    Ds.LoadRow({Variant(3), Variant(4), Variant(1), Variant(), Variant(), Variant("0"), Variant("RJ")});
    Ds.EndLoad();
    LimparExternalVars();
    SetExternalVar("pExigeInscr", "S");
  }
  // The receiver is global and its lambda captures this fixture, so it has to be removed before
  // the fixture is destroyed. The variables are global as well and would leak into the next test.
  void TearDown() override {
    SetReceptorErrosExpressao(nullptr);
    LimparExternalVars();
  }
  // Walks the whole dataset and writes three letters per record, a dash standing for a state that
  // is off. It leaves the cursor at Eof, so a caller that then wants one record's state must
  // position the dataset again.
  std::string Estados(const TnField& AField) {
    std::string r;
    for (Ds.First(); !Ds.Eof(); Ds.Next()) {
      TnEstadoCampo e = EstadoCampo(AField);
      r += std::string(e.Enabled ? "E" : "-") + (e.Visible ? "V" : "-") + (e.Required ? "R" : "-") + " ";
    }
    return r;
  }
};

TEST_F(EstadoCampos, StatesFollowTheCurrentRecordAndTheVariables) {
  // Row 2 has TIPOINSCR 2 and state EX, giving E-R: a field may be required while it is hidden.
  // Row 3 has TIPOINSCR 4, which disables the field and drops the requirement.
  EXPECT_EQ(Estados(*Inscr), "EV- E-R -V- ");
  EXPECT_EQ(Estados(*Obs), "-V- EVR EVR ");
  EXPECT_EQ(Estados(*Codigo), "EV- EV- EV- ") << "no expression: the definition's state";
  // Changing the variable alone turns E-R into E-- on the next walk, so a result must not be
  // cached across variable changes.
  SetExternalVar("pExigeInscr", "N");
  EXPECT_EQ(Estados(*Inscr), "EV- E-- -V- ");
  EXPECT_TRUE(Reportados.empty());
}

TEST_F(EstadoCampos, WhatTheModuleSetStaysInForce) {
  // The definition and the expression combine so that a False in the definition wins. Obs stays
  // disabled even on rows 2 and 3, where STATUS = 1 would enable it, and stays required with its
  // expression emptied.
  Obs->Definicao().Enabled = false;
  Inscr->Definicao().Visible = false;
  Obs->Definicao().Required = true;
  Obs->Definicao().ExpressaoRequired = "";
  EXPECT_EQ(Estados(*Obs), "-VR -VR -VR ");
  EXPECT_EQ(Estados(*Inscr), "E-- E-R --- ");
}

TEST_F(EstadoCampos, AFailingExpressionLeavesTheFieldEnabledAndVisibleAndIsReportedOnce) {
  // Enabled lacks its closing parenthesis, yet the bar still ends it and Visible is read as its
  // own row. The text has 15 characters, hence the error at position 16, just past its end.
  Obs->Definicao().SetPropriedade("Expressoes", "Enabled=IGUAL(STATUS, 1|Visible=EXTERNO('NAOREGISTRADA', [CODIGO])");
  Obs->Definicao().ExpressaoRequired = "NOT('talvez')";
  EXPECT_EQ(Estados(*Obs), "EV- EV- EV- ");
  ASSERT_EQ(Reportados.size(), 3u) << "one report per failing expression, not per record";
  EXPECT_NE(Reportados[0].find("\"IGUAL(STATUS, 1\" inválida na posição 16"), std::string::npos) << Reportados[0];
  EXPECT_NE(Reportados[1].find("\"NAOREGISTRADA\" não registrada"), std::string::npos) << Reportados[1];
  EXPECT_NE(Reportados[2].find("não é um valor lógico"), std::string::npos) << Reportados[2];
  // Estados left the cursor at Eof. Erro carries the first of the failures, the one from Enabled,
  // and is filled even though that failure was already reported.
  Ds.First();
  EXPECT_EQ(EstadoCampo(*Obs).Erro, Reportados[0]);
  EXPECT_EQ(Estados(*Obs), "EV- EV- EV- ");
  EXPECT_EQ(Reportados.size(), 3u);
}

// A refused post leaves the record in insert or edit state, so the test corrects it and posts
// again without a new Append or Edit. STATUS 1 makes OBS required and STATUS 0 releases it; later
// TIPOINSCR 2 makes INSCRESTAD required until the variable is emptied.
TEST_F(EstadoCampos, TheRequiredExpressionDecidesThePost) {
  Ds.Append();
  Codigo->SetAsInteger(10);
  Status->SetAsInteger(1);
  try {
    Ds.Post();
    ADD_FAILURE() << "posted without OBS";
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "OBS");
  }
  EXPECT_EQ(Ds.State(), TnDataSetState::dsInsert);
  Status->SetAsInteger(0);
  Ds.Post();
  EXPECT_EQ(Ds.RecordCount(), 4);
  Ds.Edit();
  Tipo->SetAsInteger(2);
  EXPECT_THROW(Ds.Post(), EnField) << "INSCRESTAD required for TIPOINSCR 2 while pExigeInscr is S";
  SetExternalVar("pExigeInscr", "");
  Ds.Post();
}

// On Append the default expressions run before the Value expressions: SIGLAESTADO becomes SP
// first, so the external function receives SP and returns the mask. In the opposite order it would
// return an empty text.
TEST_F(EstadoCampos, AValueExpressionFillsANewRecord) {
  TnFuncaoExternaRegistrar funcoes{{"MASCARAPADRAO", [](const VariantArray& A) {
                                      return Variant(A.at(0).AsString() == "SP" ? "000.000.000.000" : "");
                                    }}};
  Sigla->Definicao().DefaultExpression = "'SP'";
  Inscr->Definicao().SetPropriedade("Expressoes", "Value=EXTERNO('MASCARAPADRAO', [SIGLAESTADO])");
  // The expression itself evaluates well; it is the conversion of abc to a small integer that
  // fails, which leaves STATUS Null without stopping the Append.
  Status->Definicao().SetPropriedade("Expressoes", "Value='abc'");
  Ds.Append();
  EXPECT_EQ(Contribuinte->AsString(), "1");
  EXPECT_EQ(Inscr->AsString(), "000.000.000.000") << "the expression sees the defaults";
  EXPECT_TRUE(Status->IsNull()) << "a value that does not convert is left out";
  Ds.Cancel();
  Ds.Append();
  Ds.Cancel();
  ASSERT_EQ(Reportados.size(), 1u) << "reported once, not per new record";
  EXPECT_NE(Reportados[0].find("STATUS"), std::string::npos) << Reportados[0];
}

TEST_F(EstadoCampos, ActionConditions) {
  std::string r;
  // Each record yields three marks: STATUS is 0, STATUS is 1, and the empty condition, which
  // counts as met. Row 1 has STATUS 0 and gives 0-s.
  for (Ds.First(); !Ds.Eof(); Ds.Next())
    r += std::string(CondicaoAtendida("condIGUAL(STATUS;0)", Ds) ? "0" : "-") +
         (CondicaoAtendida("condIGUAL(STATUS;1)", Ds) ? "1" : "-") + (CondicaoAtendida("", Ds) ? "s" : "-") + " ";
  EXPECT_EQ(r, "0-s -1s -1s ");
  EXPECT_TRUE(CondicaoAtendida("condIGUAL(STATUS;", Ds)) << "a broken condition keeps the action";
  EXPECT_EQ(Reportados.size(), 1u);
}

TEST(Expressoes, DeclaredAsDefinitionPropertiesAndDressed) {
  TnFieldDefinicao d;
  // Rows may be separated by CRLF or a lone LF, their names ignore case and blanks around the
  // equals sign are dropped. Text() writes them back in one form, with the proper names and CRLF
  // after each row.
  d.SetPropriedade("Expressoes", "Enabled=IGUAL(A;1)\r\nvisible = NOT(B)\nValue='x'");
  EXPECT_EQ(d.Expressoes().Enabled, "IGUAL(A;1)");
  EXPECT_EQ(d.Expressoes().Visible, "NOT(B)");
  EXPECT_EQ(d.Expressoes().Value, "'x'");
  EXPECT_EQ(d.Expressoes().Text(), "Enabled=IGUAL(A;1)\r\nVisible=NOT(B)\r\nValue='x'\r\n");
  d.SetPropriedade("Expressoes", "Enabled=IN(A, 'x|y', \"|\")|Value=1");
  EXPECT_EQ(d.Expressoes().Enabled, "IN(A, 'x|y', \"|\")") << "a quoted bar is the expression's";
  EXPECT_EQ(d.Expressoes().Value, "1");
  EXPECT_TRUE(d.Expressoes().Visible.empty()) << "a new text replaces the rows";
  // Both an unknown row name and a text with no name before an equals sign are refused, as usage
  // errors and not as expression errors.
  EXPECT_THROW(d.SetPropriedade("Expressoes", "Habilitado=1"), EUsageError);
  EXPECT_THROW(d.SetPropriedade("Expressoes", "IGUAL(A, 1)"), EUsageError);
  d.SetPropriedade("ExpressaoRequired", "IGUAL(A, 2)");

  // Three definitions: entrada plays the dictionary entry, campo takes everything from it, and
  // proprio lists Expressoes as its own. Because the property is kept as a unit, proprio does not
  // receive the entry's Visible row, while ExpressaoRequired, which it does not list, is still
  // copied.
  TnFieldDefinicao entrada, campo, proprio;
  entrada.SetPropriedade("Expressoes", "Visible=IGUAL(EXTERNO(\"HABILITARCODIGOAJUSTE\",  []),  \"true\")");
  entrada.ExpressaoRequired = "IGUAL(X, 1)";
  campo.Vestir(entrada);
  EXPECT_EQ(campo.Expressoes(), entrada.Expressoes());
  EXPECT_EQ(campo.ExpressaoRequired(), "IGUAL(X, 1)");
  proprio.SetPropriedade("Expressoes", "Enabled=NOT(EXTERNO(\"HABILITAMASCARAPLANESTRUTURA\", [CODIGOEMPRESA]))");
  proprio.DicListaProperty = "Expressoes";
  proprio.Vestir(entrada);
  EXPECT_EQ(proprio.Expressoes().Enabled, "NOT(EXTERNO(\"HABILITAMASCARAPLANESTRUTURA\", [CODIGOEMPRESA]))");
  EXPECT_TRUE(proprio.Expressoes().Visible.empty()) << "the kept property is kept whole";
  EXPECT_EQ(proprio.ExpressaoRequired(), "IGUAL(X, 1)");
}

}  // namespace
