#pragma once
// Stand-ins for host-suite registries and lookups that the plug-ins only refresh by name
// (AtualizarDM) after the data they show change. They count their refreshes.
#include "common/kernel/DataModule.h"

// Stands in for the host suite's product registry TnVevDMProduto.
class TnVevDMProduto : public fw::TnDataModule {
  FW_CLASS(TnVevDMProduto, fw::TnDataModule)
};

// Stands in for the tax-books module's branch-transfer process TnFisDPTransfFilial, refreshed by
// name after a person is saved.
class TnFisDPTransfFilial : public fw::TnDataModule {
  FW_CLASS(TnFisDPTransfFilial, fw::TnDataModule)
};
