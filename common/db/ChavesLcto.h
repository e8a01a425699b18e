#pragma once
// Per-company entry keys: each company draws its accounting and tax-book document keys from
// generators of its own, created on first use.
//
// Naming rule of the dynamic generators: the base name, "_" and the company code in decimal,
// without leading zeros: DYN_GENCHAVELCTOCTB_15, DYN_GENCHAVELCTOFISENT_15, DYN_GENCHAVELCTOFISSAI_15.
// The base names and the keys they feed:
//   DYN_GENCHAVELCTOCTB     LCTOCTB.CHAVELCTOCTB        (ProximaChaveLctoCtb)
//   DYN_GENCHAVELCTOFISENT  LCTOFISENT.CHAVELCTOFISENT  (ProximaChaveLctoFis)
//   DYN_GENCHAVELCTOFISSAI  LCTOFISSAI.CHAVELCTOFISSAI  (ProximaChaveLctoFis)
//
// A missing generator is created in a transaction of its own, committed at once: on the working
// connection when it has no transaction open, else on a second connection to the same database,
// so the caller's work is neither committed early nor lost. It starts above the largest key of
// the whole table, all companies: a company's rows may arrive with the keys they had (a change of
// company code moves them unchanged), so that company's own largest key at creation is not enough.
// A generator that another session created meanwhile is used as it is.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/core/Variant.h"

namespace fw {

class TnDMConexao;

// The generator of a company for a base name above; an unknown base or a company code below 1
// raises fw::Exception.
std::string NomeGeneratorDinamico(std::string_view ABase, int AEmpresa);
// The next value of that generator, created when missing.
int64_t ProximoValorGeneratorDinamico(TnDMConexao& AConexao, std::string_view ABase, int AEmpresa);

// The next value of the generator that numbers a table's column (a registry's codes), made the same
// way when missing: above the column's largest value. AGenerator, ATabela and AColuna must be
// identifiers (they are the caller's own names, never outside text).
int64_t ProximoValorGeneratorTabela(TnDMConexao& AConexao, std::string_view AGenerator, std::string_view ATabela,
                                    std::string_view AColuna);

int64_t ProximaChaveLctoCtb(TnDMConexao& AConexao, int AEmpresa);
int64_t ProximaChaveLctoCtb(int AEmpresa);
// ASequencia: "DYN_GENCHAVELCTOFISENT" or "DYN_GENCHAVELCTOFISSAI" (any letter case).
int64_t ProximaChaveLctoFis(TnDMConexao& AConexao, int AEmpresa, std::string_view ASequencia);
int64_t ProximaChaveLctoFis(int AEmpresa, std::string_view ASequencia);

// Whether the database has a generator of that name (a name that is no identifier: false).
bool GeneratorExiste(TnDMConexao& AConexao, std::string_view ANome);

// The next value of a field definition's NomeSequence. "GEN_X" names a generator the database has;
// "BASE(FIELD)" the generator BASE + "_" + the record's FIELD, which must hold an integer (the bases
// above are made on first use, any other must exist). ACampo gives a field's value by name and
// answers false when the record has no such field. Null while FIELD is empty. An unknown or
// malformed name raises fw::Exception before anything of it reaches SQL.
Variant ProximoValorSequencia(TnDMConexao& AConexao, std::string_view ANomeSequence,
                              const std::function<bool(std::string_view ACampo, Variant& AValor)>& ACampo);

}  // namespace fw
