// Calls that arrive after the library's instances are destroyed at exit: from an atexit handler
// registered before the library's first use (it runs after the instances' destructors), on the
// exiting thread and on threads it starts. Every operation must give its answer for "nothing
// loaded, nothing sent" and touch no destroyed state; and a reload under way when exit begins is
// waited for. The sanitizer build turns any touch of destroyed state into a failure. Each case
// runs in a child process, whose exit is what is tested.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <atomic>
#include <chrono>

#include "BigdataMapUtil.h"
#include "BigdataReportRouter.h"
#include "LogletControl.h"
#include "NuBiDataReportWrapper.h"
#include "NuServerEventClassFactory.h"
#include "TestSupport.h"
#include "ZerelDataReportWrapper.h"

namespace {

int g_answers = -1;  // write end of the pipe to the parent

// Every public operation, with the answers of a library that has nothing loaded; one character
// per operation: '.' for the expected answer, 'X' for any other.
std::string AskEverything() {
    std::string marks;
    auto mark = [&](bool expected) { marks += expected ? '.' : 'X'; };
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    mark(!map.LoadBigdataMap());
    mark(!map.ReloadBigdataMap());
    mark(map.OvexIdFromBI("619001200") == -1);
    mark(map.BIIdFromOvex(7).empty());
    mark(!map.IsOvexIdMaped(7));
    mark(!map.IsBIIdMaped("619001200"));
    mark(map.IsUlsdkEnable("619001200"));  // an unmapped id's switches are on
    mark(map.IsBIEnable("619001200"));
    NuServerEventClassFactory& catalogue = NuServerEventClassFactory::GetInstance();
    mark(!catalogue.Load());
    mark(catalogue.GetEventInfo("619001200").id == 0);
    mark(catalogue.FindEventType("619001200") == 0);
    NuBiDataReportWrapper::GetInstance()->Init();
    mark(!NuBiDataReportWrapper::GetInstance()->Report(619001200, {"a", "b"}));
    ZerelDataReportWrapper& log = ZerelDataReportWrapper::Instance();
    log.Init();
    LogInfo info = log.GetMsg("619001200", "{\"k\":\"v\"}");
    mark(info.biId.empty() && info.timestamp.empty());
    info.biId = "619001200";
    info.timestamp = "20240701120000";
    mark(!log.SendMsg(info));
    BigdataReportRouter::Init();
    mark(!BigdataReportRouter::NeedReportOvex("619001200"));
    mark(BigdataReportRouter::CanReportBI("619001200"));
    mark(BigdataReportRouter::CanReportUlsdk("619001200"));
    return marks;
}

void AskAtExit() {
    std::string answers = AskEverything();
    // And from threads started after the instances are gone, many times each.
    std::vector<std::thread> threads;
    std::vector<std::string> seen(4);
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] {
            for (int round = 0; round < 200; ++round) {
                const std::string marks = AskEverything();
                if (seen[i].empty() || marks.find('X') != std::string::npos) seen[i] = marks;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& marks : seen) answers += " " + marks;
    answers += "\n";
    if (write(g_answers, answers.data(), answers.size()) < 0) _exit(4);
}

}  // namespace

TEST(LateCallersTest, CallsAfterTheInstancesAreDestroyedAnswerNothingDone) {
    testsupport::ConfigFolder config;
    config.WriteMap(testsupport::MapFile(testsupport::MapEntry("619001200", "7")));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(fds[0]);
        g_answers = fds[1];
        // Before the library's first use: it runs after the instances' destructors.
        if (std::atexit(AskAtExit) != 0) _exit(5);
        // The library in use as a host would have it, with the id mapped.
        BigdataReportRouter::Init();
        NuBiDataReportWrapper::GetInstance()->Init();
        ZerelDataReportWrapper::Instance().Init();
        LogInfo info = ZerelDataReportWrapper::Instance().GetMsg("619001200", "");
        const bool sent = ZerelDataReportWrapper::Instance().SendMsg(info);
        const bool mapped = BigdataMapUtil::GetInstance().OvexIdFromBI("619001200") == 7;
        std::exit(sent && mapped ? 0 : 6);
    }
    close(fds[1]);
    std::string answers;
    char buffer[512];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof(buffer))) > 0;)
        answers.append(buffer, got);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string all(17, '.');
    EXPECT_EQ(answers, all + " " + all + " " + all + " " + all + " " + all + "\n");
}

namespace {

// The status with which a child ended, as text: "exit 0" when all was well.
std::string Ending(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return "lost";
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

// A reload that is inside the map's locks when main's thread calls exit: the map's destructor
// waits for it to put its tables in place before it clears them. The reload is held there by a
// log line of its own (the map file has no "bigdataMap" element), whose sink sleeps.
TEST(LateCallersTest, AReloadUnderWayAtExitIsWaitedFor) {
    testsupport::ConfigFolder config;
    config.WriteMap("<?xml version=\"1.0\"?>\n<other/>\n");
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        static std::atomic<bool> inside{false};
        // Runs after the instances' destructors and keeps the process alive past the sink's
        // sleep: a reload left running would wake among destroyed state.
        if (std::atexit([] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }) != 0) {
            _exit(5);
        }
        // Installed before the library's first use, so that it outlives the map's instance.
        loglet::SetLineSink([](int, const std::wstring&) {
            if (!inside.exchange(true)) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        BigdataMapUtil::GetInstance();
        std::thread reloader([] { BigdataMapUtil::GetInstance().ReloadBigdataMap(); });
        reloader.detach();
        while (!inside.load()) std::this_thread::yield();
        std::exit(0);
    }
    EXPECT_EQ(Ending(child), "exit 0");
}
