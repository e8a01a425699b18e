#pragma once
// The framework's grant utility: which groups of electronic filings a company has granted to whom,
// read from OUTORGADO once per company and kept; LimparEmpresa drops what was kept for a company
// after its grants changed. GRUPOOUTORGA_STR names the groups.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/DateTime.h"

namespace fw {

// The captions of the grant groups by number: GRUPOOUTORGA_STR[1] "Desligamento" ... [10] "DCTFWeb";
// any other number reads "".
struct TnGruposOutorgaStr {
  std::string_view operator[](int AGrupo) const;
};
inline constexpr TnGruposOutorgaStr GRUPOOUTORGA_STR{};

struct TnOutorga {
  int CodigoCertificadoOutorga = 0;
  std::string InscrFederal;  // the grantee's
  TDateTime InicioVigencia;
  TDateTime FinalVigencia;
  std::vector<int> Grupos;  // the numbers in GRUPOS; a part that is no number counts as 0
};

class TnUtilOutorga {
 public:
  // The company's grants, read once and kept until LimparEmpresa.
  std::vector<TnOutorga> Outorgas(int ACodigoEmpresa);
  // The grantees' registrations that hold the group on the date (limits included).
  std::vector<std::string> Outorgados(int ACodigoEmpresa, int AGrupo, const TDateTime& AData);
  // Forgets what was read for the company; the next question reads it again. Recorded in the
  // framework's call record (common/kernel/Chamadas.h) as "nUtilOutorga" / "LimparEmpresa".
  void LimparEmpresa(int ACodigoEmpresa);
  // Forgets every company (a new connection).
  void Limpar();
  // How many times a company's grants were read from the database.
  int Leituras() const;

 private:
  mutable std::mutex FMutex;
  std::map<int, std::vector<TnOutorga>> FCache;
  uint64_t FGeracao = 0;  // of the working connection the cache was read from
  int FLeituras = 0;
};

TnUtilOutorga& nUtilOutorga();

// GRUPOS as stored ("1;4;10") to numbers: parts trimmed, empty ones dropped, one that is no number 0.
std::vector<int> GruposOutorga(std::string_view AGrupos);

}  // namespace fw
