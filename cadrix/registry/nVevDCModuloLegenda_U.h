#pragma once
// The catalogue of the actions that carry a right of their own, in memory: module, menu path,
// internal name, caption ("legend"), right key and right kind. It builds itself from every action the
// rights machinery makes for the product modules, with the suite's libraries held open meanwhile.
#include <memory>
#include <vector>

#include "common/data/DMClientDataSet.h"
#include "common/kernel/Action.h"
#include "common/kernel/Packages.h"

class TnVevDCModuloLegenda : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {0, 3, 4, 9, 12}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoConsulta; }
    std::string ChavePrimaria() const override { return "CODIGOMODULOINT;Indice"; }
  };
  FW_CLASS(TnVevDCModuloLegenda, fw::TnDMClientDataSet)

  ~TnVevDCModuloLegenda() override;
  void DataModuleCreate() override;
  void DataModuleDestroy() override;

  fw::TnActionList* ActionList() const { return FActionList.get(); }
  const std::vector<fw::TnPacoteAberto>& Pacotes() const { return FPacotes; }

 private:
  void Preencher(fw::TnClientDataSet& ADataSet);
  void Liberar();
  std::unique_ptr<fw::TnActionList> FActionList;
  std::vector<fw::TnPacoteAberto> FPacotes;
};

// The catalogue's texts of an action: its menu path below the first level ("Fornecedores e Clientes
// \ ", "N/A" for none), its internal name (the name without the module prefix and "act", "Sem Nome"
// for none) and its legend (the caption, "Sem Legenda" for none).
std::string MenuLegenda(std::string_view ACategoria);
std::string NomeInternoLegenda(std::string_view ANome);
std::string LegendaAcao(std::string_view ACaption);
