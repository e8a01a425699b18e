#pragma once
// The registry module's database provider: loads the client dataset from the module's command text
// (with the where text of a fetch) and writes its delta in one transaction, one prepared statement
// per shape of change, with before/after handlers for each record inside that transaction.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/data/ClientDataSet.h"
#include "common/data/ProviderSql.h"

namespace fw {

class TnDMConexao;

// What the open fetches with the rows; without fiBlobs, blob columns are read for one record on
// demand (BuscarBlobs).
enum TnFetchItem : unsigned { fiBlobs = 1, fiDetails = 2, fiMeta = 4 };

class TnProviderCadastro : public TnDataSetProviderBase {
 public:
  // Receives the change record and its kind; may set values or mark it Applied. An exception fails it.
  using TUpdateRecordEvent = std::function<void(TnClientDataSet& ADataSet, TnChangeRecord& ARecord, TnUpdateKind AKind)>;
  // Told of each failed record; answers whether the failure is dropped (the change is cancelled).
  using TReconcileEvent = std::function<bool(TnClientDataSet& ADataSet, const TnChangeRecord& ARecord, const std::string& AErro)>;

  // Without a connection the provider works on the working connection (nDMConexao()).
  explicit TnProviderCadastro(TnDMConexao* AConexao = nullptr) : FConexao(AConexao) {}

  std::string CommandText;
  // Added to the command text's condition when loading (FetchRegistros); empty: every row.
  std::string Where;
  unsigned FetchItems = fiBlobs | fiDetails | fiMeta;
  // The table written (default: the command text's table).
  std::string TabelaAtualizacao;
  TUpdateRecordEvent BeforeUpdateRecord;
  TUpdateRecordEvent AfterUpdateRecord;
  TReconcileEvent OnReconcileError;

  void OpenDataSet(TnClientDataSet& ADataSet) override;
  // AMaxErrors 0: the first failure undoes the whole apply; n > 0: it is undone once more than n
  // fail; -1: every record that can be written is. Answers the records that failed.
  int ApplyUpdates(TnClientDataSet& ADataSet, int AMaxErrors) override;
  void RefreshRecord(TnClientDataSet& ADataSet) override;

  // Reads the blob columns of the current record when they were left out of the open.
  void BuscarBlobs(TnClientDataSet& ADataSet);
  bool BlobsSobDemanda() const { return (FetchItems & fiBlobs) == 0; }

  TnDMConexao& Conexao() const;
  std::string Tabela() const;
  // Statements run by the last apply and opens since creation, for tests that count round trips.
  int ComandosExecutados() const { return FComandos; }

 private:
  std::string TextoAbertura(const TnClientDataSet& ADataSet) const;
  std::vector<int> CamposChave(const TnClientDataSet& ADataSet) const;
  void LerRegistroAtual(TnClientDataSet& ADataSet, const std::vector<int>& ACampos);

  TnDMConexao* FConexao;
  std::set<TnBookmark> FBlobsLidos;
  int FComandos = 0;
};

}  // namespace fw
