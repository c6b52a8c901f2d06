#include "BigdataMapUtil.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

using testsupport::MapEntry;
using testsupport::MapFile;

class BigdataMapUtilTest : public testsupport::ConfigTest {
  protected:
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
};

TEST_F(BigdataMapUtilTest, ExampleFileFillsAllThreeTables) {
    config.WriteMap(
        MapFile(MapEntry("101", "901", "true", "false") + MapEntry("102", "902", "TRUE", "true")));
    ASSERT_TRUE(map.LoadBigdataMap());
    EXPECT_EQ(map.OvexIdFromBI("101"), 901);
    EXPECT_EQ(map.OvexIdFromBI("102"), 902);
    EXPECT_EQ(map.BIIdFromOvex(901), "101");
    EXPECT_EQ(map.BIIdFromOvex(902), "102");
    EXPECT_TRUE(map.IsUlsdkEnable("101"));
    EXPECT_FALSE(map.IsBIEnable("101"));
    EXPECT_FALSE(map.IsUlsdkEnable("102"));
    EXPECT_TRUE(map.IsBIEnable("102"));
    EXPECT_TRUE(log.Lines().empty());
}
