// The grant utility's group names and the reading of a grant's stored groups.
#include <gtest/gtest.h>

#include "common/dmcadastro/UtilOutorga.h"

using namespace fw;

namespace {

TEST(UtilOutorga, GroupNamesByNumber) {
  // The array starts at zero while group numbers start at 1, hence the g - 1 below.
  const char* nomes[] = {"Desligamento", "Especial", "Preliminar", "Rotinas", "Exclusão",
                         "SST", "EFD-Reinf", "NF-e/CT-e Importação", "Simples Nacional", "DCTFWeb"};
  for (int g = 1; g <= 10; ++g) EXPECT_EQ(GRUPOOUTORGA_STR[g], nomes[g - 1]) << g;
  // Numbers on either side of 1 to 10 must give an empty name.
  for (int g : {0, -1, 11, 99}) EXPECT_EQ(GRUPOOUTORGA_STR[g], "") << g;
}

TEST(UtilOutorga, StoredGroupsToNumbers) {
  struct Caso {
    const char* Texto;
    std::vector<int> Grupos;
  };
  // Blanks around a number are ignored and empty pieces dropped, but unreadable or too large ones
  // stay as 0.
  for (const Caso& c : {Caso{"1;4;10", {1, 4, 10}}, Caso{" 2 ; x ;;7", {2, 0, 7}}, Caso{"", {}}, Caso{"3a", {0}},
                        Caso{"99999999999", {0}}})
    EXPECT_EQ(GruposOutorga(c.Texto), c.Grupos) << c.Texto;
}

}  // namespace
