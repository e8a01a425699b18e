#pragma once
// The seam through which a process run's transaction reaches the connection (transaction id 1).
#include <string>

namespace fw {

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

// A transaction as an object: Commit() is the last line inside the try; leaving the scope without
// it rolls back. Without a provider it raises fw::Exception ("no connection").
class TnTransacao {
 public:
  TnTransacao();
  ~TnTransacao();
  TnTransacao(const TnTransacao&) = delete;
  TnTransacao& operator=(const TnTransacao&) = delete;
  void Commit();
  // Explicit rollback; lets a rollback failure go on (the destructor cannot).
  void RollBack();

 private:
  ITransactionProvider* FProvider;
  bool FAberta = false;
};

}  // namespace fw
