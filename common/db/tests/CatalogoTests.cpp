// The catalogue as both engines answer it: keys, unique indexes, foreign keys with their column
// pairs and rules, and column types that a cast accepts.
#include <algorithm>

#include "common/core/Exceptions.h"
#include "common/db/Catalogo.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"

namespace fw {
namespace {

// Three tables created before each test, each referring only to itself or to earlier ones, so the
// order of the statements matters.
class CatalogoTest : public test::TDbTest {
 protected:
  void SetUp() override {
    TDbTest::SetUp();
    // A skip raised in the base SetUp returns only from that function, so it has to be asked for
    // here before touching the connection.
    if (IsSkipped()) return;
    for (const char* sql : {
             "CREATE TABLE PAI (ID SMALLINT NOT NULL, NOME VARCHAR(40), DOC CHAR(14), "
             "CONSTRAINT PK_PAI PRIMARY KEY (ID))",
             "CREATE UNIQUE INDEX UQ_PAI_DOC ON PAI (DOC)",
             "CREATE TABLE FILHO (ID SMALLINT NOT NULL, SEQ INTEGER NOT NULL, VALOR NUMERIC(15,2), "
             "DATA DATE, QUANDO TIMESTAMP, TEXTO {TEXTBLOB}, GRANDE BIGINT, "
             "CONSTRAINT PK_FILHO PRIMARY KEY (ID, SEQ), "
             "CONSTRAINT FK_FILHO_PAI FOREIGN KEY (ID) REFERENCES PAI (ID) ON DELETE CASCADE)",
             // Two-column reference written in an order of its own, and a self-reference.
             "CREATE TABLE NETO (IDX SMALLINT NOT NULL, SEQX INTEGER NOT NULL, N INTEGER NOT NULL, "
             "SEQORIGEM INTEGER, IDPAI2 SMALLINT, "
             "CONSTRAINT PK_NETO PRIMARY KEY (IDX, SEQX, N), "
             "CONSTRAINT FK_NETO_FILHO FOREIGN KEY (IDX, SEQX) REFERENCES FILHO (ID, SEQ), "
             "CONSTRAINT FK_NETO_ORIGEM FOREIGN KEY (IDX, SEQORIGEM, N) REFERENCES NETO (IDX, SEQX, N), "
             "CONSTRAINT FK_NETO_PAI2 FOREIGN KEY (IDPAI2) REFERENCES PAI (ID))",
         }) {
      std::string s = sql;
      auto p = s.find("{TEXTBLOB}");
      // The placeholder is 10 characters long. Only FILHO has it, because the text blob type is
      // named differently by each dialect.
      if (p != std::string::npos) s.replace(p, 10, Conexao().Dialeto().TextBlobType());
      Conexao().ExecuteDirect(s);
    }
  }
  // Compares the exact name, case included. The answer points into the catalogue, which must
  // outlive it.
  static const TnChaveEstrangeira* Chave(const TnCatalogo& ACat, std::string_view ANome) {
    for (const auto& k : ACat.ChavesEstrangeiras())
      if (k.Nome == ANome) return &k;
    return nullptr;
  }
};

TEST_P(CatalogoTest, KeysIndexesAndReferencesAsBothEnginesAnswer) {
  TnCatalogo cat = TnCatalogo::Ler(Conexao());
  // Asked in small letters and answered in capitals on either engine.
  const TnTabelaCatalogo* pai = cat.Tabela("pai");
  ASSERT_NE(pai, nullptr);
  EXPECT_EQ(pai->Nome, "PAI");
  EXPECT_EQ(pai->NomeChavePrimaria, "PK_PAI");
  EXPECT_EQ(pai->ChavePrimaria, std::vector<std::string>{"ID"});
  // The primary key counts as a unique index too, and comes first: PK_PAI, then UQ_PAI_DOC.
  ASSERT_EQ(pai->IndicesUnicos.size(), 2u);
  EXPECT_EQ(pai->IndicesUnicos[0].Nome, "PK_PAI");
  EXPECT_TRUE(pai->IndicesUnicos[0].ChavePrimaria);
  EXPECT_EQ(pai->IndicesUnicos[1].Nome, "UQ_PAI_DOC");
  EXPECT_FALSE(pai->IndicesUnicos[1].ChavePrimaria);
  EXPECT_EQ(pai->IndicesUnicos[1].Campos, std::vector<std::string>{"DOC"});

  const TnTabelaCatalogo& neto = cat.ChecarTabela("NETO");
  EXPECT_EQ(neto.ChavePrimaria, (std::vector<std::string>{"IDX", "SEQX", "N"}));
  ASSERT_EQ(neto.Campos.size(), 5u);
  // Fields keep the order of the CREATE TABLE, so index 3 is SEQORIGEM, the first one that accepts
  // null.
  EXPECT_EQ(neto.Campos[3].Nome, "SEQORIGEM");
  EXPECT_TRUE(neto.Campos[0].Obrigatorio);
  EXPECT_FALSE(neto.Campos[3].Obrigatorio);

  const TnChaveEstrangeira* f = Chave(cat, "FK_FILHO_PAI");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Tabela, "FILHO");
  EXPECT_EQ(f->TabelaReferida, "PAI");
  EXPECT_EQ(f->RegraExclusao, "CASCADE");
  const TnChaveEstrangeira* n = Chave(cat, "FK_NETO_FILHO");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Campos, (std::vector<std::string>{"IDX", "SEQX"}));
  // The two lists pair by position: IDX goes with ID, SEQX with SEQ.
  EXPECT_EQ(n->CamposReferidos, (std::vector<std::string>{"ID", "SEQ"}));
  const TnChaveEstrangeira* o = Chave(cat, "FK_NETO_ORIGEM");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->TabelaReferida, "NETO");
  // The table declares N before SEQORIGEM but the constraint names them the other way round. Pairs
  // taken by table position would join N to SEQX.
  EXPECT_EQ(o->Campos, (std::vector<std::string>{"IDX", "SEQORIGEM", "N"}));
  EXPECT_EQ(o->CamposReferidos, (std::vector<std::string>{"IDX", "SEQX", "N"}));

  std::vector<std::string> refPai;
  for (const auto* k : cat.Referencias("PAI")) refPai.push_back(k->Nome);
  // Sorted so that the test does not depend on the order in which the references are answered.
  std::sort(refPai.begin(), refPai.end());
  EXPECT_EQ(refPai, (std::vector<std::string>{"FK_FILHO_PAI", "FK_NETO_PAI2"}));
  // ChavesDe counts the keys NETO declares (to FILHO, to itself, to PAI); Referencias counts the
  // keys that point at it, here just the self-reference.
  EXPECT_EQ(cat.ChavesDe("NETO").size(), 3u);
  EXPECT_EQ(cat.Referencias("NETO").size(), 1u);
}

TEST_P(CatalogoTest, ColumnTypesCastANull) {
  TnCatalogo cat = TnCatalogo::Ler(Conexao());
  const TnTabelaCatalogo& filho = cat.ChecarTabela("FILHO");
  // Builds one "CAST(NULL AS type) AS name" per field, so a type text the engine cannot parse
  // fails the insert below.
  std::string select;
  for (const auto& c : filho.Campos)
    select += std::string(select.empty() ? "" : ", ") + "CAST(NULL AS " + c.TipoSql + ") AS " + c.Nome;
  // Firebird needs a FROM, and RDB$DATABASE has exactly one row; PostgreSQL answers one row
  // without it. Either way one row is inserted.
  std::string from = EhFirebird() ? " FROM RDB$DATABASE" : "";
  // The same types come back: a table made from the casts has the same column types.
  ExecutarSQLDireto("CREATE TABLE COPIA (" + [&] {
    std::string d;
    for (const auto& c : filho.Campos) d += std::string(d.empty() ? "" : ", ") + c.Nome + " " + c.TipoSql;
    return d;
  }() + ")");
  // COPIA is made from names and types alone, without NOT NULL, so the nulls for ID and SEQ are
  // accepted.
  EXPECT_EQ(ExecutarSQLDireto("INSERT INTO COPIA SELECT " + select + from), 1);
  TnCatalogo depois = TnCatalogo::Ler(Conexao());
  const TnTabelaCatalogo& copia = depois.ChecarTabela("COPIA");
  ASSERT_EQ(copia.Campos.size(), filho.Campos.size());
  for (size_t i = 0; i < filho.Campos.size(); ++i) EXPECT_EQ(copia.Campos[i].TipoSql, filho.Campos[i].TipoSql);
  EXPECT_EQ(filho.Campo("VALOR")->TipoSql, EhFirebird() ? "NUMERIC(15,2)" : "numeric(15,2)");
  EXPECT_EQ(filho.Campo("ID")->TipoSql, EhFirebird() ? "SMALLINT" : "smallint");
  EXPECT_EQ(filho.Campo("TEXTO")->TipoSql, EhFirebird() ? "BLOB SUB_TYPE TEXT" : "text");
}

TEST_P(CatalogoTest, UnknownNamesAreRefusedInTheSystemsWords) {
  TnCatalogo cat = TnCatalogo::Ler(Conexao());
  // Tabela answers nullptr for an unknown name, while the Checar methods throw.
  EXPECT_EQ(cat.Tabela("NADA"), nullptr);
  try {
    cat.ChecarTabela("NADA");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Tabela \"NADA\" não existe no banco de dados");
  }
  try {
    // The whole text is taken as one field name, so it matches nothing and comes back complete in
    // the message.
    cat.ChecarCampo("PAI", "X; DROP TABLE PAI");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Campo \"X; DROP TABLE PAI\" não existe na tabela \"PAI\"");
  }
  // Names are found without regard to case, and the catalogue's own spelling is returned.
  EXPECT_EQ(cat.ChecarCampo("pai", "nome").Nome, "NOME");
}

SUITE_DB_ENGINES(CatalogoTest);

}  // namespace
}  // namespace fw
