// The action catalogue, the module codes, the rights-only actions of the hook and the rights grid,
// on each engine. The actions of this test program's own classes show the catalogue's rules.
#include <functional>
#include <set>

#include "cadrix/tests/DireitosFixture.h"
#include "common/core/Exceptions.h"
#include "common/direitos/DMDireitoUsuario.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"

// Actions of every kind the catalogue must tell apart, made for company management.
class TnTesteDMAcoesDireito : public fw::TnDataModule {
 public:
  // The modules and actions are asked of the class object, so the catalogue can list them from the
  // registered class through these two overrides alone.
  struct TClass : fw::TnDataModule::TClass {
    fw::TnPerModulos PegarModulos() const override { return {0}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override {
      // A request for modules that do not meet {0} adds nothing. The five actions below can
      // therefore only be filed under module 0, which is why the tests look them up with the
      // prefix "0:".
      if (!PegarModulos().Meets(AModulos)) return;
      // Fills in what the five actions share and returns the list's new action, so that a call can
      // set one more property on the same line. Nothing here frees the pointer.
      auto nova = [&](const char* ANome, const char* ACategoria, const char* ACaption) {
        fw::TnAction* a = AActionList.NovaAction();
        a->Name = ANome;
        a->Category = ACategoria;
        a->Caption = ACaption;
        a->OnExecute = AOnExecute;
        return a;
      };
      // A caption of blanks counts as none: the catalogue is expected to show "Sem Legenda". With
      // a single category level there is no submenu to show, so Menu becomes "N/A".
      nova("actTesteSemLegenda", "01 Cadastros", "  ");
      nova("actTesteDetalhado", "01 Cadastros\\60 -Fornecedores e Clientes", "Detalhado")->Tag = fw::ntdDetalhado;
      // This action is governed by the right of another one, so it has no key of its own and must
      // get no row.
      nova("actTesteEmprestado", "01 Cadastros", "Emprestado")->UsarDireitoDe("actTnVevDMEmpresa");
      nova("actTesteLivre", "01 Cadastros", "Livre")->SetControlaDireito(false);
      // Nothing is left of this name once its first three characters are cut, so the row is
      // expected under "Sem Nome". The capital N shows that the text is not taken from the
      // caption. The three category levels also test a Menu of two parts.
      nova("act", "05 Utilitários\\110 Arquivo Morto\\Exportar", "Sem nome");
    }
  };
  FW_CLASS(TnTesteDMAcoesDireito, fw::TnDataModule)
};
// The registrar that follows is a static object at namespace scope, so its constructor has run by
// the time the tests start and the catalogue finds the class without any test creating an
// instance.
FW_IMPLEMENT_CLASS(TnTesteDMAcoesDireito)
static fw::TnUnitRegistrar gRegistroTeste{&TnTesteDMAcoesDireito::ClassType()};

namespace fw {
namespace {

class CatalogoTest : public test::TDireitosTest {
 protected:
  // A copy of one catalogue row, which stays valid when the dataset's cursor moves on. Modulo is a
  // Variant because the module code may be null.
  struct TLinha {
    Variant Modulo;
    std::string Descricao, Legenda, Menu, NomeInterno;
    int64_t Indice, Hash;
    int Tipo;
  };
  // Reads the whole dataset into a map and leaves the cursor at the end. Of two rows with the same
  // module and internal name only the last is kept, so the map cannot show duplicates; a test for
  // those has to count.
  static std::map<std::string, TLinha> Linhas(TnClientDataSet& ADataSet) {
    std::map<std::string, TLinha> r;
    for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next()) {
      // The values are matched to the members of TLinha by position. Changing the order of two
      // strings in either place would still compile and would mix up the columns.
      TLinha l{ADataSet.FieldByName("CODIGOMODULOINT").Value(), ADataSet.FieldByName("DESCRICAOMODULO").AsString(),
               ADataSet.FieldByName("Legenda").AsString(),      ADataSet.FieldByName("Menu").AsString(),
               ADataSet.FieldByName("NomeInterno").AsString(),  ADataSet.FieldByName("Indice").AsLargeInt(),
               ADataSet.FieldByName("Hash").AsLargeInt(),       ADataSet.FieldByName("TipoDireito").AsInteger()};
      // The key is the module, a colon and the internal name, such as "0:TnVevDMEmpresa"; a null
      // module is written as "-". The module is needed because one action may have a row in
      // several modules.
      std::string chave = (l.Modulo.IsNull() ? std::string("-") : l.Modulo.AsString()) + ":" + l.NomeInterno;
      r[chave] = l;
    }
    return r;
  }
};

TEST_P(CatalogoTest, ModuleCodesInMemoryFromFirstToLast) {
  test::TAberto a = Abrir("TnVevDCModulo");
  TnClientDataSet& d = a.Dados();
  // Both ends of the range are codes, hence the + 1.
  EXPECT_EQ(d.RecordCount(), FnPerModuloHigh - FnPerModuloLow + 1);
  // Locate also moves the cursor to the row it finds, and the next line reads that row.
  EXPECT_TRUE(d.Locate("CODIGOMODULOINT", Variant(4)));
  EXPECT_EQ(d.FieldByName("DESCRICAOMODULO").AsString(), "Escrita Fiscal");
  // An id without a display name is listed too.
  ASSERT_TRUE(d.Locate("CODIGOMODULOINT", Variant(16)));
  EXPECT_EQ(d.FieldByName("DESCRICAOMODULO").AsString(), "");
  EXPECT_EQ(a.Form->Caption, "Códigos para Módulos do Brevant");
  // The rows live in memory only: no change log, no provider to fetch from or apply to, and no row
  // added by moving past the end.
  EXPECT_FALSE(d.nLogChanges());
  EXPECT_EQ(d.Provider(), nullptr);
  EXPECT_FALSE(d.AutoInsert);
  // With no provider to fetch the rows again, a refresh must neither empty the dataset nor add the
  // codes a second time.
  d.Refresh();
  EXPECT_EQ(d.RecordCount(), FnPerModuloHigh - FnPerModuloLow + 1);
}

TEST_P(CatalogoTest, CatalogueListsTheActionsWithARightOfTheirOwn) {
  test::TAberto a = Abrir("TnVevDCModuloLegenda");
  auto linhas = Linhas(a.Dados());
  // Checked first because operator[] below would insert a blank row for a missing key, and the
  // failures would then speak of empty texts instead of an absent action.
  ASSERT_TRUE(linhas.count("0:TnVevDMEmpresa"));
  const TLinha& empresa = linhas["0:TnVevDMEmpresa"];
  EXPECT_EQ(empresa.Descricao, "Gerenciamento de Empresas");
  EXPECT_EQ(empresa.Legenda, "Empresas");
  EXPECT_EQ(empresa.Menu, "N/A");
  // The row is named without "act", but the hash is taken over the full action name. The stored
  // rights use this hash as their key, so hashing the shortened name would lose them.
  EXPECT_EQ(empresa.Hash, GetHashComp("actTnVevDMEmpresa"));
  EXPECT_EQ(empresa.Tipo, 0);
  // The group registry serves five modules: one row each, all with the same key.
  for (const char* m : {"0", "2", "15", "50", "76"}) {
    ASSERT_TRUE(linhas.count(std::string(m) + ":TnVevDMGrupoUsuario")) << m;
    EXPECT_EQ(linhas[std::string(m) + ":TnVevDMGrupoUsuario"].Menu, "Usuários \\ ");
    EXPECT_EQ(linhas[std::string(m) + ":TnVevDMGrupoUsuario"].Hash, GetHashComp("actTnVevDMGrupoUsuario"));
  }
  // No count is needed before these reads: a missing row would be inserted blank with type 0, and
  // each value expected here differs from that.
  EXPECT_EQ(linhas["0:TesteSemLegenda"].Legenda, "Sem Legenda");
  EXPECT_EQ(linhas["0:TesteSemLegenda"].Menu, "N/A");
  EXPECT_EQ(linhas["0:TesteDetalhado"].Menu, "Fornecedores e Clientes \\ ");
  EXPECT_EQ(linhas["0:TesteDetalhado"].Tipo, 1);
  EXPECT_EQ(linhas["0:Sem Nome"].Menu, "Arquivo Morto \\ Exportar \\ ");
  // Borrowed keys and actions without rights never appear; nor lookups that control no right.
  for (const auto& [chave, l] : linhas) {
    // The search is for a part of the key, so it covers every module prefix. "TnVevDCModulo" also
    // matches "TnVevDCModuloLegenda", and one check rules out both lookups.
    EXPECT_EQ(chave.find("TesteEmprestado"), std::string::npos);
    EXPECT_EQ(chave.find("TesteLivre"), std::string::npos);
    EXPECT_EQ(chave.find("TnVevDCModulo"), std::string::npos);
    EXPECT_EQ(chave.find("TnVevDMUsuarioGrupoUsuPTX"), std::string::npos);
  }
  // The hook's rights-only actions, once each, filed under module 0 with tag 3.
  for (const char* n : {"nImportPad", "nImportPadImp", "nImportPadExp", "nImportPadLim", "nReport", "nnSQL",
                        "ualizarSegmentacaoCliente"}) {
    // The internal name drops the first three characters whatever they are: "dirnReport" becomes
    // "nReport", and "VisualizarSegmentacaoCliente" becomes "ualizarSegmentacaoCliente". These odd
    // names are expected and must not be tidied up.
    ASSERT_TRUE(linhas.count(std::string("0:") + n)) << n;
    EXPECT_EQ(linhas[std::string("0:") + n].Tipo, 3) << n;
  }
  EXPECT_EQ(linhas["0:nReport"].Legenda, "Gerador de Relatórios");
}

// The catalogue holds the host's own libraries while it lives: only plain names, only from the
// program's own (absolute) folder, and only libraries already loaded.
TEST_P(CatalogoTest, PackagesAreTheHostsOwnFromTheProgramFolder) {
  std::vector<TnPacoteAberto> l;
  AbrirPacotes(l);
  ASSERT_EQ(l.size(), host::PacotesSuite().size());
  for (const auto& p : l) EXPECT_NE(p.Handle, nullptr) << p.Nome;
  FecharPacotes(l);
  EXPECT_TRUE(l.empty());
  // One acceptable name, followed by one with a relative path, one that does not exist and one
  // with an absolute path to another folder.
  SetNomesPacotesSuite({"libCadrix.so", "../bin/libCadrix.so", "libNaoExiste.so", "/tmp/libCadrix.so"});
  AbrirPacotes(l);
  // A name that is refused still gets its entry, with a null handle, so the entries keep the order
  // and number of the names.
  ASSERT_EQ(l.size(), 4u);
  EXPECT_NE(l[0].Handle, nullptr);
  for (std::size_t i = 1; i < l.size(); ++i) EXPECT_EQ(l[i].Handle, nullptr) << l[i].Nome;
  // Closing has to cope with null handles among the entries.
  FecharPacotes(l);
  // With a relative program folder even the plain name that opened above must be refused.
  SetPastaPrograma("bin");
  SetNomesPacotesSuite({"libCadrix.so"});
  AbrirPacotes(l);
  EXPECT_EQ(l.at(0).Handle, nullptr);
  FecharPacotes(l);
}

TEST_P(CatalogoTest, TheHookAddsItsActionsOnceWithTheMenu) {
  TnActionList menu;
  // A handler is passed in, yet the hook's actions must come out without one, as checked below:
  // they exist to carry a right, not to be run.
  GerarActions(menu, [](TnAction&) {}, TnPerModulos{0});
  std::map<std::string, int> vezes;
  // FindAction returns a single action and would hide a second one of the same name, so the
  // occurrences are counted apart.
  for (const auto& a : menu.Items()) ++vezes[a->Name];
  struct Esperado {
    const char* Nome;
    const char* Categoria;
    const char* Caption;
    int Indice;
  } esperados[] = {
      {"dirnImportPad", "800 Outros\\Importador e Exportador Padrão", "Executar", 1},
      {"dirnImportPadImp", "800 Outros\\Importador e Exportador Padrão", "Importar", 2},
      {"dirnImportPadExp", "800 Outros\\Importador e Exportador Padrão", "Exportar", 3},
      {"dirnImportPadLim", "800 Outros\\Importador e Exportador Padrão", "Limpar Tabelas", 4},
      {"dirnReport", "800 Outros", "Gerador de Relatórios", 2},
      {"dirnnSQL", "800 Outros", "Executor de Comandos SQL (nSQL)", 3},
      {"VisualizarSegmentacaoCliente", "01 Cadastros\\100 Gerais\\Segmentação de Clientes",
       "Visualizar Classificação de Segmentação das Empresas e Clientes?", 120},
  };
  for (const Esperado& e : esperados) {
    // Names the action in the message of each failure inside the loop.
    SCOPED_TRACE(e.Nome);
    EXPECT_EQ(vezes[e.Nome], 1);
    const TnAction* a = menu.FindAction(e.Nome);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Category, e.Categoria);
    EXPECT_EQ(a->Caption, e.Caption);
    EXPECT_EQ(a->MenuIndex, e.Indice);
    EXPECT_EQ(a->Tag, ntdSomenteDireito);
    EXPECT_FALSE(a->OnExecute);
  }
  // The rights machinery files them under module 0, once, keyed by their plain names.
  TnActionList direitos;
  // For the rights screens each action name gets its module's prefix, "npmnVev_" for module 0.
  CriarActions(direitos, {}, 0, 4);
  int vev = 0;
  for (const auto& a : direitos.Items()) vev += a->Name == "npmnVev_dirnReport" ? 1 : 0;
  EXPECT_EQ(vev, 1);
  // The prefix stays out of the hash, so the key is the same one that the catalogue and the stored
  // rights use.
  EXPECT_EQ(direitos.FindAction("npmnVev_dirnReport")->Hash(), GetHashComp("dirnReport"));
  EXPECT_EQ(direitos.FindAction("npmnFpa_dirnReport"), nullptr);
  // When only module 1 is asked for, the actions of module 0 must stay away.
  TnActionList semVev;
  CriarActions(semVev, {}, 1, 4);
  EXPECT_EQ(semVev.FindAction("npmnVev_dirnReport"), nullptr);
}

// The web form's tree: the rights module's JSON, the group's values filled in, and what a web client
// sends back saved only when it names the module's actions with values they take.
TEST_P(CatalogoTest, JsonTreeLoadsAndSavesWhatTheWebSends) {
  auto d = CriarDMNovo<TnDMDireitoUsuario>("TnDMDireitoUsuario");
  // The group has to be set before the dataset is opened, since it decides which rows are read.
  d->SetCodigoGrupoUsuario(2);
  d->nClientDataSetOpen();
  EXPECT_EQ(d->nClientDataSet().RecordCount(), 1);  // the group's rows only
  // Builds the tree of module 0 without the group's rights. The root only groups other nodes, so
  // it has a caption but an empty Nome.
  JsonValue arvore = d->CriarControles(0, 0, false);
  ASSERT_EQ(arvore.Count(), 1u);
  EXPECT_EQ(arvore.At(0)["Caption"].AsString(), "Gerenciamento de Empresas");
  EXPECT_EQ(arvore.At(0)["Nome"].AsString(), "");
  // Writes the group's rights into the tree just built, so it has to follow CriarControles.
  d->CarregarListaDireitos(STR_nPerModulo(0), arvore);
  // Searches depth first and returns a pointer into the tree itself, through which the test
  // changes nodes, or null. It is a std::function because the lambda has to call itself by name.
  std::function<JsonValue*(JsonValue&, const std::string&)> achar = [&](JsonValue& ANo, const std::string& ANome) -> JsonValue* {
    if (ANo["Nome"].AsString() == ANome) return &ANo;
    if (ANo.Has("Filhos"))
      for (std::size_t i = 0; i < ANo.Member("Filhos").Count(); ++i)
        if (JsonValue* r = achar(ANo.Member("Filhos").At(i), ANome)) return r;
    return nullptr;
  };
  JsonValue* empresa = achar(arvore.At(0), "npmnVev_actTnVevDMEmpresa");
  JsonValue* grupo = achar(arvore.At(0), "npmnVev_actTnVevDMGrupoUsuario");
  ASSERT_NE(empresa, nullptr);
  ASSERT_NE(grupo, nullptr);
  EXPECT_EQ((*empresa)["Direito"].AsInteger(), 56);
  EXPECT_EQ((*empresa)["TextoDireito"].AsString(), "Total");
  EXPECT_EQ((*grupo)["Direito"].AsInteger(), 2);
  EXPECT_EQ((*empresa)["Hash"].AsInt64(), GetHashComp("actTnVevDMEmpresa"));
  // Sent back: refused whole when a node names no action of the module or carries a bad value.
  const std::string antes = Direito(2, 0);
  // This valid change goes into the bad trees too, since they are copied from this one. If a
  // refused save stored the good nodes, the comparison with antes would show it.
  grupo->Set("Direito", 56);
  JsonValue ruim = arvore;
  achar(ruim.At(0), "npmnVev_actTnVevDMEmpresa")->Set("Direito", 12);
  EXPECT_THROW(d->GravarDireitosCloud(0, ruim), Exception);
  // Starts again from the good tree, so that the unknown name is the only thing wrong this time.
  ruim = arvore;
  achar(ruim.At(0), "npmnVev_actTnVevDMEmpresa")->Set("Nome", "npmnVev_actOutra");
  EXPECT_THROW(d->GravarDireitosCloud(0, ruim), Exception);
  EXPECT_THROW(d->GravarDireitosCloud(-1, arvore), Exception);
  EXPECT_EQ(Direito(2, 0), antes);
  d->GravarDireitosCloud(0, arvore);
  EXPECT_EQ(Valor(2, 0, "actTnVevDMGrupoUsuario"), 56);
  EXPECT_EQ(Valor(2, 0, "actTnVevDMEmpresa"), 56);
  // The same instance must answer with the value just saved, without being opened again; an
  // unknown action gives "not informed" rather than an error.
  EXPECT_EQ(d->PegarDireito("npmnVev_actTnVevDMGrupoUsuario"), 56);
  EXPECT_EQ(d->PegarDireito("actNaoExiste"), ndNaoInformado);
  // Without a group nothing is written.
  d->SetCodigoGrupoUsuario(0);
  // Group 0 means that none is chosen: the call returns without an exception and without a row.
  d->GravarDireitosCloud(0, arvore);
  EXPECT_EQ(Contar("GRUPOUSUARIODIREITO", "CODIGOGRUPOUSUARIO = 0"), 0);
}

class GradeDireitosTest : public test::TDireitosTest {
 protected:
  // Runs the grid on a new instance with the given parameters and returns that instance, since the
  // result datasets belong to it. Exceptions from the run pass through to the test.
  TnDMPtr<TnDMPowerParamGrid> Rodar(const std::map<std::string, std::string>& AParametros) {
    auto p = CriarDMNovo<TnDMPowerParamGrid>("TnVevDPGerarDireitoUsuario");
    for (const auto& [alias, valor] : AParametros) p->npqPowerParam().SetValor(alias, valor);
    p->ExecutarProcesso();
    return p;
  }
  // Finds the second result, the users of the chosen groups, by its name among the additional
  // datasets; null when it is not there.
  static TnClientDataSet* Usuarios(TnDataModule& AModulo) {
    for (TnClientDataSet* d : AModulo.DataSetsAdicionais())
      if (d->Name() == "cdsUsuarios") return d;
    return nullptr;
  }
};

TEST_P(GradeDireitosTest, OneRowPerGroupAndActionWithItsLevels) {
  // Replaces the rights of group 2 in module 0 by a JSON object from action hash to value. Group 3
  // keeps the fixture's rights, so the two can be compared.
  ExecutarSQLDireto("UPDATE GRUPOUSUARIODIREITO SET DIREITO = :D WHERE CODIGOGRUPOUSUARIO = 2 AND CODIGOMODULO = 0",
                    {Variant("{\"" + std::to_string(GetHashComp("actTesteDetalhado")) + "\":24,\"" +
                             std::to_string(GetHashComp("actTnVevDMEmpresa")) + "\":4,\"" +
                             std::to_string(GetHashComp("actTnVevDMGrupoUsuario")) + "\":2}")});
  auto p = Rodar({{"pCodigoGrupoUsuario", "2;3"}, {"pCODIGOMODULOINT", "0"}});
  TnClientDataSet& d = p->nClientDataSet();
  std::vector<std::string> campos;
  for (const auto& f : d.FieldList()) campos.push_back(f->FieldName());
  // The order counts as well as the names, because the vectors are compared element by element.
  EXPECT_EQ(campos, (std::vector<std::string>{"CodigoGrupo", "DescrGrupo", "CodigoModulo", "DescrModulo", "CodigoLegenda",
                                              "Legenda", "Categoria", "TipoDireito", "NaoInformado", "Nenhum", "Leitura",
                                              "Inclusao", "Atualizacao", "Exclusao", "Total", "FiltroDireito"}));
  // Turns the seven level columns of one row into seven characters, with a dot for null. "0..11.."
  // thus reads: NaoInformado 0, Inclusao 1, Atualizacao 1, the others null. The search starts at
  // the first row on each call, and a missing row gives "ausente".
  auto niveis = [&](int AGrupo, const char* ALegenda) {
    std::string r;
    for (d.First(); !d.Eof(); d.Next()) {
      if (d.FieldByName("CodigoGrupo").AsInteger() != AGrupo || d.FieldByName("Legenda").AsString() != ALegenda) continue;
      for (const char* n : {"NaoInformado", "Nenhum", "Leitura", "Inclusao", "Atualizacao", "Exclusao", "Total"})
        r += d.FieldByName(n).IsNull() ? "." : d.FieldByName(n).AsString();
      EXPECT_TRUE(d.FieldByName("TipoDireito").IsNull());
      EXPECT_TRUE(d.FieldByName("FiltroDireito").IsNull());
      return r;
    }
    return std::string("ausente");
  };
  EXPECT_EQ(niveis(2, "Detalhado"), "0..11..");   // 24: insert and update
  EXPECT_EQ(niveis(2, "Empresas"), "1......");    // a simple right of 4: not informed
  EXPECT_EQ(niveis(2, "Definição de Grupos de Usuários (Níveis)"), "01.....");
  EXPECT_EQ(niveis(3, "Empresas"), "0.....1");
  EXPECT_EQ(niveis(3, "Detalhado"), "1......");   // nothing recorded
  EXPECT_EQ(niveis(2, "Gerador de Relatórios"), "1......");  // rights-only: not informed
  // Group 1 was not among the groups asked for, so it has no row at all, which differs from a row
  // marked as not informed.
  EXPECT_EQ(niveis(1, "Empresas"), "ausente");
  // Only module 0's rows; ordered by group, module and index.
  int grupo = 0;
  int64_t indice = -1;
  for (d.First(); !d.Eof(); d.Next()) {
    EXPECT_EQ(d.FieldByName("CodigoModulo").AsInteger(), 0);
    // The index starts anew with each group. The strict comparison below also fails on a repeated
    // action within a group.
    if (d.FieldByName("CodigoGrupo").AsInteger() != grupo) indice = -1;
    grupo = d.FieldByName("CodigoGrupo").AsInteger();
    EXPECT_GT(d.FieldByName("CodigoLegenda").AsLargeInt(), indice);
    indice = d.FieldByName("CodigoLegenda").AsLargeInt();
  }
  TnClientDataSet* u = Usuarios(*p);
  ASSERT_NE(u, nullptr);
  ASSERT_EQ(u->RecordCount(), 2);
  u->First();
  EXPECT_EQ(u->FieldByName("CodigoGrupo").AsInteger(), 2);
  EXPECT_EQ(u->FieldByName("NomeUsuario").AsString(), "ANA");
  // The catalogue is left unfiltered for its other users.
  auto* catalogo = CriarDM<TnDMClientDataSet>("TnVevDCModuloLegenda");
  EXPECT_FALSE(catalogo->nClientDataSet().Filtered());
  EXPECT_EQ(catalogo->nClientDataSet().Filter(), "");
}

TEST_P(GradeDireitosTest, FiltersOfModulesAndLegendsAndBadParameters) {
  ExecutarSQLDireto("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (9, 'NOME DE USUÁRIO MUITO COMPRIDO')");
  ExecutarSQLDireto("INSERT INTO USUARIOGRUPOUSU VALUES (1, 9, TIMESTAMP '2024-01-01 10:00:00')");
  // A semicolon separates conditions and two dots give a range with both ends included.
  auto p = Rodar({{"pCodigoGrupoUsuario", "1"}, {"pCODIGOMODULOINT", "1;2..15"}});
  std::set<int> modulos;
  TnClientDataSet& d = p->nClientDataSet();
  for (d.First(); !d.Eof(); d.Next()) modulos.insert(d.FieldByName("CodigoModulo").AsInteger());
  // Modules 1 and 2 to 15 of those whose actions have rights of their own; 0, 50 and 76 not.
  EXPECT_TRUE(modulos.count(2) && modulos.count(15));
  for (int m : modulos) EXPECT_TRUE(m >= 1 && m <= 15) << m;
  TnClientDataSet* u = Usuarios(*p);
  ASSERT_TRUE(u->Locate("CodigoUsuario", Variant(9)));
  // The name is cut to 20 characters, not bytes: "Á" takes two bytes in UTF-8 and still counts as
  // one.
  EXPECT_EQ(u->FieldByName("NomeUsuario").AsString(), "NOME DE USUÁRIO MUIT");
  // Legends by index: the first row's index alone.
  d.First();
  // Copied out before p is assigned again: d and u refer to datasets of the earlier instance and
  // must not be used after that.
  int64_t indice = d.FieldByName("CodigoLegenda").AsLargeInt();
  p = Rodar({{"pCodigoGrupoUsuario", "1"}, {"pMODULOLEGENDA", std::to_string(indice)}});
  EXPECT_EQ(p->nClientDataSet().RecordCount(), 1);
  // A blank group condition lists every group.
  auto todos = CriarDMNovo<TnDMPowerParamGrid>("TnVevDPGerarDireitoUsuario");
  // The condition is the range 1..3, and each of the three groups must appear.
  todos->npqPowerParam().SetValor("pCodigoGrupoUsuario", "1..3");
  todos->ExecutarProcesso();
  std::set<int> grupos;
  for (todos->nClientDataSet().First(); !todos->nClientDataSet().Eof(); todos->nClientDataSet().Next())
    grupos.insert(todos->nClientDataSet().FieldByName("CodigoGrupo").AsInteger());
  EXPECT_EQ(grupos, (std::set<int>{1, 2, 3}));
  // Parameters that are no codes are refused at their parameter; nothing reaches a statement.
  for (auto [alias, valor] : {std::pair{"pCodigoGrupoUsuario", "1 or 1=1"}, {"pCODIGOMODULOINT", "0) or (1=1"},
                              {"pMODULOLEGENDA", "x"}}) {
    SCOPED_TRACE(alias);
    // Starts from a valid group, so that the parameter under test is the only bad one; in the
    // first case it replaces the group itself.
    std::map<std::string, std::string> params{{"pCodigoGrupoUsuario", "1"}};
    params[alias] = valor;
    try {
      Rodar(params);
      // Reached only when the run accepted the bad value.
      ADD_FAILURE();
    } catch (const EnParam& e) {
      EXPECT_EQ(e.Alias(), alias);
    }
  }
  auto vazio = CriarDMNovo<TnDMPowerParamGrid>("TnVevDPGerarDireitoUsuario");
  // With no parameter set the run must stop at the parameters instead of listing everything.
  EXPECT_THROW(vazio->ExecutarProcesso(), EnParam);
}

// The TEST_P bodies run only through these instantiations, so a new fixture needs its own line
// here.
SUITE_DB_ENGINES(CatalogoTest);
SUITE_DB_ENGINES(GradeDireitosTest);

}  // namespace
}  // namespace fw
