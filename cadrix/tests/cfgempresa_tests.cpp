// The company's general configuration on each engine: menu actions, the accountant, micro-entrepreneur
// and partner-history checks, the product-structure mask, the automatic ledger accounts, the import
// defaults and the web entry points.
#include <string>
#include <vector>

#include "cadrix/tests/EmpresaFixture.h"
#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/data/EstadoCampo.h"
#include "common/db/SqlServices.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/json/Json.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/Expressoes.h"
#include "common/kernel/Forms.h"
#include "common/kernel/Hash.h"

namespace fw {
namespace {

// Exercises the company configuration module from the outside: a test opens it, changes fields,
// posts, applies, and then compares the database with what was expected. Post runs the field
// checks and asks the user's questions; the row and its partner history reach the database with
// ApplyUpdates, so a posted change can still be dropped. Questions are answered by a scripted
// TnRespondedorRoteirizado, put in force by a TnRespondedorEscopo that must be alive when Post
// asks. The working company travels through the external variable gCodigoEmpresa, which is
// therefore set before the module is opened.
struct TCfgAberta {
  // Declared before Modulo on purpose: members are destroyed in reverse order, so the module is
  // released while the form it was configured with still exists.
  std::unique_ptr<TnForm> Form;
  TnDMPtr<TnDMClientDataSet> Modulo;
  TnClientDataSet& Dados() { return Modulo->nClientDataSet(); }
  TnField& Campo(std::string_view A) { return Dados().FieldByName(A); }
};

class CfgEmpresaTest : public test::TEmpresaTest {
 protected:
  // The class is looked up by name, so a test can pass a lookup or its twin text instead of the
  // default editing module. ConfigurarCadastro leaves the data open: callers read and edit fields
  // without a further open call.
  TCfgAberta Abrir(const char* AClasse = "TnVevDMCfgEmpresaVev") {
    TCfgAberta a;
    a.Modulo = CriarDMNovo<TnDMClientDataSet>(AClasse);
    a.Form = ConfigurarCadastro(*a.Modulo);
    return a;
  }
  // The company's row in edit, at the working company.
  TCfgAberta Editar(int AEmpresa) {
    // Has to precede Abrir, since the module picks its current row while opening. Set afterwards,
    // Edit could fall on another company's row.
    SetExternalVar("gCodigoEmpresa", std::to_string(AEmpresa));
    TCfgAberta a = Abrir();
    EXPECT_EQ(a.Campo("CODIGOEMPRESA").AsInteger(), AEmpresa);
    a.Dados().Edit();
    return a;
  }
  // Without a condition this counts the history of all companies, which lets a test notice a stray
  // row as well as the expected one.
  static int64_t Historicos(const std::string& ACondicao = "1 = 1") {
    return PegarQtdRegistro("EMPRESAHISTORICOSOC", "CODIGOEMPRESA", ACondicao);
  }
  static std::string Chamar(TnDMClientDataSet& AModulo, const std::string& AMetodo, const std::string& AJson) {
    return AModulo.ChamarMetodoWeb(AMetodo, AJson);
  }
};

TEST_P(CfgEmpresaTest, MenuActionsOnlyForCompanyManagementWithTheCompanyRight) {
  struct Caso {
    const char* Classe;
    const char* Categoria;
    bool Separador;
    int Imagem;
    bool Direito;
  };
  // The two classes share the caption and menu position but differ in the rest: the lookup has no
  // separator, no image (-1) and no controlled right, so the checks on the right's hash are
  // skipped for it.
  for (const Caso& c : {Caso{"TnVevDMCfgEmpresaVev", "10 Configurações", true, 101, true},
                        Caso{"TnVevDCcfgempresagem", "10 Configurações\\00 Consultas", false, -1, false}}) {
    SCOPED_TRACE(c.Classe);
    const TnClass& cls = GetClass(c.Classe);
    // Neither set holds module 0, so no action may appear. The set {0, 3} further down does hold
    // it and yields one action.
    for (const TnPerModulos& m : {TnPerModulos{1, 2}, TnPerModulos{14}}) {
      TnActionList vazia;
      cls.GerarPrincAction(vazia, nullptr, m);
      EXPECT_EQ(vazia.Count(), 0u);
    }
    TnActionList lista;
    cls.GerarPrincAction(lista, nullptr, {0, 3});
    // Fatal on a wrong count, because the next line takes entry 0.
    ASSERT_EQ(lista.Count(), 1u);
    TnAction& a = *lista.Actions(0);
    EXPECT_EQ(a.Name, std::string("act") + c.Classe);
    EXPECT_EQ(a.Category, c.Categoria);
    EXPECT_EQ(a.Caption, "Gerais da Empresa");
    EXPECT_EQ(a.MenuIndex, 10);
    EXPECT_EQ(a.MenuSeparador, c.Separador);
    EXPECT_EQ(a.ImageIndex, c.Imagem);
    EXPECT_FALSE(a.CriarMenu);
    EXPECT_EQ(a.ControlaDireito, c.Direito);
    if (c.Direito) {
      EXPECT_FALSE(a.DireitoProprio);
      // The right is borrowed, not its own: the hash is that of the companies' action, so whoever
      // is granted "actTnVevDMEmpresa" is granted this one too. Hashing the action's own name here
      // would create a separate right.
      EXPECT_EQ(a.Hash(), GetHashComp("actTnVevDMEmpresa"));
    }
  }
  // The form's twin text resolves to the lookup, which is listed once.
  EXPECT_EQ(FindClass("nVevDCCfgEmpresaVev"), &GetClass("TnVevDCcfgempresagem"));
  // Collects from the registered classes together. Were the twin text registered as a class of its
  // own, a second action would show up here under its name.
  TnActionList todas;
  GerarActions(todas, nullptr, {0});
  EXPECT_EQ(todas.FindActions("actTnVevDCcfgempresagem").size(), 1u);
  EXPECT_EQ(todas.FindAction("actTnVevDCCfgEmpresaVev"), nullptr);
}

TEST_P(CfgEmpresaTest, TheLookupTwinListsTheRowsWithoutAChangeLog) {
  TCfgAberta c = Abrir("nVevDCCfgEmpresaVev");
  EXPECT_EQ(c.Modulo->ClassName(), "TnVevDCcfgempresagem");
  EXPECT_EQ(c.Form->TipoForm, ntfConGrid);
  EXPECT_EQ(c.Form->Caption, "Configurações Gerais da Empresa");
  EXPECT_EQ(c.Form->Propriedades["CaptionOrdem"], "Empresa");
  EXPECT_EQ(c.Modulo->Recurso().CadCons, "nVevDMCfgEmpresaVev");
  // No change log means that edits to these rows would not be kept for ApplyUpdates; the lookup is
  // for reading.
  EXPECT_FALSE(c.Dados().nLogChanges());
  // Companies 1 and 2 have a configuration row. Company 3 has none, which is why the tests that
  // append use it.
  EXPECT_EQ(c.Dados().RecordCount(), 2);
  EXPECT_EQ(c.Campo("CONTADORRESPCNPJ").DisplayLabel(), "Contador Responsável");
  EXPECT_EQ(c.Campo("CODIGOEMPRESA").Definicao().LinkLookupDataSetNome(), "nVevDCEmpresa");
}

// The federal declarations accountant must be a natural person; one not in the registry is not
// this check's to refuse.
TEST_P(CfgEmpresaTest, TheDeclarationsAccountantMustBeANaturalPerson) {
  TCfgAberta a = Editar(1);
  // Accountant 4 is in the registry but is not a natural person, so Post must raise the error at
  // this field.
  a.Campo("CONTADORRESPPREENCHFEDERAL").SetAsInteger(4);
  try {
    a.Dados().Post();
    FAIL();
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "CONTADORRESPPREENCHFEDERAL");
    EXPECT_STREQ(e.what(), "Informe um contador pessoa física pois os arquivos da Receita Federal somente aceitam CPF "
                           "como responsável pelo preenchimento.");
  }
  // The refused Post keeps the record in edit, so the loop can set another value without calling
  // Edit first.
  EXPECT_EQ(a.Dados().State(), TnDataSetState::dsEdit);
  // 3 is a natural person and 9 is not in the registry; both pass. Each round reopens the edit for
  // the next one, which leaves one edit open after the last round.
  for (int contador : {3, 9}) {
    a.Campo("CONTADORRESPPREENCHFEDERAL").SetAsInteger(contador);
    a.Dados().Post();
    a.Dados().Edit();
  }
  a.Dados().Cancel();
  // The posted values were never applied. Dropping them keeps accountant 9 from being sent to the
  // database.
  a.Dados().CancelUpdates();
}

// A micro-entrepreneur at the board of trade is told when the payroll's size class is not "1"; the
// save goes on either way.
TEST_P(CfgEmpresaTest, TheMicroEntrepreneurNoticeNeverRefuses) {
  struct Caso {
    int Empresa;
    const char* Porte;  // nullptr: no payroll option row
    bool Aviso;
  };
  // Company 1 keeps its payroll row but without a size class, so the first case covers a null
  // value.
  ExecutarSQLDireto("UPDATE CFGEMPRESAFPAOPCAO SET PORTEEMP = NULL WHERE CODIGOEMPRESA = 1");
  // The order matters. The fourth case deletes company 2's payroll row, so the cases that update
  // that row come before it; the last one goes back to company 1, whose row is still there.
  for (const Caso& c : {Caso{1, nullptr, false}, Caso{2, "2", true}, Caso{2, "1", false}, Caso{2, "", false},
                        Caso{1, "3", true}}) {
    // A size class updates the row, an empty text deletes it, and nullptr touches nothing, leaving
    // company 1 with the null set above.
    if (c.Porte && *c.Porte)
      ExecutarSQLDireto("UPDATE CFGEMPRESAFPAOPCAO SET PORTEEMP = :P WHERE CODIGOEMPRESA = :E",
                        {Variant(c.Porte), Variant(c.Empresa)});
    else if (c.Porte)
      ExecutarSQLDireto("DELETE FROM CFGEMPRESAFPAOPCAO WHERE CODIGOEMPRESA = :E", {Variant(c.Empresa)});
    TnRespondedorRoteirizado r;
    // An answer is scripted just for the cases that expect the notice.
    if (c.Aviso) r.Responda("ok");
    TnRespondedorEscopo escopo(r);
    TCfgAberta a = Editar(c.Empresa);
    // 4 is the micro-entrepreneur option. In the last case company 1 already holds 4 from the
    // first one, and the notice still comes: it depends on the value posted, not on a change of
    // it.
    a.Campo("TIPOENQUAD").SetAsInteger(4);
    a.Dados().Post();
    ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
    SCOPED_TRACE(std::to_string(c.Empresa) + " " + (c.Porte ? c.Porte : "sem linha"));
    // Fatal, since the first question is read next. The zero matters as much as the one: a case
    // without notice must ask nothing at all.
    ASSERT_EQ(r.Perguntas().size(), c.Aviso ? 1u : 0u);
    if (c.Aviso) {
      EXPECT_EQ(r.Perguntas()[0].Tipo, ntdInformacao);
      EXPECT_EQ(r.Perguntas()[0].Botoes, std::vector<std::string>{"ok"});
      // rfind with position 0 tries the start of the text alone, so a result of 0 means that the
      // notice begins with these words.
      EXPECT_EQ(r.Perguntas()[0].Texto.rfind("Quando a opção para o Enquadramento na Junta Comercial for 'Micro "
                                             "Empreendedor Individual'", 0),
                0u);
    }
    // Read from the database, not from the module, to show that the notice did not hold back the
    // save.
    EXPECT_EQ(PegarValorCampo("CFGEMPRESAGEM", "TIPOENQUAD", "CODIGOEMPRESA = " + std::to_string(c.Empresa)).AsInteger(), 4);
  }
}

// The mask can be set only while the company has no product group; the database is asked once per
// company until the configuration key is cleared.
TEST_P(CfgEmpresaTest, TheStructureMaskIsEnabledOnlyWithoutProductGroups) {
  SetExternalVar("gCodigoEmpresa", "1");
  TCfgAberta a = Abrir();
  EXPECT_FALSE(a.Campo("MASCGRUPOPRODUTO").Definicao().Enabled());
  TnField& mascara = a.Campo("MASCGRUPOPRODUTO");
  // Taken after the opening, which has already asked about company 1. Three more checks of the
  // same company must add no statement.
  int64_t antes = Conexao().Connection().StatementCount();
  for (int i = 0; i < 3; ++i) a.Modulo->ChecarConfigurarCampo(mascara);
  EXPECT_EQ(Conexao().Connection().StatementCount(), antes);
  EXPECT_EQ(a.Modulo->ChaveConfig(), "1");
  // Moving to company 2 makes the stored key "1" stale, so the next check asks once: the count
  // goes to antes + 1, and finding the row costs no statement.
  a.Dados().FindKey({Variant(2)});
  a.Modulo->ChecarConfigurarCampo(mascara);
  EXPECT_TRUE(mascara.Definicao().Enabled());
  EXPECT_EQ(Conexao().Connection().StatementCount(), antes + 1);
  // A group added meanwhile is seen once the key is cleared.
  ExecutarSQLDireto("INSERT INTO GRUPOPRODUTO (CODIGOEMPRESA, CODIGOGRUPOPRODUTO) VALUES (2, '01')");
  // The insert went straight to the database, behind the module's back. The key still names
  // company 2, so the remembered answer stands and the mask stays enabled.
  a.Modulo->ChecarConfigurarCampo(mascara);
  EXPECT_TRUE(mascara.Definicao().Enabled());
  // An empty key matches no company, which forces the next check to ask the database again.
  a.Modulo->LimparChaveConfig();
  EXPECT_EQ(a.Modulo->ChaveConfig(), "");
  a.Modulo->ChecarConfigurarCampo(mascara);
  EXPECT_FALSE(mascara.Definicao().Enabled());
  EXPECT_EQ(a.Modulo->ChamarMetodoWeb("ExisteGrupoProduto", "{}"), "true");
}

// In the web edition the client decides by the external function, which answers whether the company
// has product groups.
TEST_P(CfgEmpresaTest, TheWebEditionEnablesTheMaskByTheExternalFunction) {
  // Set before the module is opened, because the field gets its expression while the module is
  // being configured.
  SetModoHost(TnModoHost::Web);
  for (int empresa : {1, 2}) {
    SetExternalVar("gCodigoEmpresa", std::to_string(empresa));
    TCfgAberta a = Abrir();
    const TnFieldDefinicao& d = a.Campo("MASCGRUPOPRODUTO").Definicao();
    // The function answers true when there are groups and NOT turns that round: company 1 has
    // groups, so its mask is disabled, while company 2 has none and gets it enabled.
    EXPECT_EQ(d.Expressoes().Enabled, "NOT(EXTERNO(\"HABILITAMASCARAPLANESTRUTURA\", [CODIGOEMPRESA]))");
    EXPECT_NE(d.DicListaProperty().find("Expressoes"), std::string::npos);
    EXPECT_EQ(EstadoCampo(a.Campo("MASCGRUPOPRODUTO")).Enabled, empresa == 2) << empresa;
  }
  // The mode is shared by the whole process, so it is put back. The reopened module then carries
  // no expression, as the desktop decides in code.
  SetModoHost(TnModoHost::Desktop);
  TCfgAberta a = Abrir();
  EXPECT_TRUE(a.Campo("MASCGRUPOPRODUTO").Definicao().Expressoes().Enabled.empty());
}

// "Não" to the default group enables the automatic-accounts choice at once, "Sim" disables it again;
// a new record with "Sim" is given automatic accounts.
TEST_P(CfgEmpresaTest, TheDefaultGroupForcesAutomaticLedgerAccounts) {
  TCfgAberta a = Editar(1);
  TnField& grupo = a.Campo("USAGRUPESSOAPADRAO");
  TnField& auto_ = a.Campo("USAPESSOACONTACTBAUTO");
  EXPECT_FALSE(auto_.Definicao().Enabled());
  EXPECT_FALSE(EstadoCampo(auto_).Enabled);
  // Takes effect when the value is set, before any Post, so that the user sees the choice open up
  // while still editing.
  grupo.SetAsString("0");
  EXPECT_TRUE(auto_.Definicao().Enabled());
  EXPECT_TRUE(EstadoCampo(auto_).Enabled);
  auto_.SetAsString("0");
  grupo.SetAsString("1");
  EXPECT_FALSE(auto_.Definicao().Enabled());
  a.Dados().Cancel();

  // Both field references stay bound to the dataset, so after Append they show the new record's
  // defaults.
  a.Dados().Append();
  EXPECT_EQ(grupo.AsString(), "1");
  EXPECT_EQ(auto_.AsString(), "1");
  EXPECT_EQ(a.Campo("DESCRLIVRO").AsString(), "livro");
  EXPECT_EQ(a.Campo("LIMITEFOLHALIVRO").AsInteger(), 500);
  EXPECT_EQ(a.Campo("MASCCLASSIFFISCALPROD").AsString(), "9999.99.99");
  a.Campo("CODIGOEMPRESA").SetAsInteger(3);
  // The first letter tells the fields apart: the partner field gets 1 and the two accountant
  // fields get 2, a natural person, so the declarations check passes.
  for (const char* c : {"CONTADORRESPCNPJ", "CONTADORRESPPREENCHFEDERAL", "SOCIORESPCNPJ"}) a.Campo(c).SetAsInteger(c[0] == 'S' ? 1 : 2);
  // Typed against the rule: with the default group at "1", Post must turn this back to "1" before
  // the row is written.
  auto_.SetAsString("0");
  {
    TnRespondedorRoteirizado r{""};  // no start date for the partner's history
    TnRespondedorEscopo e(r);
    a.Dados().Post();
  }
  EXPECT_EQ(auto_.AsString(), "1");
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(PegarValorCampo("CFGEMPRESAGEM", "USAPESSOACONTACTBAUTO", "CODIGOEMPRESA = 3").AsString(), "1");
  // Pages past the field's range are refused by it.
  a.Dados().Edit();
  // The default of 500 was accepted above; 10000 is refused at Post with the field's own message.
  a.Campo("LIMITEFOLHALIVRO").SetAsInteger(10000);
  try {
    a.Dados().Post();
    FAIL();
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "LIMITEFOLHALIVRO");
    EXPECT_STREQ(e.what(), "Limite de folhas para os livros federais inválido!");
  }
  a.Dados().Cancel();
}

// A change of the responsible partner asks from when and for a confirmation: the history is written
// with the row, in its transaction; giving up refuses the save; no date saves without history.
TEST_P(CfgEmpresaTest, TheResponsiblePartnersHistoryGoesWithTheRow) {
  // The answers are typed day first, so "01/03/2025" is the first of March, matching this date
  // literal.
  const std::string nova = "CODIGOEMPRESA = 1 AND CODIGOSOCIO = 2 AND DATAHISTORICO = DATE '2025-03-01'";
  {
    // The answers are used in order: first the starting date, then the confirmation.
    TnRespondedorRoteirizado r{"01/03/2025", "Sim"};
    TnRespondedorEscopo e(r);
    TCfgAberta a = Editar(1);
    a.Campo("SOCIORESPCNPJ").SetAsInteger(2);
    a.Dados().Post();
    EXPECT_EQ(r.Perguntas().size(), 2u);
    EXPECT_EQ(Historicos(nova), 0);  // not before the row is written
    // A save rolled back takes the history with it.
    {
      // The outer transaction encloses the row and its history. Both are visible inside it, and
      // the rollback must undo both; history written on a connection or transaction of its own
      // would survive.
      TTransacao t;
      ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
      EXPECT_EQ(Historicos(nova), 1);
      t.RollBack();
    }
    EXPECT_EQ(Historicos(nova), 0);
  }
  {
    TnRespondedorRoteirizado r{"01/03/2025", "Sim"};
    TnRespondedorEscopo e(r);
    // A fresh module repeats the change. The rollback left company 1 with its earlier partner, so
    // setting 2 still counts as a change and asks again.
    TCfgAberta a = Editar(1);
    a.Campo("SOCIORESPCNPJ").SetAsInteger(2);
    a.Dados().Post();
    ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
    EXPECT_EQ(Historicos(nova), 1);
    EXPECT_EQ(PegarValorCampo("CFGEMPRESAGEM", "SOCIORESPCNPJ", "CODIGOEMPRESA = 1").AsInteger(), 2);
    // Other changes of the row ask nothing.
    a.Dados().Edit();
    a.Campo("DESCRLIVRO").SetAsString("conjunto");
    a.Dados().Post();
    ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
    // Still the two questions of the first Post; the change of description added none.
    EXPECT_EQ(r.Perguntas().size(), 2u);
  }
  {
    // A date is given but the confirmation is denied, so Post fails at the partner field and the
    // record stays in edit.
    TnRespondedorRoteirizado r{"15/04/2025", "Não"};
    TnRespondedorEscopo e(r);
    TCfgAberta a = Editar(1);
    a.Campo("SOCIORESPCNPJ").SetAsInteger(1);
    try {
      a.Dados().Post();
      FAIL();
    } catch (const EnField& x) {
      EXPECT_EQ(x.FieldName(), "SOCIORESPCNPJ");
      EXPECT_STREQ(x.what(), "Operação cancelada pelo Usuário.");
    }
    EXPECT_EQ(a.Dados().State(), TnDataSetState::dsEdit);
    a.Dados().Cancel();
  }
  {
    // An empty date is not a refusal: partner 1 is saved and no history row is added. The next
    // block can then change the partner to 2 again.
    TnRespondedorRoteirizado r{""};
    TnRespondedorEscopo e(r);
    TCfgAberta a = Editar(1);
    a.Campo("SOCIORESPCNPJ").SetAsInteger(1);
    a.Dados().Post();
    ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
    EXPECT_EQ(PegarValorCampo("CFGEMPRESAGEM", "SOCIORESPCNPJ", "CODIGOEMPRESA = 1").AsInteger(), 1);
  }
  // A row the database refuses writes no history either.
  {
    // Posted again, the change of partner is asked again.
    TnRespondedorRoteirizado r{"01/05/2025", "Sim", "01/05/2025", "Sim"};
    TnRespondedorEscopo e(r);
    TCfgAberta a = Editar(1);
    a.Campo("SOCIORESPCNPJ").SetAsInteger(2);
    // Post lets this accountant through; the database refuses the row when it is applied, and
    // ApplyUpdates returns 1 for the one failed record.
    a.Campo("CONTADORRESPCNPJ").SetAsInteger(9);
    a.Dados().Post();
    EXPECT_EQ(a.Modulo->ApplyUpdates(0), 1);
    // Searched by date alone, so a history row left under a different company or partner would be
    // found too.
    EXPECT_EQ(Historicos("DATAHISTORICO = DATE '2025-05-01'"), 0);
    // Put right, the same change writes its history.
    a.Dados().Edit();
    a.Campo("CONTADORRESPCNPJ").SetAsInteger(1);
    a.Dados().Post();
    ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
    EXPECT_EQ(Historicos("CODIGOSOCIO = 2 AND DATAHISTORICO = DATE '2025-05-01'"), 1);
  }
  // Two of the five were written here, dated March and May; the other three were there before the
  // test began.
  EXPECT_EQ(Historicos(), 5);
}

// Records that arrive by import take the first accountant and the company's first partner where they
// are empty, and ask nothing.
TEST_P(CfgEmpresaTest, ImportedRecordsTakeTheFirstAccountantAndPartner) {
  // With partner 5 added and partner 1 removed, company 3's first partner is not number 1. A
  // default that was simply 1 would fail here.
  ExecutarSQLDireto("INSERT INTO SOCIO (CODIGOEMPRESA, CODIGOSOCIO, NOMESOCIO, TIPOINSCR) VALUES (3, 5, 'Quinto', 1)");
  ExecutarSQLDireto("DELETE FROM SOCIO WHERE CODIGOEMPRESA = 3 AND CODIGOSOCIO = 1");
  TnRespondedorRoteirizado r;
  TnRespondedorEscopo e(r);
  TCfgAberta a = Abrir();
  // Has to be on before Append and Post, since it replaces the questions and the accountant check
  // with filling in the empty fields.
  a.Modulo->SetImportacao(true);
  a.Dados().Append();
  a.Campo("CODIGOEMPRESA").SetAsInteger(3);
  a.Campo("CONTADORRESPPREENCHFEDERAL").SetAsInteger(4);  // given: kept, and no check while importing
  a.Dados().Post();
  EXPECT_EQ(a.Campo("CONTADORRESPCNPJ").AsInteger(), 1);
  EXPECT_EQ(a.Campo("CONTADORRESPPREENCHFEDERAL").AsInteger(), 4);
  EXPECT_EQ(a.Campo("SOCIORESPCNPJ").AsInteger(), 5);
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_TRUE(r.Perguntas().empty());
  // The partner was filled in without a starting date being asked, so there is nothing to write to
  // the history.
  EXPECT_EQ(Historicos("CODIGOEMPRESA = 3"), 0);
}

TEST_P(CfgEmpresaTest, TheWebEntryPointWritesOneHistoryRowOrNothing) {
  TCfgAberta a = Abrir();
  // Erro is a piece of the expected message, not all of it. Condicao is counted just for the cases
  // that write.
  struct Caso {
    const char* Json;
    const char* Erro;  // nullptr: written
    const char* Condicao;
  };
  // The written cases show that parameter names ignore case, that numbers may come as text, and
  // that dates may be ISO, day first or followed by a time. The last case repeats the first one's
  // key and must fail in the database, so it has to stay after it.
  const Caso casos[] = {
      {R"({"pCodigoEmpresa": 1, "pCodigoSocio": 2, "pDataHistorico": "2025-03-01"})", nullptr,
       "CODIGOEMPRESA = 1 AND CODIGOSOCIO = 2 AND DATAHISTORICO = DATE '2025-03-01'"},
      {R"({"PCODIGOEMPRESA": "2", "pcodigosocio": 3, "pDataHistorico": "15/04/2025"})", nullptr,
       "CODIGOEMPRESA = 2 AND CODIGOSOCIO = 3 AND DATAHISTORICO = DATE '2025-04-15'"},
      {R"({"pCodigoEmpresa": 1, "pCodigoSocio": 1, "pDataHistorico": "2025-06-01T00:00:00"})", nullptr,
       "CODIGOEMPRESA = 1 AND CODIGOSOCIO = 1 AND DATAHISTORICO = DATE '2025-06-01'"},
      {R"({"pCodigoEmpresa": 1, "pCodigoSocio": 2)", "JSON", nullptr},
      {R"([1, 2])", "objeto JSON", nullptr},
      {R"({"pCodigoEmpresa": 1, "pCodigoSocio": 2})", "Informe a data do histórico em pDataHistorico.", nullptr},
      {R"({"pCodigoEmpresa": 1, "pCodigoSocio": 2, "pDataHistorico": "31/02/2025"})", "Data do histórico inválida", nullptr},
      {R"({"pCodigoEmpresa": 1, "pCodigoSocio": 2, "pDataHistorico": 45000})", "Data do histórico inválida", nullptr},
      {R"({"pCodigoEmpresa": 1, "pDataHistorico": "2025-03-01"})", "Informe o código do sócio em pCodigoSocio.", nullptr},
      {R"({"pCodigoEmpresa": 1, "pCodigoSocio": null, "pDataHistorico": "2025-03-01"})", "Informe o código do sócio", nullptr},
      {R"({"pCodigoEmpresa": 1, "pCodigoSocio": "dois", "pDataHistorico": "2025-03-01"})", "Informe o código do sócio", nullptr},
      {R"({"pCodigoEmpresa": 1, "pCodigoSocio": 9, "pDataHistorico": "2025-03-01"})",
       "Sócio 9 não cadastrado na empresa 1.", nullptr},
      {R"({"pCodigoEmpresa": 3, "pCodigoSocio": 2, "pDataHistorico": "2025-03-01"})",
       "Sócio 2 não cadastrado na empresa 3.", nullptr},
      {R"({"pCodigoSocio": 1, "pDataHistorico": "2025-03-01"})", "Informe o código da empresa em pCodigoEmpresa.", nullptr},
      {R"({"pCodigoEmpresa": 7, "pCodigoSocio": 1, "pDataHistorico": "2025-03-01"})", "Empresa 7 não cadastrada.", nullptr},
      {R"({"pCodigoEmpresa": 1, "pCodigoSocio": 2, "pDataHistorico": "2025-03-01"})", "EMPRESAHISTORICOSOC", nullptr},
  };
  int64_t esperado = Historicos();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Json);
    if (!c.Erro) {
      EXPECT_EQ(Chamar(*a.Modulo, "InserirDataHistoricoSocio", c.Json), "1");
      EXPECT_EQ(Historicos(c.Condicao), 1);
      ++esperado;
    } else {
      try {
        // The method name is given in lower case here and in mixed case above; both must reach the
        // same method.
        Chamar(*a.Modulo, "inserirdatahistoricosocio", c.Json);
        ADD_FAILURE();
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.Erro), std::string::npos) << e.what();
      }
    }
    // Checked after each case: a written one adds exactly one row and a refused one adds none,
    // whatever company it named.
    EXPECT_EQ(Historicos(), esperado);
    // A call that fails midway must also end its transaction, or the next case would run inside
    // it.
    EXPECT_FALSE(Conexao().InTransaction());
  }
}

SUITE_DB_ENGINES(CfgEmpresaTest);

}  // namespace
}  // namespace fw
