// The catalogue's first load at two awkward moments, reached through this program's allocations:
// an allocation failure after the file was read, and a load that falls between two parameters
// of a Report.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "AllocationHook.h"
#include "BigdataMapUtil.h"
#include "LogletControl.h"
#include "NuBiDataReportWrapper.h"
#include "NuServerEventClassFactory.h"
#include "TestSupport.h"
#include "Zerel.h"

namespace {

const std::wstring kReaderBegin = L"BigDataXMLReader begin(BigDataXMLReader::GetKtDataXmlInfo)";

std::atomic<int> g_readerBegins{0};

// Counts the reader's begin lines; at the end line, makes this thread's next allocation fail:
// the first one after the file has been read.
void FailAfterReading(int, const std::wstring& line) {
    if (line == kReaderBegin) ++g_readerBegins;
    if (line.rfind(L"BigDataXMLReader end", 0) == 0) {
        testsupport::SetBeforeNewHook([](std::size_t) {
            testsupport::SetBeforeNewHook(nullptr);
            throw std::bad_alloc();
        });
    }
}

class CatalogueAllocationTest : public ::testing::Test {
  protected:
    ~CatalogueAllocationTest() override {
        loglet::SetLineSink([](int, const std::wstring&) {});
    }
    testsupport::ConfigFolder config;
    NuServerEventClassFactory& factory = NuServerEventClassFactory::GetInstance();
};

}  // namespace

// A load that runs out of memory after reading the file has not loaded: it raises, the next Load
// reads the file again, and the catalogue then answers.
TEST_F(CatalogueAllocationTest, LoadFailingAfterTheReadIsNotTakenForLoaded) {
    if (!testsupport::AllocationHooksWork()) GTEST_SKIP() << "no allocation hooks in this build";
    config.WriteCatalogue(R"(<r><Event id="77" type="2"><Param name="a" type="t"/></Event></r>)");
    loglet::SetLineSink(FailAfterReading);
    EXPECT_THROW(factory.Load(), std::bad_alloc);
    EXPECT_EQ(g_readerBegins.load(), 1);
    EXPECT_EQ(factory.GetEventInfo("77").id, 0);

    loglet::SetLineSink([](int, const std::wstring& line) {
        if (line == kReaderBegin) ++g_readerBegins;
    });
    EXPECT_TRUE(factory.Load());
    EXPECT_EQ(g_readerBegins.load(), 2);
    EXPECT_EQ(factory.GetEventInfo("77").id, 77);
    EXPECT_TRUE(factory.Load());
    EXPECT_EQ(g_readerBegins.load(), 2);
}

namespace {

// A value long enough to be copied to the heap, of a length nothing else here has.
const std::string kFirstValue(777, 'v');

void LoadAtTheFirstValue(std::size_t size) {
    if (size != kFirstValue.size() + 1) return;
    testsupport::SetBeforeNewHook(nullptr);
    NuServerEventClassFactory::GetInstance().Load();
}

}  // namespace

// The catalogue loads while a Report puts its first argument: that one has already been named
// from the built-in table, every later one is named from the catalogue, as it stands when it is
// named.
TEST_F(CatalogueAllocationTest, ReportOverlappingTheFirstLoadNamesTheRestFromTheCatalogue) {
    if (!testsupport::AllocationHooksWork()) GTEST_SKIP() << "no allocation hooks in this build";
#ifdef _WIN32
    GTEST_SKIP() << "the record copies its values inside the event service's DLL, whose "
                    "allocations do not reach this program's operator new";
#endif
    testsupport::ReportCapture reports;
    loglet::SetLineSink([](int, const std::wstring&) {});
    config.WriteMap(testsupport::MapFile(testsupport::MapEntry("619001200", "5")));
    config.WriteCatalogue(R"(<r><Event id="619001200" type="2"><Param name="c0" type="t"/>)"
                          R"(<Param name="c1" type="t"/><Param name="c2" type="t"/></Event></r>)");
    ASSERT_TRUE(BigdataMapUtil::GetInstance().LoadBigdataMap());

    const std::vector<std::string> args = {kFirstValue, "1", "2"};
    testsupport::SetBeforeNewHook(LoadAtTheFirstValue);
    EXPECT_TRUE(NuBiDataReportWrapper::GetInstance()->Report(619001200, args));
    testsupport::SetBeforeNewHook(nullptr);
    EXPECT_TRUE(NuBiDataReportWrapper::GetInstance()->Report(619001200, {"0", "1", "2"}));

    const std::vector<Zerel> sent = reports.Records();
    ASSERT_EQ(sent.size(), 2u);
    using Params = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(sent[0].GetParams(),
              (Params{{"install_version", kFirstValue}, {"c1", "1"}, {"c2", "2"}}));
    EXPECT_EQ(sent[1].GetParams(), (Params{{"c0", "0"}, {"c1", "1"}, {"c2", "2"}}));
}
