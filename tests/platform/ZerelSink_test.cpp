// Replacing the event service stand-in's sink: the old one is destroyed at once, so a sink whose
// code lives in a module that has since been unloaded never runs, not even at exit (a crash
// there fails the test case's process).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "Zerel.h"
#include "ZerelControl.h"

namespace {

TEST(ZerelSinkTest, ReplacedSinkIsDestroyedBeforeSetReportSinkReturns) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    zerel::SetReportSink([token](const Zerel&) { ++*token; });
    token.reset();
    Zerel record(1);
    Ovex::Report(record);
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(*watch.lock(), 1);

    zerel::SetReportSink([](const Zerel&) {});
    EXPECT_TRUE(watch.expired());
    zerel::SetReportSink(nullptr);
}

TEST(ZerelSinkTest, SinkOfAnUnloadedModuleNeverRunsAgain) {
    void* module = dlopen(BIGDATA_SINK_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto install = reinterpret_cast<void (*)()>(dlsym(module, "sink_module_install"));
    auto seen = reinterpret_cast<int (*)()>(dlsym(module, "sink_module_seen"));
    ASSERT_NE(install, nullptr);
    ASSERT_NE(seen, nullptr);
    install();
    Zerel record(7);
    Ovex::Report(record);
    EXPECT_EQ(seen(), 1);

    zerel::SetReportSink(nullptr);
    ASSERT_EQ(dlclose(module), 0);
    void* still = dlopen(BIGDATA_SINK_MODULE, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr) << "the module stayed loaded; the test shows nothing";
    if (still != nullptr) dlclose(still);
    Ovex::Report(record);  // dropped: no sink
}

}  // namespace
