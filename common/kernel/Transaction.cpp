/*
 * Ties a database transaction to a scope: the constructor starts it, Commit or RollBack ends it,
 * and the destructor rolls back one still open. An installed provider takes precedence over the
 * main connection.
 */
#include "common/kernel/Transaction.h"

#include <atomic>

#include "common/core/Exceptions.h"
#include "common/db/nDMConexao.h"

namespace fw {
namespace {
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

TnTransacao::TnTransacao() : FProvider(GetTransactionProvider()) {
  if (!FProvider) throw Exception("Não há conexão com o banco de dados para abrir a transação.");
  FProvider->StartTransaction();
  // Set only once the start succeeded; if it throws, the constructor fails and the destructor does
  // not run.
  FAberta = true;
}

TnTransacao::~TnTransacao() {
  if (!FAberta) return;
  // Destructors are noexcept by default, so an exception leaving here would end the program.
  try {
    FProvider->RollBack();
  } catch (...) {
    // the failure that brought us here is the one reported
  }
}

void TnTransacao::Commit() {
  if (!FAberta) throw EUsageError("Commit de uma transação já encerrada");
  FProvider->Commit();
  // Cleared after the commit, so a commit that throws still gets the destructor's rollback.
  FAberta = false;
}

void TnTransacao::RollBack() {
  if (!FAberta) return;
  // Cleared first, so a rollback that throws is not tried again by the destructor.
  FAberta = false;
  FProvider->RollBack();
}

}  // namespace fw
