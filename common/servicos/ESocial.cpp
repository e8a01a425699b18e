#include "common/servicos/ESocial.h"

#include <mutex>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/Utilitarios.h"
#include "common/db/nDMConexao.h"
#include "common/db/nSQLDataSet.h"
#include "common/json/Json.h"
#include "common/kernel/Component.h"
#include "common/kernel/Environment.h"

namespace fw {
namespace {

// Both rows of an operation in one statement, the key from the sequence inside it: one round trip
// per operation, the keys in the order the operations are queued.
constexpr const char* kGravarFirebird =
    "EXECUTE BLOCK (EMP SMALLINT = :EMP, DATA DATE = :DATA, OPER VARCHAR(40) = :OPER, EVT VARCHAR(30) = :EVT, "
    "ENV SMALLINT = :ENV, USU INTEGER = :USU, DH TIMESTAMP = :DH, TAB VARCHAR(31) = :TAB, TIPO SMALLINT = :TIPO, "
    "DADOS BLOB SUB_TYPE TEXT = :DADOS, TORIG VARCHAR(31) = :TORIG, CORIG VARCHAR(100) = :CORIG) "
    "AS DECLARE K INTEGER; "
    "BEGIN "
    // ": NAME" (a blank after the colon) is the block's own variable, not a parameter of the statement.
    "  K = NEXT VALUE FOR GEN_ESOCIALTRANSACAO; "
    "  INSERT INTO ESOCIALTRANSACAO (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, DATA, OPERACAO, EVENTO, TIPOENVIO, "
    "    CODIGOUSUARIO, DATAHORALCTO, STATUS) VALUES (: EMP, : K, : DATA, : OPER, : EVT, : ENV, : USU, : DH, 0); "
    "  INSERT INTO ESOCIALDADOS (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, TABELA, TIPOOPERACAO, DADOS, TABELAORIGEM, "
    "    CHAVEORIGEM) VALUES (: EMP, : K, : TAB, : TIPO, : DADOS, : TORIG, : CORIG); "
    "END";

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
    std::lock_guard lock(FMutex);
    if (!FGravar || &FGravar->Conexao() != &con) {
      DesRegistrarUtilitarios(this);
      FGravar = std::make_unique<TnSQLDataSet>(con, con.TipoCon() == tcPostgreSQL ? kGravarPostgres : kGravarFirebird);
      RegistrarUtilitarios(this, &FGravar);
    }
    Variant data = AOrigem && !AOrigem->Data.IsNull() ? Variant::DateValue(AOrigem->Data.AsDateTime())
                                                      : Variant::DateValue(Date());
    TnSQLDataSet& q = *FGravar;
    q.ParamByName("EMP") = Variant(ACodigoEmpresa);
    q.ParamByName("DATA") = data;
    q.ParamByName("OPER") = Variant(AOperacao);
    q.ParamByName("EVT") = Variant(AEvento);
    q.ParamByName("ENV") = Variant(static_cast<int>(ATipoEnvio));
    q.ParamByName("USU") = Variant(PegarCodigoUsuario());
    q.ParamByName("DH") = Variant(Now());
    q.ParamByName("TAB") = Variant(ATabela);
    q.ParamByName("TIPO") = Variant(static_cast<int>(ATipoOperacao));
    q.ParamByName("DADOS") = Variant(LinhaESocialJson(ADados));
    q.ParamByName("TORIG") = AOrigem ? Variant(AOrigem->Tabela) : Variant();
    q.ParamByName("CORIG") = AOrigem ? Variant(AOrigem->Chave) : Variant();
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
  std::mutex FMutex;
  std::unique_ptr<TnSQLDataSet> FGravar;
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

std::string LinhaESocialJson(const TnSQLDataSet& ADados) {
  JsonValue o = JsonValue::Object();
  for (size_t i = 0; i < ADados.FieldCount(); ++i) {
    const TnSQLField& f = ADados.Fields(i);
    o.Set(f.FieldName(), JsonValue::FromVariant(f.Value()));
  }
  return o.ToJson();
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
