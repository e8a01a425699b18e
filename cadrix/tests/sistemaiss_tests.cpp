// The municipal service-tax layout catalogue: the three-level view in its frame, the internal-use
// gate, version and field codes, the name check, the hand-written apply of the fields shared across
// versions, the valid-values panel by field kind and the duplication of the previous version, on each
// engine.
#include <memory>
#include <string>
#include <vector>

#include "cadrix/tests/EmpresaFixture.h"
#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Forms.h"
#include "common/kernel/ModuleManager.h"

namespace fw {
namespace {

// The system form with its three details, as the catalogue's menu action opens it.
// The form goes first: its detail modules follow the system's dataset.
struct TCatalogo {
  TnDMPtr<TnDMClientDataSet> Sistema;
  std::unique_ptr<TnForm> Form;
  TnDMClientDataSet* Versoes = nullptr;
  TnDMClientDataSet* Campos = nullptr;
  TnDMClientDataSet* Valores = nullptr;
  TnForm* FormVersoes = nullptr;
  TnForm* FormCampos = nullptr;
  TnForm* FormValores = nullptr;
  TnClientDataSet& S() { return Sistema->nClientDataSet(); }
  TnClientDataSet& V() { return Versoes->nClientDataSet(); }
  TnClientDataSet& C() { return Campos->nClientDataSet(); }
  TnClientDataSet& VV() { return Valores->nClientDataSet(); }
  // Applies every module's changes, the master's first.
  void Gravar() {
    for (TnDMClientDataSet* m : {static_cast<TnDMClientDataSet*>(Sistema.get()), Versoes, Campos, Valores}) {
      if (m->ApplyUpdates(0) == 0) continue;
      if (auto falha = m->nDataSetProvider().UltimaFalha()) std::rethrow_exception(falha);
      throw Exception(m->ReconcileErros());
    }
  }
};

class SistemaISSTest : public test::TEmpresaTest {
 protected:
  void TearDown() override {
    SetUsoInterno(false);
    test::TEmpresaTest::TearDown();
  }
  TCatalogo Abrir(bool AInterno) {
    SetUsoInterno(AInterno);
    TCatalogo c;
    c.Sistema = CriarDMNovo<TnDMClientDataSet>("TnVevDMSistemaISS");
    c.Form = ConfigurarCadastro(*c.Sistema);
    for (const auto& d : c.Form->Detalhes()) {
      if (d->Classe == "TnVevDMVersaoISS") {
        c.Versoes = dynamic_cast<TnDMClientDataSet*>(d->Modulo);
        c.FormVersoes = d->Form.get();
      } else if (d->Classe == "TnVevDMCampoVersaoISS") {
        c.Campos = dynamic_cast<TnDMClientDataSet*>(d->Modulo);
        c.FormCampos = d->Form.get();
      } else if (d->Classe == "TnVevDMCampoValoresISS") {
        c.Valores = dynamic_cast<TnDMClientDataSet*>(d->Modulo);
        c.FormValores = d->Form.get();
      }
    }
    EXPECT_TRUE(c.Versoes && c.Campos && c.Valores);
    return c;
  }
  static void IrVersao(TCatalogo& A, int ASistema, int ACodigoVersao) {
    ASSERT_TRUE(A.S().Locate("CODIGOSISTEMA", Variant(ASistema)));
    ASSERT_TRUE(A.V().Locate("CODIGOVERSAO", Variant(ACodigoVersao)));
  }
  static void NovoCampo(TnClientDataSet& C, const char* ANome, int ATipo, int ATamanho) {
    C.Append();
    C.FieldByName("NOME").SetAsString(ANome);
    C.FieldByName("DESCRISAO").SetAsString(std::string("Campo ") + ANome);
    C.FieldByName("AJUDA").SetAsString("Ajuda");
    C.FieldByName("TIPOCAMPO").SetAsInteger(ATipo);
    C.FieldByName("TAMANHO").SetAsInteger(ATamanho);
  }
  static std::vector<std::string> Linhas(const std::string& ASql) {
    std::vector<std::string> r;
    auto ds = ExecutarSQL(ASql);
    for (ds->First(); !ds->Eof(); ds->Next()) {
      std::string l;
      for (int i = 0; i < ds->FieldCount(); ++i)
        l += (i ? "|" : "") + (ds->Fields(i).IsNull() ? std::string("null") : ds->Fields(i).AsString());
      r.push_back(l);
    }
    return r;
  }
};

// The system's record on top, versions on the left, the version's fields over the field's values;
// each detail form in its panel with the bars the view shows.
TEST_P(SistemaISSTest, ViewIsBuiltInTheFrame) {
  auto c = Abrir(true);
  TnControl* frame = c.Form->FindControl("nFraPanelISS");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(std::string(frame->ControlClass()), "TnFraPanelISS");
  EXPECT_EQ(frame->Align, "alClient");
  auto painel = [&](const char* ANome) {
    TnControl* p = frame->FindControl(ANome);
    EXPECT_NE(p, nullptr) << ANome;
    return p;
  };
  EXPECT_EQ(painel("nPanelCentral")->Propriedades["Height"], "113");
  EXPECT_EQ(painel("nPanelCentral")->Align, "alTop");
  EXPECT_EQ(painel("nPanelVersao")->Propriedades["Width"], "192");
  EXPECT_EQ(painel("nPanelVersao")->Parent(), painel("nPanelBaixo"));
  EXPECT_EQ(painel("nPanelCampos")->Propriedades["Height"], "208");
  EXPECT_EQ(painel("nPanelValores")->Align, "alClient");
  EXPECT_EQ(painel("nPanelValores")->Parent(), painel("nPanelRigth"));
  EXPECT_EQ(c.Form->FindControl("nScrollBox")->Parent(), painel("nPanelCentral"));
  EXPECT_EQ(c.FormVersoes->Parent(), painel("nPanelVersao"));
  EXPECT_EQ(c.FormCampos->Parent(), painel("nPanelCampos"));
  EXPECT_EQ(c.FormValores->Parent(), painel("nPanelValores"));
  EXPECT_FALSE(c.Form->BarraStatus);
  EXPECT_FALSE(c.FormVersoes->BarraFerramentas);
  EXPECT_FALSE(c.FormVersoes->BarraStatus);
  EXPECT_FALSE(c.FormCampos->BarraStatus);
  EXPECT_FALSE(c.FormValores->BarraStatus);
  EXPECT_FALSE(c.S().AutoInsert);
  auto* sepCampos = dynamic_cast<TnFraGrupoSeparador*>(c.FormCampos->FindControl("nFraGrupoSeparadorCODIGOVERSAO"));
  ASSERT_NE(sepCampos, nullptr);
  EXPECT_EQ(sepCampos->Caption, "Campos da Versão do ISS selecionada");
  EXPECT_EQ(sepCampos->Parent()->Propriedades["Height"], "25");
  auto* sepValores = dynamic_cast<TnFraGrupoSeparador*>(c.FormValores->FindControl("nFraGrupoSeparadorCODIGOCAMPO"));
  ASSERT_NE(sepValores, nullptr);
  EXPECT_EQ(sepValores->Caption, "Valores Válidos Para o Campo");
  // The state and municipality names are not shown with the values.
  for (const char* nome : {"SIGLAESTADO_LOOKUP", "CODIGOMUNIC_LOOKUP"}) {
    ASSERT_NE(c.VV().FindField(nome), nullptr) << nome;
    EXPECT_FALSE(c.VV().FieldByName(nome).Visible()) << nome;
  }
  // The levels follow each other: system 1, its versions, the first version's fields.
  EXPECT_EQ(c.V().RecordCount(), 2);
  EXPECT_EQ(c.C().RecordCount(), 2);
  ASSERT_TRUE(c.S().Locate("CODIGOSISTEMA", Variant(2)));
  EXPECT_EQ(c.V().RecordCount(), 1);
  EXPECT_EQ(c.C().RecordCount(), 0);
}

// Outside internal-use mode systems, versions and fields refuse every change silently and their
// forms are read-only; valid values still change. Inside it all is open.
TEST_P(SistemaISSTest, InternalUseGate) {
  for (bool interno : {false, true}) {
    SCOPED_TRACE(interno ? "interno" : "externo");
    auto c = Abrir(interno);
    for (TnForm* f : {c.Form.get(), c.FormVersoes, c.FormCampos}) {
      for (TnActionForm b : {nActFInserir, nActFExcluir, nActFGravar, nActFAtualizar})
        EXPECT_EQ(f->ActionFormHabilitada(b), interno) << f->Caption << " " << NomeActionForm(b);
      EXPECT_TRUE(f->ActionFormHabilitada(nActFCancelar));
    }
    EXPECT_EQ(c.FormVersoes->DBGrid()->RowSelect, !interno);
    EXPECT_EQ(c.FormCampos->DBGrid()->RowSelect, !interno);
    EXPECT_EQ(c.FormCampos->BarraFerramentas, interno);
    EXPECT_TRUE(c.FormValores->ActionFormHabilitada(nActFInserir));
    EXPECT_EQ(c.V().FieldByName("CODIGOVERSAO").Visible(), interno);
    EXPECT_EQ(c.C().FieldByName("CODIGOCAMPO").Visible(), interno);
    auto* visual = dynamic_cast<TnFrmVisual*>(c.FormCampos);
    ASSERT_NE(visual, nullptr);
    TnToolButton* duplicar = visual->FindToolButton("Duplicar campos da Versão Anterior");
    EXPECT_EQ(duplicar != nullptr, interno);
    if (duplicar) {
      EXPECT_EQ(duplicar->Hint, "Duplicar os campos e os valores da versão anterior");
      EXPECT_EQ(duplicar->ImageIndex, 201);
      EXPECT_EQ(ShortCutToText(duplicar->ShortCut), "Ctrl+D");
    }
    if (!interno) {
      TnEstiloCelula e = c.FormCampos->DBGrid()->EstiloCelula(0);
      EXPECT_EQ(e.CorFonte, "clHighlightText");
      EXPECT_EQ(e.CorFundo, "clHighlight");
    }
    for (TnClientDataSet* d : {&c.S(), &c.V(), &c.C()}) {
      SCOPED_TRACE(d == &c.S() ? "sistema" : d == &c.V() ? "versão" : "campo");
      if (interno) {
        d->Edit();
        d->Cancel();
        continue;
      }
      EXPECT_THROW(d->Append(), EAbort);
      EXPECT_THROW(d->Edit(), EAbort);
      EXPECT_THROW(d->Delete(), EAbort);
      EXPECT_EQ(d->State(), TnDataSetState::dsBrowse);
      EXPECT_EQ(d->ChangeCount(), 0);
    }
    // Valid values change in either mode.
    ASSERT_TRUE(c.C().Locate("CODIGOCAMPO", Variant(2)));
    c.VV().Append();
    c.VV().FieldByName("VALOR").SetAsString(interno ? "NFE" : "NFS");
    c.VV().FieldByName("DESCRISAO").SetAsString("Nota eletrônica");
    c.VV().FieldByName("TIPOVALOR").SetAsString("T");
    c.VV().Post();
    c.Gravar();
  }
  EXPECT_EQ(Linhas("select VALOR, CODIGOVALOR from CAMPOVALORESISS where CODIGOVALOR > 2 order by 2"),
            (std::vector<std::string>{"NFS|3", "NFE|4"}));
}

// Version numbers count per system, version codes over the whole table, also for several new
// versions of one save.
TEST_P(SistemaISSTest, VersionNumbersPerSystemCodesOverTheTable) {
  auto c = Abrir(true);
  c.S().Append();
  c.S().FieldByName("DESCRISAO").SetAsString("ISSQNDec");
  c.S().Post();
  EXPECT_EQ(c.S().FieldByName("CODIGOSISTEMA").AsInteger(), 3);
  auto nova = [&](const char* ADescricao) {
    c.V().Append();
    c.V().FieldByName("DESCRISAO").SetAsString(ADescricao);
    c.V().Post();
    return std::to_string(c.V().FieldByName("CODIGOSISTEMA").AsInteger()) + "|" +
           c.V().FieldByName("CODIGOVERSAO").AsString() + "|" + c.V().FieldByName("VERSAO").AsString();
  };
  EXPECT_EQ(nova("Primeira do terceiro"), "3|4|1");
  EXPECT_EQ(nova("Segunda do terceiro"), "3|5|2");
  ASSERT_TRUE(c.S().Locate("CODIGOSISTEMA", Variant(2)));
  EXPECT_EQ(nova("Segunda do Betha"), "2|6|2");
  c.Gravar();
  EXPECT_EQ(Linhas("select CODIGOSISTEMA, CODIGOVERSAO, VERSAO from VERSAOISS where CODIGOVERSAO > 3 order by 2"),
            (std::vector<std::string>{"3|4|1", "3|5|2", "2|6|2"}));
}

// A new field takes the next code over all fields and the next place in its version; its internal
// name may not repeat in the version, whatever the case, but may in another version.
TEST_P(SistemaISSTest, FieldCodesAndTheNameCheck) {
  auto c = Abrir(true);
  IrVersao(c, 1, 2);
  const std::string repetido = "Já existe um campo com o mesmo Nome Interno cadastrado para esta versão. Verifique";
  NovoCampo(c.C(), "valorservico", 2, 15);
  EXPECT_EQ(c.C().FieldByName("CODIGOCAMPO").AsInteger(), 4);
  EXPECT_EQ(c.C().FieldByName("ORDEM").AsInteger(), 3);
  try {
    c.C().Post();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), repetido);
  }
  c.C().FieldByName("NOME").SetAsString("Aliquota");
  c.C().Post();
  NovoCampo(c.C(), "ALIQUOTA", 2, 5);
  EXPECT_EQ(c.C().FieldByName("CODIGOCAMPO").AsInteger(), 5) << "past the field not written yet";
  EXPECT_EQ(c.C().FieldByName("ORDEM").AsInteger(), 4);
  EXPECT_THROW(c.C().Post(), Exception) << "a name of this save";
  c.C().Cancel();
  // The same name in version 1 is no conflict.
  IrVersao(c, 1, 1);
  NovoCampo(c.C(), "ValorServico", 2, 12);
  EXPECT_EQ(c.C().FieldByName("ORDEM").AsInteger(), 3);
  c.C().Post();
  c.Gravar();
  EXPECT_EQ(Linhas("select C.CODIGOCAMPO, C.NOME, V.CODIGOVERSAO, V.ORDEM, V.TAMANHO, V.LANCAENTRADA from CAMPOISS C "
                   "join CAMPOVERSAOISS V on V.CODIGOCAMPO = C.CODIGOCAMPO where C.CODIGOCAMPO > 3 order by 1"),
            (std::vector<std::string>{"4|Aliquota|2|3|15|1", "5|ValorServico|1|3|12|1"}));
}

// A field's definition is every version's that uses it; its order and length are each version's own.
// Deleting it from a version leaves the field and its values.
TEST_P(SistemaISSTest, FieldsAreSharedAcrossVersions) {
  auto c = Abrir(true);
  IrVersao(c, 1, 2);
  ASSERT_TRUE(c.C().Locate("CODIGOCAMPO", Variant(1)));
  c.C().Edit();
  c.C().FieldByName("DESCRISAO").SetAsString("Número da NFS-e");
  c.C().FieldByName("TAMANHO").SetAsInteger(20);
  c.C().FieldByName("LANCASAIDA").SetAsString("0");
  c.C().Post();
  c.Gravar();
  EXPECT_EQ(Linhas("select C.DESCRISAO, V.CODIGOVERSAO, V.TAMANHO, V.LANCASAIDA from CAMPOISS C join CAMPOVERSAOISS V on "
                   "V.CODIGOCAMPO = C.CODIGOCAMPO where C.CODIGOCAMPO = 1 order by 2"),
            (std::vector<std::string>{"Número da NFS-e|1|10|1", "Número da NFS-e|2|20|0"}));
  // Deleting field 2 from version 1: its definition and its values stay.
  IrVersao(c, 1, 1);
  ASSERT_TRUE(c.C().Locate("CODIGOCAMPO", Variant(2)));
  c.C().Delete();
  c.Gravar();
  EXPECT_FALSE(PegarTemRegistro("CAMPOVERSAOISS", "1", "CODIGOCAMPO = 2"));
  EXPECT_TRUE(PegarTemRegistro("CAMPOISS", "1", "CODIGOCAMPO = 2"));
  EXPECT_EQ(PegarQtdRegistro("CAMPOVALORESISS", "1", "CODIGOCAMPO = 2"), 2);
}

// The module's statements find a changed or deleted row by the values it had when read; a row gone
// meanwhile is reported, not skipped; nothing of the failed save stays.
TEST_P(SistemaISSTest, HandWrittenApplyFindsRowsByTheirOldValues) {
  auto c = Abrir(true);
  IrVersao(c, 1, 2);
  ASSERT_TRUE(c.C().Locate("CODIGOCAMPO", Variant(3)));
  c.C().Edit();
  c.C().FieldByName("ORDEM").SetAsInteger(7);
  c.C().Post();
  ExecutarSQLDireto("DELETE FROM CAMPOVERSAOISS WHERE CODIGOCAMPO = 3 AND CODIGOVERSAO = 2");
  EXPECT_EQ(c.Campos->ApplyUpdates(0), 1);
  EXPECT_NE(c.Campos->ReconcileErros().find("O registro foi alterado por outro usuário"), std::string::npos);
  EXPECT_EQ(PegarValorCampo("CAMPOISS", "NOME", "CODIGOCAMPO = 3").AsString(), "ValorServico");
  c.C().CancelUpdates();
  // A new field and a deletion in one save, each written by its own statements.
  IrVersao(c, 1, 1);
  NovoCampo(c.C(), "CodigoServico", 4, 6);
  c.C().Post();
  ASSERT_TRUE(c.C().Locate("CODIGOCAMPO", Variant(1)));
  c.C().Delete();
  c.Gravar();
  EXPECT_EQ(Linhas("select CODIGOCAMPO, ORDEM from CAMPOVERSAOISS where CODIGOVERSAO = 1 order by 1"),
            (std::vector<std::string>{"2|2", "4|3"}));
  EXPECT_EQ(c.C().ChangeCount(), 0);
}

// The valid values are shown for "Consulta" and "Combo" fields only, following the field shown and a
// change of its kind at once.
TEST_P(SistemaISSTest, ValidValuesPanelFollowsTheFieldKind) {
  auto c = Abrir(true);
  IrVersao(c, 1, 1);
  ASSERT_TRUE(c.C().Locate("CODIGOCAMPO", Variant(1)));  // Inteiro
  EXPECT_FALSE(c.FormValores->Visible);
  ASSERT_TRUE(c.C().Locate("CODIGOCAMPO", Variant(2)));  // Combo
  EXPECT_TRUE(c.FormValores->Visible);
  EXPECT_EQ(c.VV().RecordCount(), 2);
  struct Caso {
    int Tipo;
    bool Visivel;
  };
  c.C().Edit();
  for (const Caso& k : {Caso{0, false}, Caso{4, true}, Caso{6, false}, Caso{5, true}, Caso{3, false}}) {
    c.C().FieldByName("TIPOCAMPO").SetAsInteger(k.Tipo);
    EXPECT_EQ(c.FormValores->Visible, k.Visivel) << k.Tipo;
  }
  c.C().Cancel();
  EXPECT_TRUE(c.FormValores->Visible);
}

// A value's length is its field's in the version, never past the column's 20 characters.
TEST_P(SistemaISSTest, ValueLengthFollowsTheFieldUpToTheColumn) {
  auto c = Abrir(false);
  IrVersao(c, 1, 1);
  ASSERT_TRUE(c.C().Locate("CODIGOCAMPO", Variant(2)));
  TnField& valor = c.VV().FieldByName("VALOR");
  ASSERT_TRUE(valor.OnEnter);
  struct Caso {
    int Tamanho;
    int Maximo;
  };
  for (const Caso& k : {Caso{2, 2}, Caso{50, 20}, Caso{0, 20}, Caso{7, 7}}) {
    ExecutarSQLDireto("UPDATE CAMPOVERSAOISS SET TAMANHO = " + std::to_string(k.Tamanho) +
                      " WHERE CODIGOCAMPO = 2 AND CODIGOVERSAO = 1");
    c.C().Refresh();
    ASSERT_TRUE(c.C().Locate("CODIGOVERSAO;CODIGOCAMPO", {Variant(1), Variant(2)}));
    valor.OnEnter(valor);
    EXPECT_EQ(valor.Definicao().MaxLength(), k.Maximo) << k.Tamanho;
  }
}

// A value without VALOR is found by its key all the same: it can be edited and deleted.
TEST_P(SistemaISSTest, ValueWithoutValorCanBeEditedAndDeleted) {
  ExecutarSQLDireto("INSERT INTO CAMPOVALORESISS (CODIGOCAMPO, CODIGOVERSAO, VALOR, DESCRISAO, TIPOVALOR) "
                    "VALUES (2, 1, NULL, 'Sem valor', 'T')");
  auto c = Abrir(false);
  IrVersao(c, 1, 1);
  ASSERT_TRUE(c.C().Locate("CODIGOCAMPO", Variant(2)));
  ASSERT_TRUE(c.VV().Locate("DESCRISAO", Variant("Sem valor")));
  c.VV().Edit();
  c.VV().FieldByName("DESCRISAO").SetAsString("Sem valor informado");
  c.VV().Post();
  c.Gravar();
  EXPECT_TRUE(PegarTemRegistro("CAMPOVALORESISS", "1", "DESCRISAO = 'Sem valor informado' AND VALOR IS NULL"));
  ASSERT_TRUE(c.VV().Locate("DESCRISAO", Variant("Sem valor informado")));
  c.VV().Delete();
  c.Gravar();
  EXPECT_FALSE(PegarTemRegistro("CAMPOVALORESISS", "1", "VALOR IS NULL"));
}

// Duplicating the previous version: its fields (shared, with their order, lengths and flags) and their
// values (new codes, no state, no municipality) into the selected empty version; refused into a
// version with fields or for a first version.
TEST_P(SistemaISSTest, DuplicatesThePreviousVersion) {
  ExecutarSQLDireto("INSERT INTO CAMPOVALORESISS (CODIGOCAMPO, CODIGOVERSAO, VALOR, DESCRISAO, TIPOVALOR, SIGLAESTADO, "
                    "CODIGOMUNIC) VALUES (3, 2, '99', 'Não zerar', 'B', 'SP', 1)");
  ExecutarSQLDireto("INSERT INTO CAMPOVALORESISS (CODIGOCAMPO, CODIGOVERSAO, VALOR, DESCRISAO, TIPOVALOR) "
                    "VALUES (3, 2, '00', 'Zerar', 'A')");
  ExecutarSQLDireto("INSERT INTO VERSAOISS (CODIGOVERSAO, CODIGOSISTEMA, VERSAO, DESCRISAO) VALUES (7, 1, 3, 'Leiaute 2025')");
  auto c = Abrir(true);
  auto* botao = dynamic_cast<TnFrmVisual*>(c.FormCampos)->FindToolButton("Duplicar campos da Versão Anterior");
  ASSERT_NE(botao, nullptr);
  auto erro = [&] {
    try {
      botao->OnClick();
    } catch (const Exception& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  IrVersao(c, 1, 2);
  EXPECT_EQ(erro(), "Já existem campos cadastrados para esta versão, exlua os mesmos primeiro!");
  IrVersao(c, 2, 3);
  EXPECT_EQ(erro(), "Versão anterior não encontrada!");
  IrVersao(c, 1, 1);
  c.C().First();
  while (!c.C().IsEmpty()) c.C().Delete();
  EXPECT_EQ(erro(), "Já existem campos cadastrados para esta versão, exlua os mesmos primeiro!")
      << "the fields deleted but not saved are still there";
  c.C().CancelUpdates();
  const int antes = static_cast<int>(PegarQtdRegistro("CAMPOISS", "1", "1 = 1"));
  IrVersao(c, 1, 7);
  EXPECT_EQ(erro(), "");
  EXPECT_EQ(Linhas("select CODIGOCAMPO, ORDEM, TAMANHO, LANCAENTRADA, LANCAENTRADARETIDA, LANCASAIDA from "
                   "CAMPOVERSAOISS where CODIGOVERSAO = 7 order by ORDEM"),
            (std::vector<std::string>{"1|1|15|1|1|1", "3|2|15|1|1|0"}));
  EXPECT_EQ(Linhas("select CODIGOCAMPO, VALOR, DESCRISAO, TIPOVALOR, SIGLAESTADO, CODIGOMUNIC from CAMPOVALORESISS "
                   "where CODIGOVERSAO = 7 order by CODIGOVALOR"),
            (std::vector<std::string>{"3|99|Não zerar|B|null|null", "3|00|Zerar|A|null|null"}));
  EXPECT_EQ(PegarQtdRegistro("CAMPOISS", "1", "1 = 1"), antes) << "fields are shared, not copied";
  EXPECT_LT(PegarValorCampo("CAMPOVALORESISS", "MIN(CODIGOVALOR)", "CODIGOVERSAO = 7").AsInteger(),
            PegarValorCampo("CAMPOVALORESISS", "MAX(CODIGOVALOR)", "CODIGOVERSAO = 7").AsInteger());
  // The form shows them at once; a second duplication is refused.
  EXPECT_EQ(c.C().RecordCount(), 2);
  ASSERT_TRUE(c.C().Locate("CODIGOCAMPO", Variant(3)));
  EXPECT_EQ(c.VV().RecordCount(), 2);
  EXPECT_EQ(erro(), "Já existem campos cadastrados para esta versão, exlua os mesmos primeiro!");
}

// A failure in the middle of the duplication writes nothing at all.
TEST_P(SistemaISSTest, AFailedDuplicationWritesNothing) {
  ExecutarSQLDireto("INSERT INTO CAMPOVALORESISS (CODIGOCAMPO, CODIGOVERSAO, VALOR, DESCRISAO, TIPOVALOR) "
                    "VALUES (3, 2, 'X', 'quebra', 'A')");
  ExecutarSQLDireto("INSERT INTO VERSAOISS (CODIGOVERSAO, CODIGOSISTEMA, VERSAO, DESCRISAO) VALUES (7, 1, 3, 'Leiaute 2025')");
  // Values of version 7 may not say "quebra": the second statement fails after the first ran.
  ExecutarSQLDireto("ALTER TABLE CAMPOVALORESISS ADD CONSTRAINT CK_TESTE_QUEBRA CHECK (CODIGOVERSAO <> 7 OR "
                    "DESCRISAO <> 'quebra')");
  auto c = Abrir(true);
  IrVersao(c, 1, 7);
  auto* botao = dynamic_cast<TnFrmVisual*>(c.FormCampos)->FindToolButton("Duplicar campos da Versão Anterior");
  ASSERT_NE(botao, nullptr);
  EXPECT_THROW(botao->OnClick(), EDatabaseError);
  EXPECT_FALSE(PegarTemRegistro("CAMPOVERSAOISS", "1", "CODIGOVERSAO = 7"));
  EXPECT_FALSE(PegarTemRegistro("CAMPOVALORESISS", "1", "CODIGOVERSAO = 7"));
  EXPECT_EQ(c.C().RecordCount(), 0);
}

SUITE_DB_ENGINES(SistemaISSTest);

}  // namespace
}  // namespace fw
