/*
 * Keeps nested transaction levels over a single engine transaction. A depth counter makes inner
 * commits mere count-downs; an inner rollback undoes the engine's transaction at once and dooms
 * the outer levels, which then refuse new statements and end in an error if the outermost one
 * commits. The process-wide main connection lives here too and must be set before nDMConexao() is
 * called. TTransacao opens a level on a given connection, on the main one or through the installed
 * provider, and TSavepoint undoes part of a transaction; both roll back when destroyed unfinished.
 */
#include "common/db/nDMConexao.h"

#include <atomic>

#include "common/core/Exceptions.h"
#include "common/db/DiarioTriggers.h"
#include "common/db/SqlText.h"
#include "common/db/Utilitarios.h"
#include "common/db/nSQLDataSet.h"
#include "common/kernel/SelecaoConexao.h"

namespace fw {
namespace {

std::unique_ptr<TnDMConexao>& MainSlot() {
  static std::unique_ptr<TnDMConexao> main;
  return main;
}

constexpr const char* kDesfeita = "A transação foi desfeita por um erro anterior; nada foi gravado";

[[noreturn]] void ThrowDoomed(const char* AStatement) { throw EDatabaseError(kDesfeita, 0, "25P02", AStatement); }

// PostgreSQL takes an empty text as a statement that does nothing, Firebird refuses it: refused on both.
void CheckNotEmpty(std::string_view ASql) {
  if (db::Trim(ASql).empty()) throw EUsageError("Comando SQL vazio");
}

}  // namespace

TnDMConexao::TnDMConexao(std::unique_ptr<db::TDbConnection> AConnection) : FConnection(std::move(AConnection)) {
  if (!FConnection) throw EUsageError("Conexão vazia");
}

std::unique_ptr<TnDMConexao> TnDMConexao::Abrir(const db::TConnectParams& AParams) {
  return std::make_unique<TnDMConexao>(db::Connect(AParams));
}

TnDMConexao::~TnDMConexao() {
  // The kept datasets hold statements of this connection, so they are freed while it still exists.
  // A failing rollback is swallowed because a destructor must not throw.
  LiberarUtilitarios(this);
  try {
    if (FConnection && FConnection->InTransaction()) FConnection->Rollback();
  } catch (...) {
  }
}

void TnDMConexao::CheckId(int AId) const {
  if (AId != 1) throw EUsageError("Transação " + std::to_string(AId) + " não existe: a conexão usa somente a 1");
}

void TnDMConexao::CheckUsable() const {
  if (FDoomed) ThrowDoomed("");
}

void TnDMConexao::SetDoomed(bool ADoomed) {
  FDoomed = ADoomed;
  // Statements prepared before the rollback would otherwise run outside any transaction and commit.
  FConnection->RecusarComandos(ADoomed ? kDesfeita : "");
}

void TnDMConexao::StartTransaction(int AId, bool, bool) {
  CheckId(AId);
  if (FDepth == 0) {
    FConnection->StartTransaction(false);
    FReadOnly = false;
    SetDoomed(false);
    // The level counts only once the engine has started, so a failed start leaves the depth at 0.
    FDepth = 1;
    return;
  }
  CheckUsable();
  if (FReadOnly) {
    // A write inside a read-only load: the read-only transaction has nothing to keep, so it
    // becomes a read-write one that the outermost level ends.
    FConnection->Commit();
    // The depth stays as it is, but reads made before and after this point belong to different
    // engine transactions.
    FConnection->StartTransaction(false);
    FReadOnly = false;
  }
  ++FDepth;
}

void TnDMConexao::StartTransactionRO(int AId) {
  CheckId(AId);
  if (FDepth == 0) {
    FConnection->StartTransaction(true);
    FReadOnly = true;
    SetDoomed(false);
    FDepth = 1;
    return;
  }
  CheckUsable();
  // Inside a read-write transaction this is just one more level; FReadOnly stays false and writes
  // remain possible.
  ++FDepth;
}

void TnDMConexao::Commit(int AId) {
  CheckId(AId);
  if (FDepth == 0) throw EUsageError("Nenhuma transação aberta para confirmar");
  // With two levels open, the first Commit goes from 2 to 1 and returns, even when doomed; the
  // second reaches 0 and is the one that commits or throws.
  if (--FDepth > 0) return;
  if (FDoomed) {
    SetDoomed(false);
    FAoConfirmar.clear();
    ThrowDoomed("COMMIT");
  }
  FConnection->Commit();
  // The list is emptied before the work runs, and the depth is already 0, so work that calls
  // AoConfirmar again is run at once instead of changing the list being walked.
  std::vector<std::function<void()>> depois = std::move(FAoConfirmar);
  FAoConfirmar.clear();
  for (auto& w : depois) w();
}

void TnDMConexao::AoConfirmar(std::function<void()> AWork) {
  if (!AWork) return;
  if (FDepth == 0) {
    AWork();
    return;
  }
  FAoConfirmar.push_back(std::move(AWork));
}

void TnDMConexao::CommitRO(int AId) { Commit(AId); }

void TnDMConexao::RollBack(int AId) {
  CheckId(AId);
  if (FDepth == 0) return;
  --FDepth;
  FAoConfirmar.clear();
  bool wasDoomed = FDoomed;
  // Rolling back the inner of two levels leaves depth 1 and the doom set; the outer RollBack then
  // clears it without a second engine rollback. The doom is set first so that it stands even if
  // the engine's rollback throws.
  SetDoomed(FDepth > 0);
  if (!wasDoomed) FConnection->Rollback();
}

void TnDMConexao::RollBackRO(int AId) { RollBack(AId); }

bool TnDMConexao::InTransaction(int AId) const { return AId == 1 && FDepth > 0; }

void TnDMConexao::ForceCommitStartTransaction(int AId) {
  CheckId(AId);
  if (FDepth == 0) throw EUsageError("Nenhuma transação aberta para confirmar");
  CheckUsable();
  FConnection->Commit();
  // The depth is unchanged and the new transaction keeps the old mode. Work queued with
  // AoConfirmar still waits for the outermost Commit.
  FConnection->StartTransaction(FReadOnly);
}

void TnDMConexao::Reconectar(int ATentativas) { Reconectar(ATentativas, {}); }

void TnDMConexao::Reconectar(int, const std::function<void()>& AEntre) {
  // Kept datasets hold statements of the connection that goes away.
  LiberarUtilitarios(this);
  db::TConnectParams params = FConnection->Params();
  auto observador = FConnection->OnComando;
  try {
    if (FConnection->InTransaction()) FConnection->Rollback();
  } catch (...) {
  }
  FConnection.reset();
  FAoConfirmar.clear();
  FDepth = 0;
  FDoomed = false;
  // AEntre runs while there is no connection, so it must not use this object for statements. If it
  // throws, the connection is opened again before the error goes on.
  if (AEntre) {
    try {
      AEntre();
    } catch (...) {
      FConnection = db::Connect(params);
      FConnection->OnComando = observador;
      throw;
    }
  }
  FConnection = db::Connect(params);
  FConnection->OnComando = observador;
  ReligarTriggersAbandonados(*this);
}

std::unique_ptr<db::TDbStatement> TnDMConexao::Prepare(std::string_view ASql) {
  CheckUsable();
  CheckNotEmpty(ASql);
  return FConnection->Prepare(Dialeto().TranslateEscapes(ASql));
}

int64_t TnDMConexao::ExecuteDirect(std::string_view ASql) {
  CheckUsable();
  CheckNotEmpty(ASql);
  return FConnection->ExecuteDirect(Dialeto().TranslateEscapes(ASql));
}

std::unique_ptr<TnSQLDataSet> TnDMConexao::ExecuteQuery(std::string_view ASql) {
  auto ds = std::make_unique<TnSQLDataSet>(*this, std::string(ASql));
  ds->Open();
  return ds;
}

TnDMConexao& nDMConexao() {
  auto& main = MainSlot();
  if (!main) throw EUsageError("Nenhuma conexão com o banco de dados está aberta");
  return *main;
}

bool TemConexaoPrincipal() { return MainSlot() != nullptr; }

namespace {
std::atomic<uint64_t> gGeracaoConexao{0};
}  // namespace

// The caller receives the old connection; dropping the result destroys it, which frees its kept
// datasets and rolls back an open transaction. The generation rises on each call, also when null
// is set.
std::unique_ptr<TnDMConexao> DefinirConexaoPrincipal(std::unique_ptr<TnDMConexao> AConexao) {
  auto previous = std::move(MainSlot());
  MainSlot() = std::move(AConexao);
  ++gGeracaoConexao;
  return previous;
}

uint64_t GeracaoConexaoPrincipal() { return gGeracaoConexao.load(); }

std::unique_ptr<TnDMConexao> NovaConexao(TTipoCon ATipo, const std::string& ADatabase, const std::string& AUser,
                                         const std::string& APassword) {
  db::TConnectParams p;
  p.Kind = ATipo;
  if (ATipo == tcPostgreSQL)
    p.ConnInfo = ADatabase;
  else
    p.Database = ADatabase;
  p.User = AUser;
  p.Password = APassword;
  return TnDMConexao::Abrir(p);
}

std::unique_ptr<TnDMConexao> NewnSQLConnection(const std::string& ADatabase) {
  const auto& main = nDMConexao().Connection().Params();
  return NovaConexao(main.Kind, ADatabase, main.User, main.Password);
}

namespace {
// Not owned: the provider must outlive its use here, or be replaced first.
std::atomic<ITransactionProvider*> gProvider{nullptr};
}

void TnConexaoTransactionProvider::StartTransaction() { nDMConexao().StartTransaction(1, true, false); }
void TnConexaoTransactionProvider::Commit() { nDMConexao().Commit(1); }
void TnConexaoTransactionProvider::RollBack() {
  if (TemConexaoPrincipal()) nDMConexao().RollBack(1);
}
bool TnConexaoTransactionProvider::InTransaction() { return TemConexaoPrincipal() && nDMConexao().InTransaction(1); }

void SetTransactionProvider(ITransactionProvider* AProvider) { gProvider = AProvider; }

ITransactionProvider* GetTransactionProvider() {
  if (ITransactionProvider* p = gProvider) return p;
  static TnConexaoTransactionProvider conexao;
  return TemConexaoPrincipal() ? &conexao : nullptr;
}

TTransacao::TTransacao(TnDMConexao& AConexao, bool AReadOnly) : FConexao(&AConexao), FReadOnly(AReadOnly) {
  Iniciar();
}

TTransacao::TTransacao(bool AReadOnly) : FReadOnly(AReadOnly) {
  // Read-only levels go straight to the main connection; read-write ones go through the provider.
  if (AReadOnly) {
    if (!TemConexaoPrincipal()) throw Exception("Não há conexão com o banco de dados para abrir a transação.");
    FConexao = &nDMConexao();
  } else {
    FProvider = GetTransactionProvider();
    if (!FProvider) throw Exception("Não há conexão com o banco de dados para abrir a transação.");
  }
  Iniciar();
}

void TTransacao::Iniciar() {
  if (FProvider)
    FProvider->StartTransaction();
  else if (FReadOnly)
    FConexao->StartTransactionRO(1);
  else
    FConexao->StartTransaction(1, true, false);
  FAberta = true;
}

TTransacao::~TTransacao() {
  if (!FAberta) return;
  try {
    RollBack();
  } catch (...) {
    // the failure that brought us here is the one reported
  }
}

void TTransacao::Commit() {
  // A second Commit is an error, while RollBack on a finished transaction does nothing.
  if (!FAberta) throw EUsageError("Transação já concluída");
  // A commit that fails has ended the transaction all the same (the engine undid it).
  FAberta = false;
  if (FProvider)
    FProvider->Commit();
  else if (FReadOnly)
    FConexao->CommitRO(1);
  else
    FConexao->Commit(1);
}

void TTransacao::RollBack() {
  if (!FAberta) return;
  FAberta = false;
  if (FProvider)
    FProvider->RollBack();
  else
    FConexao->RollBack(1);
}

TSavepoint::TSavepoint(TnDMConexao& AConexao) : FConexao(AConexao) {
  // Outside a transaction the object stays inactive, and Release and Rollback do nothing.
  if (!AConexao.InTransaction()) return;
  AConexao.CheckUsable();
  FName = "SP_NSQL_" + std::to_string(++AConexao.FSavepointSeq);
  AConexao.Connection().Savepoint(FName);
  FActive = true;
}

TSavepoint::~TSavepoint() {
  if (!FActive) return;
  try {
    Rollback();
  } catch (...) {
  }
}

void TSavepoint::Release() {
  if (!FActive) return;
  FActive = false;
  FConexao.Connection().ReleaseSavepoint(FName);
}

void TSavepoint::Rollback() {
  if (!FActive) return;
  FActive = false;
  FConexao.Connection().RollbackToSavepoint(FName);
  // Rolling back to a savepoint leaves it defined, so it is released as well.
  FConexao.Connection().ReleaseSavepoint(FName);
}

void ExecutarComSavepoint(TnDMConexao& AConexao, const std::function<void()>& AWork) {
  TSavepoint sp(AConexao);
  // If the work throws, Release is skipped and the destructor undoes the work back to the
  // savepoint, while the outer transaction stays open. Outside a transaction nothing is undone
  // here.
  AWork();
  sp.Release();
}

void TnDMConexao::SetDMSelecao(TnDMSelecao* ASelecao) { SetDMSelecaoAtual(ASelecao); }
TnDMSelecao* TnDMConexao::DMSelecao() const { return DMSelecaoAtual(); }

}  // namespace fw
