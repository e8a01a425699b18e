/*
 * Builds a small family of data module classes, registers it through gRegistro during static
 * initialisation, and uses it to check the kernel's registry, actions, module lifetime, dialogs,
 * environment, forms, messages and progress. The tests reach the classes mostly by name: the
 * registry finds the class object, whose virtual operations generate actions or create an
 * instance. Much of what is checked lives in process-wide state, such as the registry, kept
 * modules, external variables, host mode and the dialog responder. Tests therefore clear or reset
 * what they touch, and local classes stay registered only while a registrar in the same scope
 * lives.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/kernel/Action.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/DataModule.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/Environment.h"
#include "common/kernel/Forms.h"
#include "common/kernel/Hash.h"
#include "common/kernel/Messages.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PerModulo.h"
#include "common/kernel/Progress.h"

using namespace fw;

// A small module family: a base whose class operations its subclasses inherit and extend.
class TnTstDMBase : public TnDataModule {
 public:
  // Operations that belong to the class and need no instance are virtual functions of this nested
  // struct. A subclass that declares its own TClass derives it from its parent's, so overrides
  // chain just as instance methods do.
  struct TClass : TnDataModule::TClass {
    // These are ids 0 and 2. One id in common with the set asked for is enough, so {1, 2} meets
    // this set and {1, 3, 191} does not.
    TnPerModulos PegarModulos() const override { return {npmnVev, npmnFpa}; }
    void GerarPrincAction(TnActionList& AList, const TNotifyEvent& AOnExecute,
                          const TnPerModulos& AModulos) const override {
      // Returns before anything is added to the list. TnTstDCFilho depends on this, because it
      // compares the count before and after to learn whether an action was made.
      if (!PegarModulos().Meets(AModulos)) return;
      // The action is named after the class the call was made on, not the class that holds this
      // code: the same line yields actTnTstDMBase, actTnTstDMHerdeiro or actTnTstDCFilho.
      TnAction* a = CriarAction(AList, AOnExecute);
      a->Category = "01 Cadastros";
      a->Caption = "Base";
      a->SetShortCut("Ctrl+Shift+E");
    }
    int PegarTipoObjeto() const override { return ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }

   protected:
    void DeclararMetodosWeb(TnMetodosWeb& AMetodos) const override {
      // Binds a name to an instance method, so a caller needs only the text name. Subclasses get
      // the entry too, and the name is matched ignoring case ("eco", "ECO").
      AMetodos.Add("Eco", &TnTstDMBase::Eco);
    }
  };
  FW_CLASS(TnTstDMBase, TnDataModule)
  std::string Eco(const std::string& AJson) { return "{\"eco\":" + AJson + ",\"nome\":\"" + Name() + "\"}"; }
  // Runs the inherited handler first and records the event last, so "create" appears only once the
  // base handler has finished without throwing.
  void DataModuleCreate() override {
    TnDataModule::DataModuleCreate();
    Eventos.push_back("create");
  }
  void AfterConstruction() override { Eventos.push_back("after"); }
  void DataModuleDestroy() override { Eventos.push_back("destroy"); }
  // Log of the handlers in the order they ran. The lifetime tests compare the whole vector, so an
  // extra, absent or misplaced call shows up as a difference.
  std::vector<std::string> Eventos;
};
FW_IMPLEMENT_CLASS(TnTstDMBase)

// Inherits everything; its action is named after itself.
class TnTstDMHerdeiro : public TnTstDMBase {
  // With no TClass declared here, the name resolves to the one inherited from TnTstDMBase, which
  // is how the class operations come along unchanged.
  FW_CLASS(TnTstDMHerdeiro, TnTstDMBase)
};
FW_IMPLEMENT_CLASS(TnTstDMHerdeiro)

// Calls the inherited class operation and changes what it made.
class TnTstDCFilho : public TnTstDMBase {
 public:
  struct TClass : TnTstDMBase::TClass {
    // Lets the parent make the action and then adjusts it, instead of building one from nothing.
    // The shortcut, caption and handler set by the parent are kept.
    void GerarPrincAction(TnActionList& AList, const TNotifyEvent& AOnExecute,
                          const TnPerModulos& AModulos) const override {
      std::size_t antes = AList.Count();
      // The qualified name turns off virtual dispatch and so avoids endless recursion. The object
      // is still the TnTstDCFilho class, so the action gets that class's name.
      TnTstDMBase::TClass::GerarPrincAction(AList, AOnExecute, AModulos);
      // For modules {1} the parent adds nothing. Without this check the next line would pick
      // another class's action, or look for a last action in an empty list.
      if (AList.Count() == antes) return;
      TnAction* a = AList.Actions(AList.Count() - 1);
      // The doubled backslash is one character in the text, giving "01 Cadastros\00 Consultas":
      // the parent's category followed by a second level.
      a->Category += "\\00 Consultas";
      a->CriarMenu = false;
      // The key of the right now comes from another action's name, so Hash() gives 166497841
      // instead of a value derived from actTnTstDCFilho.
      a->UsarDireitoDe("actTnVevDMEmpresa");
    }
    int PegarTipoObjeto() const override { return ntoConsulta; }
  };
  FW_CLASS(TnTstDCFilho, TnTstDMBase)
};
FW_IMPLEMENT_CLASS(TnTstDCFilho)

// Creation fails: the destruction handler still runs and nothing is kept.
class TnTstDMFalhaCriar : public TnDataModule {
  FW_CLASS(TnTstDMFalhaCriar, TnDataModule)
  void DataModuleCreate() override { throw Exception("falhou ao criar"); }
  // Counts in a static member because the failed instance is already gone when the test looks. The
  // counter lasts for the whole process, so a test has to zero it first.
  void DataModuleDestroy() override { ++Destruidos; }
  static inline int Destruidos = 0;
};
FW_IMPLEMENT_CLASS(TnTstDMFalhaCriar)

static TnUnitRegistrar gRegistro{&TnTstDMBase::ClassType(), &TnTstDMHerdeiro::ClassType(),
                                 &TnTstDCFilho::ClassType(), &TnTstDMFalhaCriar::ClassType()};

// Every spelling must lead to the same class object, so addresses are compared and not names.
TEST(ClassRegistry, NamesIgnoreCaseAndLeadingT) {
  for (const char* name : {"TnTstDMBase", "nTstDMBase", "TNTSTDMBASE", "ntstdmbase", "tnTstDmBase"}) {
    const TnClass* c = FindClass(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c, &TnTstDMBase::ClassType()) << name;
  }
  EXPECT_EQ(FindClass("TTnTstDMBase"), nullptr);  // only one leading "T" is optional
  // A name one letter short finds nothing; the match is on the whole name, not on a prefix.
  EXPECT_EQ(FindClass("TnTstDMBas"), nullptr);
  EXPECT_FALSE(ClasseRegistrada(""));
  try {
    GetClass("nVevDMInexistente");
    FAIL();
  } catch (const Exception& e) {
    // The message quotes the name exactly as the caller wrote it, without putting the optional "T"
    // back.
    EXPECT_STREQ(e.what(), "Classe \"nVevDMInexistente\" não registrada.");
  }
  // Both ways of creating a module report an unknown class by throwing, so callers do not get a
  // null pointer for a mistyped name.
  EXPECT_THROW(CriarDMNovo("TnVevDMInexistente"), Exception);
  EXPECT_THROW(CriarDM("TnVevDMInexistente"), Exception);
}

TEST(ClassRegistry, RegistrationOrderDuplicatesAndUnregistration) {
  auto ordem = ClassesRegistradas();
  // Gives the index of a class in the registration order. A class that is absent gets
  // ordem.size(), one past the last valid index.
  auto pos = [&](const TnClass& C) { return std::find(ordem.begin(), ordem.end(), &C) - ordem.begin(); };
  EXPECT_LT(pos(TnTstDMBase::ClassType()), pos(TnTstDMHerdeiro::ClassType()));
  EXPECT_LT(pos(TnTstDMHerdeiro::ClassType()), pos(TnTstDCFilho::ClassType()));

  // Another class under a name already taken is refused quietly, and unregistering it leaves the first.
  struct Impostor : TnTstDMBase::TClass {
    // Left without its "T", this name is still the same as TnTstDMBase to the registry, which is
    // what makes it a duplicate.
    Impostor() { InitClass("nTstDMBase", nullptr, false); }
    TnDMPtr<> NewInstance() const override { return nullptr; }
  } impostor;
  // The refusal does not throw. It leaves a trace in RegistroDuplicados() under the spelling that
  // was tried, and the lookup keeps answering with the first class.
  nRegisterClass(impostor);
  EXPECT_EQ(FindClass("TnTstDMBase"), &TnTstDMBase::ClassType());
  EXPECT_NE(std::find(RegistroDuplicados().begin(), RegistroDuplicados().end(), "nTstDMBase"),
            RegistroDuplicados().end());
  // Removal has to go by the class object and not just by its name; otherwise the refused class
  // would take the rightful owner out of the registry.
  nUnRegisterClass(impostor);
  EXPECT_EQ(FindClass("TnTstDMBase"), &TnTstDMBase::ClassType());

  {
    struct Temporaria : TnTstDMBase::TClass {
      Temporaria() { InitClass("TnTstTemporaria", nullptr, false); }
      TnDMPtr<> NewInstance() const override { return nullptr; }
    } temp;
    // Declared after temp on purpose: locals are destroyed in reverse order, so the registrar
    // takes the class out of the registry while the object still exists.
    TnUnitRegistrar reg{&temp};
    EXPECT_TRUE(ClasseRegistrada("nTstTemporaria"));
  }
  EXPECT_FALSE(ClasseRegistrada("nTstTemporaria"));
}

// An alias finds the class without making a second one; a taken name stays its owner's, and the
// aliases leave with their class.
TEST(ClassRegistry, AliasesFindTheClassAndLeaveWithIt) {
  // Taken before the aliases exist, to show later that they add names without adding classes to
  // the list.
  size_t classes = ClassesRegistradas().size();
  {
    // The first name is free and becomes an alias. The second already belongs to a registered
    // class, so it keeps leading to TnTstDMHerdeiro and is noted as a duplicate.
    TnAliasRegistrar alias{{"nTstDCApelido", &TnTstDCFilho::ClassType()}, {"TnTstDMHerdeiro", &TnTstDCFilho::ClassType()}};
    EXPECT_EQ(FindClass("TnTstDCApelido"), &TnTstDCFilho::ClassType());
    EXPECT_EQ(FindClass("NTSTDCAPELIDO"), &TnTstDCFilho::ClassType());
    EXPECT_EQ(FindClass("TnTstDMHerdeiro"), &TnTstDMHerdeiro::ClassType());
    EXPECT_NE(std::find(RegistroDuplicados().begin(), RegistroDuplicados().end(), "TnTstDMHerdeiro"),
              RegistroDuplicados().end());
    EXPECT_EQ(ClassesRegistradas().size(), classes);
    // An instance made through an alias reports the real class name, not the alias it was asked
    // for by.
    TnDMPtr<> m = CriarDMNovo("nTstDCApelido");
    EXPECT_EQ(m->ClassName(), "TnTstDCFilho");
  }
  EXPECT_EQ(FindClass("nTstDCApelido"), nullptr);
  EXPECT_EQ(FindClass("TnTstDMHerdeiro"), &TnTstDMHerdeiro::ClassType());
  EXPECT_EQ(FindClass("TnTstDCFilho"), &TnTstDCFilho::ClassType());
  {
    struct Temporaria : TnTstDMBase::TClass {
      Temporaria() { InitClass("TnTstTemporaria2", nullptr, false); }
      TnDMPtr<> NewInstance() const override { return nullptr; }
    } temp;
    TnUnitRegistrar reg{&temp};
    // This alias is not held by a TnAliasRegistrar. It goes away because reg unregisters temp at
    // the end of the block, and a class takes its aliases along.
    nRegisterClassAlias("nTstApelidoTemporario", temp);
    EXPECT_EQ(FindClass("nTstApelidoTemporario"), &temp);
  }
  EXPECT_EQ(FindClass("nTstApelidoTemporario"), nullptr);
}

TEST(ClassRegistry, SubclassesInheritClassOperations) {
  const TnClass& herdeiro = GetClass("TnTstDMHerdeiro");
  EXPECT_EQ(herdeiro.ClassName(), "TnTstDMHerdeiro");
  EXPECT_EQ(herdeiro.PegarTipoObjeto(), ntoCadastro);
  EXPECT_EQ(herdeiro.ChavePrimaria(), "CODIGOEMPRESA");
  // Ancestry can be asked with a class object or with a name, and names follow the registry's rule
  // for case and the leading "T". It climbs more than one level, up to TnDataModule.
  EXPECT_TRUE(herdeiro.InheritsFrom(TnTstDMBase::ClassType()));
  EXPECT_TRUE(herdeiro.InheritsFrom("nTstDMBase"));
  EXPECT_TRUE(herdeiro.InheritsFrom("TnDataModule"));
  // The relation runs one way: a parent does not inherit from its child.
  EXPECT_FALSE(TnTstDMBase::ClassType().InheritsFrom(herdeiro));
  EXPECT_EQ(GetClass("TnTstDCFilho").PegarTipoObjeto(), ntoConsulta);
  // Web entry points come with the base.
  EXPECT_NE(herdeiro.FindMetodoWeb("eco"), nullptr);
  EXPECT_EQ(herdeiro.FindMetodoWeb("Outro"), nullptr);

  TnDMPtr<> m = CriarDMNovo("nTstDMHerdeiro");
  EXPECT_EQ(m->ClassName(), "TnTstDMHerdeiro");
  EXPECT_NE(dynamic_cast<TnTstDMHerdeiro*>(m.get()), nullptr);
  // The argument is placed in the reply as raw JSON, so {"a":1} comes back as a nested object and
  // not as quoted text.
  EXPECT_EQ(m->ChamarMetodoWeb("ECO", "{\"a\":1}"), "{\"eco\":{\"a\":1},\"nome\":\"\"}");
  try {
    m->ChamarMetodoWeb("Inexistente", "{}");
    FAIL();
  } catch (const Exception& e) {
    // The class in the message is that of the instance, although the list of methods was declared
    // by its parent.
    EXPECT_STREQ(e.what(), "Método \"Inexistente\" não disponível em TnTstDMHerdeiro.");
  }
}

TEST(Actions, RightKeys) {
  // A fixed number and not a computed one, so a change in the hash function is noticed. Keys
  // derived from names keep their meaning only while the function stays the same.
  EXPECT_EQ(GetHashComp("actTnVevDMEmpresa"), 166497841u);
  // The module prefix does not count: npmnVev_ and npmnFpa_ before the same action name lead to
  // the same key.
  EXPECT_EQ(GetHashCompPrefixado("npmnVev_actTnVevDMEmpresa"), 166497841u);
  EXPECT_EQ(GetHashCompPrefixado("npmnFpa_actTnVevDMEmpresa"), 166497841u);
  EXPECT_EQ(GetHashCompPrefixado("curto"), GetHashComp(""));
  EXPECT_EQ(GetHashComp(""), 0u);
  EXPECT_NE(GetHashComp("actTnVevDMPessoa"), GetHashComp("actTnVevDMEmpresa"));
  // The standard check value of CRC-32 for the digits 1 to 9, which confirms polynomial, bit order
  // and final inversion in one go.
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);

  TnActionList lista;
  TnAction* a = lista.NovaAction();
  a->Name = "npmnVev_actTnVevDMEmpresa";
  EXPECT_EQ(a->Hash(), GetHashComp("npmnVev_actTnVevDMEmpresa"));
  // The key is worked out when Hash() is called, so installing the function afterwards changes the
  // answer for an action already named.
  lista.OnGerarHash = GetHashCompPrefixado;
  EXPECT_EQ(a->Hash(), 166497841u);
  EXPECT_TRUE(a->HashProprio());
  // The borrowed name is hashed whole with GetHashComp, even though the list still has the
  // prefix-dropping function installed. The action remains under rights control but no longer has
  // a right of its own.
  a->UsarDireitoDe("actTnVevDMPessoa");
  EXPECT_EQ(a->Hash(), GetHashComp("actTnVevDMPessoa"));
  EXPECT_TRUE(a->ControlaDireito);
  EXPECT_FALSE(a->DireitoProprio);
}

// Reads each text and writes it back. The result is the normal form: Ctrl comes before Shift and
// letters are upper case, so "Shift+Ctrl+C" returns as "Ctrl+Shift+C".
TEST(Actions, ShortCutText) {
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {{"Ctrl+Shift+E", "Ctrl+Shift+E"}, {"Shift+Ctrl+C", "Ctrl+Shift+C"}, {"Shift+Ctrl+F1", "Ctrl+Shift+F1"},
               {"Alt+F7", "Alt+F7"},             {"ctrl+e", "Ctrl+E"},             {"F6", "F6"},
               {"Ctrl+Del", "Ctrl+Del"},         {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ShortCutToText(TextToShortCut(c.In)), c.Out) << c.In;
  // A shortcut is a number: modifier flags joined by OR with the code of the upper-case key.
  EXPECT_EQ(TextToShortCut("Ctrl+E"), scCtrl | 'E');
  // A modifier with no key, an unknown modifier, a letter outside the accepted keys and a function
  // key that does not exist all throw, instead of turning into no shortcut.
  for (const char* bad : {"Ctrl+", "Super+E", "Ctrl+Ç", "F99"}) EXPECT_THROW(TextToShortCut(bad), EConvertError) << bad;
}

// Each case fills a fresh list from the three classes: either all three add an action or none
// does.
TEST(Actions, GerarPrincActionMeetsModuleSets) {
  struct Case {
    TnPerModulos Modulos;
    bool Cria;
  } cases[] = {{{0}, true}, {{2}, true}, {{1, 2}, true}, {{1}, false}, {{1, 3, 191}, false}};
  int executados = 0;
  TNotifyEvent handler = [&](TnAction&) { ++executados; };
  for (const auto& c : cases) {
    TnActionList lista;
    // The pointers are of the base type, so the call is dispatched to each class's own
    // GerarPrincAction. TnTstDMHerdeiro runs the one it inherits.
    for (const TnClass* cls : std::initializer_list<const TnClass*>{&TnTstDMBase::ClassType(), &TnTstDMHerdeiro::ClassType(), &TnTstDCFilho::ClassType()})
      cls->GerarPrincAction(lista, handler, c.Modulos);
    ASSERT_EQ(lista.Count(), c.Cria ? 3u : 0u) << c.Modulos.ToString();
    if (!c.Cria) continue;
    TnAction* base = lista.FindAction("ACTTNTSTDMBASE");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->ShortCut, scCtrl | scShift | 'E');
    EXPECT_TRUE(base->ControlaDireito);  // defaults: a right of its own, keyed by its own name
    EXPECT_TRUE(base->DireitoProprio);
    EXPECT_EQ(base->Hash(), GetHashComp("actTnTstDMBase"));
    // Finds an action by the class that made it, with the same optional "T" as the registry, and
    // not by the action's name.
    TnAction* herdeiro = lista.FindActionByClassName("nTstDMHerdeiro");
    ASSERT_NE(herdeiro, nullptr);
    EXPECT_EQ(herdeiro->Name, "actTnTstDMHerdeiro");
    EXPECT_EQ(herdeiro->Category, "01 Cadastros");
    TnAction* filho = lista.FindAction("actTnTstDCFilho");
    ASSERT_NE(filho, nullptr);
    EXPECT_EQ(filho->Category, "01 Cadastros\\00 Consultas");
    EXPECT_FALSE(filho->CriarMenu);
    EXPECT_EQ(filho->Hash(), 166497841u);
    // The handler passed to GerarPrincAction went through the parent's CriarAction call, and
    // Execute() reaches it.
    EXPECT_TRUE(filho->Execute());
  }
  // Three of the five module sets create actions, and in each of those only the TnTstDCFilho
  // action is executed.
  EXPECT_EQ(executados, 3);
}

TEST(Actions, SwitchingByName) {
  TnActionList lista;
  // Names may repeat in a list. Switching by name acts on every match and returns how many there
  // were, here 2 for actA.
  for (const char* n : {"actA", "actB", "actA"}) lista.NovaAction()->Name = n;
  EXPECT_EQ(lista.EnabledAction("ACTA", false), 2);
  EXPECT_FALSE(lista.Actions(0)->Enabled);
  EXPECT_TRUE(lista.Actions(1)->Enabled);
  EXPECT_FALSE(lista.Actions(2)->Enabled);
  // A name that is not in the list is no error; the count is simply 0.
  EXPECT_EQ(lista.EnabledAction("actInexistente", false), 0);
  EXPECT_EQ(lista.VisibleAction("actB", false), 1);
  EnabledAction(nullptr, "actA", true);  // no list: nothing happens
  EnabledAction(&lista, "actA", true, true);
  EXPECT_TRUE(lista.Actions(0)->Enabled);
  lista.Actions(0)->Caption = "Empresas";
  lista.Actions(0)->Category = "01 Cadastros\\10 Empresas e Filiais";
  lista.Actions(2)->Caption = "Empresas";
  lista.Actions(2)->Category = "05 Utilitários";
  // Both actions share the caption, but the last argument narrows the match to the category part
  // "10 Empresas e Filiais", so only the first one is hidden.
  EXPECT_EQ(EdVisibleMenu(&lista, "Empresas", false, "10 Empresas e Filiais"), 1);
  EXPECT_FALSE(lista.Actions(0)->Visible);
  EXPECT_TRUE(lista.Actions(2)->Visible);
  // With no category given, the caption alone decides and both actions match.
  EXPECT_EQ(EdEnabledMenu(&lista, "Empresas", false), 2);
  EXPECT_EQ(EdEnabledMenu(&lista, "Nada", false), 0);
  EXPECT_EQ(EdEnabledMenu(nullptr, "Empresas", false), 0);
  lista.Actions(0)->Enabled = true;
  bool rodou = false;
  lista.Actions(1)->OnExecute = [&](TnAction&) { rodou = true; };
  lista.Actions(1)->Enabled = false;
  // A disabled action refuses to run and says so by returning false, with its handler left
  // uncalled.
  EXPECT_FALSE(lista.Actions(1)->Execute());
  EXPECT_FALSE(rodou);
}

TEST(PerModulo, SetsNamesAndParsing) {
  // Blanks around the numbers are ignored. Of the rejected texts below, "192" is one above the
  // accepted 191, and a semicolon is not a separator.
  TnPerModulos s = TnPerModulos::Parse(" 0, 2,14 ,191");
  EXPECT_EQ(s.ToString(), "0,2,14,191");
  EXPECT_TRUE(s.Meets({14}));
  EXPECT_FALSE(s.Meets({1, 3}));
  // An empty set has nothing in common with any other, so it means "no module" and not "any
  // module".
  EXPECT_FALSE(TnPerModulos().Meets(s));
  for (const char* bad : {"0,x", "192", "-1", "1;2"}) EXPECT_THROW(TnPerModulos::Parse(bad), EConvertError) << bad;
  EXPECT_EQ(NomeEnumPerModulo(0), "npmnVev");
  // The module name is the enumerator name without its "pmn" part: npmnVev becomes nVev.
  EXPECT_EQ(PegarNomeModulo(0), "nVev");
  EXPECT_EQ(StrToTnPerModulo("NPMNFPA"), 2);
  EXPECT_EQ(StrToTnPerModulo("npmnNada"), -1);
  // The text form goes back to the same id where one exists. Id 100 has none, and an unknown text
  // is answered with -1 instead of an exception.
  EXPECT_EQ(STR_nPerModuloToEnum(STR_nPerModulo(12)), 12);
  EXPECT_EQ(STR_nPerModulo(100), "");
  EXPECT_EQ(STR_nPerModuloToEnum(""), -1);
  // Every enumerator name is unique, so names map back to their ids.
  for (int i = 0; i < TnPerModuloCount; ++i) EXPECT_EQ(StrToTnPerModulo(NomeEnumPerModulo(i)), i);
}

class ModuleManagerTest : public ::testing::Test {
 protected:
  // Kept modules and the record of refreshes outlive a test. Without this, the next CriarDM could
  // return an old instance, and counts of kept modules or recorded calls would be off.
  void TearDown() override {
    DestruirTodosDM();
    LimparChamadasAtualizarDM();
  }
};

TEST_F(ModuleManagerTest, CriarDMSharesByInstanceName) {
  bool criado = false;
  // The last argument tells the caller whether the instance was made by this call or was already
  // there.
  TnDataModule* a = CriarDM("nTstDMBase", nullptr, "", &criado);
  EXPECT_TRUE(criado);
  EXPECT_EQ(static_cast<TnTstDMBase*>(a)->Eventos, (std::vector<std::string>{"create", "after"}));
  EXPECT_EQ(CriarDM("TnTstDMBase", nullptr, "", &criado), a);
  EXPECT_FALSE(criado);
  TnDataModule* relat = CriarDM("TnTstDMBase", nullptr, "Relat");
  EXPECT_NE(relat, a);
  EXPECT_EQ(relat->Name(), "Relat");
  // Instance names are compared ignoring case, yet the module keeps the spelling it was first
  // given.
  EXPECT_EQ(CriarDM("TnTstDMBase", nullptr, "RELAT"), relat);
  // No instance name: the existing instance of the class, whatever its name.
  DestruirDM("TnTstDMBase", "");
  EXPECT_EQ(CriarDM("TnTstDMBase"), relat);
  EXPECT_EQ(FindGlobalDataModule("relat"), relat);
  // A different class never answers for another, even a subclass.
  EXPECT_NE(static_cast<TnDataModule*>(CriarDM("TnTstDMHerdeiro")), relat);
  EXPECT_EQ(CriarDM<TnTstDMBase>("TnTstDMBase", nullptr, "Relat"), relat);
  // Only the "Relat" instance and the TnTstDMHerdeiro one remain, since the unnamed instance was
  // destroyed above.
  EXPECT_EQ(ModulosMantidos().size(), 2u);

  EXPECT_TRUE(DestruirDM("TnTstDMBase", "Relat"));
  // Destroying what is no longer kept returns false and does not throw.
  EXPECT_FALSE(DestruirDM("TnTstDMBase", "Relat"));
  EXPECT_EQ(FindGlobalDataModule("Relat"), nullptr);
}

TEST_F(ModuleManagerTest, CriarDMNovoBelongsToTheCaller) {
  std::vector<std::string>* eventos = nullptr;
  {
    TnDMPtr<TnTstDMBase> m = CriarDMNovo<TnTstDMBase>("TnTstDMBase");
    EXPECT_EQ(m->Estado(), TnEstadoModulo::Criado);
    EXPECT_TRUE(ModulosMantidos().empty());
    // ModulosVivos() counts instances that exist, whoever owns them; ModulosMantidos() lists just
    // those the framework keeps for sharing.
    EXPECT_EQ(ModulosVivos().size(), 1u);
    EXPECT_NE(CriarDM("TnTstDMBase"), m.get());  // not shared
    // Frees the instance CriarDM has just made. The one held by m is left alone because its owner
    // is the pointer.
    DestruirTodosDM();
    EXPECT_EQ(m->Estado(), TnEstadoModulo::Criado);  // the framework does not free it
    eventos = &m->Eventos;
    // Runs the destruction handler but leaves the object in memory until m goes out of scope, so
    // Eventos can still be read. From here on ChecarCriado refuses to work.
    m->Destruir();
    EXPECT_EQ(*eventos, (std::vector<std::string>{"create", "after", "destroy"}));
    EXPECT_THROW(m->ChecarCriado("Executar"), EUsageError);
  }
  EXPECT_TRUE(ModulosVivos().empty());
  // TnTstDMBase is not a TnTstDCFilho, so the typed form throws. The check after it shows that the
  // instance made on the way is not left alive.
  EXPECT_THROW(CriarDMNovo<TnTstDCFilho>("TnTstDMBase"), EUsageError);
  EXPECT_TRUE(ModulosVivos().empty());
}

TEST_F(ModuleManagerTest, FailedCreationRunsDestroyAndKeepsNothing) {
  TnTstDMFalhaCriar::Destruidos = 0;
  EXPECT_THROW(CriarDM("TnTstDMFalhaCriar"), Exception);
  // Exactly one run of the destruction handler: a failed creation must clean up, but must not do
  // it twice.
  EXPECT_EQ(TnTstDMFalhaCriar::Destruidos, 1);
  EXPECT_TRUE(ModulosMantidos().empty());
  EXPECT_TRUE(ModulosVivos().empty());
  TnDMPtr<> m = CriarDMNovo("TnTstDMBase");
  // CriarDMNovo has already taken the module through Criar(), so a second call is a usage error.
  EXPECT_THROW(m->Criar(), EUsageError);  // twice
}

TEST_F(ModuleManagerTest, AtualizarDMRefreshesOpenInstancesAndRecords) {
  TnDataModule* a = CriarDM("TnTstDMBase");
  TnDataModule* b = CriarDM("TnTstDMBase", nullptr, "Outra");
  TnDMPtr<> c = CriarDMNovo("TnTstDMBase");
  TnDataModule* h = CriarDM("TnTstDMHerdeiro");
  // Reaches the two kept instances and the one owned by c, 3 in total. The TnTstDMHerdeiro
  // instance is not counted, because the class has to match exactly.
  EXPECT_EQ(AtualizarDM("nTstDMBase"), 3);
  EXPECT_EQ(AtualizarDM("TnTstDMBase", "outra", 2), 1);
  // No open instance of this class means nothing to refresh, so the answer is 0 and nothing gets
  // created.
  EXPECT_EQ(AtualizarDM("TnVevDCNaoCarregado"), 0);
  EXPECT_EQ(a->ContagemAtualizacoes(), 1);
  EXPECT_EQ(b->ContagemAtualizacoes(), 2);
  EXPECT_EQ(c->ContagemAtualizacoes(), 1);
  EXPECT_EQ(h->ContagemAtualizacoes(), 0);
  auto chamadas = ChamadasAtualizarDM();
  // One record per call and not per refreshed instance; the call that reached nothing is recorded
  // too, with Atualizados at 0.
  ASSERT_EQ(chamadas.size(), 3u);
  EXPECT_EQ(chamadas[1].Classe, "TnTstDMBase");
  // The record keeps the instance name as the caller wrote it, while the module itself is called
  // "Outra".
  EXPECT_EQ(chamadas[1].Instancia, "outra");
  EXPECT_EQ(chamadas[1].Opcao, 2);
  EXPECT_EQ(chamadas[2].Atualizados, 0);
}

TEST_F(ModuleManagerTest, KeptModuleFreedDirectlyIsForgotten) {
  TnDataModule* a = CriarDM("TnTstDMBase", nullptr, "X");
  // The manager keeps a pointer to this module, so freeing it elsewhere has to remove it from the
  // kept list. Otherwise the next CriarDM for "X" would return freed memory.
  TnDMDeleter()(a);  // freed by someone else
  EXPECT_TRUE(ModulosMantidos().empty());
  EXPECT_NE(CriarDM("TnTstDMBase", nullptr, "X"), nullptr);
}

TEST(Dialogs, ScriptedResponderAnswersAndRecords) {
  LimparPerguntasFeitas();
  // Answers are used up in order, one for each question. Each is either a button's caption or its
  // index, and nMessageDlg returns the index in both cases.
  TnRespondedorRoteirizado roteiro{std::string("Não"), 1, std::string("sim excluir")};
  TnRespondedorEscopo escopo(roteiro);
  EXPECT_EQ(nMessageDlg("Confirma?", ntdConfirmacao, {"Sim", "Não"}), 1);
  EXPECT_EQ(nMessageDlg("Outra?", ntdConfirmacao, {"Cancelar", "Confirmar"}), 1);
  // Caption compared ignoring case, "&" and the trailing blank of "Sim excluir ".
  EXPECT_EQ(nMessageDlg("Excluir?", ntdConfirmacao, {"Sim excluir ", "Não excluir"}), 0);
  try {
    // The script is used up by now. A question nobody foresaw throws with its own text in the
    // message, which helps to find it.
    nMessageDlg("Sem roteiro?", ntdAviso, {"OK"});
    FAIL();
  } catch (const EUsageError& e) {
    EXPECT_NE(std::string(e.what()).find("Sem roteiro?"), std::string::npos);
  }
  roteiro.Responda("Talvez");
  EXPECT_THROW(nMessageDlg("Confirma?", ntdConfirmacao, {"Sim", "Não"}), EUsageError);
  // Index 5 does not exist among two buttons, and an answer that fits no button is refused, just
  // like the unknown caption above.
  roteiro.Responda(5);
  EXPECT_THROW(nMessageDlg("Confirma?", ntdConfirmacao, {"Sim", "Não"}), EUsageError);
  // The responder notes a question even when it cannot answer it: three answered and three refused
  // make six.
  ASSERT_EQ(roteiro.Perguntas().size(), 6u);
  EXPECT_EQ(roteiro.Perguntas()[0].Texto, "Confirma?");
  EXPECT_EQ(roteiro.Perguntas()[0].Resposta, 1);
  auto feitas = PerguntasFeitas();
  ASSERT_EQ(feitas.size(), 3u);  // only the answered ones
  EXPECT_EQ(feitas[2].Botoes[feitas[2].Resposta], "Sim excluir ");
  EXPECT_THROW(nMessageDlg("Nada", ntdAviso, {}), EUsageError);
}

TEST(Dialogs, DefaultResponderAnswersTheDefaultButton) {
  SetRespondedor(nullptr);
  EXPECT_EQ(nMessageDlg("Confirma?", ntdConfirmacao, {"Sim", "Não"}), 0);
  EXPECT_EQ(nMessageDlg("Confirma?", ntdConfirmacao, {"Sim", "Não"}, 1, 1), 1);
  // The last argument is the index of the default button. Index 7 is outside the two buttons, so
  // the answer falls back to the first one.
  EXPECT_EQ(nMessageDlg("Confirma?", ntdConfirmacao, {"Sim", "Não"}, 1, 7), 0);
}

TEST(Environment, ExternalVariableRules) {
  LimparExternalVars();
  SetExternalVar("gCodigoEmpresa", "15");
  EXPECT_EQ(ExternalVar("GCODIGOEMPRESA"), "15");
  EXPECT_EQ(PegarValorExternalVar("gcodigoempresa"), "15");
  // Names ignore case, so this replaces the value and does not add a second variable.
  SetExternalVar("GCodigoEmpresa", "16");  // same variable
  EXPECT_EQ(ListarExternalVars().size(), 1u);
  EXPECT_EQ(ExternalVar("gCodigoEmpresa"), "16");
  // A blank is a value like any other and keeps the variable in existence; setting an empty value
  // removes it.
  SetExternalVar("pCodigoEstab", " ");
  EXPECT_TRUE(ExisteExternalVar("pCodigoEstab"));
  EXPECT_EQ(ExternalVar("pCodigoEstab"), " ");
  SetExternalVar("gCodigoEmpresa", "");
  EXPECT_FALSE(ExisteExternalVar("gCodigoEmpresa"));
  EXPECT_EQ(ExternalVar("gCodigoEmpresa"), "");
  EXPECT_EQ(ExternalVar("nunca"), "");
  LimparExternalVars();
}

TEST(Environment, HostModesConfigAndPaths) {
  // EhCloud() holds for Web alone and EhHttpExe() for Http alone, while EhWebOrHttp() covers both.
  // Desktop answers no to them all.
  struct Case {
    TnModoHost Modo;
    bool Cloud, HttpExe, WebOrHttp;
  } cases[] = {{TnModoHost::Desktop, false, false, false},
               {TnModoHost::Web, true, false, true},
               {TnModoHost::Http, false, true, true}};
  for (const auto& c : cases) {
    SetModoHost(c.Modo);
    EXPECT_EQ(EhCloud(), c.Cloud);
    EXPECT_EQ(EhHttpExe(), c.HttpExe);
    EXPECT_EQ(EhHttp(), c.HttpExe);
    EXPECT_EQ(EhWebOrHttp(), c.WebOrHttp);
  }
  // The host mode is global, so it goes back to Desktop for whatever runs next.
  SetModoHost(TnModoHost::Desktop);
  SetUsoInterno(true);
  SetModoTeste(true);
  EXPECT_TRUE(EhUsoInterno());
  // EhUsoInterno() reports the bare flag, while EhModoUsoInterno() also needs test mode to be off.
  EXPECT_FALSE(EhModoUsoInterno());
  SetModoTeste(false);
  EXPECT_TRUE(EhModoUsoInterno());
  SetUsoInterno(false);

  TnConfig cfg;
  EXPECT_FALSE(cfg.GetHabilitaDireitosUsuarioAntigo());
  cfg.Set("HABILITADIREITOSUSUARIOANTIGO", "S");
  EXPECT_TRUE(cfg.GetHabilitaDireitosUsuarioAntigo());
  cfg.Set("Numero", "12x");
  // "12x" is not a whole number, so the default 7 is returned instead of the leading 12. Outer
  // blanks, as in " 12 ", are accepted.
  EXPECT_EQ(cfg.GetInteger("numero", 7), 7);
  cfg.Set("Numero", " 12 ");
  EXPECT_EQ(cfg.GetInteger("numero", 7), 12);
  EXPECT_EQ(cfg.GetSenhaBaseEstatistica(), "fjolgardu");
  cfg.Set("SenhaBaseEstatistica", "outra", true);
  EXPECT_EQ(cfg.GetSenhaBaseEstatistica(), "outra");
  // Listar() shows this value as asterisks, although its getter still returns the real text.
  for (auto& [k, v] : cfg.Listar()) {
    if (k == "SenhaBaseEstatistica") {
      EXPECT_EQ(v, "********");
    }
  }

  EXPECT_TRUE(EhUsuarioInterno("suporte#w"));
  EXPECT_FALSE(EhUsuarioInterno("suporte"));
  // The trailing slash is dropped, so callers can add "/name" without doubling it.
  SetDirTemp("/tmp/suite-teste/");
  EXPECT_EQ(PegarDirTemp(), "/tmp/suite-teste");
  SetDirTemp("");
  // Reads the link Linux keeps to the running program, so the expected folder does not depend on
  // the current directory.
  EXPECT_EQ(PastaPrograma(), std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
  SetArgumentosHost({"menu", "-Teste:1", "/x"});
  bool existe = false;
  // The second argument lists the accepted switch characters and the third the mark before the
  // value. "/x" has no value, so only existe tells it apart from the absent "y".
  EXPECT_EQ(GetCmdLineArg("teste", "-/\\", ':', &existe), "1");
  EXPECT_TRUE(existe);
  EXPECT_EQ(GetCmdLineArg("x", "-/\\", ':', &existe), "");
  EXPECT_TRUE(existe);
  EXPECT_EQ(GetCmdLineArg("y", "-/\\", ':', &existe), "");
  EXPECT_FALSE(existe);
  SetArgumentosHost({});
}

TEST(Forms, PagesDetailsAndRoutesKeepTheirOrder) {
  TnFrmCadPage form;
  EXPECT_EQ(form.PageControl(), nullptr);
  // The page control is made on first demand: a new form has none, and repeated calls return the
  // same one.
  TnPageControl* pc = form.CheckPageControl();
  EXPECT_EQ(form.CheckPageControl(), pc);
  TnTabSheet* filiais = form.CriarTabSheet("Filiais (&1)");
  TnTabSheet* socios = form.CriarTabSheet("Sócios (&2)");
  TnTabSheet* acomp = form.CriarTabSheet("Acompanhamento Empresa/Estabelecimento (&4)");
  // Details are added in a different order from the pages, to show that page positions follow
  // CriarTabSheet and that Detalhes() keeps its own order of insertion.
  form.CriarDetalheEmPage(socios, "nTstDMHerdeiro", "CODIGOEMPRESA", "Sócios");
  form.CriarDetalheEmPage(filiais, "TnTstDMBase", "CODIGOEMPRESA", "Filiais");
  form.CriarProcessoEmPage(acomp, "TnTstDCFilho", "Baixar Matriz/Filiais");
  EXPECT_EQ(form.Detalhes().size(), 3u);
  // Routes form a separate list with an order of its own: "Sócios" comes second here although it
  // is the first detail.
  form.AddInfoDetalhe("nTstDMBase", "CODIGOEMPRESA", "CODIGOEMPRESA", "Filiais");
  form.AddInfoDetalhe("nTstDMHerdeiro", "CODIGOEMPRESA", "CODIGOEMPRESA", "Sócios");

  ASSERT_EQ(pc->Pages().size(), 3u);
  EXPECT_EQ(filiais->PageIndex(), 0);
  EXPECT_EQ(socios->PageIndex(), 1);
  EXPECT_EQ(acomp->PageIndex(), 2);
  EXPECT_EQ(pc->ActivePage(), filiais);
  EXPECT_EQ(form.Detalhes()[0]->Classe, "TnTstDMHerdeiro");  // the registered name
  EXPECT_EQ(form.Detalhes()[0]->Tab, socios);
  EXPECT_TRUE(form.Detalhes()[2]->Processo);
  ASSERT_EQ(form.RotasDetalhe().size(), 2u);
  EXPECT_EQ(form.RotasDetalhe()[1].Caption, "Sócios");

  // The action is created inside the form's own list, so it can be found there by name and appears
  // in the JSON under its concrete class.
  auto* act = form.CriarFormAction<TnActAbrirProcesso>("nActAbrirBaixarMatriz");
  act->Caption = "Baixar Matriz/Filiais";
  act->SetShortCut("Ctrl+F6");
  act->TipoAcaoCloud = apPrincipal;
  act->TipoAbertura = taConsulta;
  act->NomeClasse = "TnTstDCFilho";
  int cliques = 0;
  auto* botao = form.CriarToolButton("Exportar", "Exportar (EhUsoInterno)", 35, [&] { ++cliques; }, "Ctrl+E");
  EXPECT_EQ(form.FindToolButton("exportar"), botao);
  EXPECT_TRUE(botao->Click());
  botao->Enabled = false;
  // A disabled button returns false and does not call its handler, so cliques stays at 1.
  EXPECT_FALSE(botao->Click());
  EXPECT_EQ(cliques, 1);
  EXPECT_EQ(form.Actions().FindAction("NACTABRIRBAIXARMATRIZ"), act);

  std::string texto = form.ComoTexto();
  EXPECT_LT(texto.find("Filiais (&1)"), texto.find("Sócios (&2)"));
  EXPECT_NE(texto.find("Processo TnTstDCFilho: Baixar Matriz/Filiais"), std::string::npos);
  std::string json = form.ComoJson();
  EXPECT_NE(json.find("\"tipoForm\": \"ntfCadPage\""), std::string::npos);
  EXPECT_NE(json.find("\"ShortCut\": \"Ctrl+F6\""), std::string::npos);
  EXPECT_NE(json.find("\"Classe\": \"TnActAbrirProcesso\""), std::string::npos);
}

TEST(Forms, DetailsOfUnknownClassesGetAPageThatSaysSo) {
  TnFrmCadPage form;
  // No tab: the detail gets a page of its own with the caption.
  TnDetalhePage* d = form.CriarDetalheEmPage(nullptr, "TnNaoExisteDM", "CODIGOEMPRESA", "Estabelecimentos (&1)");
  TnTabSheet* tab = form.CriarTabSheet("Sócios (&2)");
  TnDetalhePage* p = form.CriarProcessoEmPage(tab, "nNaoExisteDP", "Baixar Sócios");
  form.CriarDetalheEmPage(tab, "TnTstDMBase", "CODIGOEMPRESA", "Filiais");
  ASSERT_NE(form.PageControl(), nullptr);
  // One page was made for the detail that came without a tab, the other is "Sócios". The later
  // items were given a tab and add no pages.
  ASSERT_EQ(form.PageControl()->Pages().size(), 2u);
  EXPECT_EQ(d->Tab->Caption, "Estabelecimentos (&1)");
  EXPECT_FALSE(d->Disponivel);
  EXPECT_EQ(d->Mensagem, "Módulo TnNaoExisteDM não disponível.");
  // The notice is a control on the page, so the user sees why the detail is empty, and building
  // the form goes on without an exception.
  ASSERT_EQ(d->Tab->Controls().size(), 1u);
  EXPECT_EQ(d->Tab->Controls()[0]->Caption, "Módulo TnNaoExisteDM não disponível.");
  EXPECT_TRUE(p->Processo);
  EXPECT_EQ(p->Mensagem, "Módulo nNaoExisteDP não disponível.");
  EXPECT_TRUE(form.Detalhes()[2]->Disponivel);  // the rest of the form goes on
  EXPECT_NE(form.ComoJson().find("\"disponivel\": false"), std::string::npos);
}

TEST(Messages, TreeKeysParentsAndCount) {
  TnControleMensagem t;
  // The arguments are the text, the parent's key and the message's own key. The {qtde} mark stays
  // in the text until SubstituirQtde() runs.
  t.AddInformacao("Empresas sincronizadas: {qtde}", "", "SincEmpresa");
  t.AddErro("Empresa 1 recusada", "SincEmpresa", "E1");
  t.AddAviso("Filial 2 sem CNPJ", "e1");
  t.AddInformacao("Empresa 3 enviada", "SINCEMPRESA");
  t.AddConfirmacao("Sem pai conhecido", "Ausente");
  // Runs after the children are in. The mark becomes the number of direct children: E1 and
  // "Empresa 3 enviada" make 2, and the message below E1 is not counted.
  t.SubstituirQtde();
  auto l = t.Linhas();
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0].Texto, "Empresas sincronizadas: 2");
  EXPECT_EQ(l[1].Pai, "SincEmpresa");
  EXPECT_EQ(l[1].Tipo, ntMsgErro);
  EXPECT_EQ(l[2].Pai, "E1");
  // Levels start at 0 at the root, so a child of E1, itself a child of SincEmpresa, is at level 2.
  EXPECT_EQ(l[2].Nivel, 2);
  EXPECT_EQ(l[3].Texto, "Empresa 3 enviada");
  EXPECT_EQ(l[4].Pai, "");  // unknown parent: at the root
  EXPECT_EQ(l[4].Tipo, ntMsgConfirmacao);
  // Counts descendants at every depth but not the node itself: E1, the message below it and
  // "Empresa 3 enviada".
  EXPECT_EQ(t.EncontrarNode("sincempresa")->CountTodos(), 3u);
  EXPECT_EQ(t.EncontrarNode("nada"), nullptr);
  EXPECT_EQ(t.CountTodos(), 5u);
  EXPECT_STREQ(NomeTipoMensagem(ntMsgIncosistencia), "Inconsistência");
}

TEST(Progress, GuardClosesAndHistoryIsRecorded) {
  struct Gravador : TnObservadorProgresso {
    int Abertos = 0, Fechados = 0, Alteracoes = 0;
    void Aberto(const TnFraProgresso&) override { ++Abertos; }
    void Alterado(const TnFraProgresso&) override { ++Alteracoes; }
    void Fechado(const TnFraProgresso&) override { ++Fechados; }
  } gravador;
  SetObservadorProgresso(&gravador);
  TnComponent dono;
  try {
    // The guard closes the progress when it goes out of scope. The exception thrown at the end of
    // the block shows that this also happens on an error path.
    TnProgressoGuard p = CriarProgresso(&dono);
    EXPECT_EQ(GetProgresso(&dono), &*p);
    p->SetProgressoVisivel(npvMultiplo);
    p->ConfigurarProgressoTotal(3, "Empresas");
    for (int i = 0; i < 5; ++i) p->IncProgressoTotal();
    // Five steps on a total of 3 stop at 3, so the position does not pass the end.
    EXPECT_EQ(p->Total().Posicao, 3);
    p->ConfigurarProgressoParcial(10, "Filiais");
    p->SetTextoParcial("Filial 1");
    // Repeating the same text adds no second line to the history, which is why "parcial: Filial 1"
    // appears once below.
    p->SetTextoParcial("Filial 1");
    throw Exception("falha no meio");
  } catch (const Exception&) {
  }
  // The observer is a local object, so it must be taken out before the test ends and its address
  // becomes invalid.
  SetObservadorProgresso(nullptr);
  EXPECT_EQ(GetProgresso(&dono), nullptr);
  EXPECT_EQ(gravador.Abertos, 1);
  EXPECT_EQ(gravador.Fechados, 1);
  EXPECT_GE(gravador.Alteracoes, 8);
  // The closed progress can still be read through its owner, with its history, until
  // ProgressoDestruir() drops it.
  auto ultimo = UltimoProgresso(&dono);
  ASSERT_TRUE(ultimo);
  EXPECT_FALSE(ultimo->Aberto());
  EXPECT_EQ(ultimo->Historico(),
            (std::vector<std::string>{"total: Empresas", "parcial: Filiais", "parcial: Filial 1"}));
  EXPECT_EQ(ultimo->TempoDecorrido().substr(0, 2), "~ ");
  ProgressoDestruir(&dono);
  EXPECT_EQ(UltimoProgresso(&dono), nullptr);
}

TEST(Actions, GerarActionsRunsEveryClassAndTheHook) {
  // The hook runs after the classes, so its action lands at the end of the list.
  SetOnGerarPrincActionMods([](TnActionList& AList) {
    TnAction* a = AList.NovaAction();
    a->Name = "npmnVev_actDireitoSomente";
    a->Tag = ntdSomenteDireito;
  });
  TnActionList lista;
  std::vector<std::string> classes;
  GerarActions(lista, {}, {0}, &classes);
  // The names run parallel to the actions, one per action. The hook's action comes from no class,
  // so its entry is blank.
  ASSERT_EQ(lista.Count(), classes.size());
  ASSERT_GE(lista.Count(), 4u);
  EXPECT_EQ(lista.Actions(0)->Name, "actTnTstDMBase");
  EXPECT_EQ(classes[0], "TnTstDMBase");
  EXPECT_EQ(lista.Actions(lista.Count() - 1)->Tag, ntdSomenteDireito);
  EXPECT_EQ(classes.back(), "");
  // Removes the global hook, so that later calls to GerarActions do not get the extra action.
  SetOnGerarPrincActionMods(nullptr);

  struct Quebrada : TnTstDMBase::TClass {
    Quebrada() { InitClass("TnTstQuebrada", nullptr, false); }
    TnDMPtr<> NewInstance() const override { return nullptr; }
    void GerarPrincAction(TnActionList&, const TNotifyEvent&, const TnPerModulos&) const override {
      throw Exception("sem categoria");
    }
  } quebrada;
  TnUnitRegistrar reg{&quebrada};
  TnActionList outra;
  try {
    // An error in one class stops the generation and comes back with the class name put in front,
    // since the original text alone does not say which class failed.
    GerarActions(outra, {}, {0});
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Erro ao gerar a ação de TnTstQuebrada: sem categoria");
  }
}
