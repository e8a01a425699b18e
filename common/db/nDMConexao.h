#pragma once
// The framework's connection module: the one working connection to the application database,
// owner of transaction id 1. Transactions nest: an inner start joins the open one, only the
// outermost commit commits, a rollback at any depth undoes the whole transaction.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/Variant.h"
#include "common/db/Driver.h"

namespace fw {

class TnSQLDataSet;
class TnDMSelecao;

class TnDMConexao {
 public:
  explicit TnDMConexao(std::unique_ptr<db::TDbConnection> AConnection);
  // Opens a connection of the kind the parameters say.
  static std::unique_ptr<TnDMConexao> Abrir(const db::TConnectParams& AParams);
  ~TnDMConexao();  // an open transaction is rolled back
  TnDMConexao(const TnDMConexao&) = delete;
  TnDMConexao& operator=(const TnDMConexao&) = delete;

  db::TDbConnection& Connection() { return *FConnection; }
  TTipoCon TipoCon() const { return FConnection->Kind(); }
  const db::TDialect& Dialeto() const { return FConnection->Dialect(); }

  // Read-write transaction; the two flags of the framework's signature are kept for callers.
  void StartTransaction(int AId, bool AReadWrite = true, bool AFlag = false);
  void StartTransactionRO(int AId);
  void Commit(int AId);
  void CommitRO(int AId);
  // Ends the transaction at any depth, read-only ones standing alone included; a no-op when none is open.
  void RollBack(int AId);
  void RollBackRO(int AId);
  bool InTransaction(int AId = 1) const;
  // Commits the work so far and at once opens a new transaction of the same kind, at the same depth.
  void ForceCommitStartTransaction(int AId);
  int TransactionDepth() const { return FDepth; }
  bool TransactionReadOnly() const { return FDepth > 0 && FReadOnly; }
  // Work that must follow the open transaction's outermost commit (and never see its rollback):
  // queued, run in order once that commit succeeds, dropped when the transaction rolls back. With
  // no transaction open it runs at once. A failure of the work goes on to whoever committed.
  void AoConfirmar(std::function<void()> AWork);
  // Closes and reopens the connection; an open transaction is lost (rolled back).
  void Reconectar(int ATentativas = 1);
  // The same, with AEntre run while the connection is closed (a wait, say). The new connection keeps
  // the statement observer and switches on the triggers that dead runs left off.
  void Reconectar(int ATentativas, const std::function<void()>& AEntre);

  // Prepares SQL with the framework's escapes translated; refused while a transaction is doomed.
  std::unique_ptr<db::TDbStatement> Prepare(std::string_view ASql);
  // Runs SQL text as given (escapes translated, no parameters); answers rows affected.
  int64_t ExecuteDirect(std::string_view ASql);
  std::unique_ptr<TnSQLDataSet> ExecuteQuery(std::string_view ASql);

  // Logged user's code (the host sets it).
  std::string CodigoUsuario;

  // The current selection module, whose values SelecaoAtual() answers; it outlives reconnections.
  void SetDMSelecao(TnDMSelecao* ASelecao);
  TnDMSelecao* DMSelecao() const;

 private:
  void CheckId(int AId) const;
  void CheckUsable() const;
  void SetDoomed(bool ADoomed);
  std::unique_ptr<db::TDbConnection> FConnection;
  int FDepth = 0;
  bool FReadOnly = false;
  bool FDoomed = false;  // rolled back at an inner level; the outer levels must end too
  int FSavepointSeq = 0;
  std::vector<std::function<void()>> FAoConfirmar;
  friend class TSavepoint;
};

// The working connection; throws a clear error when none is open.
TnDMConexao& nDMConexao();
bool TemConexaoPrincipal();
// Installs (or, with nullptr, closes) the working connection; answers the previous one.
std::unique_ptr<TnDMConexao> DefinirConexaoPrincipal(std::unique_ptr<TnDMConexao> AConexao);
// Changes at every DefinirConexaoPrincipal: what was read from one working database is not taken
// for another's.
uint64_t GeracaoConexaoPrincipal();

// Own connections: one of a given kind (Firebird: file or "host[/port]:path"; PostgreSQL: a
// libpq connection string in ADatabase), and one to another database of the working kind with
// the working connection's user and password.
std::unique_ptr<TnDMConexao> NovaConexao(TTipoCon ATipo, const std::string& ADatabase, const std::string& AUser = {},
                                         const std::string& APassword = {});
std::unique_ptr<TnDMConexao> NewnSQLConnection(const std::string& ADatabase);

// The seam through which the working transaction (id 1) is reached: the working connection, unless
// the host or a test installs a provider of its own (to count how runs ended, or to stand in for
// the database).
class ITransactionProvider {
 public:
  virtual ~ITransactionProvider() = default;
  // Read-write; nests: an inner start joins the open transaction.
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  // Rolls the whole transaction back, at any depth.
  virtual void RollBack() = 0;
  virtual bool InTransaction() = 0;
};

// Transaction id 1 of the working connection (nDMConexao), resolved at each call.
class TnConexaoTransactionProvider : public ITransactionProvider {
 public:
  void StartTransaction() override;
  void Commit() override;
  void RollBack() override;
  bool InTransaction() override;
};

// An installed provider (not owned; nullptr removes it) takes the place of the working connection,
// which is the provider otherwise. Without either, there is none.
void SetTransactionProvider(ITransactionProvider* AProvider);
ITransactionProvider* GetTransactionProvider();

// The framework's one transaction guard: the destructor rolls back what was not committed, and
// Commit() is the last line inside the try.
class TTransacao {
 public:
  // On a connection of the caller's; read-only for loads.
  explicit TTransacao(TnDMConexao& AConexao, bool AReadOnly = false);
  // Read-write: the working transaction (the installed provider, else the working connection);
  // read-only: a load on the working connection. Without a connection it raises fw::Exception.
  explicit TTransacao(bool AReadOnly = false);
  ~TTransacao();
  TTransacao(const TTransacao&) = delete;
  TTransacao& operator=(const TTransacao&) = delete;
  void Commit();
  // Explicit rollback; lets a rollback failure go on (the destructor cannot).
  void RollBack();
  bool Aberta() const { return FAberta; }

 private:
  void Iniciar();
  TnDMConexao* FConexao = nullptr;
  ITransactionProvider* FProvider = nullptr;
  bool FReadOnly = false;
  bool FAberta = false;
};

// A savepoint inside the open transaction (nothing outside one): the destructor rolls back to it
// unless Release() ran, so a handled failure leaves the transaction usable on PostgreSQL too.
class TSavepoint {
 public:
  explicit TSavepoint(TnDMConexao& AConexao);
  ~TSavepoint();
  TSavepoint(const TSavepoint&) = delete;
  TSavepoint& operator=(const TSavepoint&) = delete;
  void Release();
  void Rollback();  // back to the savepoint, which then ends

 private:
  TnDMConexao& FConexao;
  std::string FName;
  bool FActive = false;
};

// Runs AWork under a savepoint; on an exception the work is undone and the exception goes on.
void ExecutarComSavepoint(TnDMConexao& AConexao, const std::function<void()>& AWork);
inline void ExecutarComSavepoint(const std::function<void()>& AWork) { ExecutarComSavepoint(nDMConexao(), AWork); }

}  // namespace fw
