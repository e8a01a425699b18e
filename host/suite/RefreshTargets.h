#pragma once
// Stand-ins for host-suite registries and lookups that the plug-ins only refresh by name
// (AtualizarDM) after the data they show change. They count their refreshes.
#include "common/kernel/DataModule.h"

// Stands in for the host suite's company lookup TnVevDCEmpresa.
class TnVevDCEmpresa : public fw::TnDataModule {
  FW_CLASS(TnVevDCEmpresa, fw::TnDataModule)
};
// Stands in for the host suite's partner registry TnVevDMSocio.
class TnVevDMSocio : public fw::TnDataModule {
  FW_CLASS(TnVevDMSocio, fw::TnDataModule)
};
// Stands in for the host suite's partner lookup TnVevDCSocio.
class TnVevDCSocio : public fw::TnDataModule {
  FW_CLASS(TnVevDCSocio, fw::TnDataModule)
};
// Stands in for the host suite's product registry TnVevDMProduto.
class TnVevDMProduto : public fw::TnDataModule {
  FW_CLASS(TnVevDMProduto, fw::TnDataModule)
};
