#include "common/servicos/ESocial.h"

#include <array>
#include <mutex>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/Utilitarios.h"
#include "common/db/nDMConexao.h"
#include "common/db/nSQLDataSet.h"
#include "common/json/Json.h"
#include "common/kernel/Component.h"
#include "common/kernel/Environment.h"
#include "common/text/Utf8.h"

namespace fw {
namespace {

// Both rows of an operation in one statement, the key from the sequence inside it: one round trip
// per operation, the keys in the order the operations are queued.
// Both rows of an operation in one statement, the key from the sequence inside it: one round trip
// per operation, the keys in the order the operations are queued. The row's data goes as text into
// the blob (the engine makes the blob); a row too long for that goes as a blob of its own.
std::string GravarFirebird(const char* ATipoDados) {
  return std::string(
             "EXECUTE BLOCK (EMP SMALLINT = :EMP, DATA DATE = :DATA, OPER VARCHAR(40) = :OPER, EVT VARCHAR(30) = :EVT, "
             "ENV SMALLINT = :ENV, USU INTEGER = :USU, DH TIMESTAMP = :DH, TAB VARCHAR(31) = :TAB, "
             "TIPO SMALLINT = :TIPO, DADOS ") +
         ATipoDados +
         " = :DADOS, TORIG VARCHAR(31) = :TORIG, CORIG VARCHAR(100) = :CORIG) "
         "AS DECLARE K INTEGER; "
         "BEGIN "
         // ": NAME" (a blank after the colon) is the block's own variable, not a parameter of the statement.
         "  K = NEXT VALUE FOR GEN_ESOCIALTRANSACAO; "
         "  INSERT INTO ESOCIALTRANSACAO (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, DATA, OPERACAO, EVENTO, TIPOENVIO, "
         "    CODIGOUSUARIO, DATAHORALCTO, STATUS) VALUES (: EMP, : K, : DATA, : OPER, : EVT, : ENV, : USU, : DH, 0); "
         "  INSERT INTO ESOCIALDADOS (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, TABELA, TIPOOPERACAO, DADOS, TABELAORIGEM, "
         "    CHAVEORIGEM) VALUES (: EMP, : K, : TAB, : TIPO, : DADOS, : TORIG, : CORIG); "
         "END";
}
// Bytes: within VARCHAR(2047) of UTF8 whatever the characters; the message stays small (the engine
// copies it whole at each run).
constexpr size_t kDadosComoTexto = 2047;

constexpr const char* kGravarPostgres =
    "WITH T AS (INSERT INTO ESOCIALTRANSACAO (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, DATA, OPERACAO, EVENTO, "
    "TIPOENVIO, CODIGOUSUARIO, DATAHORALCTO, STATUS) VALUES (:EMP, nextval('gen_esocialtransacao'), :DATA, :OPER, "
    ":EVT, :ENV, :USU, :DH, 0) RETURNING CODIGOEMPRESA, CODIGOESOCIALTRANSACAO) "
    "INSERT INTO ESOCIALDADOS (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, TABELA, TIPOOPERACAO, DADOS, TABELAORIGEM, "
    "CHAVEORIGEM) SELECT CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAST(:TAB AS VARCHAR(31)), CAST(:TIPO AS SMALLINT), "
    "CAST(:DADOS AS TEXT), CAST(:TORIG AS VARCHAR(31)), CAST(:CORIG AS VARCHAR(100)) FROM T";

constexpr const char* kCondicaoOrigem =
    "EXISTS (SELECT 1 FROM ESOCIALDADOS D WHERE D.CODIGOEMPRESA = T.CODIGOEMPRESA "
    "AND D.CODIGOESOCIALTRANSACAO = T.CODIGOESOCIALTRANSACAO AND D.TABELAORIGEM = :TORIG AND D.CHAVEORIGEM = :CORIG) "
    "AND T.CODIGOEMPRESA = :EMP";

// The sequence above the queue's largest key, so that rows written by other means (imports, a
// copy from another database) never collide with the keys it gives. Generators are outside
// transactions: nothing here is undone by a rollback.
void AcertarSequencia(TnDMConexao& AConexao) {
  Variant maior = PegarValorCampo(AConexao, "ESOCIALTRANSACAO", "MAX(CODIGOESOCIALTRANSACAO)", "");
  if (maior.IsNull() || maior.AsInt64() <= 0) return;
  int64_t m = maior.AsInt64();
  if (AConexao.TipoCon() == tcPostgreSQL) {
    ExecutarSQL(AConexao, "SELECT setval('gen_esocialtransacao', GREATEST(" + ValorParaSQL(Variant(m)) +
                              ", (SELECT last_value FROM gen_esocialtransacao)), true)");
    return;
  }
  auto atual = ExecutarSQL(AConexao, "SELECT GEN_ID(GEN_ESOCIALTRANSACAO, 0) FROM RDB$DATABASE");
  int64_t a = atual->Fields(0).AsLargeInt();
  if (m > a)
    ExecutarSQL(AConexao, "SELECT GEN_ID(GEN_ESOCIALTRANSACAO, " + ValorParaSQL(Variant(m - a)) + ") FROM RDB$DATABASE");
}

void ChecarTamanho(std::string_view AQue, std::string_view ATexto, size_t AMaximo) {
  if (ATexto.size() > AMaximo)
    throw Exception("eSocial: " + std::string(AQue) + " \"" + std::string(ATexto) + "\" excede " +
                    std::to_string(AMaximo) + " caracteres.");
}

// The queue on the working connection; the statement stays prepared while its connection lives.
class TnESocialBanco final : public TnESocial, public TnComponent {
 public:
  void GravarOperacao(int ACodigoEmpresa, std::string_view ATabela, std::string_view AEvento,
                      std::string_view AOperacao, const TnSQLDataSet& ADados, TneSocialTipoOperacao ATipoOperacao,
                      TneSocialTipoEnvio ATipoEnvio, int64_t, bool, const TnOrigemESocial* AOrigem) override {
    ChecarTamanho("tabela", ATabela, 31);
    ChecarTamanho("evento", AEvento, 30);
    ChecarTamanho("operação", AOperacao, 40);
    if (AOrigem) {
      ChecarTamanho("tabela de origem", AOrigem->Tabela, 31);
      ChecarTamanho("chave de origem", AOrigem->Chave, 100);
    }
    TnDMConexao& con = nDMConexao();
    std::string dados = LinhaESocialJson(ADados);
    bool longo = con.TipoCon() == tcFirebird && dados.size() > kDadosComoTexto;
    std::lock_guard lock(FMutex);
    std::unique_ptr<TnSQLDataSet>& comando = longo ? FGravarLongo : FGravar;
    TParametros& p = longo ? FParamsLongo : FParams;
    if (!comando || &comando->Conexao() != &con) {
      DesRegistrarUtilitarios(this);
      if (FGravar && &FGravar->Conexao() != &con) FGravar.reset();
      if (FGravarLongo && &FGravarLongo->Conexao() != &con) FGravarLongo.reset();
      comando = std::make_unique<TnSQLDataSet>(
          con, con.TipoCon() == tcPostgreSQL ? std::string(kGravarPostgres)
                                             : GravarFirebird(longo ? "BLOB SUB_TYPE TEXT" : "VARCHAR(2047) CHARACTER SET UTF8"));
      for (auto* c : {&FGravar, &FGravarLongo})
        if (*c) RegistrarUtilitarios(this, c);
      AcertarSequencia(con);
      // The values stay where the statement reads them, found once.
      for (size_t i = 0; i < kNomes.size(); ++i) p[i] = &comando->ParamByName(kNomes[i]);
    }
    *p[0] = Variant(ACodigoEmpresa);
    *p[1] = AOrigem && !AOrigem->Data.IsNull() ? Variant::DateValue(AOrigem->Data.AsDateTime()) : Variant::DateValue(Date());
    *p[2] = Variant(AOperacao);
    *p[3] = Variant(AEvento);
    *p[4] = Variant(static_cast<int>(ATipoEnvio));
    *p[5] = Variant(PegarCodigoUsuario());
    *p[6] = Variant(Now());
    *p[7] = Variant(ATabela);
    *p[8] = Variant(static_cast<int>(ATipoOperacao));
    *p[9] = Variant(std::move(dados));
    *p[10] = AOrigem ? Variant(AOrigem->Tabela) : Variant();
    *p[11] = AOrigem ? Variant(AOrigem->Chave) : Variant();
    TnSQLDataSet& q = *comando;
    // The caller's transaction; without one, the operation's two rows in one of their own.
    TTransacao t;
    q.ExecSQL(false);
    t.Commit();
  }

  int64_t OperacoesDaOrigem(int ACodigoEmpresa, std::string_view ATabela, std::string_view AChave) override {
    return PegarQtdRegistro("ESOCIALDADOS", "CODIGOESOCIALTRANSACAO",
                            "CODIGOEMPRESA = " + ValorParaSQL(Variant(ACodigoEmpresa)) + " AND TABELAORIGEM = " +
                                ValorParaSQL(Variant(ATabela)) + " AND CHAVEORIGEM = " + ValorParaSQL(Variant(AChave)));
  }

  int64_t RedatarOperacoes(int ACodigoEmpresa, std::string_view ATabela, std::string_view AChave,
                           const TDateTime& AData) override {
    return ExecutarSQLDireto(std::string("UPDATE ESOCIALTRANSACAO T SET DATA = :DATA WHERE T.STATUS = 0 AND ") +
                                 kCondicaoOrigem,
                             {Variant::DateValue(AData), Variant(ATabela), Variant(AChave), Variant(ACodigoEmpresa)});
  }

 private:
  static constexpr std::array<const char*, 12> kNomes = {"EMP", "DATA", "OPER", "EVT",  "ENV",   "USU",
                                                         "DH",  "TAB",  "TIPO", "DADOS", "TORIG", "CORIG"};
  using TParametros = std::array<Variant*, kNomes.size()>;
  std::mutex FMutex;
  std::unique_ptr<TnSQLDataSet> FGravar, FGravarLongo;
  TParametros FParams{}, FParamsLongo{};
};

std::mutex gServicoMutex;
TnESocial* gServico = nullptr;

TnESocial& Padrao() {
  // Never freed: the kept statement is let go with its connection (RegistrarUtilitarios).
  static TnESocialBanco* p = new TnESocialBanco;
  return *p;
}

}  // namespace

TnESocial& eSocialFpa() {
  std::lock_guard lock(gServicoMutex);
  return gServico ? *gServico : Padrao();
}

void SeteSocialFpa(TnESocial* AServico) {
  std::lock_guard lock(gServicoMutex);
  gServico = AServico;
}

namespace {

// JSON text of a string, as JsonValue writes it.
void Aspas(std::string& AOut, std::string_view ATexto) {
  if (!Utf8IsValid(ATexto)) throw EJsonError("Texto com codificação UTF-8 inválida não pode ser gravado em JSON");
  static const char kHex[] = "0123456789abcdef";
  AOut += '"';
  for (char ch : ATexto) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': AOut += "\\\""; break;
      case '\\': AOut += "\\\\"; break;
      case '\b': AOut += "\\b"; break;
      case '\f': AOut += "\\f"; break;
      case '\n': AOut += "\\n"; break;
      case '\r': AOut += "\\r"; break;
      case '\t': AOut += "\\t"; break;
      default:
        if (c < 0x20) {
          AOut += "\\u00";
          AOut += kHex[c >> 4];
          AOut += kHex[c & 15];
        } else {
          AOut += ch;
        }
    }
  }
  AOut += '"';
}

}  // namespace

// Written directly, one row per operation: the same text JsonValue gives, without building a document.
std::string LinhaESocialJson(const TnSQLDataSet& ADados) {
  std::string r;
  r.reserve(32 * ADados.FieldCount() + 2);
  r += '{';
  for (size_t i = 0; i < ADados.FieldCount(); ++i) {
    const TnSQLField& f = ADados.Fields(i);
    if (i) r += ',';
    Aspas(r, f.FieldName());
    r += ':';
    const Variant& v = f.Value();
    switch (v.Kind()) {
      case TVarKind::Null: r += "null"; break;
      case TVarKind::Boolean: r += v.AsBoolean() ? "true" : "false"; break;
      case TVarKind::Integer:
      case TVarKind::Decimal: r += v.AsString(); break;
      case TVarKind::Text: Aspas(r, v.BlobBytes()); break;
      case TVarKind::Date: Aspas(r, v.AsDateTime().IsoDate()); break;
      default: r += JsonValue::FromVariant(v).ToJson(); break;
    }
  }
  r += '}';
  return r;
}

void TnESocialGravado::GravarOperacao(int ACodigoEmpresa, std::string_view ATabela, std::string_view AEvento,
                                      std::string_view AOperacao, const TnSQLDataSet& ADados,
                                      TneSocialTipoOperacao ATipoOperacao, TneSocialTipoEnvio ATipoEnvio,
                                      int64_t ACodigo, bool AFlag, const TnOrigemESocial* AOrigem) {
  if (FalharNaChamada > 0 && static_cast<int>(Operacoes.size()) + 1 == FalharNaChamada)
    throw Exception("Falha simulada na fila do eSocial");
  TnOperacao o;
  o.CodigoEmpresa = ACodigoEmpresa;
  o.Tabela = ATabela;
  o.Evento = AEvento;
  o.Operacao = AOperacao;
  o.Dados = LinhaESocialJson(ADados);
  o.TipoOperacao = ATipoOperacao;
  o.TipoEnvio = ATipoEnvio;
  o.Codigo = ACodigo;
  o.Flag = AFlag;
  if (AOrigem) o.Origem = *AOrigem;
  Operacoes.push_back(std::move(o));
}

int64_t TnESocialGravado::OperacoesDaOrigem(int ACodigoEmpresa, std::string_view ATabela, std::string_view AChave) {
  int64_t n = 0;
  for (const auto& o : Operacoes)
    if (o.CodigoEmpresa == ACodigoEmpresa && o.Origem.Tabela == ATabela && o.Origem.Chave == AChave) ++n;
  return n;
}

int64_t TnESocialGravado::RedatarOperacoes(int ACodigoEmpresa, std::string_view ATabela, std::string_view AChave,
                                           const TDateTime& AData) {
  int64_t n = 0;
  for (auto& o : Operacoes)
    if (o.CodigoEmpresa == ACodigoEmpresa && o.Origem.Tabela == ATabela && o.Origem.Chave == AChave) {
      o.Origem.Data = Variant::DateValue(AData);
      ++n;
    }
  return n;
}

TnESocialEscopo::TnESocialEscopo(TnESocial& AServico) {
  std::lock_guard lock(gServicoMutex);
  FAnterior = gServico;
  gServico = &AServico;
}

TnESocialEscopo::~TnESocialEscopo() {
  std::lock_guard lock(gServicoMutex);
  gServico = FAnterior;
}

}  // namespace fw
