#include "GetEventParamName.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "BuiltInParamNames.h"
#include "NuServerEventClassFactory.h"
#include "TestSupport.h"

namespace {

struct NameCase {
    std::string eventId;
    int position;
    std::string name;
};

// Uses EXPECT, so one wrong name does not hide the rest; the quotes in the message make stray
// spaces in an id visible.
void ExpectNames(const std::vector<NameCase>& cases) {
    for (const NameCase& c : cases) {
        EXPECT_EQ(GetEventParamName(c.eventId, c.position), c.name)
            << "'" << c.eventId << "' at " << c.position;
    }
}

}  // namespace

class GetEventParamNameTest : public testsupport::ConfigTest {
  protected:
    // Writing the file changes no answer until Load runs. A failed ASSERT_TRUE leaves only this
    // helper, so the calling test would still go on to its own checks.
    void LoadCatalogue(const std::string& content) {
        config.WriteCatalogue(content);
        ASSERT_TRUE(NuServerEventClassFactory::GetInstance().Load());
    }
};

TEST_F(GetEventParamNameTest, BuiltInTableAnswersWhileTheCatalogueIsNotLoaded) {
    // Present on disk but never loaded: only the built-in table answers.
    config.WriteCatalogue(R"(<r><Event id="619001200" type="2"><Param name="x" type="t"/></Event>
<Event id="5" type="2"><Param name="y" type="t"/></Event></r>)");
    // Ids match as exact text: a leading zero, a space on either side or a trailing NUL makes
    // another id. The explicit length 10 keeps that NUL, as the id itself has nine characters.
    // Event 5 is in the file only, so it has no name here.
    ExpectNames({
        {"619001200", 0, "install_version"},
        {"619001200", 1, "install_result"},
        {"619001201", 0, "install_version"},
        {"619001201", 1, "install_result"},
        {"619003006", 0, "startTypeBefore"},
        {"619003006", 1, "startTypeAfter"},
        {"619001200", 2, ""},
        {"619001200", -1, ""},
        {"619003006", 1000, ""},
        {"0619001200", 0, ""},
        {" 619001200", 0, ""},
        {"619001200 ", 0, ""},
        {std::string("619001200\0", 10), 0, ""},
        {"5", 0, ""},
        {"", 0, ""},
    });
}

// The table on its own, as the explain command asks it: an unknown event or a position past the
// two names has no name, whatever the other argument is.
TEST(BuiltInParamNameTest, NamesOnlyTheTwoPositionsOfTheThreeEvents) {
    for (const std::string id : {"619001200", "619001201", "619003006", "619001202", "0", ""}) {
        const std::string* names = BuiltInNames(id);
        EXPECT_EQ(IsBuiltInEvent(id), names != nullptr) << id;
        for (const int position : {INT_MIN, -1, 0, 1, 2, 3, 1000, INT_MAX}) {
            const bool named = names != nullptr && (position == 0 || position == 1);
            // `names` is indexed only for positions 0 and 1, as it holds two names and may be
            // null.
            const std::string expected = named ? names[position] : std::string();
            EXPECT_EQ(BuiltInParamName(id, position), expected) << "'" << id << "' at " << position;
            // With no catalogue loaded, naming answers from this table alone.
            EXPECT_EQ(GetEventParamName(id, position), expected)
                << "'" << id << "' at " << position;
        }
    }
    // The loop takes its expected names from the table itself, so these fixed values are what
    // catches a wrong table.
    EXPECT_EQ(BuiltInParamName("619001201", 1), "install_result");
    EXPECT_EQ(BuiltInParamName("619003006", 0), "startTypeBefore");
    EXPECT_EQ(BuiltInNames("619001202"), nullptr);
}

TEST_F(GetEventParamNameTest, CatalogueWinsPositionByPositionAndTheBuiltInTableFillsTheRest) {
    LoadCatalogue(R"(<r>
  <Event id="619001200" type="2"><Param name="version" type="std::string"/></Event>
  <Event id="77" type="4">
    <Param name="a" type="int"/><Param name="b" type="int"/><Param name="c" type="int"/>
  </Event>
  <Event type="2"><Param name="orphan" type="int"/></Event>
  <Event id="619003006" type="1"><Param name="hidden" type="int"/></Event>
  <Event id="88" type="1"><Param name="hidden" type="int"/></Event>
</r>)");
    // The catalogue gives 619001200 a single name, so position 0 reads "version" while position 1
    // falls back to "install_result". 619001201 is not in the catalogue and keeps both built-in
    // names.
    ExpectNames({
        {"619001200", 0, "version"},
        {"619001200", 1, "install_result"},
        {"619001200", 2, ""},
        {"619001201", 0, "install_version"},
        {"77", 0, "a"},
        {"77", 1, "b"},
        {"77", 2, "c"},
        {"77", 3, ""},
        {"77", -1, ""},
        // An entry without a readable id is stored under 0 and counts as absent.
        {"0", 0, ""},
        // Type 1 entries are not found while other entries are listed.
        {"619003006", 0, "startTypeBefore"},
        {"88", 0, ""},
    });
}

TEST_F(GetEventParamNameTest, TypeOneEntriesNameParametersWhenTheyAreAllTheCatalogueHolds) {
    LoadCatalogue(R"(<r>
  <Event id="619003006" type="1"><Param name="before" type="int"/></Event>
  <Event id="88" type="1"><Param name="p" type="int"/></Event>
</r>)");
    // With no entry of another type in the file, the type 1 entries are found, unlike in the test
    // above. The fallback still works by position: "before" comes from the catalogue,
    // "startTypeAfter" from the built-in table.
    ExpectNames({
        {"619003006", 0, "before"},
        {"619003006", 1, "startTypeAfter"},
        {"88", 0, "p"},
        {"88", 1, ""},
    });
}

TEST_F(GetEventParamNameTest, NamesAgreeWithTheFullRecordLookup) {
    LoadCatalogue(R"(<r>
  <Event id="10" type="2"><Param name="a" type="x"/><Param type="x"/><Param name="c" type="x"/></Event>
  <Event id="-3" type="6"><Param name="neg" type="x"/></Event>
  <Event id="x" type="2"><Param name="zero" type="x"/></Event>
  <Event id="11" type="1"><Param name="ovex" type="x"/></Event>
  <Event id="12" type="0"/>
</r>)");
    NuServerEventClassFactory& factory = NuServerEventClassFactory::GetInstance();
    // None of these ids is in the built-in table, so its names cannot blur the comparison. The
    // entry with id "x" has no readable number and is stored under 0; "13" is not in the file at
    // all.
    for (const std::string id : {"10", "-3", "0", "11", "12", "13", "010"}) {
        const EventInfo info = factory.GetEventInfo(id);
        // Runs past both ends of the longest list, which has the three positions 0 to 2.
        for (int position = -2; position <= 4; ++position) {
            // A record with id 0 counts as absent even if it holds parameters. The position is
            // checked for being negative before the cast, which would turn -1 into a huge index.
            const bool listed =
                info.id != 0 && position >= 0 && static_cast<size_t>(position) < info.params.size();
            const std::string expected =
                listed ? info.params[static_cast<size_t>(position)].first : std::string();
            EXPECT_EQ(GetEventParamName(id, position), expected) << id << " at " << position;
        }
    }
    // Fixed names make sure the sweep did not pass merely because both ways returned nothing.
    // Position 2 also shows that the nameless parameter before it keeps its place.
    EXPECT_EQ(GetEventParamName("10", 2), "c");
    EXPECT_EQ(GetEventParamName("-3", 0), "neg");
}

// One object names the positions of one message: the built-in table is searched once, at the
// first position the catalogue does not name, however many positions follow; before the catalogue
// has loaded and after.
TEST_F(GetEventParamNameTest, BuiltInTableIsSearchedOncePerMessage) {
    auto names = [](auto eventId, int positions) {
        const unsigned long before = BuiltInSearches();
        EventParamNames message(eventId);
        std::vector<std::string> named;
        for (int position = 0; position < positions; ++position) {
            named.push_back(message.Name(position));
        }
        EXPECT_EQ(BuiltInSearches() - before, 1u);
        return named;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(619001200, 4), (Names{"install_version", "install_result", "", ""}));
    EXPECT_EQ(names(std::string("619003006"), 3), (Names{"startTypeBefore", "startTypeAfter", ""}));

    LoadCatalogue(R"(<r><Event id="619001200" type="2"><Param name="c0" type="t"/></Event></r>)");
    EXPECT_EQ(names(619001200, 4), (Names{"c0", "install_result", "", ""}));
    EXPECT_EQ(names(std::string("619001200"), 3), (Names{"c0", "install_result", ""}));
    EXPECT_EQ(names(619001201, 3), (Names{"install_version", "install_result", ""}));
}
