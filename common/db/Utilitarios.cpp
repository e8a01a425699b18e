#include "common/db/Utilitarios.h"

#include <algorithm>
#include <vector>

#include "common/core/Exceptions.h"
#include "common/db/nSQLDataSet.h"

namespace fw {
namespace {

struct Registro {
  TnComponent* Dono;
  std::unique_ptr<TnSQLDataSet>* Campo;
};

// Never destroyed: the working connection, closed at exit after the statics of this unit, still
// looks here.
std::vector<Registro>& Registros() {
  static auto* r = new std::vector<Registro>;
  return *r;
}

}  // namespace

void RegistrarUtilitarios(TnComponent* AOwner, std::unique_ptr<TnSQLDataSet>* ACampo) {
  if (!AOwner || !ACampo) throw EUsageError("RegistrarUtilitarios pede o dono e o endereço do campo");
  auto& r = Registros();
  for (const auto& x : r)
    if (x.Dono == AOwner && x.Campo == ACampo) return;
  r.push_back({AOwner, ACampo});
}

void DesRegistrarUtilitarios(TnComponent* AOwner) {
  auto& r = Registros();
  r.erase(std::remove_if(r.begin(), r.end(), [&](const Registro& x) { return x.Dono == AOwner; }), r.end());
}

bool UtilitarioRegistrado(const TnComponent* AOwner) {
  const auto& r = Registros();
  return std::any_of(r.begin(), r.end(), [&](const Registro& x) { return x.Dono == AOwner; });
}

int LiberarUtilitarios(const TnDMConexao* AConexao) {
  auto& r = Registros();
  // The owners go whole: every field of an owner that holds a dataset of the connection.
  std::vector<TnComponent*> donos;
  for (const auto& x : r)
    if (!AConexao || (*x.Campo && &(*x.Campo)->Conexao() == AConexao)) donos.push_back(x.Dono);
  int esvaziados = 0;
  std::vector<Registro> restantes;
  for (auto& x : r) {
    if (std::find(donos.begin(), donos.end(), x.Dono) == donos.end()) {
      restantes.push_back(x);
      continue;
    }
    if (*x.Campo) {
      x.Campo->reset();
      ++esvaziados;
    }
  }
  r = std::move(restantes);
  return esvaziados;
}

}  // namespace fw
