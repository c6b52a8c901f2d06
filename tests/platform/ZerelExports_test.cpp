/*
 * Checks how the key-value step of Ovex turns a run of single arguments into pairs, and pins the
 * exported limits. GrabPrivate opens the two private overloads, OvexTestAccess::Step forwards to
 * them, and RecordingPayload keeps what reaches AddPair. The steps share one key string: an even
 * index stores its value there, and the odd index after it adds the pair, so the calls must come
 * in index order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Zerel.h"

#include "PrivateAccess.h"

// Ovex::VariadicKVPairs is private; the service's header grants no access.
struct StepByValue {
    using type = void (*)(Payload&, std::string&, std::string, int32_t);
};
// The exact function type picks the overload that &Ovex::VariadicKVPairs stands for.
struct StepByPointer {
    using type = void (*)(Payload&, std::string&, const char*, int32_t);
};
// Access rules do not apply to the arguments of an explicit instantiation, which is why a private
// member may be named here.
template struct testsupport::GrabPrivate<StepByValue, &Ovex::VariadicKVPairs>;
template struct testsupport::GrabPrivate<StepByPointer, &Ovex::VariadicKVPairs>;

namespace {

struct OvexTestAccess {
    static void Step(Payload& payload, std::string& key, std::string value, int32_t argIndex) {
        testsupport::PrivateMember<StepByValue>::value(payload, key, std::move(value), argIndex);
    }
    // A string literal binds to this overload rather than to the std::string one, so the tests
    // choose the overload by the type they pass.
    static void Step(Payload& payload, std::string& key, const char* value, int32_t argIndex) {
        testsupport::PrivateMember<StepByPointer>::value(payload, key, value, argIndex);
    }
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Records AddPair; every other operation fails the test if called.
class RecordingPayload : public Payload {
  public:
    void Clear() override { ADD_FAILURE() << "Clear"; }
    // The comma gives the compiler a return value after the failure is recorded; the test goes on.
    size_t Size() const override { return Fail("Size"), 0; }
    bool Empty() const override { return Fail("Empty"), false; }
    bool HasKey(const std::string&) const override { return Fail("HasKey"), false; }
    std::string GetValue(const std::string&) const override { return Fail("GetValue"), ""; }
    void RemovePair(const std::string&) override { ADD_FAILURE() << "RemovePair"; }
    void AddPair(const std::string& key, const std::string& value) override {
        added.emplace_back(key, value);
    }
    Pairs added;

  private:
    static void Fail(const char* what) { ADD_FAILURE() << what; }
};

TEST(OvexVariadicKVPairsTest, EvenIndexSetsThePendingKeyOddIndexAddsThePair) {
    RecordingPayload payload;
    std::string key;
    OvexTestAccess::Step(payload, key, std::string("k0"), 0);
    EXPECT_EQ(key, "k0");
    EXPECT_TRUE(payload.added.empty());
    OvexTestAccess::Step(payload, key, std::string("v0"), 1);
    OvexTestAccess::Step(payload, key, "k1", 2);
    EXPECT_EQ(key, "k1");
    OvexTestAccess::Step(payload, key, "v1", 3);
    // Empty strings are no special case: an empty key with an empty value is still added. The two
    // steps also mix the overloads.
    OvexTestAccess::Step(payload, key, "", 4);
    OvexTestAccess::Step(payload, key, std::string(), 5);
    EXPECT_EQ(payload.added, (Pairs{{"k0", "v0"}, {"k1", "v1"}, {"", ""}}));
    EXPECT_EQ(key, "");
}

// In C++ -1 % 2 is -1, so a check for a remainder of 1 would take index -1 for even; the row holds
// that it adds.
TEST(OvexVariadicKVPairsTest, ParityDecidesForAnyIndex) {
    const struct {
        int32_t index;
        bool adds;
    } cases[] = {{-2, false}, {-1, true}, {6, false}, {7, true}, {2147483647, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        RecordingPayload payload;
        std::string key = "pending";
        OvexTestAccess::Step(payload, key, "value", c.index);
        if (c.adds) {
            EXPECT_EQ(payload.added, (Pairs{{"pending", "value"}}));
            // Adding a pair leaves the pending key as it was.
            EXPECT_EQ(key, "pending");
        } else {
            EXPECT_TRUE(payload.added.empty());
            EXPECT_EQ(key, "value");
        }
    }
}

TEST(ZerelLimitsTest, ExportedConstantsHaveTheirValues) {
    EXPECT_EQ(Zerel::INVALID_NUM, -1);
    EXPECT_EQ(Zerel::MAX_KEY_LEN, 32u);
    EXPECT_EQ(Zerel::MAX_VALUE_LEN, 1024u);
    EXPECT_EQ(Zerel::MAX_PAIR_NUM, 256u);
    EXPECT_EQ(Zerel::MAX_PATH_LEN, 256u);
    EXPECT_EQ(Zerel::MAX_FILE_NUM, 10u);
    EXPECT_EQ(Zerel::MAX_ARR_SIZE, 100u);
}

}  // namespace
