#pragma once
// Record checks shared by the host-suite registry stand-ins: the references the database would
// refuse anyway, refused first at the field with the system's own words.
#include <string_view>

#include "common/data/ClientDataSet.h"

namespace suite {

// "Empresa N não cadastrada." at the company field when EMPRESA has no such row.
void ChecarEmpresa(fw::TnClientDataSet& ADataSet, std::string_view ACampoEmpresa = "CODIGOEMPRESA");
// "Estabelecimento N não cadastrado na empresa M." at the branch field (a null branch passes).
void ChecarEstab(fw::TnClientDataSet& ADataSet, std::string_view ACampoEstab,
                 std::string_view ACampoEmpresa = "CODIGOEMPRESA");
// The registration in AInscr checked by the kind in ATipo (1 CPF, 2 CNPJ); an empty one passes.
// Refuses with "CPF inválido!" or "CNPJ inválido!" at the registration field, and an unknown kind
// with "Tipo de inscrição inválido!" at the kind field.
void ChecarInscricao(fw::TnClientDataSet& ADataSet, std::string_view ACampoTipo, std::string_view ACampoInscr);

}  // namespace suite
