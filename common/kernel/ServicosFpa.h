#pragma once
// The payroll package's services that the selections call, behind one interface: a default on the
// application database, and any other implementation a test installs in its place. The framework's
// own names are kept as thin calls at the end.
#include <cstdint>
#include <span>
#include <string_view>

#include "common/core/DateTime.h"

namespace fw {

// A company's eSocial configuration in force (ESOCIALCFG): the production flag and two one-byte
// settings, the occupational-health events (1: sent) and the tax classification.
struct TnCfgEmpresaESocial {
  bool Existe = false;
  bool EmProducao = false;
  uint8_t UsaSST = 0;
  uint8_t ClassifTrib = 0;
  bool GetEmProducao() const { return EmProducao; }
};

class IServicosFpa {
 public:
  virtual ~IServicosFpa() = default;
  // The company has its payroll configuration.
  virtual bool ChecarConfiguracaoFpa(int ACodigoEmpresa) = 0;
  // Publishes the payroll switches of the active company ("gCodigoEmpresaAtiva").
  virtual void AtualizarConfiguracaoFpa() = 0;
  // Makes the period current for the payroll services.
  virtual void SelecionarPerCalculo(int ACodigoEmpresa, int ACodigoPerCalculo) = 0;
  // The company has payroll notifications to show.
  virtual bool VerificarNotificacoes(int ACodigoEmpresa) = 0;
  // The eSocial configuration of the company (AAtual: the one in force today).
  virtual TnCfgEmpresaESocial PegarCFGEmpresa(int ACodigoEmpresa, bool AAtual) = 0;
  // The employer contributions are calculated the eSocial way for the company.
  virtual bool UsarCalculoPatronaleSocial(int ACodigoEmpresa, const TDateTime& AData) = 0;
  // The active company is set up for cross compensation at the competence.
  virtual bool EmpresaConfigParaCompCruzada(const TDateTime& ACompetencia) = 0;
};

// The default: CFGEMPRESAFPA (a row configures the company; its switches, its notification flag
// AVISARNOTIFICACOES '1', USACALCPATRONALESOCIAL '1', DATACOMPCRUZADA on or before the competence)
// and ESOCIALCFG (the row of the latest start date, today's or earlier when AAtual). A company
// without a row reads as unconfigured, everything off.
class TnServicosFpaBanco : public IServicosFpa {
 public:
  bool ChecarConfiguracaoFpa(int ACodigoEmpresa) override;
  void AtualizarConfiguracaoFpa() override;
  void SelecionarPerCalculo(int ACodigoEmpresa, int ACodigoPerCalculo) override;
  bool VerificarNotificacoes(int ACodigoEmpresa) override;
  TnCfgEmpresaESocial PegarCFGEmpresa(int ACodigoEmpresa, bool AAtual) override;
  bool UsarCalculoPatronaleSocial(int ACodigoEmpresa, const TDateTime& AData) override;
  bool EmpresaConfigParaCompCruzada(const TDateTime& ACompetencia) override;
};

// The services in use; nullptr puts the default back. Not owned.
void SetServicosFpa(IServicosFpa* AServicos);
IServicosFpa& ServicosFpa();

// A switch that AtualizarConfiguracaoFpa publishes: the external variable and its column.
struct TnChaveFpa {
  std::string_view Variavel;  // "gSistemaAnuidade"
  std::string_view Coluna;    // "SISTEMAANUIDADE"
};
std::span<const TnChaveFpa> ChavesConfiguracaoFpa();

// The period SelecionarPerCalculo made current (0, 0 before any).
struct TnPeriodoFpa {
  int CodigoEmpresa = 0;
  int CodigoPerCalculo = 0;
};
TnPeriodoFpa PeriodoCalculoAtual();

// The framework's names.
inline bool ChecarConfiguracaoFpa(int ACodigoEmpresa) { return ServicosFpa().ChecarConfiguracaoFpa(ACodigoEmpresa); }
inline void AtualizarConfiguracaoFpa() { ServicosFpa().AtualizarConfiguracaoFpa(); }
inline void SelecionarPerCalculo(int ACodigoEmpresa, int ACodigoPerCalculo) {
  ServicosFpa().SelecionarPerCalculo(ACodigoEmpresa, ACodigoPerCalculo);
}
inline bool EmpresaConfigParaCompCruzada(const TDateTime& ACompetencia) {
  return ServicosFpa().EmpresaConfigParaCompCruzada(ACompetencia);
}
struct TnUtilNotificacaoFpa {
  bool VerificarNotificacoes(int ACodigoEmpresa) const { return ServicosFpa().VerificarNotificacoes(ACodigoEmpresa); }
};
inline TnUtilNotificacaoFpa nUtilNotificacaoFpa() { return {}; }
struct TnESocialFpa {
  TnCfgEmpresaESocial PegarCFGEmpresa(int ACodigoEmpresa, bool AAtual) const {
    return ServicosFpa().PegarCFGEmpresa(ACodigoEmpresa, AAtual);
  }
};
inline TnESocialFpa eSocialFpa() { return {}; }
struct TnCursorCfgEmpresaFpa {
  bool UsarCalculoPatronaleSocial(int ACodigoEmpresa, const TDateTime& AData) const {
    return ServicosFpa().UsarCalculoPatronaleSocial(ACodigoEmpresa, AData);
  }
};
inline TnCursorCfgEmpresaFpa nSingletonCursorCfgEmpresaFpa() { return {}; }

// The company has its general configuration in the company-management module (CFGEMPRESAGEM).
bool ChecarConfiguracaoEmpresaVev(int ACodigoEmpresa);

}  // namespace fw
