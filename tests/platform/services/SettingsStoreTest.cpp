// The settings store: round trip, recovery from corrupt files and wrong-typed keys, and atomic saves.
#include "platform/services/SettingsStore.h"

#include "TempDir.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace engine {
namespace {

// String literals with embedded NUL bytes keep their whole length.
using namespace std::string_literals;

using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

// Counts one severity alone, so a test can demand exactly one warning or error whatever other
// levels were logged.
size_t CountLevel(const LogCapture& capture, LogLevel level) {
    const std::vector<LogEntry> entries = capture.Entries();
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

// Looks at the names directly inside the folder, not in subfolders, and in no fixed order. The
// folder must exist, because directory_iterator throws when it cannot open it.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
}

TEST(SettingsStore, SavedKeysComeBackInANewStoreAndDeletesPersist) {
    TempDir dir;
    // The folder is left uncreated on purpose: the first read must give the default without it,
    // and Save must make it.
    const std::filesystem::path folder = dir.Path() / "not-yet-made";
    {
        SettingsStore store(folder);
        EXPECT_EQ(store.GetString("controlType", "buttons"), "buttons");
        store.SetString("controlType", "steering");
        store.SetInt("laps", -3);
        store.SetFloat("volume", 0.25f);
        store.SetString("gone", "soon");
        // The key is set and deleted before the only Save, so the reload shows that the deletion,
        // not the earlier value, reached the file.
        store.DeleteKey("gone");
        ASSERT_TRUE(store.Save());
    }
    SettingsStore reloaded(folder);
    EXPECT_EQ(reloaded.GetString("controlType", "buttons"), "steering");
    EXPECT_EQ(reloaded.GetInt("laps", 0), -3);
    EXPECT_FLOAT_EQ(reloaded.GetFloat("volume", 1.0f), 0.25f);
    EXPECT_TRUE(reloaded.HasKey("laps"));
    EXPECT_FALSE(reloaded.HasKey("gone"));
    EXPECT_TRUE(FilesStartingWith(folder, "settings.json.tmp").empty());

    reloaded.DeleteAll();
    ASSERT_TRUE(reloaded.Save());
    // A third store reads the file afresh, so this checks what was saved rather than what the
    // reloaded store holds in memory.
    EXPECT_FALSE(SettingsStore(folder).HasKey("controlType"));
}

TEST(SettingsStore, DefaultFolderFollowsXdgConfigHomeThenHome) {
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(SettingsStore::DefaultFolder("village"), std::filesystem::path("/cfg/village"));
    }
    // The block above has ended, so its variable is restored before this one is removed. With
    // XDG_CONFIG_HOME unset, the folder comes from HOME with .config added.
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(SettingsStore::DefaultFolder("village"), std::filesystem::path("/home/player/.config/village"));
}

TEST(SettingsStore, CorruptFileIsKeptAsideWithOneWarningAndDefaultsAreUsed) {
    struct Case {
        const char* what;
        std::string content;
    };
    // The s suffix matters for the two cases with a NUL byte. Built from a plain literal, the
    // string would stop at the NUL: the garbage case would lose its last two bytes, and the object
    // followed by junk would become a valid file. The last case is one byte over kMaxFileBytes.
    const Case cases[] = {
        {"empty file", ""},
        {"truncated mid-string", "{\"controlType\": \"stee"},
        {"garbage bytes", "\x89PNG\r\n\x1a\n\0\xff"s},
        {"array at the top", "[\"steering\"]"},
        {"string at the top", "\"steering\""},
        {"text after the object", "{\"controlType\": \"steering\"} {}"},
        {"a NUL byte and more after the object", "{\"controlType\": \"steering\"}\0junk"s},
        {"nesting beyond the limit", std::string(100, '[') + std::string(100, ']')},
        {"larger than the limit", std::string(SettingsStore::kMaxFileBytes + 1, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the kept-aside files apart, so the count of exactly one
        // below holds.
        TempDir dir;
        const std::filesystem::path file = dir.Path() / "settings.json";
        WriteFile(file, c.content);

        LogCapture capture;
        SettingsStore store(dir.Path());

        EXPECT_EQ(store.GetString("controlType", "buttons"), "buttons");
        EXPECT_EQ(CountLevel(capture, LogLevel::Warning), 1u);
        // The fragment stops at the opening bracket because the cause that follows differs from
        // case to case.
        EXPECT_TRUE(capture.ContainsFragment("Settings file " + file.string() + " is corrupt ("));
        // The corrupt file must have left its name, otherwise the next save would replace the only
        // copy of the player's data.
        EXPECT_FALSE(std::filesystem::exists(file));
        const auto aside = FilesStartingWith(dir.Path(), "settings.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), c.content);

        // The game carries on: the next save writes a good file next to the kept one.
        store.SetString("controlType", "steering");
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(SettingsStore(dir.Path()).GetString("controlType"), "steering");
    }
}

TEST(SettingsStore, FileThatIsThereButCannotBeReadIsNeverReplaced) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Each maker returns void, which ASSERT_EQ requires, since it leaves the function with a plain
    // return on failure. The link to /dev/zero stands for a file that never ends, so a plain read
    // to the end would not finish.
    std::vector<Case> cases = {
        // a pipe: reading it would wait for a writer forever
        {"a FIFO", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }},
        {"a link to a device",
         [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); }},
    };
    if (::geteuid() != 0) {  // root reads whatever the permissions say
        cases.push_back({"a file without read permission", [](const std::filesystem::path& file) {
                             WriteFile(file, R"({"controlType": "steering"})");
                             std::filesystem::permissions(file, std::filesystem::perms::none);
                         }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::filesystem::path file = dir.Path() / "settings.json";
        c.make(file);
        // symlink_status does not follow links, so in the link case this records the link itself
        // and the later comparison notices if it was replaced by a regular file.
        const auto typeBefore = std::filesystem::symlink_status(file).type();

        LogCapture capture;
        SettingsStore store(dir.Path());
        EXPECT_EQ(store.GetString("controlType", "buttons"), "buttons");
        store.SetString("controlType", "touch");
        // Saving would put defaults and one new key in place of content nobody could read, so it
        // must be refused. The second call shows that the refusal lasts and adds no further log
        // line.
        EXPECT_FALSE(store.Save());
        EXPECT_FALSE(store.Save());
        // One line says so, and the file is still what it was.
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_TRUE(capture.ContainsFragment("Cannot read settings file " + file.string()));
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), typeBefore);
        // The dot at the end of the prefix leaves out settings.json itself but catches both
        // temporary files and kept-aside copies.
        EXPECT_TRUE(FilesStartingWith(dir.Path(), "settings.json.").empty());
        std::error_code ignored;
        std::filesystem::permissions(file, std::filesystem::perms::owner_all, ignored);
    }
}

TEST(SettingsStore, SaveNeverWritesThroughALinkPutAtTheTemporaryName) {
    TempDir dir;
    const std::filesystem::path victim = dir.Path() / "precious.txt";
    WriteFile(victim, "keep me");
    // The link sits at the name a save uses for its temporary file. Opening that name and
    // following the link would overwrite precious.txt.
    std::filesystem::create_symlink(victim, dir.Path() / "settings.json.tmp");

    SettingsStore store(dir.Path());
    store.SetString("controlType", "steering");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_EQ(SettingsStore(dir.Path()).GetString("controlType"), "steering");
    // Checks the name itself without following links: a link renamed into place could still be
    // read through, but would fail here.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(store.FilePath())));
}

TEST(SettingsStore, WrongTypedKeyFallsBackAloneAndWarnsOncePerKey) {
    TempDir dir;
    WriteFile(dir.Path() / "settings.json",
              R"({"controlType": 5, "volume": 0.5, "laps": 3, "name": "Ann", "huge": 1e20, "unknown": [1]})");
    LogCapture capture;
    SettingsStore store(dir.Path());

    EXPECT_EQ(store.GetString("controlType", "buttons"), "buttons");  // a number where text is read
    EXPECT_EQ(store.GetString("controlType", "buttons"), "buttons");
    // 1e20 is far above the largest 32-bit int, 2147483647, so the default 7 comes back instead of
    // a cut-off number.
    EXPECT_EQ(store.GetInt("huge", 7), 7);    // out of int range
    EXPECT_EQ(store.GetInt("volume", 2), 2);  // not a whole number
    // The good keys around them are kept.
    EXPECT_FLOAT_EQ(store.GetFloat("volume", 1.0f), 0.5f);
    EXPECT_EQ(store.GetInt("laps", 0), 3);
    // The conversion works one way: a whole number reads as a float, while 0.5 does not read as an
    // int.
    EXPECT_FLOAT_EQ(store.GetFloat("laps", 0.0f), 3.0f);
    EXPECT_EQ(store.GetString("name"), "Ann");

    const std::string file = (dir.Path() / "settings.json").string();
    EXPECT_EQ(capture.Count("Settings file " + file + ": key \"controlType\" is not a string; using the default"), 1u);
    // The three are controlType, huge and volume read as an int. The repeated read of controlType
    // adds none, and neither does the array under "unknown", which is never read.
    EXPECT_EQ(CountLevel(capture, LogLevel::Warning), 3u);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "settings.json"));  // not treated as corrupt
}

TEST(SettingsStore, SaveKilledBeforeOrAfterTheRenameLeavesTheOldOrTheNewFileNeverAMix) {
    struct Case {
        const char* what;
        SettingsStore::SaveStep killAt;
        const char* expected;
    };
    const Case cases[] = {
        {"killed with the temporary file written", SettingsStore::SaveStep::TempWritten, "old"},
        {"killed right after the rename", SettingsStore::SaveStep::Renamed, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SettingsStore store(dir.Path());
        store.SetString("value", "old");
        ASSERT_TRUE(store.Save());
        const std::string oldText = ReadFile(store.FilePath());

        store.SetString("value", "new");
        // The hook is asked at the steps of a save and stops it only at the one under test. Set
        // after the first Save, it leaves the "old" file written normally.
        store.SetSaveHook([&](SettingsStore::SaveStep step) {
            return step == c.killAt ? SettingsStore::SaveHookAction::Kill : SettingsStore::SaveHookAction::Continue;
        });
        LogCapture capture;
        // Save reports false in both cases, even when the rename has already put the new file in
        // place, so false alone does not prove that the old file remains.
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(capture.Lines().empty());  // a killed process writes nothing

        // Only a kill before the rename must leave the file byte for byte as it was; after the
        // rename it holds the new text.
        if (c.killAt == SettingsStore::SaveStep::TempWritten) {
            EXPECT_EQ(ReadFile(store.FilePath()), oldText);
        }
        // A new store plays the restarted process. The first one cannot be asked, as it has "new"
        // in memory in both cases.
        SettingsStore afterRestart(dir.Path());
        EXPECT_EQ(afterRestart.GetString("value"), c.expected);
        EXPECT_TRUE(capture.Lines().empty());  // a leftover temporary file is not a corrupt settings file

        // The next save after the restart goes through over the leftover temporary file.
        afterRestart.SetString("value", "later");
        ASSERT_TRUE(afterRestart.Save());
        EXPECT_EQ(SettingsStore(dir.Path()).GetString("value"), "later");
    }
}

TEST(SettingsStore, FailedSaveReturnsFalseWithOneErrorLineAndKeepsTheOldFile) {
    // A disk fault after the temporary file is written (standing in for a failed fsync or rename).
    {
        TempDir dir;
        SettingsStore store(dir.Path());
        store.SetInt("laps", 1);
        ASSERT_TRUE(store.Save());
        store.SetInt("laps", 2);
        // This hook fails at whichever step asks first, and the message expected below shows that
        // this comes before the rename.
        store.SetSaveHook([](SettingsStore::SaveStep) { return SettingsStore::SaveHookAction::Fail; });
        LogCapture capture;
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(CountLevel(capture, LogLevel::Error), 1u);
        EXPECT_TRUE(capture.Contains("Failed to save settings file " + store.FilePath().string() +
                                     ": injected fault before rename"));
        EXPECT_EQ(SettingsStore(dir.Path()).GetInt("laps"), 1);
        // Unlike a kill, a failure that Save lives to report must also clear away its temporary
        // file.
        EXPECT_TRUE(FilesStartingWith(dir.Path(), "settings.json.tmp").empty());
    }
    // A folder that cannot exist: its parent is a regular file (works as root too, unlike permissions).
    {
        TempDir dir;
        WriteFile(dir.Path() / "blocker", "a file, not a folder");
        SettingsStore store(dir.Path() / "blocker" / "village");
        store.SetInt("laps", 1);
        LogCapture capture;
        EXPECT_FALSE(store.Save());
        ASSERT_EQ(CountLevel(capture, LogLevel::Error), 1u);
        EXPECT_TRUE(capture.ContainsFragment("Failed to save settings file " + store.FilePath().string() +
                                             ": cannot create folder"));
    }
    // A read-only folder; root ignores permissions, so only as another user.
    if (::geteuid() != 0) {
        TempDir dir;
        SettingsStore store(dir.Path());
        store.SetInt("laps", 1);
        ASSERT_TRUE(store.Save());
        // Read and execute still allow the folder to be listed and its file opened, but no new
        // file can be created in it.
        std::filesystem::permissions(dir.Path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        store.SetInt("laps", 2);
        LogCapture capture;
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(CountLevel(capture, LogLevel::Error), 1u);
        EXPECT_TRUE(
            capture.ContainsFragment("Failed to save settings file " + store.FilePath().string() + ": cannot create"));
        // Write permission must return before TempDir is destroyed, or its cleanup could not
        // remove the file. The checks in between use EXPECT, since a failing ASSERT would return
        // early and skip this line.
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
        EXPECT_EQ(SettingsStore(dir.Path()).GetInt("laps"), 1);
    }
}

}  // namespace
}  // namespace engine
