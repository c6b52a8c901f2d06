// A host that forks while its other threads look ids up and reload: the child, which has only
// the forking thread, must be able to reload, load and look up, whatever the other threads held
// or waited for at the moment of the fork. A child that hangs is ended by its watchdog.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "BigdataMapUtil.h"
#include "NuServerEventClassFactory.h"
#include "TestSupport.h"

namespace {

// What the child checks, as its exit status: 0 when all is well.
int ChildWork() {
    // Past this the child is taken to hang: SIGALRM ends it.
    alarm(10);
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    for (int round = 0; round < 3; ++round) {
        if (!map.ReloadBigdataMap()) return 10;
        if (!map.LoadBigdataMap()) return 11;
        if (map.OvexIdFromBI("619001200") != 7 || !map.IsBIEnable("619001200")) return 12;
        if (map.BIIdFromOvex(8) != "619001201") return 13;
    }
    NuServerEventClassFactory& catalogue = NuServerEventClassFactory::GetInstance();
    if (!catalogue.Load() || catalogue.FindEventType("619001200") != 2) return 14;
    return 0;
}

}  // namespace

TEST(ForkedHostsTest, AChildForkedUnderLoadReloadsAndLooksUp) {
    testsupport::ConfigFolder config;
    config.WriteMap(testsupport::MapFile(testsupport::MapEntry("619001200", "7") +
                                         testsupport::MapEntry("619001201", "8")));
    config.WriteCatalogue(R"(<r><Event id="619001200" type="2"></Event></r>)");
    // The host's first calls, before any fork: a fork while another thread constructs the
    // library's instances leaves the C++ runtime's guard of them held in the child.
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    ASSERT_TRUE(map.LoadBigdataMap());
    ASSERT_TRUE(NuServerEventClassFactory::GetInstance().Load());
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                map.OvexIdFromBI("619001200");
                map.IsUlsdkEnable("619001201");
                map.BIIdFromOvex(8);
            }
        });
    }
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                map.ReloadBigdataMap();
                NuServerEventClassFactory::GetInstance().Load();
            }
        });
    }
    int forks = 0;
    std::vector<std::string> failures;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The first failure ends the forking: each hang costs the watchdog's time.
    while (forks < 60 && failures.empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::microseconds(200 + forks * 37 % 900));
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) _exit(ChildWork());
        ++forks;
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (!WIFEXITED(status)) {
            failures.push_back("child " + std::to_string(forks) + " ended by signal " +
                               std::to_string(WTERMSIG(status)));
        } else if (WEXITSTATUS(status) != 0) {
            failures.push_back("child " + std::to_string(forks) + " failed check " +
                               std::to_string(WEXITSTATUS(status)));
        }
    }
    stop = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_GE(forks, 10);
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
}
