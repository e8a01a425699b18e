#include "common/kernel/Transaction.h"

#include <atomic>

#include "common/core/Exceptions.h"

namespace fw {
namespace {
std::atomic<ITransactionProvider*> gProvider{nullptr};
}

void SetTransactionProvider(ITransactionProvider* AProvider) { gProvider = AProvider; }
ITransactionProvider* GetTransactionProvider() { return gProvider; }

TnTransacao::TnTransacao() : FProvider(gProvider) {
  if (!FProvider) throw Exception("Não há conexão com o banco de dados para abrir a transação.");
  FProvider->StartTransaction();
  FAberta = true;
}

TnTransacao::~TnTransacao() {
  if (!FAberta) return;
  try {
    FProvider->RollBack();
  } catch (...) {
    // the failure that brought us here is the one reported
  }
}

void TnTransacao::Commit() {
  if (!FAberta) throw EUsageError("Commit de uma transação já encerrada");
  FProvider->Commit();
  FAberta = false;
}

void TnTransacao::RollBack() {
  if (!FAberta) return;
  FAberta = false;
  FProvider->RollBack();
}

}  // namespace fw
