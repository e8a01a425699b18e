// The table copier on both engines over a small tree: a company, its branches, documents through a
// two-column key, their items, objects that refer to each other, transfers that name two companies,
// and notes matched on key fields. Moves, keep-origin copies and deletes, with a failure injected at
// every statement of a run.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/core/Exceptions.h"
#include "common/db/CopiarTabelas.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"

namespace fw {
namespace {

// The tables that Retrato walks. One added to SetUp but not here could change without any snapshot
// noticing.
const std::vector<std::string> kTabelas{"EMP", "FIL", "DOC", "ITEM", "OBJ", "TRANSF", "NOTA"};

// TRANSF and NOTA are keyed by ID alone, with no company in the key, which is what makes copies of
// them collide. NOTA has no foreign key either, so the tests add it to the plan by hand.
class CopiarTabelasTest : public test::TDbTest {
 protected:
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    // Parents come before children, since a foreign key needs the referred table to exist.
    for (const char* sql : {
             "CREATE TABLE EMP (CODIGOEMPRESA SMALLINT NOT NULL, NOME VARCHAR(40), "
             "CONSTRAINT PK_EMP PRIMARY KEY (CODIGOEMPRESA))",
             "CREATE TABLE FIL (CODIGOEMPRESA SMALLINT NOT NULL, CODIGOESTAB SMALLINT NOT NULL, NOME VARCHAR(40), "
             "CONSTRAINT PK_FIL PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB), "
             "CONSTRAINT FK_FIL_EMP FOREIGN KEY (CODIGOEMPRESA) REFERENCES EMP (CODIGOEMPRESA))",
             "CREATE TABLE DOC (CODIGOEMPRESA SMALLINT NOT NULL, CHAVE INTEGER NOT NULL, CODIGOESTAB SMALLINT NOT NULL, "
             "VALOR NUMERIC(15,2), CONSTRAINT PK_DOC PRIMARY KEY (CODIGOEMPRESA, CHAVE), "
             "CONSTRAINT FK_DOC_FIL FOREIGN KEY (CODIGOEMPRESA, CODIGOESTAB) REFERENCES FIL (CODIGOEMPRESA, CODIGOESTAB))",
             "CREATE TABLE ITEM (CODIGOEMPRESA SMALLINT NOT NULL, CHAVE INTEGER NOT NULL, SEQ INTEGER NOT NULL, "
             "DESCR VARCHAR(20), CONSTRAINT PK_ITEM PRIMARY KEY (CODIGOEMPRESA, CHAVE, SEQ), "
             "CONSTRAINT FK_ITEM_DOC FOREIGN KEY (CODIGOEMPRESA, CHAVE) REFERENCES DOC (CODIGOEMPRESA, CHAVE))",
             "CREATE TABLE OBJ (CODIGOEMPRESA SMALLINT NOT NULL, CODIGO INTEGER NOT NULL, ORIGEM INTEGER, "
             "CONSTRAINT PK_OBJ PRIMARY KEY (CODIGOEMPRESA, CODIGO), "
             "CONSTRAINT FK_OBJ_EMP FOREIGN KEY (CODIGOEMPRESA) REFERENCES EMP (CODIGOEMPRESA), "
             "CONSTRAINT FK_OBJ_ORIGEM FOREIGN KEY (CODIGOEMPRESA, ORIGEM) REFERENCES OBJ (CODIGOEMPRESA, CODIGO))",
             "CREATE TABLE TRANSF (ID INTEGER NOT NULL, CODIGOEMPRESA SMALLINT NOT NULL, CODIGOEMPRESADEST SMALLINT, "
             "CONSTRAINT PK_TRANSF PRIMARY KEY (ID), "
             "CONSTRAINT FK_TRANSF_EMP FOREIGN KEY (CODIGOEMPRESA) REFERENCES EMP (CODIGOEMPRESA), "
             "CONSTRAINT FK_TRANSF_DEST FOREIGN KEY (CODIGOEMPRESADEST) REFERENCES EMP (CODIGOEMPRESA))",
             "CREATE TABLE NOTA (ID INTEGER NOT NULL, MODULO SMALLINT, CODIGO1 INTEGER, CODIGO2 INTEGER, "
             "CONSTRAINT PK_NOTA PRIMARY KEY (ID))",
         })
      Conexao().ExecuteDirect(sql);
  }

  // Company E with branches 1 and 2, N documents of branch 1 with two items each, objects chained
  // to each other, transfers to company ADest and notes for modules 1 and 2.
  void Empresa(int AE, int AN, int ADest) {
    // All the rows go in together; an exception before the commit rolls them back.
    TTransacao t;
    // The transfers need the destination company to exist. One that is already there is skipped,
    // so Empresa(1, 6, 2) can be followed by Empresa(2, 4, 1).
    for (int e : {AE, ADest})
      if (!PegarTemRegistro("EMP", "CODIGOEMPRESA", "CODIGOEMPRESA = " + ValorParaSQL(e)))
        ExecutarSQLDireto("INSERT INTO EMP VALUES (:E, :N)", {e, "Empresa " + std::to_string(e)});
    for (int f : {1, 2}) ExecutarSQLDireto("INSERT INTO FIL VALUES (:E, :F, 'Filial')", {AE, f});
    for (int i = 1; i <= AN; ++i) {
      // Odd documents go to branch 2 and even ones to branch 1: with AN = 4, documents 2 and 4 are
      // in branch 1.
      ExecutarSQLDireto("INSERT INTO DOC VALUES (:E, :C, :F, 10.5)", {AE, i, i % 2 + 1});
      for (int s : {1, 2}) ExecutarSQLDireto("INSERT INTO ITEM VALUES (:E, :C, :S, 'item')", {AE, i, s});
      // Each object comes from the one after it, so the chain runs against insert order.
      ExecutarSQLDireto("INSERT INTO OBJ VALUES (:E, :C, NULL)", {AE, i});
    }
    // Set only after all the objects are in, because the reference needs its target. With AN = 6,
    // objects 1 to 5 point at 2 to 6 and object 6 keeps a null origin.
    ExecutarSQLDireto("UPDATE OBJ SET ORIGEM = CODIGO + 1 WHERE CODIGOEMPRESA = :E AND CODIGO < :N", {AE, AN});
    for (int i = 1; i <= AN; ++i) {
      // The company times 1000 keeps numbers apart between companies: the third transfer of
      // company 2 is 2003. This holds while AN stays below 1000.
      ExecutarSQLDireto("INSERT INTO TRANSF VALUES (:I, :E, :D)", {AE * 1000 + i, AE, ADest});
      // MODULO and CODIGO2 get the same value, 2 for odd notes and 1 for even ones, so three notes
      // give one of module 1 and two of module 2.
      ExecutarSQLDireto("INSERT INTO NOTA VALUES (:I, :M, :E, :F)", {AE * 1000 + i, i % 2 + 1, AE, i % 2 + 1});
    }
    t.Commit();
  }

  // Every row of every table, in a fixed order.
  std::string Retrato() {
    std::string r;
    for (const auto& t : kTabelas) {
      TnSQLCursor c(Conexao(), "SELECT * FROM " + t);
      std::vector<std::string> linhas;
      while (c.Next()) {
        std::string l = t;
        for (size_t i = 0; i < c.Columns().size(); ++i) l += "|" + c.Value(i).DebugString();
        linhas.push_back(l);
      }
      // The query has no ORDER BY, so without the sort two snapshots of equal data could differ.
      std::sort(linhas.begin(), linhas.end());
      for (const auto& l : linhas) r += l + "\n";
    }
    return r;
  }

  int64_t Qtd(const std::string& ASql) {
    TnSQLCursor c(Conexao(), ASql);
    // No row answers -1, which no COUNT gives, so it cannot pass for an empty table.
    return c.Next() ? c.Value(0).AsInt64() : -1;
  }

  // The root EMP brings in the tables that reach it through foreign keys. NOTA is tied to it by
  // CODIGO1, which is matched with the root's key.
  std::unique_ptr<TnCopiarTabelas> CopiadorEmpresa() {
    auto c = std::make_unique<TnCopiarTabelas>();
    c->AddEntityByTable("EMP", false);
    c->AddEntity("NOTA", "CODIGO1");
    return c;
  }
};

TEST_P(CopiarTabelasTest, TreeFromTheCatalogueWithCompositeTwoColumnAndSelfReferences) {
  auto c = CopiadorEmpresa();
  std::vector<std::string> tabelas;
  for (const auto& e : c->Entidades()) tabelas.push_back(e->Tabela());
  std::vector<std::string> esperadas{"DOC", "EMP", "FIL", "ITEM", "NOTA", "OBJ", "TRANSF"};
  // The comparison is about which tables are in the tree, not the order the copier keeps them in.
  std::sort(tabelas.begin(), tabelas.end());
  EXPECT_EQ(tabelas, esperadas);

  TnEntidadeCopia* doc = c->ProcurarEntity("doc");
  ASSERT_NE(doc, nullptr);
  // Relations count constraints, not columns: the two-column key to FIL is one relation with two
  // pairs, while TRANSF below has two relations to the same table.
  ASSERT_EQ(doc->Relacoes.size(), 1u);
  EXPECT_EQ(doc->Relacoes[0].Nome, "FK_DOC_FIL");
  ASSERT_NE(doc->Pares(), nullptr);
  ASSERT_EQ(doc->Pares()->size(), 2u);
  // Only the company column carries the moved value; the branch column is a plain part of the key.
  EXPECT_EQ((*doc->Pares())[0].Campo, "CODIGOEMPRESA");
  EXPECT_TRUE((*doc->Pares())[0].Flag);
  EXPECT_FALSE((*doc->Pares())[1].Flag);
  EXPECT_EQ(c->ProcurarEntity("TRANSF")->Relacoes.size(), 2u);
  EXPECT_EQ(c->ProcurarEntity("NADA"), nullptr);

  std::string plano = c->AsDisplayText();
  // Finds the plan line of one table; an unknown table gives an empty string, which fails the
  // expectations and prints the plan.
  auto linha = [&](std::string_view ATabela) {
    std::istringstream in(plano);
    for (std::string l; std::getline(in, l);)
      if (l.find(std::string(ATabela) + ":") != std::string::npos) return l;
    return std::string();
  };
  // rfind with position 0 tests for a prefix, so the indent counts too: two spaces per level, from
  // EMP at 0 to ITEM at 6. Tables with children are copied and their old rows deleted; ITEM, a
  // leaf, is updated in place.
  EXPECT_EQ(linha("EMP").rfind("EMP: copiar e excluir", 0), 0u) << plano;
  EXPECT_EQ(linha("FIL").rfind("  FIL: copiar e excluir", 0), 0u) << plano;
  EXPECT_EQ(linha("DOC").rfind("    DOC: copiar e excluir", 0), 0u) << plano;
  EXPECT_EQ(linha("ITEM").rfind("      ITEM: atualizar", 0), 0u) << plano;
  // OBJ refers to itself, so its line must say that ORIGEM goes in empty. TRANSF and NOTA show
  // pairs whose two columns have different names.
  EXPECT_NE(linha("OBJ").find("auto-referência FK_OBJ_ORIGEM (ORIGEM inserido vazio)"), std::string::npos) << plano;
  EXPECT_NE(linha("TRANSF").find("FK_TRANSF_DEST -> EMP (CODIGOEMPRESADEST=CODIGOEMPRESA)"), std::string::npos) << plano;
  EXPECT_NE(linha("NOTA").find("chave (CODIGO1=CODIGOEMPRESA)"), std::string::npos) << plano;
  // Parents are written before children, children deleted first.
  std::string sql = c->AsDisplayTextComandos();
  ASSERT_NE(sql.find("DELETE FROM "), std::string::npos) << sql;
  EXPECT_LT(sql.find("INSERT INTO "), sql.find("UPDATE "));
  // The last insert is compared with the first delete, so no old row goes before all the new ones
  // are in.
  EXPECT_LT(sql.rfind("INSERT INTO "), sql.find("DELETE FROM "));
  EXPECT_NE(sql.find(":NOVO_CODIGOEMPRESA"), std::string::npos);

  // DOC and ITEM hang from EMP only through FIL and leave with it; OBJ and TRANSF refer to EMP
  // directly and stay.
  c->DeleteEntity("FIL");
  tabelas.clear();
  for (const auto& e : c->Entidades()) tabelas.push_back(e->Tabela());
  std::sort(tabelas.begin(), tabelas.end());
  EXPECT_EQ(tabelas, (std::vector<std::string>{"EMP", "NOTA", "OBJ", "TRANSF"})) << "the branch took its documents";
  EXPECT_NE(c->AsDisplayText().find("Fora da árvore: FIL"), std::string::npos);
}

TEST_P(CopiarTabelasTest, APlanWhoseParentHasAUniqueIndexWithoutTheMovedColumnIsRefused) {
  // FIL is a parent, so for a while the old and the new branch rows exist side by side. NOME would
  // be the same in both, which this index forbids.
  Conexao().ExecuteDirect("CREATE UNIQUE INDEX UQ_FIL_NOME ON FIL (NOME)");
  TnCopiarTabelas c;
  try {
    // The refusal comes while the plan is being built, before any filter or run.
    c.AddEntityByTable("EMP", false);
    FAIL() << "refused";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "A tabela FIL tem o índice único UQ_FIL_NOME sem a coluna movida: o plano de cópia não pode ser montado");
  }
  // A leaf with such an index is changed in place, so it is no obstacle.
  Conexao().ExecuteDirect("DROP INDEX UQ_FIL_NOME");
  // This index lacks the company column as well, but nothing refers to ITEM.
  Conexao().ExecuteDirect("CREATE UNIQUE INDEX UQ_ITEM_DESCR ON ITEM (CHAVE, SEQ, DESCR)");
  TnCopiarTabelas d;
  EXPECT_NO_THROW(d.AddEntityByTable("EMP", false));
  EXPECT_THROW(TnCopiarTabelas().AddEntityByTable("NADA", false), Exception);
}

TEST_P(CopiarTabelasTest, MoveRewritesEveryReferenceAndLeavesOtherCompaniesAlone) {
  // The two companies name each other: six transfers go from 1 to 2 and four from 2 to 1.
  Empresa(1, 6, 2);
  Empresa(2, 4, 1);
  // One count per table joined into a string, "124844" for company 2 with four documents. NOTA is
  // left out because it has no CODIGOEMPRESA column.
  std::string antes2 = [&] {
    std::string r;
    for (const auto& t : kTabelas)
      if (t != "NOTA") r += std::to_string(Qtd("SELECT COUNT(*) FROM " + t + " WHERE CODIGOEMPRESA = 2"));
    return r;
  }();
  auto c = CopiadorEmpresa();
  c->SetTrocaCodigo(true);
  c->Clear();
  // The column name is matched without regard to case; 1 is the code to look for and 7 the one to
  // write.
  c->SetarValorFiltro("CodigoEmpresa", 1, 7);
  // With the first two flags false the run is a move. The first one set makes it delete only, the
  // second keeps the origin rows.
  c->Executar(false, false, true);

  for (const auto& t : kTabelas) {
    if (t == "NOTA") continue;
    EXPECT_EQ(Qtd("SELECT COUNT(*) FROM " + t + " WHERE CODIGOEMPRESA = 1"), 0) << t;
  }
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM EMP WHERE CODIGOEMPRESA = 7"), 1);
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM FIL WHERE CODIGOEMPRESA = 7"), 2);
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM DOC WHERE CODIGOEMPRESA = 7"), 6);
  // Six documents with two items each.
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM ITEM WHERE CODIGOEMPRESA = 7"), 12);
  // The chain of objects is kept inside the new company.
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM OBJ WHERE CODIGOEMPRESA = 7 AND ORIGEM = CODIGO + 1"), 5);
  // The last object of the chain never had an origin and must not gain one.
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM OBJ WHERE CODIGOEMPRESA = 7 AND ORIGEM IS NULL"), 1);
  // Both columns that named company 1 now name 7, in rows of either company.
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM TRANSF WHERE CODIGOEMPRESA = 7 AND CODIGOEMPRESADEST = 2"), 6);
  // These rows belong to company 2, yet their destination was company 1, so that column alone is
  // rewritten.
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM TRANSF WHERE CODIGOEMPRESA = 2 AND CODIGOEMPRESADEST = 7"), 4);
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM NOTA WHERE CODIGO1 = 7"), 6);
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM NOTA WHERE CODIGO1 = 2"), 4);
  std::string depois2;
  for (const auto& t : kTabelas)
    if (t != "NOTA") depois2 += std::to_string(Qtd("SELECT COUNT(*) FROM " + t + " WHERE CODIGOEMPRESA = 2"));
  // The string holds counts only, so the rewritten destinations in company 2's transfers do not
  // disturb it.
  EXPECT_EQ(depois2, antes2);
  // The references still hold.
  EXPECT_THROW(ExecutarSQLDireto("INSERT INTO ITEM VALUES (7, 99, 1, 'x')"), EForeignKeyViolation);
  // Company 7 still has branches and documents, so the refusal shows the constraints are in force
  // after the run.
  EXPECT_THROW(ExecutarSQLDireto("DELETE FROM EMP WHERE CODIGOEMPRESA = 7"), EForeignKeyViolation);

  // A code that is taken is refused inside the run, before anything changes.
  std::string retrato = Retrato();
  c->Clear();
  c->SetarValorFiltro("CODIGOEMPRESA", 7, 2);
  EXPECT_THROW(c->Executar(false, false, true), Exception);
  EXPECT_EQ(Retrato(), retrato);
}

TEST_P(CopiarTabelasTest, ABranchMovesInsideItsCompanyOnly) {
  Empresa(1, 4, 2);
  Empresa(2, 4, 1);
  TnCopiarTabelas c;
  c.AddEntityByTable("FIL", false);
  // The root's key has two columns here, so NOTA gives two fields, matched in order: CODIGO1 with
  // the company, CODIGO2 with the branch.
  c.AddEntity("NOTA", "CODIGO1, CODIGO2");
  c.SetTrocaCodigo(true);
  // The company maps to itself: it limits the run to company 1 while only the branch changes.
  c.SetarValorFiltro("CODIGOEMPRESA", 1, 1);
  c.SetarValorFiltro("CODIGOESTAB", 1, 5);
  // A value equal to the filter's old one is translated, 1 to 5; another one, such as 2, comes
  // back unchanged.
  EXPECT_EQ(c.PegarValor("CODIGOESTAB", 1).AsInteger(), 5);
  EXPECT_EQ(c.PegarValor("CODIGOESTAB", 2).AsInteger(), 2);
  EXPECT_EQ(c.PegarValorFiltro("CodigoEstab").AsInteger(), 5);
  c.Executar(false, false, true);
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM FIL WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 5"), 1);
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM FIL WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1"), 0);
  // Documents 2 and 4 were in branch 1. Company 2 has the same numbers in its own branch 1, and
  // the next line checks that they stayed.
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM DOC WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 5"), 2);
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM DOC WHERE CODIGOEMPRESA = 2 AND CODIGOESTAB = 1"), 2);
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM NOTA WHERE CODIGO1 = 1 AND CODIGO2 = 5"), 2);
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM NOTA WHERE CODIGO1 = 2 AND CODIGO2 = 1"), 2);
  // The documents only changed their branch: nothing was copied for them.
  for (const auto& s : c.ComandosExecutados()) EXPECT_EQ(s.find("INSERT INTO \"" + std::string(EhFirebird() ? "DOC" : "doc")), std::string::npos) << s;
}

TEST_P(CopiarTabelasTest, KeepOriginCopiesAndDeleteOnlyRemovesChildrenFirst) {
  Empresa(1, 5, 2);
  Empresa(2, 3, 1);
  auto c = CopiadorEmpresa();
  c->SetarValorFiltro("CODIGOEMPRESA", 1, 8);
  // A transfer is keyed by its number alone: a copy would repeat it.
  std::string antes = Retrato();
  try {
    c->Executar(false, true, true);
    FAIL() << "refused";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "A tabela TRANSF tem o índice único PK_TRANSF sem a coluna movida: o plano de cópia não pode ser montado");
  }
  // The refusal came before any row was written.
  EXPECT_EQ(Retrato(), antes);
  // A second copier without the two tables keyed by ID alone. The first one keeps the full tree
  // for the deletion further down.
  auto semTransf = CopiadorEmpresa();
  semTransf->DeleteEntity("TRANSF");
  semTransf->DeleteEntity("NOTA");  // keyed by number too
  semTransf->SetarValorFiltro("CODIGOEMPRESA", 1, 8);
  semTransf->Executar(false, true, true);
  for (const char* t : {"EMP", "FIL", "DOC", "ITEM", "OBJ"})
    EXPECT_EQ(Qtd(std::string("SELECT COUNT(*) FROM ") + t + " WHERE CODIGOEMPRESA = 8"),
              Qtd(std::string("SELECT COUNT(*) FROM ") + t + " WHERE CODIGOEMPRESA = 1"))
        << t;
  // Five objects make four links, and the copied ones must point inside company 8.
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM OBJ WHERE CODIGOEMPRESA = 8 AND ORIGEM = CODIGO + 1"), 4);
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM TRANSF WHERE CODIGOEMPRESA = 8"), 0);
  // TRANSF and NOTA were out of this plan, so the five notes of company 1 stay as they were.
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM NOTA WHERE CODIGO1 = 1"), 5);

  c->Clear();
  // The new code equals the old one, as the deletion that follows gives the rows no new company.
  c->SetarValorFiltro("CODIGOEMPRESA", 1, 1);
  // The transfers of company 2 that name company 1 go too: deleting a company deletes what refers to it.
  c->Executar(true, false, true);
  for (const char* t : {"EMP", "FIL", "DOC", "ITEM", "OBJ", "TRANSF"})
    EXPECT_EQ(Qtd(std::string("SELECT COUNT(*) FROM ") + t + " WHERE CODIGOEMPRESA = 1"), 0) << t;
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM TRANSF WHERE CODIGOEMPRESADEST = 1"), 0);
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM NOTA WHERE CODIGO1 = 1"), 0);
  // The copy made earlier stands on its own: deleting its origin takes none of its five documents.
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM DOC WHERE CODIGOEMPRESA = 8"), 5);
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM DOC WHERE CODIGOEMPRESA = 2"), 3);
  size_t primeiroDelete = 0;
  const auto& cmds = c->ComandosExecutados();
  while (primeiroDelete < cmds.size() && cmds[primeiroDelete].rfind("DELETE", 0) != 0) ++primeiroDelete;
  // Without any DELETE the index would equal the size, and the test stops here.
  ASSERT_LT(primeiroDelete, cmds.size());
  // Table names are quoted in the commands, so their case follows the engine: capitals on
  // Firebird, small letters on PostgreSQL.
  EXPECT_NE(cmds.back().find(EhFirebird() ? "\"EMP\"" : "\"emp\""), std::string::npos) << "the root goes last";
}

TEST_P(CopiarTabelasTest, HandlersRunInsideTheRunInTheirOrderAndTheWhereTextCanSkip) {
  Empresa(1, 3, 2);
  auto c = CopiadorEmpresa();
  std::vector<std::string> eventos;
  c->OnAntesExecutar = [&](TnCopiarTabelas& A) {
    // The handler's own SQL therefore belongs to the run and is undone with it. At most one
    // command has run by then.
    EXPECT_TRUE(Conexao().InTransaction());
    EXPECT_TRUE(A.ComandosExecutados().size() <= 1);
    eventos.push_back("antes");
  };
  c->OnAntesCopiarTabela = [&](TnCopiarTabelas&, TnEntidadeCopia& AE) {
    eventos.push_back(AE.Tabela());
    // The text goes into the statement as it is, so it needs the leading space. The search through
    // the commands at the end of the test looks for it.
    if (AE.Tabela() == "DOC") AE.Ordem = " order by CHAVE";
  };
  c->OnDepoisExecutar = [&](TnCopiarTabelas& A) {
    // Everything is under the new code and the old rows are still there.
    EXPECT_EQ(Qtd("SELECT COUNT(*) FROM DOC WHERE CODIGOEMPRESA = 1"), 3);
    EXPECT_EQ(Qtd("SELECT COUNT(*) FROM DOC WHERE CODIGOEMPRESA = 9"), 3);
    eventos.push_back("depois");
  };
  c->ProcurarEntity("NOTA")->OnGerarWhere = [](TnEntidadeCopia&, std::string& AWhere, bool&) {
    // Added to a condition that is already there, hence the leading "and".
    AWhere += " and MODULO in(1)";
  };
  // Setting the flag leaves the whole table out of the run, whatever the condition says.
  c->ProcurarEntity("TRANSF")->OnGerarWhere = [](TnEntidadeCopia&, std::string&, bool& AIgnorar) { AIgnorar = true; };
  c->SetarValorFiltro("CODIGOEMPRESA", 1, 9);
  // TRANSF stays behind, so the old company cannot go: the run fails and nothing is left half done.
  std::string retrato = Retrato();
  EXPECT_THROW(c->Executar(false, false, true), EForeignKeyViolation);
  EXPECT_EQ(Retrato(), retrato);
  // The list lives outside the database, so it keeps the events of the run that was rolled back.
  // "depois" is among them because the failure comes later, when the old company is deleted.
  ASSERT_GE(eventos.size(), 3u);
  EXPECT_EQ(eventos[0], "antes");
  EXPECT_EQ(eventos[1], "EMP");
  EXPECT_NE(std::find(eventos.begin(), eventos.end(), "depois"), eventos.end());

  // Without the handler TRANSF is part of the run again, and the same copier succeeds after its
  // failure.
  c->ProcurarEntity("TRANSF")->OnGerarWhere = nullptr;
  eventos.clear();
  c->Executar(false, false, true);
  EXPECT_EQ(eventos.back(), "depois");
  // Of the three notes only number 2 has module 1. The other two keep the old code, which no
  // foreign key prevents.
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM NOTA WHERE CODIGO1 = 9"), 1);  // module 1 only
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM NOTA WHERE CODIGO1 = 1"), 2);
  bool ordenado = false;
  for (const auto& s : c->ComandosExecutados()) ordenado = ordenado || s.find(" order by CHAVE") != std::string::npos;
  EXPECT_TRUE(ordenado);
}

TEST_P(CopiarTabelasTest, AFailureAtAnyStatementLeavesAllOrNothingAndTheCountDoesNotGrowWithRows) {
  Empresa(1, 3, 2);
  Empresa(2, 2, 1);
  auto c = CopiadorEmpresa();
  c->SetTrocaCodigo(true);
  c->SetarValorFiltro("CODIGOEMPRESA", 1, 7);
  std::string antes = Retrato();
  // A dry run inside a transaction rolled back counts the statements.
  {
    // The run joins this transaction and its commit is only an inner one. The guard is never
    // committed, so leaving the block undoes everything.
    TTransacao t;
    c->Executar(false, false, true);
  }
  EXPECT_EQ(Retrato(), antes);
  // The list of commands survives the rollback, which gives the number of statements to break one
  // by one.
  size_t n = c->ComandosExecutados().size();
  // Keeps the loop below from passing with next to nothing to try.
  ASSERT_GT(n, 10u);
  for (size_t k = 1; k <= n; ++k) {
    Conexao().Connection().FailAtStatement(static_cast<int64_t>(k));
    EXPECT_THROW(c->Executar(false, false, true), EDatabaseError) << k;
    // Switched off before Retrato, whose own queries must not be hit.
    Conexao().Connection().FailAtStatement(0);
    // Compared after every failure, so a partial change is reported with the statement that caused
    // it.
    ASSERT_EQ(Retrato(), antes) << "failure at statement " << k << ": " << c->ComandosExecutados().back();
  }
  c->Executar(false, false, true);
  EXPECT_NE(Retrato(), antes);
  // The real run takes as many statements as the dry one, so the loop covered them all.
  EXPECT_EQ(c->ComandosExecutados().size(), n);

  // Twice the rows, the same statements.
  Empresa(3, 12, 2);
  c->Clear();
  // Company 3 has 12 documents where company 1 had 3, and the count must still be n.
  c->SetarValorFiltro("CODIGOEMPRESA", 3, 4);
  int64_t inicio = Conexao().Connection().StatementCount();
  c->Executar(false, false, true);
  EXPECT_EQ(c->ComandosExecutados().size(), n);
  // The connection's own count agrees with the copier's list, so no statement runs without being
  // listed.
  EXPECT_EQ(Conexao().Connection().StatementCount() - inicio, static_cast<int64_t>(n));
  // Twelve documents with two items each.
  EXPECT_EQ(Qtd("SELECT COUNT(*) FROM ITEM WHERE CODIGOEMPRESA = 4"), 24);
}

TEST_P(CopiarTabelasTest, ARunJoinsTheCallersTransaction) {
  Empresa(1, 2, 2);
  std::string antes = Retrato();
  auto c = CopiadorEmpresa();
  c->SetarValorFiltro("CODIGOEMPRESA", 1, 6);
  {
    TTransacao t;
    c->Executar(false, false, true);
    // The run's commit closed only its own level; the caller's transaction is still open.
    EXPECT_TRUE(Conexao().InTransaction());
    // The new company is visible inside the transaction and is gone once the block ends.
    EXPECT_EQ(Qtd("SELECT COUNT(*) FROM EMP WHERE CODIGOEMPRESA = 6"), 1);
  }
  EXPECT_EQ(Retrato(), antes);
}

TEST_P(CopiarTabelasTest, CountsAndExportShowWhatARunWouldTouchAndChangeNothing) {
  Empresa(1, 3, 2);
  Empresa(2, 1, 1);
  auto c = CopiadorEmpresa();
  // Descending, so that the export below can prove the order is used: document 3 must come first.
  c->ProcurarEntity("DOC")->Ordem = " order by CHAVE desc";
  c->SetarValorFiltro("CODIGOEMPRESA", 1, 5);
  std::string antes = Retrato();
  std::string contagem = c->DisplayCount(true);
  EXPECT_NE(contagem.find("EMP: 1\n"), std::string::npos) << contagem;
  EXPECT_NE(contagem.find("ITEM: 6\n"), std::string::npos) << contagem;
  EXPECT_NE(contagem.find("TRANSF: 4\n"), std::string::npos) << contagem;  // three of its own, one naming it
  // 1 company, 2 branches, 3 documents, 6 items, 3 objects, 4 transfers and 3 notes make 22.
  EXPECT_NE(contagem.find("Total: 22\n"), std::string::npos) << contagem;
  // The engine's name is part of the folder, so the runs for the two engines do not share files.
  auto pasta = std::filesystem::path(::testing::TempDir()) / ("copiador_export_" + GetParam().Nome);
  // Files left by an earlier run could otherwise satisfy the checks.
  std::filesystem::remove_all(pasta);
  std::filesystem::create_directories(pasta);
  c->ExportarDados(pasta.string());
  std::ifstream doc(pasta / "DOC.txt");
  std::string cab, l1;
  std::getline(doc, cab);
  std::getline(doc, l1);
  // getline cuts at the line feed and leaves the carriage return, so the lines end in CR LF.
  EXPECT_EQ(cab, "CODIGOEMPRESA;CHAVE;CODIGOESTAB;VALOR\r");
  // The rows carry the present code 1, not the new code 5 of the filter.
  EXPECT_EQ(l1.rfind("1;3;", 0), 0u) << l1;
  EXPECT_TRUE(std::filesystem::exists(pasta / "NOTA.txt"));
  EXPECT_EQ(Retrato(), antes);
  std::filesystem::remove_all(pasta);
}

TEST_P(CopiarTabelasTest, BadValuesAndNamesAreRefused) {
  auto c = CopiadorEmpresa();
  // NOME is a column of EMP but not part of its key, and the filter takes key columns only.
  EXPECT_THROW(c->SetarValorFiltro("NOME", 1, 2), EUsageError);
  // The value is converted to the column's type first, so text that is no number is stopped there.
  EXPECT_THROW(c->SetarValorFiltro("CODIGOEMPRESA", "1; DROP TABLE EMP", 2), EConvertError);
  EXPECT_THROW(c->SetarValorFiltro("CODIGOEMPRESA", Variant(), 2), Exception);
  // The three refused calls above must have left no filter behind, and a run without one is
  // refused.
  EXPECT_THROW(c->Executar(false, false, true), Exception) << "no filter";
  EXPECT_THROW(c->AddEntity("NADA", "X"), Exception);
  EXPECT_THROW(c->AddEntity("OUTRA_INEXISTENTE", "CODIGO1"), Exception);
  EXPECT_THROW(c->AddEntity("NOTA", "CODIGO1"), EUsageError) << "already there";
  TnCopiarTabelas d;
  d.AddEntityByTable("EMP", false);
  // The table exists but has no such column, which is a different refusal from the unknown table
  // above.
  EXPECT_THROW(d.AddEntity("NOTA", "CODIGO9"), Exception);
  // EMP's key has one column, so the second field has nothing to pair with. The same two fields
  // are accepted when FIL is the root.
  EXPECT_THROW(d.AddEntity("NOTA", "CODIGO1, CODIGO2"), EUsageError) << "more key fields than the root";
}

SUITE_DB_ENGINES(CopiarTabelasTest);

}  // namespace
}  // namespace fw
