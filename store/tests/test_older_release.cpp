// A client library of an older release: the optional entry points for
// profile documents, maximum password access and replication history are
// missing. (Their lookup is kept for the process, so these tests have a
// program of their own.)
#include <gtest/gtest.h>

#include "corvel/corvel.h"
#include "corvel/writer.h"
#include "store/database_info.h"
#include "store/database_node.h"
#include "store_node_fixture.h"

namespace delvane {
namespace {

class OlderRelease : public testing::StoreNodeTest {
protected:
    void SetUp() override {
        testing::StoreNodeTest::SetUp();
        Reinit("DisableEntries=2714,5108,2785");
        corvel::DatabaseSpec spec;
        spec.title = "Old";
        Build("old.vdb", spec, {});
        database_ = &AddRoot(std::make_unique<VNDatabase>(&Doc(), DatabaseSource{"", "old.vdb", kNodeDatabase}));
        Expand(*database_);
    }

    VNDatabase* database_ = nullptr;
};

TEST_F(OlderRelease, DatabasesHaveNoProfilesNode) {
    EXPECT_EQ(Find(*database_, "Profiles"), nullptr);
    EXPECT_NE(Find(*database_, "Database Information"), nullptr);
}

TEST_F(OlderRelease, InformationSaysWhichReleaseWouldHaveIt) {
    auto& info = *Find<VNDatabaseInfo>(*database_, "Database Information");
    EXPECT_NE(Describe(info).find("\n    (max-password-access *This information is not available in this version of "
                                  "Corvel (need at least v4.5)*)"),
              std::string::npos);
    Expand(info);
    EXPECT_EQ(Describe(*Find(info, "Replication History")),
              "\n(replication-history \n    (summary *This information is not available in this version of Corvel "
              "(need at least v4.5)*))\n");
}

}  // namespace
}  // namespace delvane
