// suite-host over the user groups and the rights checks, on each engine: the menu for module sets
// and the old-rights option, a group and its rights saved in one go, the logged user's rights on
// open and on changes, and the users-per-group module over a statistics database of its own.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "cadrix/tests/GruposDemo.h"
#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/direitos/Direitos.h"
#include "common/kernel/Hash.h"
#include "host/tests/HostDbTest.h"

namespace fw {
namespace {

using json = nlohmann::json;
using host::test::TSaidaHost;

// Runs the suite-host program as a user would and judges it by its exit code, its error text and
// its JSON, and by what the tables hold afterwards. Host works on the test's database;
// RodarPrograma takes a whole command line and is used where another database is meant. Rights are
// stored per group and module as a text that maps an action's hash to a value, and the helpers
// read and write that text directly. A test can thus prepare rights without the program and check
// what the program saved.
class DireitosHostTest : public host::test::THostDbTest {
 protected:
  // The host opens real modules over this database, so the base fixture is told to load the full
  // schema.
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    // A skip raised in the base SetUp only returns from that function. Without this test, the next
    // lines would go on to use the connection.
    if (IsSkipped()) return;
    CarregarDemo(Conexao());
    test::CriarGruposDemo(Conexao());
  }
  // The caller's options go before the command word. Actions are indexed by name; EXPECT is used
  // because a fatal assertion cannot stand in a function that returns a value.
  std::map<std::string, json> Menu(const std::vector<std::string>& AArgs) {
    std::vector<std::string> args = AArgs;
    args.insert(args.end(), {"menu", "--json"});
    TSaidaHost s = Host(args);
    EXPECT_EQ(s.Rc, 0) << s.Err;
    std::map<std::string, json> r;
    for (const auto& a : json::parse(s.Out)) r[a["Name"]] = a;
    return r;
  }
  // A null text comes back as empty, so callers can compare and parse the result without a special
  // case.
  static std::string Direito(int AGrupo, int AModulo) {
    TValorCampo v = PegarValorCampo("GRUPOUSUARIODIREITO", "DIREITO",
                                    "CODIGOGRUPOUSUARIO = " + std::to_string(AGrupo) +
                                        " AND CODIGOMODULO = " + std::to_string(AModulo));
    return v.IsNull() ? "" : v.AsString();
  }
  // Reads module 0's text. An action with no entry gives 0, which differs from the stored 1 (not
  // informed) and 2 (none).
  static int Valor(int AGrupo, const char* AAcao) {
    auto m = LerDireitos(Direito(AGrupo, 0));
    auto it = m.find(GetHashComp(AAcao));
    return it == m.end() ? 0 : it->second;
  }
  // Reads the whole text, changes one entry and writes it back, so the group's other rights are
  // kept. It is an update: a group without a row for module 0 would be left unchanged.
  static void Gravar(int AGrupo, const char* AAcao, int AValor) {
    auto m = LerDireitos(Direito(AGrupo, 0));
    m[GetHashComp(AAcao)] = AValor;
    ExecutarSQLDireto("UPDATE GRUPOUSUARIODIREITO SET DIREITO = :D WHERE CODIGOGRUPOUSUARIO = :G AND CODIGOMODULO = 0",
                      {Variant(TextoDireitos(m)), Variant(AGrupo)});
  }
  // A name that is not found gives a null value; reading a key of it yields null again, so the
  // comparison fails instead of the test crashing.
  static json No(const json& AArvore, const std::string& ANome) {
    for (const auto& n : AArvore["nodes"])
      if (n["name"] == ANome) return n;
    return nullptr;
  }
};

TEST_P(DireitosHostTest, MenuOfTheGroupModulesBySetAndOption) {
  struct Esperado {
    const char* Nome;
    const char* Categoria;
    const char* Caption;
    int Indice;
    bool Menu, Http, Controla, Ignorar;
  };
  // What an action looks like does not depend on the module set, so each is described once and the
  // cases only say which must be present or absent.
  const Esperado kGrupo{"actTnVevDMGrupoUsuario", "15 Utilitários\\01 Usuários",
                        "Definição de Grupos de Usuários (Níveis)", 0, true, false, true, false};
  const Esperado kUsuarios{"actTnVevDMUsuarioGrupoUsu", "15 Utilitários\\01 Usuários", "Usuários por Grupo", 2,
                           true, true, true, false};
  const Esperado kPtx{"actTnVevDMUsuarioGrupoUsuPTX", "15 Utilitários\\01 Usuários", "Usuários por Grupo", 2,
                      false, false, false, true};
  const Esperado kConsulta{"actTnVevDCUsuarioGrupoUsu", "15 Utilitários\\01 Usuários\\00 Consultas",
                           "Usuários por Grupo", 2, false, false, false, false};
  const Esperado kDireito{"actTnVevDMGrupoUsuarioDireito", "", "Grupo para Usuários - Direitos", 0,
                          false, false, false, false};
  const Esperado kModulo{"actTnVevDCModulo", "Consultas", "Códigos para Módulos Brevant", 0, false, false, false, true};
  const Esperado kLegenda{"actTnVevDCModuloLegenda", "Consultas", "Códigos para Módulos Brevant", 0,
                          false, false, false, false};
  const Esperado kGerar{"actTnVevDPGerarDireitoUsuario", "Processos", "Gerar Direitos de Usuários", 350,
                        false, false, false, true};
  struct Caso {
    std::string Modulos;
    bool Opcao;
    std::vector<const Esperado*> Acoes;
    // The old-rights option changes the outcome only with module 0: "0" with it adds the
    // users-per-group action, and "0" without it lacks that action. With "15" the same two actions
    // come either way.
    std::vector<const char*> Ausentes;
  } casos[] = {
      {"15", false, {&kGrupo, &kPtx},
       {"actTnVevDMUsuarioGrupoUsu", "actTnVevDCUsuarioGrupoUsu", "actTnVevDMGrupoUsuarioDireito", "actTnVevDCModulo",
        "actTnVevDPGerarDireitoUsuario"}},
      {"15", true, {&kGrupo, &kPtx}, {"actTnVevDMUsuarioGrupoUsu", "actTnVevDCUsuarioGrupoUsu"}},
      {"0", false, {&kGrupo, &kPtx, &kConsulta, &kDireito, &kModulo, &kLegenda, &kGerar}, {"actTnVevDMUsuarioGrupoUsu"}},
      {"0", true, {&kGrupo, &kUsuarios, &kPtx, &kConsulta, &kDireito, &kModulo, &kLegenda, &kGerar}, {}},
      {"1", true, {&kPtx},
       {"actTnVevDMGrupoUsuario", "actTnVevDMUsuarioGrupoUsu", "actTnVevDCUsuarioGrupoUsu", "actTnVevDCModulo"}},
      {"9", false, {&kPtx, &kModulo, &kLegenda}, {"actTnVevDMGrupoUsuario", "actTnVevDPGerarDireitoUsuario"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Modulos + (c.Opcao ? " com a opção" : " sem a opção"));
    // The option lives in the database, so it is written before the program is started to read it.
    ExecutarSQLDireto(std::string("UPDATE OPCAOSISTEMA SET HABILITADIREITOSUSUARIOANTIGO = '") + (c.Opcao ? "1" : "0") + "'");
    auto menu = Menu({"--modules", c.Modulos});
    for (const Esperado* e : c.Acoes) {
      SCOPED_TRACE(e->Nome);
      // Fatal, because indexing the map with a missing name would create an empty entry and bury
      // the real cause under mismatches.
      ASSERT_TRUE(menu.count(e->Nome));
      const json& a = menu[e->Nome];
      EXPECT_EQ(a["Category"], e->Categoria);
      EXPECT_EQ(a["Caption"], e->Caption);
      EXPECT_EQ(a["MenuIndex"], e->Indice);
      EXPECT_EQ(a["CriarMenu"], e->Menu);
      EXPECT_EQ(a["CriarHTTP"], e->Http);
      EXPECT_EQ(a["ControlaDireito"], e->Controla);
      EXPECT_EQ(a["IgnorarAbreFecha"], e->Ignorar);
      EXPECT_EQ(a["DireitoProprio"], true);
      // The right is its own, so the hash comes from the action's own name; compare the borrowed
      // one further down.
      EXPECT_EQ(a["Hash"], GetHashComp(e->Nome));
    }
    for (const char* n : c.Ausentes) EXPECT_FALSE(menu.count(n)) << n;
    // The per-module tree borrows the access profiles' right.
    bool base = c.Modulos == "0";
    // Only the sets with module 0 offer this tree; for the others its absence is the whole check.
    ASSERT_EQ(menu.count("actTnVevDMGrupoUsuarioDireitosnBase"), base ? 1u : 0u);
    if (!base) continue;
    const json& b = menu["actTnVevDMGrupoUsuarioDireitosnBase"];
    EXPECT_EQ(b["Category"], "");
    EXPECT_EQ(b["Caption"], "Grupo para Usuários - Direitos");
    EXPECT_EQ(b["CriarMenu"], false);
    EXPECT_EQ(b["ControlaDireito"], true);
    EXPECT_EQ(b["DireitoProprio"], false);
    // Hashed from the access profiles' action and not from this one's name, which ends in "nBase".
    // Rights stored for the profiles therefore open this tree.
    EXPECT_EQ(b["Hash"], GetHashComp("actTnVevDMGrupoUsuarioDireitos"));
    // The rights-only actions of the framework's tools come with the menu, tag 3.
    ASSERT_TRUE(menu.count("dirnReport"));
    EXPECT_EQ(menu["dirnReport"]["Tag"], 3);
    EXPECT_EQ(menu["dirnReport"]["Category"], "800 Outros");
  }
}

TEST_P(DireitosHostTest, AGroupAndItsRightsAreSavedTogether) {
  // The record itself gets no new value; the rights alone make the edit worth saving. A node is
  // named by the prefix npmnVev_ and the action's name.
  TSaidaHost s = Host({"open", "TnVevDMGrupoUsuario", "--edit", "3", "--direito", "npmnVev_actTnVevDMEmpresa=2",
                       "npmnVev_actTnVevDMGrupoUsuario=56", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // Read from the table, so it proves that the rights were stored and not merely shown.
  EXPECT_EQ(Valor(3, "actTnVevDMEmpresa"), 2);
  EXPECT_EQ(Valor(3, "actTnVevDMGrupoUsuario"), 56);
  // The reopened tree shows the saved values, with keys and captions.
  s = Host({"open", "TnVevDMGrupoUsuario", "--where", "CODIGOGRUPOUSUARIO=3", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  ASSERT_EQ(j["rightsTrees"].size(), 1u);
  const json& arvore = j["rightsTrees"][0];
  EXPECT_EQ(arvore["module"], "TnVevDMGrupoUsuario");
  json n = No(arvore, "npmnVev_actTnVevDMEmpresa");
  EXPECT_EQ(n["hash"], GetHashComp("actTnVevDMEmpresa"));
  EXPECT_EQ(n["caption"], "Empresas");
  EXPECT_EQ(n["value"], 2);
  // The text follows from the value: 2 is the right "Nenhum".
  EXPECT_EQ(n["text"], "Nenhum");
  EXPECT_EQ(No(arvore, "npmnVev_actTnVevDMGrupoUsuario")["value"], 56);
  // The first node is a heading and not an action, so its value is 0.
  EXPECT_EQ(arvore["nodes"][0]["caption"], "Gerenciamento de Empresas");
  EXPECT_EQ(arvore["nodes"][0]["value"], 0);

  // Refusals write nothing: a code out of range, a value the action does not take, a name the tree lacks.
  const std::string antes = Direito(3, 0);
  struct Caso {
    std::vector<std::string> Passos;
    std::string Erro;
  } casos[] = {
      {{"--insert", "CODIGOGRUPOUSUARIO=0", "DESCRGRUPOUSUARIO=Zero"},
       "CODIGOGRUPOUSUARIO: Código do grupo para usuário do sistema inválido!\n"},
      {{"--insert", "CODIGOGRUPOUSUARIO=10000", "DESCRGRUPOUSUARIO=Grande"},
       "CODIGOGRUPOUSUARIO: Código do grupo para usuário do sistema inválido!\n"},
      {{"--edit", "3", "--direito", "npmnVev_actTnVevDMEmpresa=4"},
       "Direito inválido para \"Empresas\": 4 (use 1, 2 ou 56).\n"},
      {{"--edit", "3", "--direito", "npmnVev_actTnVevDMEmpresa=56", "npmnVev_actNada=56"},
       "Direito \"npmnVev_actNada\" não está na árvore de direitos.\n"},
      {{"--edit", "3", "--direito", "npmnVev_actTnVevDMEmpresa=abc"},
       "Valor de direito inválido para npmnVev_actTnVevDMEmpresa: \"abc\".\n"},
  };
  for (const Caso& c : casos) {
    std::vector<std::string> args = {"open", "TnVevDMGrupoUsuario"};
    args.insert(args.end(), c.Passos.begin(), c.Passos.end());
    SCOPED_TRACE(c.Passos.back());
    s = Host(args);
    EXPECT_EQ(s.Rc, 1);
    EXPECT_EQ(s.Err, c.Erro);
    EXPECT_EQ(Direito(3, 0), antes);
    // The count stays at three, so the refused inserts left no group behind.
    EXPECT_EQ(PegarQtdRegistro("GRUPOUSUARIO", "", ""), 3);
  }
  // --edit with the key alone waits for the tree only.
  s = Host({"open", "TnVevDMGrupoUsuario", "--edit", "3"});
  EXPECT_EQ(s.Err, "--edit pede a chave e ao menos um CAMPO=VALOR.\n");
}

TEST_P(DireitosHostTest, TheLoggedUsersGroupsGovernOpeningAndChanges) {
  // The user option goes ahead of the command. Any steps are added after the module's name.
  auto abre = [&](const std::string& AUsuario, const std::vector<std::string>& APassos = {}) {
    std::vector<std::string> args = {"--user", AUsuario, "open", "TnVevDMEmpresa"};
    args.insert(args.end(), APassos.begin(), APassos.end());
    return Host(args);
  };
  // Ana's only group consults the companies: 56 opens; 2 (none) and 1 (not informed) refuse.
  EXPECT_EQ(abre("2").Rc, 0);
  for (int v : {2, 1}) {
    Gravar(2, "actTnVevDMEmpresa", v);
    TSaidaHost s = abre("2");
    EXPECT_EQ(s.Rc, 1) << v;
    EXPECT_EQ(s.Err, "Usuário sem permissão para \"Empresas\".\n") << v;
    // The refusal comes before any output, so no row is shown to a user without the right.
    EXPECT_EQ(s.Out, "");
  }
  // A second active group grants it: rights are the union of the user's groups.
  ExecutarSQLDireto("INSERT INTO USUARIOGRUPOUSU (CODIGOGRUPOUSUARIO, CODIGOUSUARIO, DATAALTERACAO) VALUES "
                    "(1, 2, TIMESTAMP '2024-02-01 10:00:00')");
  EXPECT_EQ(abre("2").Rc, 0);
  // Bruno's only group is inactive; a user in no group, or unknown, has no right either.
  for (const char* u : {"3", "99"}) {
    TSaidaHost s = abre(u);
    EXPECT_EQ(s.Rc, 1) << u;
    EXPECT_EQ(s.Err, "Usuário sem permissão para \"Empresas\".\n") << u;
  }
  // A change through the group's rights rows needs the update right of the groups' action.
  TSaidaHost s = Host({"--user", "2", "open", "TnVevDMGrupoUsuarioDireito", "--edit", "0;3", "DIREITO={}"});
  EXPECT_EQ(s.Rc, 0) << s.Err;  // Ana is also in group 1 now
  ExecutarSQLDireto("DELETE FROM USUARIOGRUPOUSU WHERE CODIGOGRUPOUSUARIO = 1 AND CODIGOUSUARIO = 2");
  // Gives the companies' right back after the loop, so that the refusals below are about the
  // groups' action and nothing else.
  Gravar(2, "actTnVevDMEmpresa", 56);
  // Taken after the edit that emptied the rights, as that is the state the refused change must
  // leave.
  const std::string antes = Direito(3, 0);
  s = Host({"--user", "2", "open", "TnVevDMGrupoUsuarioDireito", "--edit", "0;3", "DIREITO={\"1\":56}"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_EQ(s.Err, "Usuário sem permissão para \"Definição de Grupos de Usuários (Níveis)\".\n");
  EXPECT_EQ(Direito(3, 0), antes);
  // So does adding oneself to a group.
  s = Host({"--user", "2", "open", "TnVevDMUsuarioGrupoUsu", "--type", "edtCodigoGrupoUsuario=1", "--insert",
            "CODIGOUSUARIO=2"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_EQ(s.Err, "Usuário sem permissão para \"Definição de Grupos de Usuários (Níveis)\".\n");
  EXPECT_EQ(PegarQtdRegistro("USUARIOGRUPOUSU", "", "CODIGOUSUARIO = 2"), 1);
  // A rights text the rights module cannot read is refused at its field.
  s = Host({"--user", "1", "open", "TnVevDMGrupoUsuarioDireito", "--edit", "0;3", "DIREITO={\"x\":56}"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_EQ(s.Err, "DIREITO: Direitos gravados em formato inválido (chave \"x\").\n");
  // Without any group there is nothing to restrict; nor without a logged user.
  EXPECT_EQ(Host({"open", "TnVevDMEmpresa"}).Rc, 0);
  // Memberships and rights go first, as they refer to the groups deleted last.
  ExecutarSQLDireto("DELETE FROM USUARIOGRUPOUSU");
  ExecutarSQLDireto("DELETE FROM GRUPOUSUARIODIREITO");
  ExecutarSQLDireto("DELETE FROM GRUPOUSUARIO");
  // The same user was refused above for having just an inactive group. With no groups left in the
  // database, the rights no longer apply.
  EXPECT_EQ(abre("3").Rc, 0);
}

TEST_P(DireitosHostTest, UsersPerGroupOnAStatisticsDatabaseOfItsOwn) {
  // Needs no second database, so this refusal is checked on all engines before the test is skipped
  // for those that are not Firebird.
  TSaidaHost s = Host({"open", "TnVevDMUsuarioGrupoUsuPTX"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_EQ(s.Err, "Base de dados de estatísticas não configurada.\n");
  if (!EhFirebird()) GTEST_SKIP() << "a second Firebird file";
  std::string estatistica = Banco().Pasta() + "/estatistica.fdb";
  // The full command line is given here, so that the database option can name the second file and
  // not the test's own.
  s = host::test::RodarPrograma({host::test::SuiteHost(), "--db", estatistica, "init"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // Group 7 and user 5 are created in the statistics file. The insert below can succeed only if
  // the module looks both up there.
  s = host::test::RodarPrograma({host::test::SuiteHost(), "--db", estatistica, "sql",
                                 "INSERT INTO GRUPOUSUARIO VALUES (7, 'Clientes', '1', TIMESTAMP '2024-01-01 10:00:00')"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  s = host::test::RodarPrograma({host::test::SuiteHost(), "--db", estatistica, "sql",
                                 "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (5, 'CARLA')"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  // The group is typed into the screen's field and the insert gives the user alone; the row's
  // group 7 is taken from that field.
  s = Host({"--estatistica", estatistica, "open", "TnVevDMUsuarioGrupoUsuPTX", "--type",
            "edtCodigoGrupoUsuarioPTX=7", "--insert", "CODIGOUSUARIO=5", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  ASSERT_EQ(j["rows"].size(), 1u);
  EXPECT_EQ(j["rows"][0]["CODIGOGRUPOUSUARIO"], 7);
  // The description came from the statistics database too.
  bool descricao = false;
  // Controls nest, so the search calls itself for the inner ones; std::function is used because a
  // lambda assigned to auto could not name itself. Missing keys fall back to an empty text or
  // list.
  std::function<void(const json&)> procurar = [&](const json& c) {
    if (c.value("nome", "") == "edtDescrGrupo") descricao = c.value("text", "") == "Clientes";
    for (const auto& f : c.value("controles", json::array())) procurar(f);
  };
  for (const auto& c : j["form"]["controls"]) procurar(c);
  EXPECT_TRUE(descricao);
  // The membership must be missing from the test's own database and present in the statistics one,
  // which the query after this confirms.
  EXPECT_EQ(PegarQtdRegistro("USUARIOGRUPOUSU", "", "CODIGOGRUPOUSUARIO = 7"), 0);
  s = host::test::RodarPrograma({host::test::SuiteHost(), "--db", estatistica, "sql",
                                 "SELECT CODIGOUSUARIO FROM USUARIOGRUPOUSU WHERE CODIGOGRUPOUSUARIO = 7"});
  // The line breaks on both sides require the whole line to be 5, so a 5 inside a longer number
  // does not count.
  EXPECT_NE(s.Out.find("\n5\n"), std::string::npos) << s.Out;
  // A file that does not exist is reported by its path and must not be created on the way.
  s = Host({"--estatistica", Banco().Pasta() + "/nao-existe.fdb", "open", "TnVevDMUsuarioGrupoUsuPTX"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_EQ(s.Err, "Base de dados de estatísticas não encontrada: " + Banco().Pasta() + "/nao-existe.fdb\n");
}

TEST_P(DireitosHostTest, CatalogueAndRightsGridThroughTheHost) {
  TSaidaHost s = Host({"open", "TnVevDCModuloLegenda", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  EXPECT_EQ(j["kind"], "consulta");
  EXPECT_EQ(j["form"]["caption"], "Códigos para Módulos do Brevant");
  // Stays null when the class is not listed, which the assertion after the loop turns into a clear
  // failure.
  json empresa = nullptr;
  for (const auto& r : j["rows"])
    if (r["NomeInterno"] == "TnVevDMEmpresa") empresa = r;
  ASSERT_FALSE(empresa.is_null());
  EXPECT_EQ(empresa["CODIGOMODULOINT"], 0);
  EXPECT_EQ(empresa["Legenda"], "Empresas");
  EXPECT_EQ(empresa["Menu"], "N/A");
  EXPECT_EQ(empresa["Hash"], GetHashComp("actTnVevDMEmpresa"));
  // In memory: it writes nothing.
  s = Host({"open", "TnVevDCModuloLegenda", "--insert", "Legenda=x"});
  EXPECT_EQ(s.Rc, 1);

  // "1..2" is a range covering groups 1 and 2. Group 3 is outside it and must be missing from the
  // results below.
  s = Host({"run", "TnVevDPGerarDireitoUsuario", "-p", "pCodigoGrupoUsuario=1..2", "-p", "pCODIGOMODULOINT=0", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  j = json::parse(s.Out);
  EXPECT_EQ(j["status"], "concluído");
  std::vector<std::string> colunas;
  for (const auto& f : j["grid"]["fields"]) colunas.push_back(f["name"]);
  // Compared as a whole, so the order of the columns is fixed along with their names.
  EXPECT_EQ(colunas, (std::vector<std::string>{"CodigoGrupo", "DescrGrupo", "CodigoModulo", "DescrModulo",
                                               "CodigoLegenda", "Legenda", "Categoria", "TipoDireito", "NaoInformado",
                                               "Nenhum", "Leitura", "Inclusao", "Atualizacao", "Exclusao", "Total",
                                               "FiltroDireito"}));
  int linhasEmpresa = 0;
  for (const auto& r : j["grid"]["rows"])
    if (r["Legenda"] == "Empresas") {
      ++linhasEmpresa;
      EXPECT_EQ(r["Total"], 1);
      EXPECT_EQ(r["NaoInformado"], 0);
      EXPECT_TRUE(r["Nenhum"].is_null());
    }
  // One row for each of the two groups in the range.
  EXPECT_EQ(linhasEmpresa, 2);
  json usuarios = nullptr;
  for (const auto& d : j["datasets"])
    if (d["name"] == "cdsUsuarios") usuarios = d;
  ASSERT_FALSE(usuarios.is_null());
  std::vector<std::string> membros;
  // Each entry joins the group and the user, as in "2:ANA", so the comparison checks who belongs
  // where and in what order.
  for (const auto& r : usuarios["rows"])
    membros.push_back(std::to_string(r["CodigoGrupo"].get<int>()) + ":" + r["NomeUsuario"].get<std::string>());
  EXPECT_EQ(membros, (std::vector<std::string>{"1:SUPERVISOR", "1:SUPORTE#W", "2:ANA"}));
  // The group is required: with no parameters the run stops and names the field.
  s = Host({"run", "TnVevDPGerarDireitoUsuario"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_NE(s.Err.find("Código Grupo"), std::string::npos) << s.Err;
}

TEST_P(DireitosHostTest, PerModuleTreeThroughTheHost) {
  // Searching as a user types and clicks; the selected node shows in the tree's JSON.
  TSaidaHost s = Host({"open", "TnVevDMGrupoUsuarioDireitosnBase", "--where", "CODIGOGRUPOUSUARIO=2", "--type",
                       "EdtPesquisar=usuá", "--key", "EdtPesquisar=Enter", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  json j = json::parse(s.Out);
  ASSERT_EQ(j["rightsTrees"].size(), 1u);
  const json& t = j["rightsTrees"][0];
  // Fatal when negative, because the number is used right away as an index into the nodes.
  ASSERT_GE(t["selected"].get<int>(), 0);
  EXPECT_EQ(t["nodes"][t["selected"].get<int>()]["caption"], "Usuários");
  EXPECT_EQ(t["focused"], true);
  // The same text with the previous-match action lands on another node, whose caption has it in
  // the middle: the search looks inside captions, not just at their start.
  s = Host({"open", "TnVevDMGrupoUsuarioDireitosnBase", "--where", "CODIGOGRUPOUSUARIO=2", "--type",
            "EdtPesquisar=usuá", "--action", "Anterior", "--json"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  j = json::parse(s.Out);
  EXPECT_EQ(j["rightsTrees"][0]["nodes"][j["rightsTrees"][0]["selected"].get<int>()]["caption"],
            "Definição de Grupos de Usuários (Níveis)");
  // A right set in the tree is written with the module's record.
  s = Host({"open", "TnVevDMGrupoUsuarioDireitosnBase", "--where", "CODIGOGRUPOUSUARIO=2", "--direito",
            "npmnVev_actTnVevDMGrupoUsuario=56"});
  ASSERT_EQ(s.Rc, 0) << s.Err;
  EXPECT_EQ(Valor(2, "actTnVevDMGrupoUsuario"), 56);
  // Saving one right from the tree must leave the group's others as they were.
  EXPECT_EQ(Valor(2, "actTnVevDMEmpresa"), 56);
  // Its right is the access profiles': a user without it opens nothing.
  s = Host({"--user", "2", "open", "TnVevDMGrupoUsuarioDireitosnBase"});
  EXPECT_EQ(s.Rc, 1);
  EXPECT_EQ(s.Err, "Usuário sem permissão para \"Grupo para Usuários - Direitos\".\n");
  // Granted under the access profiles' action, without "nBase" in the name. The tree opens
  // afterwards, which shows that the borrowed right is the one checked.
  Gravar(2, "actTnVevDMGrupoUsuarioDireitos", 56);
  EXPECT_EQ(Host({"--user", "2", "open", "TnVevDMGrupoUsuarioDireitosnBase"}).Rc, 0);
}

SUITE_DB_ENGINES(DireitosHostTest);

}  // namespace
}  // namespace fw
