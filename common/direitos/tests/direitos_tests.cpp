// Rights values and keys: which values an action's kind takes, what they grant, the stored text.
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/direitos/Direitos.h"
#include "common/kernel/Hash.h"

namespace fw {
namespace {

TEST(Direitos, KeysOfRightsMachineryNamesAreThoseOfThePlainName) {
  EXPECT_EQ(GetHashCompDireito("npmnVev_actTnVevDMEmpresa"), GetHashComp("actTnVevDMEmpresa"));
  // An eight-character enumerator: the key is still the plain name's, not the ninth character's.
  EXPECT_EQ(GetHashCompDireito("npmnHttp_actTnVevDMEmpresa"), GetHashComp("actTnVevDMEmpresa"));
  EXPECT_NE(GetHashCompPrefixado("npmnHttp_actTnVevDMEmpresa"), GetHashComp("actTnVevDMEmpresa"));
  EXPECT_EQ(GetHashCompDireito("dirnReport"), GetHashComp("dirnReport"));
  EXPECT_EQ(NomeAcaoDireito("npmn16_actX_Y"), "actX_Y");
}

}  // namespace
}  // namespace fw
