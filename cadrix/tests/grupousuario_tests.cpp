// User groups and memberships: the rights tree following the group, saving the group and its rights
// together, cascades, the framework's SetarDireitos, help and the rights-key exports, and the
// users-per-group selector; on each engine.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cadrix/tests/DireitosFixture.h"
#include "common/core/Exceptions.h"
#include "common/core/Finally.h"
#include "common/direitos/DMDireitoUsuario.h"
#include "common/kernel/Chamadas.h"
#include "common/kernel/DireitoUsuario.h"
#include "common/kernel/Environment.h"
#include "common/text/TextUtil.h"

namespace fw {
namespace {

constexpr const char* kEmpresa = "npmnVev_actTnVevDMEmpresa";
constexpr const char* kGrupo = "npmnVev_actTnVevDMGrupoUsuario";

class GrupoUsuarioTest : public test::TDireitosTest {
 protected:
  static int No(const TnTreeViewDireitos& ATree, const char* ANome) {
    int i = ATree.IndexOf(ANome);
    EXPECT_GE(i, 0) << ANome;
    return i;
  }
  static int ValorNo(const TnTreeViewDireitos& ATree, const char* ANome) { return ATree.Items(No(ATree, ANome)).Direito; }
};

TEST_P(GrupoUsuarioTest, TheTreeFollowsTheGroupAndCancelGoesBackToWhatIsStored) {
  test::TAberto a = Abrir("TnVevDMGrupoUsuario");
  TnTreeViewDireitos* t = Arvore(*a.Form);
  ASSERT_NE(t, nullptr);
  // Every module with actions of their own, each under its name; levels carry no right.
  EXPECT_EQ(t->Items(0).Caption, "Gerenciamento de Empresas");
  EXPECT_FALSE(t->Items(0).TemAcao());
  EXPECT_GE(t->IndexOf("npmnFpa_actTnVevDMGrupoUsuario"), 0);
  EXPECT_EQ(t->Items(No(*t, kEmpresa)).Hash, GetHashComp("actTnVevDMEmpresa"));
  EXPECT_EQ(a.Dados().FieldByName("CODIGOGRUPOUSUARIO").AsInteger(), 1);
  EXPECT_EQ(ValorNo(*t, kGrupo), 56);
  ASSERT_TRUE(a.Dados().Locate("CODIGOGRUPOUSUARIO", Variant(2)));
  EXPECT_EQ(ValorNo(*t, kGrupo), 2);
  EXPECT_EQ(ValorNo(*t, "npmnFpa_actTnVevDMGrupoUsuario"), 1);  // no row of that module: not informed

  // A change of a right puts the group into edit; cancelling brings the stored value back.
  t->AlterarDireito(No(*t, kGrupo), 56);
  EXPECT_EQ(a.Dados().State(), TnDataSetState::dsEdit);
  a.Dados().Cancel();
  EXPECT_EQ(ValorNo(*t, kGrupo), 2);
  // So a later save of the description does not write the cancelled right.
  a.Dados().Edit();
  a.Dados().FieldByName("DESCRGRUPOUSUARIO").SetAsString("Consulta");
  a.Dados().Post();
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0) << a.Modulo->ReconcileErros();
  EXPECT_EQ(Valor(2, 0, "actTnVevDMGrupoUsuario"), 2);
  // A simple right takes 1, 2 and 56 only.
  EXPECT_THROW(t->AlterarDireito(No(*t, kGrupo), 4), Exception);
  EXPECT_THROW(t->AlterarDireito(0, 56), EUsageError);
}

TEST_P(GrupoUsuarioTest, SavingTheGroupWritesItsRightsMergedIntoWhatIsStored) {
  // A right of an action this tree does not show survives the save.
  ExecutarSQLDireto("UPDATE GRUPOUSUARIODIREITO SET DIREITO = '{\"12345\":24,\"166497841\":56}' "
                    "WHERE CODIGOGRUPOUSUARIO = 3 AND CODIGOMODULO = 0");
  test::TAberto a = Abrir("TnVevDMGrupoUsuario");
  TnTreeViewDireitos* t = Arvore(*a.Form);
  ASSERT_TRUE(a.Dados().Locate("CODIGOGRUPOUSUARIO", Variant(3)));
  t->AlterarDireito(No(*t, kEmpresa), 2);
  a.Dados().Post();
  // Nothing is written before the record's apply.
  EXPECT_EQ(Valor(3, 0, "actTnVevDMEmpresa"), 56);
  // Moving away and back shows the rights as the user left them.
  a.Dados().First();
  ASSERT_TRUE(a.Dados().Locate("CODIGOGRUPOUSUARIO", Variant(3)));
  EXPECT_EQ(ValorNo(*t, kEmpresa), 2);
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0) << a.Modulo->ReconcileErros();
  TnMapaDireitos gravado = LerDireitos(Direito(3, 0));
  EXPECT_EQ(gravado[GetHashComp("actTnVevDMEmpresa")], 2);
  EXPECT_EQ(gravado[12345], 24);
  EXPECT_EQ(gravado[GetHashComp("actTnVevDMGrupoUsuario")], 1);
  // Every module of the tree gets its row.
  EXPECT_EQ(Valor(3, 2, "actTnVevDMGrupoUsuario"), 1);

  // A new group: its code is proposed, its tree starts not informed and is saved with it.
  a.Dados().Append();
  EXPECT_EQ(a.Dados().FieldByName("CODIGOGRUPOUSUARIO").AsInteger(), 4);
  EXPECT_EQ(ValorNo(*t, kEmpresa), 1);
  a.Dados().FieldByName("DESCRGRUPOUSUARIO").SetAsString("Novo");
  t->AlterarDireito(No(*t, kEmpresa), 56);
  a.Dados().Post();
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0) << a.Modulo->ReconcileErros();
  EXPECT_EQ(Valor(4, 0, "actTnVevDMEmpresa"), 56);
  EXPECT_EQ(Contar("GRUPOUSUARIO", "CODIGOGRUPOUSUARIO = 4 AND STATUS = '1'"), 1);
}

// The rights are written inside the apply of the group's record: a failure at any statement of the
// apply leaves neither the group's change nor its rights, and the next apply writes both.
TEST_P(GrupoUsuarioTest, AFailedApplyLeavesNoRightsAtAnyStatement) {
  test::TAberto a = Abrir("TnVevDMGrupoUsuario");
  TnTreeViewDireitos* t = Arvore(*a.Form);
  const std::string antes = Direito(2, 0);
  ASSERT_TRUE(a.Dados().Locate("CODIGOGRUPOUSUARIO", Variant(2)));
  t->AlterarDireito(No(*t, kGrupo), 56);
  a.Dados().FieldByName("DESCRGRUPOUSUARIO").SetAsString("Alterado");
  a.Dados().Post();
  auto& conn = Conexao().Connection();
  int k = 1;
  for (; k <= 40; ++k) {
    conn.FailAtStatement(k);
    int erros = 0;
    try {
      erros = a.Modulo->ApplyUpdates(0);
    } catch (const EDatabaseError&) {
      erros = 1;
    }
    conn.FailAtStatement(0);
    if (erros == 0) break;
    EXPECT_EQ(Direito(2, 0), antes) << k;
    EXPECT_EQ(Contar("GRUPOUSUARIO", "DESCRGRUPOUSUARIO = 'Alterado'"), 0) << k;
    EXPECT_EQ(Contar("GRUPOUSUARIODIREITO", "CODIGOGRUPOUSUARIO = 2"), 1) << k;
    EXPECT_FALSE(Conexao().InTransaction()) << k;
  }
  ASSERT_LE(k, 40);
  EXPECT_GT(k, 3);  // the group's row and its rights rows each took statements
  EXPECT_EQ(Valor(2, 0, "actTnVevDMGrupoUsuario"), 56);
  EXPECT_EQ(Contar("GRUPOUSUARIO", "DESCRGRUPOUSUARIO = 'Alterado'"), 1);
}

TEST_P(GrupoUsuarioTest, DeletingAGroupTakesItsRightsAndMembershipsAllOrNothing) {
  // Something else still refers to group 2: its delete fails after the cascade, which goes back too.
  ExecutarSQLDireto("CREATE TABLE TREFGRUPO (G SMALLINT NOT NULL, CONSTRAINT FK_TREFGRUPO FOREIGN KEY (G) "
                    "REFERENCES GRUPOUSUARIO (CODIGOGRUPOUSUARIO))");
  ExecutarSQLDireto("INSERT INTO TREFGRUPO (G) VALUES (2)");
  test::TAberto a = Abrir("TnVevDMGrupoUsuario");
  ASSERT_TRUE(a.Dados().Locate("CODIGOGRUPOUSUARIO", Variant(2)));
  a.Dados().Delete();
  EXPECT_NE(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(Contar("GRUPOUSUARIO", "CODIGOGRUPOUSUARIO = 2"), 1);
  EXPECT_EQ(Contar("GRUPOUSUARIODIREITO", "CODIGOGRUPOUSUARIO = 2"), 1);
  EXPECT_EQ(Contar("USUARIOGRUPOUSU", "CODIGOGRUPOUSUARIO = 2"), 1);
  a.Dados().CancelUpdates();

  ASSERT_TRUE(a.Dados().Locate("CODIGOGRUPOUSUARIO", Variant(3)));
  a.Dados().Delete();
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0) << a.Modulo->ReconcileErros();
  EXPECT_EQ(Contar("GRUPOUSUARIO", "CODIGOGRUPOUSUARIO = 3"), 0);
  EXPECT_EQ(Contar("GRUPOUSUARIODIREITO", "CODIGOGRUPOUSUARIO = 3"), 0);
  EXPECT_EQ(Contar("USUARIOGRUPOUSU", "CODIGOGRUPOUSUARIO = 3"), 0);
  EXPECT_EQ(Contar("USUARIOGRUPOUSU"), 3);
}

TEST_P(GrupoUsuarioTest, SetarDireitosAppliesByNameAndSavesOrChangesNothing) {
  test::TAberto a = Abrir("TnVevDMGrupoUsuario");
  ASSERT_TRUE(a.Modulo->Supports(InDireitoUsuario::NomeInterface));
  auto* i = a.Modulo->GetInterface<InDireitoUsuario>();
  ASSERT_NE(i, nullptr);
  i->SetarDireitos(2, {{kGrupo, 56}, {"npmnVev_actNaoExiste", 2}});
  EXPECT_EQ(Valor(2, 0, "actTnVevDMGrupoUsuario"), 56);
  EXPECT_EQ(Valor(2, 0, "actTnVevDMEmpresa"), 56);  // kept
  EXPECT_EQ(a.Dados().State(), TnDataSetState::dsBrowse);
  EXPECT_EQ(a.Dados().ChangeCount(), 0);
  // An unknown group: nothing happens.
  const std::string antes = Direito(1, 0);
  i->SetarDireitos(77, {{kGrupo, 2}});
  EXPECT_EQ(Direito(1, 0), antes);
  EXPECT_EQ(Contar("GRUPOUSUARIODIREITO", "CODIGOGRUPOUSUARIO = 77"), 0);
  // A value the action does not take: the edit is cancelled and nothing is written.
  EXPECT_THROW(i->SetarDireitos(1, {{kEmpresa, 2}, {kGrupo, 24}}), Exception);
  EXPECT_EQ(a.Dados().State(), TnDataSetState::dsBrowse);
  EXPECT_EQ(Direito(1, 0), antes);
  EXPECT_EQ(ValorNo(*Arvore(*a.Form), kEmpresa), 56);
}

TEST_P(GrupoUsuarioTest, HelpOfTheSelectedItemOnlyOnALeaf) {
  test::TAberto a = Abrir("TnVevDMGrupoUsuario");
  auto* form = dynamic_cast<TnFrmVisual*>(a.Form.get());
  ASSERT_NE(form, nullptr);
  TnToolButton* ajuda = form->FindToolButton("AjudaItem");
  ASSERT_NE(ajuda, nullptr);
  EXPECT_EQ(ajuda->Hint, "Ajuda do item selecionado");
  EXPECT_EQ(ajuda->ImageIndex, 202);
  EXPECT_EQ(ShortCutToText(ajuda->ShortCut), "Ctrl+Shift+F1");
  EXPECT_EQ(form->FindToolButton("Exportar"), nullptr);  // internal use only
  TnTreeViewDireitos* t = Arvore(*a.Form);
  LimparChamadasRegistradas();
  ajuda->Click();  // nothing selected
  t->SetSelected(0);  // a module: it has children
  ajuda->Click();
  EXPECT_TRUE(ChamadasRegistradas().empty());
  t->SetSelected(No(*t, kEmpresa));
  ajuda->Click();
  ASSERT_EQ(ChamadasRegistradas().size(), 1u);
  EXPECT_EQ(ChamadasRegistradas()[0].Chamada, "MostrarAjuda");
  EXPECT_EQ(nlohmann::json::parse(ChamadasRegistradas()[0].Dados)["Pagina"], "nVevDMEmpresa.htm");
}

std::vector<std::string> Linhas(const std::string& ACaminho) {
  std::ifstream f(ACaminho, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  std::vector<std::string> r;
  std::string t = s.str();
  for (size_t p = 0; p < t.size();) {
    size_t q = t.find("\r\n", p);
    r.push_back(t.substr(p, q - p));
    p = q + 2;
  }
  return r;
}

TEST_P(GrupoUsuarioTest, RightsKeyExportsPaddedSortedAndPrivate) {
  std::string pasta = Banco().Pasta().empty() ? ::testing::TempDir() : Banco().Pasta();
  SetDirTemp(pasta);
  SetUsoInterno(true);
  Finally voltar{[] {
    SetDirTemp("");
    SetUsoInterno(false);
  }};
  test::TAberto a = Abrir("TnVevDMGrupoUsuario");
  TnToolButton* exportar = dynamic_cast<TnFrmVisual&>(*a.Form).FindToolButton("Exportar");
  ASSERT_NE(exportar, nullptr);
  EXPECT_EQ(exportar->ImageIndex, 35);
  exportar->Click();
  TnTreeViewDireitos* t = Arvore(*a.Form);
  int acoes = 0;
  for (const auto& n : t->Nos()) acoes += n.TemAcao() ? 1 : 0;
  auto hash = Linhas(pasta + "/dirHash.txt");
  auto dir = Linhas(pasta + "/dirDireito.txt");
  auto troca = Linhas(pasta + "/dirTroca.txt");
  ASSERT_EQ(static_cast<int>(hash.size()), acoes);
  ASSERT_EQ(dir.size(), hash.size());
  ASSERT_EQ(troca.size(), hash.size());
  // Sorted without regard to case.
  for (const auto* l : {&hash, &dir, &troca})
    for (std::size_t i = 1; i < l->size(); ++i) EXPECT_LE(AnsiCompareText((*l)[i - 1], (*l)[i]), 0) << (*l)[i];
  std::string empresa = PreencherDireita(kEmpresa, 50) + "|" + PreencherDireita("Empresas", 50) + "|";
  auto linha = [&](const std::vector<std::string>& AL, const std::string& AInicio) {
    for (const auto& l : AL)
      if (l.rfind(AInicio, 0) == 0) return l;
    return std::string();
  };
  EXPECT_EQ(linha(hash, empresa), empresa + PreencherEsquerda(std::to_string(GetHashComp("actTnVevDMEmpresa")), 11));
  EXPECT_EQ(linha(dir, empresa), empresa + PreencherEsquerda("Total", 11));
  std::string h = PreencherEsquerda(std::to_string(GetHashComp("actTnVevDMEmpresa")), 11);
  EXPECT_EQ(linha(troca, h), h + "|nVev|" + PreencherEsquerda(std::to_string(Crc32("actTnVevDMEmpresa")), 11) + "|" +
                                 PreencherDireita(kEmpresa, 50));
  // zlib's CRC-32 and the ELF key of the name, as computed elsewhere.
  EXPECT_EQ(Crc32("actTnVevDMEmpresa"), 3116724462u);
  EXPECT_EQ(GetHashComp("actTnVevDMEmpresa"), 166497841u);
  for (const char* f : {"dirHash.txt", "dirDireito.txt", "dirTroca.txt"}) {
    struct stat st {};
    ASSERT_EQ(::stat((pasta + "/" + f).c_str(), &st), 0) << f;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
  }
  // An empty tree still writes the three files, with no line.
  auto& direitos = *CriarDMNovo<TnDMDireitoUsuario>("TnDMDireitoUsuario");
  TnPanel painel;
  TnTreeViewDireitos* vazia = direitos.CriarControles(nullptr, &painel, 120, 120);
  EXPECT_EQ(vazia->Count(), 0);
  ExportarDireitos(vazia, pasta);
  for (const char* f : {"dirHash.txt", "dirDireito.txt", "dirTroca.txt"})
    EXPECT_EQ(std::filesystem::file_size(pasta + "/" + f), 0u) << f;
}

// What the libraries ask of the logged user's rights object by action name.
TEST_P(GrupoUsuarioTest, TheUsersRightsObjectAnswersFromTheUsersGroups) {
  auto& d = nDMDireitoUsuario();
  struct Caso {
    int Usuario;
    bool Empresas, Grupos;
  } casos[] = {{1, true, true}, {2, true, false}, {3, false, false}, {99, false, false}, {0, true, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Usuario);
    SetUsuarioLogado({c.Usuario, ""});
    d.DescartarDireitos();
    EXPECT_EQ(d.TemDireito("actTnVevDMEmpresa"), c.Empresas);
    EXPECT_EQ(d.TemDireito("actTnVevDMGrupoUsuario"), c.Grupos);
  }
  // A verifier put in its place answers instead.
  d.SetVerificadorDireito([](std::string_view A) { return A == "actTnVevDMGrupoUsuario"; });
  SetUsuarioLogado({2, ""});
  EXPECT_FALSE(d.TemDireito("actTnVevDMEmpresa"));
  EXPECT_TRUE(d.TemDireito("actTnVevDMGrupoUsuario"));
  d.SetVerificadorDireito(nullptr);
  SetUsuarioLogado({0, ""});
  d.DescartarDireitos();
}

SUITE_DB_ENGINES(GrupoUsuarioTest);

class UsuariosPorGrupoTest : public test::TDireitosTest {};

TEST_P(UsuariosPorGrupoTest, TheSelectorFiltersByAnIntegerAndInsertsIntoItsGroup) {
  test::TAberto a = Abrir("TnVevDMUsuarioGrupoUsu");
  auto* edit = dynamic_cast<TnEdit*>(a.Form->FindControl("edtCodigoGrupoUsuario"));
  auto* descr = dynamic_cast<TnEdit*>(a.Form->FindControl("edtDescrGrupo"));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(descr, nullptr);
  EXPECT_TRUE(descr->ReadOnly);
  EXPECT_FALSE(descr->TabStop);
  EXPECT_EQ(descr->Propriedades["Width"], "250");
  EXPECT_FALSE(a.Dados().FieldByName("CODIGOGRUPOUSUARIO").Visible());
  // The first record's group.
  EXPECT_EQ(edit->Text, "1");
  EXPECT_EQ(descr->Text, "Administradores");
  EXPECT_EQ(a.Dados().RecordCount(), 2);
  struct Caso {
    const char* Texto;
    const char* Ativo;
    int Linhas;
    const char* Descricao;
  } casos[] = {
      {"2", "2", 1, "Consulta de Empresas"}, {"", "0", 0, ""},     {"abc", "0", 0, ""},
      {"1 or 1=1", "0", 0, ""},               {" 3 ", "3", 1, "Fiscal"}, {"99999", "0", 0, ""},
      {"42", "42", 0, ""},
  };
  auto* modulo = a.Modulo.get();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Texto);
    edit->SetText(c.Texto);
    EXPECT_EQ(a.Dados().RecordCount(), c.Linhas);
    EXPECT_EQ(descr->Text, c.Descricao);
    EXPECT_EQ(a.Dados().Filter(), std::string("CodigoGrupoUsuario=") + c.Ativo);
  }
  // No group shown: the insert is refused at the group.
  try {
    a.Dados().Append();
    FAIL() << "insert without a group";
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "CODIGOGRUPOUSUARIO");
    EXPECT_STREQ(e.what(), "Grupo de usuários não definido!");
  }
  edit->SetText("2");
  a.Dados().Append();
  EXPECT_EQ(a.Dados().FieldByName("CODIGOGRUPOUSUARIO").AsInteger(), 2);
  EXPECT_FALSE(a.Dados().FieldByName("DATAALTERACAO").IsNull());
  a.Dados().FieldByName("CODIGOUSUARIO").SetAsInteger(3);
  a.Dados().Post();
  ASSERT_EQ(modulo->ApplyUpdates(0), 0) << modulo->ReconcileErros();
  EXPECT_EQ(Contar("USUARIOGRUPOUSU", "CODIGOGRUPOUSUARIO = 2 AND CODIGOUSUARIO = 3"), 1);
}

TEST_P(UsuariosPorGrupoTest, WebFormHasNoSelectorAndTheLookupDoesNotEdit) {
  SetModoHost(TnModoHost::Web);
  test::TAberto a = Abrir("TnVevDMUsuarioGrupoUsu");
  EXPECT_EQ(a.Form->FindControl("edtCodigoGrupoUsuario"), nullptr);
  EXPECT_EQ(a.Form->Propriedades["AbrirCadastroDiretoCloud"], "True");
  EXPECT_EQ(a.Dados().RecordCount(), 4);
  a.Dados().Append();
  EXPECT_TRUE(a.Dados().FieldByName("CODIGOGRUPOUSUARIO").IsNull());
  EXPECT_FALSE(a.Dados().FieldByName("DATAALTERACAO").IsNull());
  a.Dados().Cancel();
  SetModoHost(TnModoHost::Desktop);
  test::TAberto c = Abrir("TnVevDCUsuarioGrupoUsu");
  EXPECT_FALSE(c.Modulo->DataSetActionHabilitada(actDataSetEdit));
  EXPECT_TRUE(c.Modulo->DataSetActionHabilitada(actDataSetInsert));
  EXPECT_EQ(c.Dados().RecordCount(), 4);
}

SUITE_DB_ENGINES(UsuariosPorGrupoTest);

}  // namespace
}  // namespace fw
