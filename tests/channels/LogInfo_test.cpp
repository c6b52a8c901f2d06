/*
 * Checks how a LogInfo record starts out and what copying and moving do to it. Filled builds a
 * record with a value in each field the helpers compare; tests copy or move it and compare the
 * result with a newly built one. A copy leaves its source unchanged, while a move empties the
 * source's texts, lists and maps but not its numbers. A field added to LogInfo goes unchecked
 * until Filled and both helpers know it.
 */
#include "LogInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

LogInfo Filled() {
    LogInfo info;
    // The numbers differ from the defaults 6, 0 and 0, so a field that a copy or move leaves out
    // shows up as a mismatch.
    info.eventClass = 9;
    info.biId = "919001200";
    info.sendStatus = 3;
    info.reserved = 11;
    // Short strings are often stored inside the string object and longer ones on the heap; the
    // record holds both kinds, so both ways of moving are covered.
    info.reservedText = "reserved text long enough to live outside any small-string buffer";
    info.appVersion = "1.2.3";
    info.filePaths = {"/a", "/b"};
    info.extraFilePaths = {"/c"};
    info.timestamp = "20240305070809";
    info.jsonParams = R"({"k":"v"})";
    info.indexedParams = {{0, "zero"}, {4, "four"}};
    info.namedParams = {{"n", "v"}};
    return info;
}

void ExpectSame(const LogInfo& actual, const LogInfo& expected) {
    EXPECT_EQ(actual.eventClass, expected.eventClass);
    EXPECT_EQ(actual.biId, expected.biId);
    EXPECT_EQ(actual.sendStatus, expected.sendStatus);
    EXPECT_EQ(actual.reserved, expected.reserved);
    EXPECT_EQ(actual.reservedText, expected.reservedText);
    EXPECT_EQ(actual.appVersion, expected.appVersion);
    EXPECT_EQ(actual.filePaths, expected.filePaths);
    EXPECT_EQ(actual.extraFilePaths, expected.extraFilePaths);
    EXPECT_EQ(actual.timestamp, expected.timestamp);
    EXPECT_EQ(actual.jsonParams, expected.jsonParams);
    EXPECT_EQ(actual.indexedParams, expected.indexedParams);
    EXPECT_EQ(actual.namedParams, expected.namedParams);
}

// Texts, lists and map empty; the numbers keep their values.
void ExpectMovedFrom(const LogInfo& source) {
    EXPECT_EQ(source.eventClass, 9);
    EXPECT_EQ(source.sendStatus, 3);
    EXPECT_EQ(source.reserved, 11);
    // The standard only promises that a moved-from string is valid, not that it is empty, so this
    // is a stronger guarantee given by LogInfo itself.
    EXPECT_TRUE(source.biId.empty());
    EXPECT_TRUE(source.reservedText.empty());
    EXPECT_TRUE(source.appVersion.empty());
    EXPECT_TRUE(source.filePaths.empty());
    EXPECT_TRUE(source.extraFilePaths.empty());
    EXPECT_TRUE(source.timestamp.empty());
    EXPECT_TRUE(source.jsonParams.empty());
    EXPECT_TRUE(source.indexedParams.empty());
    EXPECT_TRUE(source.namedParams.empty());
}

}  // namespace

TEST(LogInfoTest, DefaultsAreClassSixAndEverythingElseEmptyOrZero) {
    const LogInfo info;
    EXPECT_EQ(info.eventClass, 6);
    EXPECT_EQ(info.sendStatus, 0);
    EXPECT_EQ(info.reserved, 0);
    EXPECT_TRUE(info.biId.empty());
    EXPECT_TRUE(info.reservedText.empty());
    EXPECT_TRUE(info.appVersion.empty());
    EXPECT_TRUE(info.filePaths.empty());
    EXPECT_TRUE(info.extraFilePaths.empty());
    EXPECT_TRUE(info.timestamp.empty());
    EXPECT_TRUE(info.jsonParams.empty());
    EXPECT_TRUE(info.indexedParams.empty());
    EXPECT_TRUE(info.namedParams.empty());
}

TEST(LogInfoTest, MoveConstructionTakesEverythingAndEmptiesTheSource) {
    LogInfo source = Filled();
    const LogInfo target(std::move(source));
    ExpectSame(target, Filled());
    ExpectMovedFrom(source);
}

TEST(LogInfoTest, MoveAssignmentTakesEverythingAndEmptiesTheSource) {
    LogInfo source = Filled();
    LogInfo target;
    // Old values in the target must be replaced, not merged: a list that was appended to would
    // still hold /old.
    target.biId = "old";
    target.filePaths = {"/old"};
    target = std::move(source);
    ExpectSame(target, Filled());
    ExpectMovedFrom(source);

    // Moving a record onto itself keeps it whole.
    LogInfo& alias = target;
    // Standard strings and containers may lose their content when moved onto themselves, so this
    // needs care in the record's own assignment. Going through a reference avoids the self-move
    // warning of common compilers.
    target = std::move(alias);
    ExpectSame(target, Filled());
}

TEST(LogInfoTest, CopiesLeaveTheSourceWhole) {
    const LogInfo source = Filled();
    const LogInfo constructed(source);
    LogInfo assigned;
    assigned = source;
    ExpectSame(constructed, Filled());
    ExpectSame(assigned, Filled());
    // Checked after both copies, so a change made to the source by either one is caught.
    ExpectSame(source, Filled());
}
