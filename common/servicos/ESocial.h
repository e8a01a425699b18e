#pragma once
// The eSocial event service of the payroll side (eSocialFpa): modules queue operations on the
// records of the eSocial tables; how the events are built and sent is the payroll's. The default
// writes each operation to the queue (ESOCIALTRANSACAO, what it carries beyond its columns to
// ESOCIALDADOS) inside the caller's transaction; tests install a fake that records the calls.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/DateTime.h"
#include "common/core/Variant.h"

namespace fw {

class TnSQLDataSet;

// What is done to the record: 4 closes it (the end of its validity).
enum TneSocialTipoOperacao : int {
  neoNenhuma = 0,
  neoInclusao = 1,
  neoAlteracao = 2,
  neoExclusao = 3,
  neoFinalizacao = 4,
};

// How it is sent: 1 with the next batch.
enum TneSocialTipoEnvio : int { netNenhum = 0, netNormal = 1 };

// The record an operation was queued for (the history event that closed a company), so that a
// later change of that record finds the operations it queued. Data is the date the operation
// refers to (Null: the day it was queued).
struct TnOrigemESocial {
  std::string Tabela;
  std::string Chave;  // the key values joined by ";"
  Variant Data;
};

class TnESocial {
 public:
  virtual ~TnESocial() = default;
  // One operation of the event for the source dataset's current row. The 64-bit integer and the
  // Boolean of the framework's signature are kept for callers.
  virtual void GravarOperacao(int ACodigoEmpresa, std::string_view ATabela, std::string_view AEvento,
                              std::string_view AOperacao, const TnSQLDataSet& ADados,
                              TneSocialTipoOperacao ATipoOperacao, TneSocialTipoEnvio ATipoEnvio, int64_t ACodigo,
                              bool AFlag, const TnOrigemESocial* AOrigem = nullptr) = 0;
  // How many operations a record queued (sent ones included).
  virtual int64_t OperacoesDaOrigem(int ACodigoEmpresa, std::string_view ATabela, std::string_view AChave) = 0;
  // Moves the operations a record queued that still wait to be sent to another date; answers how
  // many. The queue keeps every row it was given: a change is made on the rows, never by deleting.
  virtual int64_t RedatarOperacoes(int ACodigoEmpresa, std::string_view ATabela, std::string_view AChave,
                                   const TDateTime& AData) = 0;
};

// The installed service (a test's fake), else the default over the working connection.
TnESocial& eSocialFpa();
// Installs a service (not owned); nullptr puts the default back.
void SeteSocialFpa(TnESocial* AServico);

// The source row as the queue keeps it: a JSON object of its columns, in query order.
std::string LinhaESocialJson(const TnSQLDataSet& ADados);

// Tests: records every call, with the source row as JSON, and writes nothing.
class TnESocialGravado : public TnESocial {
 public:
  struct TnOperacao {
    int CodigoEmpresa = 0;
    std::string Tabela;
    std::string Evento;
    std::string Operacao;
    std::string Dados;  // LinhaESocialJson
    int TipoOperacao = 0;
    int TipoEnvio = 0;
    int64_t Codigo = 0;
    bool Flag = false;
    TnOrigemESocial Origem;
  };
  void GravarOperacao(int ACodigoEmpresa, std::string_view ATabela, std::string_view AEvento,
                      std::string_view AOperacao, const TnSQLDataSet& ADados, TneSocialTipoOperacao ATipoOperacao,
                      TneSocialTipoEnvio ATipoEnvio, int64_t ACodigo, bool AFlag,
                      const TnOrigemESocial* AOrigem = nullptr) override;
  int64_t OperacoesDaOrigem(int ACodigoEmpresa, std::string_view ATabela, std::string_view AChave) override;
  int64_t RedatarOperacoes(int ACodigoEmpresa, std::string_view ATabela, std::string_view AChave,
                           const TDateTime& AData) override;
  std::vector<TnOperacao> Operacoes;
  // A failure at the call of that number (1-based; 0: none), to show what a failing queue leaves.
  int FalharNaChamada = 0;
};

// Installs a service for a scope and puts the previous one back.
class TnESocialEscopo {
 public:
  explicit TnESocialEscopo(TnESocial& AServico);
  ~TnESocialEscopo();
  TnESocialEscopo(const TnESocialEscopo&) = delete;
  TnESocialEscopo& operator=(const TnESocialEscopo&) = delete;

 private:
  TnESocial* FAnterior;
};

}  // namespace fw
