#include "NuServerEventClassFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "FileUtilControl.h"
#include "TestSupport.h"

using testsupport::LogRecord;

namespace {

// A lookup that misses gives a record with zeros and empty fields. isBase matters here: a listed
// event without that attribute has 1, so a 0 fits a miss.
bool IsEmptyRecord(const EventInfo& info) {
    return info.id == 0 && info.type == 0 && info.isBase == 0 && info.level.empty() &&
           info.params.empty();
}

// The reader logs this line once per attempt to read the catalogue, so the count shows whether
// Load really went to the file, which its result alone cannot tell.
size_t CountBeginLines(const std::vector<LogRecord>& lines) {
    size_t count = 0;
    for (const LogRecord& line : lines) {
        if (line.text == L"BigDataXMLReader begin(BigDataXMLReader::GetKtDataXmlInfo)") ++count;
    }
    return count;
}

}  // namespace

class NuServerEventClassFactoryTest : public testsupport::ConfigTest {
  protected:
    NuServerEventClassFactory& factory = NuServerEventClassFactory::GetInstance();
};

TEST_F(NuServerEventClassFactoryTest, LoadsOnceAndNeverRereadsAfterSuccess) {
    EXPECT_TRUE(IsEmptyRecord(factory.GetEventInfo("42")));

    config.WriteCatalogue(R"(<r><Event id="42" type="2" level="x"/></r>)");
    ASSERT_TRUE(factory.Load());
    EXPECT_EQ(factory.GetEventInfo("42").level, "x");

    // A second read would show itself either way: with the new content 43 would be found, and with
    // the file gone Load would fail.
    config.WriteCatalogue(R"(<r><Event id="43" type="2"/></r>)");
    EXPECT_TRUE(factory.Load());
    std::filesystem::remove(config.CataloguePath());
    EXPECT_TRUE(factory.Load());

    EXPECT_EQ(factory.GetEventInfo("42").level, "x");
    EXPECT_TRUE(IsEmptyRecord(factory.GetEventInfo("43")));
    EXPECT_EQ(CountBeginLines(log.Lines()), 1u);
}

TEST_F(NuServerEventClassFactoryTest, FailedLoadIsRetriedByTheNextLoad) {
    EXPECT_FALSE(factory.Load());
    // Each failed attempt gets as far as the reader, hence two begin lines here and a third for
    // the load that succeeds.
    EXPECT_FALSE(factory.Load());
    EXPECT_EQ(CountBeginLines(log.Lines()), 2u);

    config.WriteCatalogue(R"(<r><Event id="42" type="2"/></r>)");
    ASSERT_TRUE(factory.Load());
    EXPECT_EQ(factory.GetEventInfo("42").id, 42);
    EXPECT_EQ(CountBeginLines(log.Lines()), 3u);
}

TEST_F(NuServerEventClassFactoryTest, PathResolutionFailureLogsAtLevelFourAndIsRetried) {
    config.WriteCatalogue(R"(<r><Event id="42" type="2"/></r>)");
    ktfileutil::SetPathResolutionFails(true);
    EXPECT_FALSE(factory.Load());
    ktfileutil::SetPathResolutionFails(false);
    // The whole log is compared, so a begin line would fail the test too: without a path the
    // reader is not started.
    EXPECT_EQ(log.Lines(),
              (std::vector<LogRecord>{{4,
                                       L"Get bigdata_event_id.xml path failed."
                                       L"(NuServerEventClassFactory::NoLockReload)"}}));

    EXPECT_TRUE(factory.Load());
    EXPECT_EQ(factory.GetEventInfo("42").id, 42);
}

TEST_F(NuServerEventClassFactoryTest, LookupsMatchTheKeyTextExactly) {
    config.WriteCatalogue(R"(<r>
  <Event id="42" type="2" level="lvl"><Param name="a" type="int"/></Event>
  <Event id="7" type="6" isBase="0"/>
</r>)");
    ASSERT_TRUE(factory.Load());

    const EventInfo found = factory.GetEventInfo("42");
    EXPECT_EQ(found.id, 42);
    EXPECT_EQ(found.type, 2);
    EXPECT_EQ(found.isBase, 1);  // absent in the file
    EXPECT_EQ(found.level, "lvl");
    ASSERT_EQ(found.params.size(), 1u);
    EXPECT_EQ(found.params[0].first, "a");
    EXPECT_EQ(factory.GetEventInfo("7").isBase, 0);

    // As numbers, 042, +42 and the padded forms would equal 42, and a prefix match would confuse 4
    // or 420 with it. Only the same text may hit.
    for (const char* miss : {"042", " 42", "42 ", "+42", "4", "420", ""}) {
        EXPECT_TRUE(IsEmptyRecord(factory.GetEventInfo(miss))) << "'" << miss << "'";
    }
}

TEST_F(NuServerEventClassFactoryTest, TypeOneEventsAreFoundOnlyWhileNoOtherEventIsListed) {
    config.WriteCatalogue(R"(<r>
  <Event id="1" type="1" level="one"/>
  <Event id="2" type="2" level="two"/>
</r>)");
    ASSERT_TRUE(factory.Load());
    EXPECT_EQ(factory.GetEventInfo("2").level, "two");
    // Event 1 comes first in the document, yet it is hidden because of event 2 after it: whether
    // type 1 is listed depends on the whole catalogue.
    EXPECT_TRUE(IsEmptyRecord(factory.GetEventInfo("1")));
}

TEST_F(NuServerEventClassFactoryTest, TypeOneEventsAreFoundWhenAllEventsHaveTypeOne) {
    config.WriteCatalogue(R"(<r>
  <Event id="1" type="1" level="one"/>
  <Event id="3" type="1" level="three"/>
</r>)");
    ASSERT_TRUE(factory.Load());
    EXPECT_EQ(factory.GetEventInfo("1").level, "one");
    EXPECT_EQ(factory.GetEventInfo("3").type, 1);
    EXPECT_TRUE(IsEmptyRecord(factory.GetEventInfo("2")));
}

TEST_F(NuServerEventClassFactoryTest, LookupsDuringALoadSeeNoPartlyFilledTable) {
    std::string content = "<r>";
    const int count = 3000;
    for (int id = 1; id <= count; ++id) {
        content += "<Event id=\"" + std::to_string(id) + "\" type=\"2\" isBase=\"0\"/>";
    }
    config.WriteCatalogue(content + "</r>");
    const std::string last = std::to_string(count);

    std::atomic<bool> partial{false};
    std::atomic<bool> started{false};
    auto lookups = [&] {
        started = true;
        // Entries are inserted in document order: once the first is visible, so is the last.
        while (factory.GetEventInfo("1").id == 0) {
        }
        // Event 1 is visible at this point, so a miss on event 3000 means the table was published
        // while it was still being filled.
        if (factory.GetEventInfo(last).id == 0) partial = true;
    };
    std::thread first(lookups);
    std::thread second(lookups);
    while (!started) std::this_thread::yield();
    EXPECT_TRUE(factory.Load());
    first.join();
    second.join();
    EXPECT_FALSE(partial);
}

TEST_F(NuServerEventClassFactoryTest, EventTypeAgreesWithTheFullRecordLookup) {
    EXPECT_EQ(factory.FindEventType("10"), 0);  // nothing loaded yet
    config.WriteCatalogue(R"(<r>
  <Event id="10" type="6"><Param name="a" type="x"/></Event>
  <Event id="11" type="-5"/>
  <Event id="12" type="1"/>
  <Event id="13" type="abc"/>
</r>)");
    ASSERT_TRUE(factory.Load());
    // Ids 10 to 13 are in the file; 14, 010 and the empty text are not. Both lookups must agree
    // even where the type is negative or no number.
    for (const std::string id : {"10", "11", "12", "13", "14", "010", ""}) {
        EXPECT_EQ(factory.FindEventType(id), factory.GetEventInfo(id).type) << "'" << id << "'";
    }
    // Agreement would also hold if both lookups gave 0 throughout, so two results are pinned to
    // numbers.
    EXPECT_EQ(factory.FindEventType("10"), 6);
    EXPECT_EQ(factory.FindEventType("12"), 0);  // type 1 is hidden while other events are listed
}

// A thread that looks the same event up again is answered from the record it found last, by
// text or by number; any other event, or one the catalogue lacks, is searched for.
TEST_F(NuServerEventClassFactoryTest, RepeatedLookupIsAnsweredFromTheRecordFoundLast) {
    config.WriteCatalogue(R"(<r><Event id="10" type="2" level="ten"/>
                             <Event id="11" type="2" level="eleven"/></r>)");
    ASSERT_TRUE(factory.Load());
    const struct {
        const char* id;
        const char* level;  // null: no record
        bool remembered;
    } steps[] = {
        {"10", "ten", false},    {"10", "ten", true},     {"11", "eleven", false},
        {"10", "ten", false},    {"12", nullptr, false},  {"10", "ten", true},
        {"010", nullptr, false}, {"+10", nullptr, false}, {"10", "ten", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.id);
        const unsigned long before = CatalogueMemoHits();
        const EventInfo* record = nullptr;
        ASSERT_TRUE(factory.FindFinal(step.id, record));
        EXPECT_EQ(CatalogueMemoHits() - before, step.remembered ? 1u : 0u);
        if (step.level == nullptr) {
            EXPECT_EQ(record, nullptr);
        } else {
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->level, step.level);
        }
    }
    const EventInfo* record = nullptr;
    const unsigned long before = CatalogueMemoHits();
    ASSERT_TRUE(factory.FindFinal(10, record));
    EXPECT_EQ(CatalogueMemoHits() - before, 1u);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->level, "ten");
}
