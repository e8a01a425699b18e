#pragma once
// The dataset provider: loads a client dataset from the module's command text and writes its
// change log back in one transaction (id 1 of the connection, joining the caller's when one is open).
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/ClientDataSet.h"
#include "common/db/DbTypes.h"
#include "common/kernel/DataModule.h"  // TnModoFetch

namespace fw {

class TnDMConexao;
class TnSQLDataSet;
namespace db {
class TDbStatement;
class TDbCursor;
}  // namespace db

// What a reconcile-error handler decides for a record that failed to be written.
enum class TnReconcileAction { raSkip, raCancel, raAbort };

class TnDataSetProvider : public TnDataSetProviderBase {
 public:
  explicit TnDataSetProvider(std::string ACommandText = {});
  ~TnDataSetProvider() override;

  // "Select t_t.A,t_t.B from TABELA t_t ORDER BY ...".
  std::string CommandText;
  // The key, ";" separated; empty: the fields flagged pfInKey, else the table's primary key.
  std::string ChavePrimaria;
  // The table written; empty: the command's table.
  std::string TabelaAtualizacao;
  TnModoFetch ModoFetch = nmfNormal;
  int PacketRecords = 100;  // rows per packet on demand
  bool BlobsSobDemanda = false;
  // The connection; nullptr: the working connection at each call.
  TnDMConexao* Conexao = nullptr;
  // A condition asked at each load and joined to the where (empty: none): rows that follow a value
  // that may change between loads, such as a selection value.
  std::function<std::string()> CondicaoDinamica;
  // Values of the command text's :named parameters, bound at each load (a name not given: Null).
  std::vector<std::pair<std::string, Variant>> Params;
  Variant& ParamByName(std::string_view AName);

  // Before and after each record is written, inside the apply transaction. The change record's
  // FieldByName gives the new value, else the old one. A before-handler that wrote the record itself
  // sets Applied. An exception marks the record failed.
  using TUpdateRecordEvent = std::function<void(TnChangeRecord& ADelta, TnUpdateKind AUpdateKind)>;
  TUpdateRecordEvent BeforeUpdateRecord;
  TUpdateRecordEvent AfterUpdateRecord;
  // Each failed record after the apply; raSkip keeps it in the log, raCancel undoes it in the dataset.
  using TReconcileErrorEvent = std::function<void(TnClientDataSet& ADataSet, const TnChangeRecord& ADelta,
                                                  const std::string& AMessage, TnReconcileAction& AAction)>;
  TReconcileErrorEvent OnReconcileError;
  // Inserted records whose code the module chose by itself: when such an insert collides with a row
  // written meanwhile (another user's insert), EscolherCodigo sets new codes on the change record and
  // the insert is tried again, a few times, inside the same apply.
  std::function<bool(const TnChangeRecord& ADelta)> CodigoAutomatico;
  std::function<void(TnChangeRecord& ADelta)> EscolherCodigo;

  void OpenDataSet(TnClientDataSet& ADataSet) override;
  // Loads only the rows that match AWhere (empty: all); the condition stays for refreshes.
  void FetchRegistros(TnClientDataSet& ADataSet, std::string_view AWhere);
  const std::string& Where() const { return FWhere; }
  // Answers the number of records that failed; past AMaxErrors (-1: no limit) everything is rolled
  // back and nothing leaves the log.
  int ApplyUpdates(TnClientDataSet& ADataSet, int AMaxErrors) override;
  // Reads the current record again from the database.
  void RefreshRecord(TnClientDataSet& ADataSet) override;
  bool FetchMore(TnClientDataSet& ADataSet) override;
  void FetchBlobs(TnClientDataSet& ADataSet, TnBookmark ARecord) override;

  // The key fields used to find a record (resolved once per dataset structure).
  std::vector<std::string> CamposChave(TnClientDataSet& ADataSet);
  // Statements prepared by the last apply (one per shape of change).
  int StatementsPreparados() const { return FLastPrepared; }
  // The exception of the last record that failed in the last apply (null when none failed), for a
  // caller that reports the field or the engine's detail.
  std::exception_ptr UltimaFalha() const { return FUltimaFalha; }

 private:
  TnDMConexao& Con() const;
  std::string Tabela() const;
  std::string ComandoCarga() const;
  std::unique_ptr<db::TDbStatement> PrepararCarga(TnDMConexao& ACon, const std::string& ASql);
  void Load(TnClientDataSet& ADataSet);
  void LoadPacket(TnClientDataSet& ADataSet, bool AAppend);
  void MapColumns(TnClientDataSet& ADataSet, const std::vector<TColumnInfo>& AColumns);
  std::vector<int> KeyIndexes(TnClientDataSet& ADataSet);
  std::vector<std::string> CataloguePrimaryKey();
  std::string KeyCondition(TnClientDataSet& ADataSet, const std::vector<int>& AKeys, bool AQualified) const;

  std::string FWhere;
  std::vector<int> FColumnOfField;  // query column of each field, -1 when none
  std::vector<bool> FHasColumn;
  std::vector<std::string> FBlobColumns;  // left out of the query when fetched later
  std::unique_ptr<db::TDbStatement> FPendingStatement;
  std::unique_ptr<db::TDbCursor> FPendingCursor;
  std::vector<std::string> FCatalogueKey;
  bool FCatalogueKeyRead = false;
  int FLastPrepared = 0;
  std::exception_ptr FUltimaFalha;
  bool FDemand = false;  // this load fetches in packets
};

// The framework's field of a query column (upper-case name, Origin the column).
TnFieldPtr CampoDaColuna(const TColumnInfo& AColumn);

// A query's rows into a client dataset as stored data (not in its change log); a dataset without
// fields takes the query's columns. Columns match fields by name. Answers the rows loaded.
int CarregarCDS(TnClientDataSet& ADestino, std::string_view ASql, const VariantArray& AValores = {},
                TnDMConexao* AConexao = nullptr);
// A new dataset over the query ("ExecutarSQL as client dataset"): change log off.
std::unique_ptr<TnClientDataSet> ExecutarSQLCDS(std::string_view ASql, const VariantArray& AValores = {},
                                                TnDMConexao* AConexao = nullptr);

// Copies the rows of a query into a (grid) dataset through Append and Post, so that its events and
// checks run: the before-copy handler sees the query's dataset (its row count for a progress bar),
// the per-row handler sees the destination in insert with the row's columns already copied.
class TnReplicadorDataset {
 public:
  using TAntesCopiar = std::function<void(TnSQLDataSet& AOrigem)>;
  using TPorRegistro = std::function<void(TnClientDataSet& ADestino)>;
  static std::unique_ptr<TnReplicadorDataset> New(TnClientDataSet& ADestino, TAntesCopiar AAntes = nullptr,
                                                  TPorRegistro APorRegistro = nullptr);
  TnReplicadorDataset(TnClientDataSet& ADestino, TAntesCopiar AAntes, TPorRegistro APorRegistro)
      : FDestino(ADestino), FAntes(std::move(AAntes)), FPorRegistro(std::move(APorRegistro)) {}
  // Answers the rows copied.
  int Replicar(std::string_view ASql, const VariantArray& AValores = {}, TnDMConexao* AConexao = nullptr);

 private:
  TnClientDataSet& FDestino;
  TAntesCopiar FAntes;
  TPorRegistro FPorRegistro;
};

// The value of a field in the provider's change record (new value, else old).
Variant PegarValorDelta(const TnChangeRecord& ADelta, std::string_view AFieldName);

}  // namespace fw
