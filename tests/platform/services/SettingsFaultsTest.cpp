// The settings store under real faults: a process killed at every point of a save, a disk that fills up, and a
// settings folder that cannot be written. The old or the new file survives a kill, never a mix; a save that
// fails names the file and the cause in one line, and the game runs on with what it has.
#include "platform/services/SettingsStore.h"

#include "TempDir.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

namespace engine {
namespace {

using testing::TempDir;

// A value large enough that a save takes many write calls, so that kills land inside the write too.
std::string Value(char fill) { return std::string(512 * 1024, fill); }

// Runs `work` in a child process and returns its exit status (128 + signal when it was killed).
template <typename Work>
int InChild(Work work, std::chrono::microseconds killAfter = std::chrono::microseconds::max()) {
    const pid_t child = ::fork();
    if (child == 0) {
        log::SetConsoleEnabled(false);
        ::_exit(work());
    }
    if (killAfter != std::chrono::microseconds::max()) {
        std::this_thread::sleep_for(killAfter);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// A child saves "new" over "old" and is killed after a delay that sweeps the whole save, from before it starts
// to after it ends: every restart finds the old or the new value whole, and no file is taken for corrupt.
TEST(SettingsFaults, AProcessKilledAtAnyPointOfASaveLeavesTheOldOrTheNewFileNeverAMix) {
    TempDir dir;
    const std::string oldValue = Value('o'), newValue = Value('n');
    {
        SettingsStore store(dir.Path());
        store.SetString("value", oldValue);
        ASSERT_TRUE(store.Save());
    }
    const auto save = [&] {
        SettingsStore store(dir.Path());
        store.SetString("value", newValue);
        return store.Save() ? 0 : 1;
    };
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(InChild(save), 0);
    const auto whole =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

    std::set<std::string> seen;
    constexpr int kTrials = 60;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("kill after " + std::to_string(trial) + "/" + std::to_string(kTrials) + " of a save");
        {
            SettingsStore reset(dir.Path());
            reset.SetString("value", oldValue);
            ASSERT_TRUE(reset.Save());
        }
        InChild(save, whole * trial / (kTrials - 1) * 3 / 2);
        LogCapture capture;
        SettingsStore afterRestart(dir.Path());
        const std::string value = afterRestart.GetString("value");
        ASSERT_TRUE(value == oldValue || value == newValue) << "a mix of " << value.size() << " bytes";
        seen.insert(value == oldValue ? "old" : "new");
        EXPECT_TRUE(capture.Entries().empty()) << "the file after a kill must read cleanly";
    }
    EXPECT_TRUE(seen.count("new")) << "no kill landed after the save";
}

// A disk that fills up mid-save (a file size limit makes the write fail as a full disk does): the save fails
// with one error naming the file, the old file is kept whole, and the store keeps its values in memory.
TEST(SettingsFaults, AFullDiskFailsTheSaveWithOneLineAndKeepsTheOldFile) {
    TempDir dir;
    {
        SettingsStore store(dir.Path());
        store.SetString("value", "old");
        ASSERT_TRUE(store.Save());
    }
    const int status = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with an error instead of killing the process
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture capture;
        SettingsStore store(dir.Path());
        store.SetString("value", Value('n'));
        if (store.Save()) return 10;
        if (capture.Entries().size() != 1 || !capture.ContainsFragment(store.FilePath().string())) return 11;
        if (store.GetString("value") != Value('n')) return 12;  // the game runs on with what it set
        return 0;
    });
    EXPECT_EQ(status, 0) << "10: saved, 11: not one line naming the file, 12: values lost";
    EXPECT_EQ(SettingsStore(dir.Path()).GetString("value"), "old");
}

// A settings folder that cannot be written (a read-only file system; /proc takes no new files even for root):
// reads give the defaults, a save fails with one line naming the file, and the store runs on.
TEST(SettingsFaults, AReadOnlyFolderGivesDefaultsAndASaveFailsWithOneLine) {
    LogCapture capture;
    SettingsStore store("/proc/self");
    EXPECT_EQ(store.GetInt("laps", 3), 3);
    store.SetInt("laps", 4);
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_TRUE(capture.ContainsFragment("Failed to save settings file /proc/self/settings.json"));
    EXPECT_EQ(store.GetInt("laps", 3), 4);
}

}  // namespace
}  // namespace engine
