#pragma once
// The framework's lookup module of single values (nDMSQLDataSet): one value of a table's row, on the
// working connection or on a connection given to the module (which then owns it).
#include <memory>
#include <string_view>

#include "common/db/SqlServices.h"
#include "common/kernel/DataModule.h"

namespace fw {

class TnDMSQLDataSet : public TnDataModule {
  FW_CLASS(TnDMSQLDataSet, TnDataModule)
  // The module's query works on this connection from now on (nullptr: the working one again).
  void SetConexao(std::unique_ptr<TnDMConexao> AConexao) { FConexao = std::move(AConexao); }
  TnDMConexao& Conexao() const { return FConexao ? *FConexao : nDMConexao(); }
  bool TemConexaoPropria() const { return FConexao != nullptr; }
  // The column's value in the first row that matches the condition; Null when none.
  TValorCampo PegarValorCampo(std::string_view ATabela, std::string_view ACampo, std::string_view ACondicao) const {
    return fw::PegarValorCampo(Conexao(), ATabela, ACampo, ACondicao);
  }

 private:
  std::unique_ptr<TnDMConexao> FConexao;
};

// The framework's shared instance.
TnDMSQLDataSet& nDMSQLDataSet();

}  // namespace fw
