// The Firebird blob holder against the real client library: a handle whose close fails (its
// transaction ended underneath) is still given back.
#include <gtest/gtest.h>

#include <firebird/Interface.h>

#include "common/db/FirebirdBlob.h"
#include "common/db/tests/DbTestFixture.h"

namespace fw {
namespace {

using namespace Firebird;

// A raw attachment to a test database, as the driver makes it.
class BlobRaw : public ::testing::Test {
 protected:
  void SetUp() override {
    FBanco = std::make_unique<test::TBancoTeste>(tcFirebird);
    IMaster* master = fb_get_master_interface();
    IUtil* util = master->getUtilInterface();
    IXpbBuilder* dpb = util->getXpbBuilder(&FSt, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&FSt, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&FSt, isc_dpb_config, "Providers=Engine12");
    IProvider* prov = master->getDispatcher();
    FAtt = prov->attachDatabase(&FSt, FBanco->Params().Database.c_str(), dpb->getBufferLength(&FSt),
                                dpb->getBuffer(&FSt));
    dpb->dispose();
    prov->release();
    ASSERT_FALSE(Falhou()) << Texto();
  }
  void TearDown() override {
    if (FAtt) {
      FAtt->detach(&FSt);
      if (Falhou()) FAtt->release();
    }
    FStatus->dispose();
    FBanco.reset();
  }
  bool Falhou() { return (FSt.getState() & IStatus::STATE_ERRORS) != 0; }
  std::string Texto() {
    char buf[1024];
    fb_get_master_interface()->getUtilInterface()->formatStatus(buf, sizeof buf, &FSt);
    return buf;
  }
  // A blob being written in a transaction that is then rolled back: the handle is dead, so
  // closing or cancelling it fails. The test keeps a reference of its own to see the holder's go.
  IBlob* BlobMorto() {
    ITransaction* tra = FAtt->startTransaction(&FSt, 0, nullptr);
    ISC_QUAD id;
    IBlob* b = FAtt->createBlob(&FSt, tra, &id, 0, nullptr);
    b->putSegment(&FSt, 3, "abc");
    b->addRef();
    tra->rollback(&FSt);
    EXPECT_FALSE(Falhou()) << Texto();
    return b;
  }
  std::unique_ptr<test::TBancoTeste> FBanco;
  IStatus* FStatus = fb_get_master_interface()->getStatus();
  CheckStatusWrapper FSt{FStatus};
  IAttachment* FAtt = nullptr;
};

TEST_F(BlobRaw, AHandleWhoseCloseFailsIsGivenBack) {
  IBlob* b = BlobMorto();
  {
    db::TFbBlob blob(b);
    IStatus* s = fb_get_master_interface()->getStatus();
    CheckStatusWrapper st(s);
    blob.Close(&st);
    EXPECT_TRUE(st.getState() & IStatus::STATE_ERRORS);  // the transaction took the blob with it
    EXPECT_FALSE(blob);
    s->dispose();
  }
  EXPECT_EQ(b->release(), 0) << "the holder kept its reference";
}

TEST_F(BlobRaw, AHandleDroppedOnTheWayIsGivenBack) {
  IBlob* b = BlobMorto();
  { db::TFbBlob blob(b); }
  EXPECT_EQ(b->release(), 0) << "the holder kept its reference";
}

}  // namespace
}  // namespace fw
