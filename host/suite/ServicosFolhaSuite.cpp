// Stands in for the host suite's payroll services that the dictionary calls: the event-mask object
// (TfpaOMascEvento), the employee situation (PegarSituacaoFuncionario) and the closing of a payroll
// period (CompetenciaEstaFechamento). Each call is recorded (common/kernel/Chamadas.h); the answers
// are plain: values written "#,##0.00" with mask "0", every contract "Trabalhando" in green, every
// period open.
#include <nlohmann/json.hpp>

#include "common/kernel/Chamadas.h"
#include "common/kernel/ServicosFolha.h"

using namespace fw;

namespace {

using json = nlohmann::ordered_json;

constexpr int clGreen = 0x008000;

// Puts a record of the call in front of each of the four methods and then returns the base class's
// answer unchanged, so the formatting itself is that of TfpaOMascEvento.
class TnMascEventoSuite : public TfpaOMascEvento {
 public:
  std::string GetReferEventEx(int AFuncContr, int AEvento, double AValor, bool AFlag) override {
    Registrar("GetReferEventEx", AFuncContr, AEvento, AValor, AFlag);
    return TfpaOMascEvento::GetReferEventEx(AFuncContr, AEvento, AValor, AFlag);
  }
  std::string GetBaseEventEx(int AFuncContr, int AEvento, double AValor) override {
    // This method has no flag; false is recorded so that its entry has the same members as the
    // others.
    Registrar("GetBaseEventEx", AFuncContr, AEvento, AValor, false);
    return TfpaOMascEvento::GetBaseEventEx(AFuncContr, AEvento, AValor);
  }
  std::string GetReferEventExMask(int AFuncContr, int AEvento, double AValor, bool AFlag) override {
    Registrar("GetReferEventExMask", AFuncContr, AEvento, AValor, AFlag);
    return TfpaOMascEvento::GetReferEventExMask(AFuncContr, AEvento, AValor, AFlag);
  }
  std::string GetBaseEventExMask(int AFuncContr, int AEvento, double AValor) override {
    Registrar("GetBaseEventExMask", AFuncContr, AEvento, AValor, false);
    return TfpaOMascEvento::GetBaseEventExMask(AFuncContr, AEvento, AValor);
  }

 private:
  static void Registrar(const char* AChamada, int AFuncContr, int AEvento, double AValor, bool AFlag) {
    // The object is TfpaOMascEvento in each entry and the method name tells the calls apart.
    // ordered_json keeps the members in the order written here, so equal arguments give equal
    // text.
    RegistrarChamada("TfpaOMascEvento", AChamada,
                     json{{"CodigoFuncContr", AFuncContr}, {"CodigoEvento", AEvento}, {"Valor", AValor}, {"Flag", AFlag}}.dump());
  }
};

// Works through its lifetime: constructing gInstalacao installs the three hooks during static
// initialisation, and destroying it removes them. Code that runs before that point does not find
// these services in place.
struct Instalacao {
  Instalacao() {
    // Each call of the factory makes a new object and passes its ownership on; none is shared
    // between callers.
    SetFabricaMascEvento([] { return std::make_unique<TnMascEventoSuite>(); });
    SetPegarSituacaoFuncionario([](int AEmpresa, int AFuncContr) {
      RegistrarChamada("PegarSituacaoFuncionario", "PegarSituacaoFuncionario",
                       json{{"CodigoEmpresa", AEmpresa}, {"CodigoFuncContr", AFuncContr}}.dump());
      // The company and contract go into the record only; they do not influence the situation
      // returned.
      return TnSituacaoFuncionario{"Trabalhando", clGreen};
    });
    SetCompetenciaEstaFechamento([](int AEmpresa, const TDateTime& ACompetencia, const std::string& ACampo) {
      RegistrarChamada("CompetenciaEstaFechamento", "CompetenciaEstaFechamento",
                       json{{"CodigoEmpresa", AEmpresa}, {"Compet", ACompetencia.IsoDate()}, {"Campo", ACampo}}.dump());
      // The arguments matter to the record alone, where the period is written as its IsoDate text;
      // the result is the same for each combination.
      return std::string();
    });
  }
  ~Instalacao() {
    // The hooks are cleared so that nobody calls into lambdas whose unit is being torn down.
    SetFabricaMascEvento(nullptr);
    SetPegarSituacaoFuncionario(nullptr);
    SetCompetenciaEstaFechamento(nullptr);
  }
} gInstalacao;

}  // namespace
