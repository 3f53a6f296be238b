// File pickers: the desktop dialog run without a shell, the test double, and the in-game browser.
#include "platform/services/DesktopFilePicker.h"
#include "platform/services/FileBrowserModel.h"
#include "platform/services/InGameFilePicker.h"
#include "platform/services/MimeFilter.h"
#include "support/TestFilePicker.h"

#include "TempDir.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace engine {
namespace {

using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

// A stand-in "zenity" on PATH. It records its arguments one per line and answers as its folder says:
// a file "answer" holds the path to print, "cancel" makes it exit 1, "hang" makes it wait until killed.
class FakeDialog {
public:
    // Tests set PATH to Bin() alone, so the script may use only shell builtins and absolute paths:
    // it copies "answer" with a read loop because "cat" would not be found. "exec" puts the sleep
    // in the shell's own process, so a kill sent to the dialog ends the sleep too. The folder is
    // pasted between single quotes, so its path must not contain one.
    FakeDialog() {
        const std::filesystem::path script = Bin() / "zenity";
        WriteFile(
            script,
            "#!/bin/sh\n"
            "dir='" +
                dir_.Path().string() +
                "'\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$dir/args\"; done\n"
                "[ -e \"$dir/hang\" ] && exec /bin/sleep 30\n"
                "[ -e \"$dir/cancel\" ] && exit 1\n"
                "while IFS= read -r line || [ -n \"$line\" ]; do printf '%s\\n' \"$line\"; done < \"$dir/answer\"\n");
        ::chmod(script.c_str(), 0755);
    }
    std::filesystem::path Bin() const { return dir_.Path() / "bin"; }
    const std::filesystem::path& Dir() const { return dir_.Path(); }
    // The text is written as given, so callers add the line end themselves. The script's loop also
    // prints a last line that lacks one.
    void Answer(const std::string& path) { WriteFile(dir_.Path() / "answer", path); }
    // The script tests only that the file exists, so empty content is enough. A flag holds for
    // every later run until its file is removed, and "hang" is tested before "cancel".
    void Mark(const char* flag) { WriteFile(dir_.Path() / flag, ""); }
    // The script appends, so after several picks this holds the arguments of all of them in order.
    std::string Arguments() const { return ReadFile(dir_.Path() / "args"); }

private:
    TempDir dir_;
};

// Drains the queue until the answer arrives (the dialog runs in another process), for at most 10 s.
std::optional<std::optional<std::string>> DrainUntilAnswered(MainThreadQueue& queue,
                                                             std::optional<std::optional<std::string>>& answer) {
    // The two optionals answer different questions: the outer one says whether the callback has
    // run, the inner one whether a path was picked. A cancel is therefore a filled outer optional
    // around an empty inner one, and a timeout returns an empty outer one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        // The callback runs inside this call, on the test's own thread, so `answer` needs no lock.
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return answer;
}

TEST(DesktopFilePicker, RunsTheDialogWithoutAShellAndDeliversThePathIntactOnTheMainThread) {
    FakeDialog dialog;
    ScopedEnv path("PATH", dialog.Bin().c_str());
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
    // A shell would split this at the spaces and run "rm" after the ';'.
    const std::string picked = (dialog.Dir() / "My Songs; rm -rf nothing" / "track $(one) 'b'.ogg").string();
    // The line end belongs to the dialog's output and not to the path: the answer below is
    // expected without it.
    dialog.Answer(picked + "\n");

    MainThreadQueue queue;
    DesktopFilePicker picker(queue);
    ASSERT_TRUE(picker.IsAvailable());
    EXPECT_EQ(picker.Kind(), DesktopFilePicker::Dialog::Zenity);

    std::optional<std::optional<std::string>> answer;
    // Recorded inside the callback, to tell a delivery through Drain() from one made directly on a
    // worker thread.
    std::thread::id answeredOn;
    picker.PickFile("audio/*", [&](std::optional<std::string> chosen) {
        answer = std::move(chosen);
        answeredOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(DrainUntilAnswered(queue, answer)) << "the dialog never answered";
    EXPECT_EQ(*answer, std::optional<std::string>(picked));
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    // The script writes one line per argument, so a title or filter split at its spaces would show
    // up as extra lines. Each extension is listed in both cases because glob patterns are
    // case-sensitive.
    EXPECT_EQ(
        dialog.Arguments(),
        "--file-selection\n--title=Choose a file\n"
        "--file-filter=audio files | *.wav *.WAV *.ogg *.OGG *.oga *.OGA *.flac *.FLAC *.mp3 *.MP3 *.opus *.OPUS\n");
}

TEST(DesktopFilePicker, CancelledDialogAnswersNoPathAndTheNextPickStillWorks) {
    FakeDialog dialog;
    // The script exits before it reads "answer", so this run needs no such file.
    dialog.Mark("cancel");
    ScopedEnv path("PATH", dialog.Bin().c_str());
    MainThreadQueue queue;
    DesktopFilePicker picker(queue);
    std::optional<std::optional<std::string>> answer;
    picker.PickFile("audio/*", [&](std::optional<std::string> chosen) { answer = std::move(chosen); });
    ASSERT_TRUE(DrainUntilAnswered(queue, answer));
    EXPECT_EQ(*answer, std::nullopt);

    // The second pick also clears away the first one's finished worker.
    std::filesystem::remove(dialog.Dir() / "cancel");
    dialog.Answer("/music/song.ogg\n");
    // Without this the drain loop would see the first pick's answer and return at once, before the
    // second dialog had run.
    answer.reset();
    picker.PickFile("audio/*", [&](std::optional<std::string> chosen) { answer = std::move(chosen); });
    ASSERT_TRUE(DrainUntilAnswered(queue, answer));
    EXPECT_EQ(*answer, std::optional<std::string>("/music/song.ogg"));
}

TEST(DesktopFilePicker, WithoutADialogProgramReportsUnavailableAndAnswersNoPath) {
    TempDir empty;
    ScopedEnv path("PATH", empty.Path().c_str());
    {
        // A dialog reachable only through a relative PATH entry is one the starting folder put there.
        FakeDialog planted;
        const std::filesystem::path here = std::filesystem::current_path();
        // The working folder belongs to the whole process, so it is put back before `planted`
        // goes. The check in between is an EXPECT and not an ASSERT, since a failed ASSERT would
        // return and skip that step.
        std::filesystem::current_path(planted.Dir());
        // Three relative entries: "bin", an empty one, which also means the current folder, and
        // ".". From planted.Dir() the first really does lead to the fake zenity, so a search that
        // accepted relative entries would find it.
        ScopedEnv relative("PATH", "bin::.");
        MainThreadQueue unused;
        EXPECT_FALSE(DesktopFilePicker(unused).IsAvailable());
        std::filesystem::current_path(here);
    }
    MainThreadQueue queue;
    DesktopFilePicker picker(queue);
    EXPECT_FALSE(picker.IsAvailable());

    LogCapture capture;
    std::optional<std::optional<std::string>> answer;
    picker.PickFile("audio/*", [&](std::optional<std::string> chosen) { answer = std::move(chosen); });
    EXPECT_FALSE(answer);  // not inside the call
    // One Drain() is enough here, with no waiting loop: no process is started, so the answer is
    // already queued when PickFile returns.
    queue.Drain();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::nullopt);
    EXPECT_TRUE(capture.Contains("No desktop file dialog (zenity or kdialog) found on PATH"));
}

TEST(DesktopFilePicker, DestroyingThePickerClosesADialogStillOpen) {
    FakeDialog dialog;
    dialog.Mark("hang");
    ScopedEnv path("PATH", dialog.Bin().c_str());
    MainThreadQueue queue;
    // Declared outside the block, like the queue, because the callback writes to it after the
    // picker is gone.
    std::optional<std::optional<std::string>> answer;
    const auto start = std::chrono::steady_clock::now();
    {
        DesktopFilePicker picker(queue);
        picker.PickFile("", [&](std::optional<std::string> chosen) { answer = std::move(chosen); });
        // Gives the child time to start, so that the destructor meets a running dialog.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The dialog sleeps 30 s unless the destructor ends it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    queue.Drain();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::nullopt);
}

TEST(TestFilePicker, AnswersTheConfiguredPathOrCancelThroughTheQueue) {
    MainThreadQueue queue;
    TestFilePicker picker(queue);
    std::vector<std::optional<std::string>> answers;
    auto record = [&](std::optional<std::string> chosen) { answers.push_back(std::move(chosen)); };

    // Picked before any result is set, so it answers a cancel. SetResult comes before the Drain()
    // and still does not change it: the answer is fixed when PickFile is called.
    picker.PickFile("audio/*", record);
    picker.SetResult("/music/song.mp3");
    picker.PickFile("audio/*", record);
    EXPECT_TRUE(answers.empty());
    queue.Drain();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::nullopt);
    EXPECT_EQ(answers[1], std::optional<std::string>("/music/song.mp3"));
    EXPECT_EQ(picker.Requests(), (std::vector<std::string>{"audio/*", "audio/*"}));
}

TEST(InGameFilePicker, AnswersTheChosenFileOrCancelOnceThroughTheQueue) {
    TempDir dir;
    for (const char* name : {"notes.txt", "Songs/track one.ogg", "Songs/cover.png"}) WriteFile(dir.Path() / name, "x");
    MainThreadQueue queue;
    std::vector<std::optional<std::string>> answers;
    auto record = [&](std::optional<std::string> chosen) { answers.push_back(std::move(chosen)); };
    {
        InGameFilePicker picker(queue, dir.Path());
        EXPECT_FALSE(picker.IsOpen());
        EXPECT_FALSE(picker.Choose("notes.txt"));  // nothing open

        picker.PickFile("audio/*", record);
        // An ASSERT, because Browser() is dereferenced below.
        ASSERT_TRUE(picker.IsOpen());
        EXPECT_FALSE(picker.Choose("notes.txt"));     // filtered out: the browser stays open
        EXPECT_FALSE(picker.Choose("../notes.txt"));  // only listed names can be chosen
        ASSERT_TRUE(picker.Browser()->Enter("Songs"));
        EXPECT_FALSE(picker.Choose("cover.png"));
        EXPECT_TRUE(picker.Choose("track one.ogg"));
        EXPECT_FALSE(picker.IsOpen());
        EXPECT_TRUE(answers.empty());  // not inside the call
        queue.Drain();

        // The next pick opens where the last one ended; a second pick cancels the first.
        picker.PickFile("audio/*", record);
        EXPECT_EQ(picker.Browser()->CurrentFolder(), dir.Path() / "Songs");
        picker.PickFile("", record);
        picker.Cancel();
        picker.PickFile("audio/*", record);  // left open: closing the picker answers it
    }
    queue.Drain();
    // Four picks give four answers in order: the chosen track, the pick replaced by the next one,
    // the one ended by Cancel(), and the one still open when the picker was destroyed. A pick
    // answered twice would lengthen the list.
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{(dir.Path() / "Songs" / "track one.ogg").string(),
                                                                std::nullopt, std::nullopt, std::nullopt}));
}

TEST(MimeFilter, MapsMimeTypesToExtensions) {
    // The order counts as well: the desktop dialog's filter text lists the extensions in this same
    // order.
    EXPECT_EQ(MimeFilter("audio/*").Extensions(),
              (std::vector<std::string>{".wav", ".ogg", ".oga", ".flac", ".mp3", ".opus"}));
    EXPECT_EQ(MimeFilter("audio/mpeg").Extensions(), (std::vector<std::string>{".mp3"}));
    EXPECT_TRUE(MimeFilter("AUDIO/*").Matches("/a/Song.MP3"));
    EXPECT_FALSE(MimeFilter("audio/*").Matches("/a/notes.txt"));
    EXPECT_FALSE(MimeFilter("audio/*").Matches("/a/ogg"));  // a name, not an extension
    EXPECT_TRUE(MimeFilter("*/*").Matches("/a/anything"));
    EXPECT_TRUE(MimeFilter("").AcceptsAll());
    // A type outside the mapping gives an empty list.
    EXPECT_TRUE(MimeFilter("video/*").Extensions().empty());
}

TEST(FileBrowserModel, ListsMatchingFilesAfterFoldersAndNavigates) {
    TempDir dir;
    const std::filesystem::path music = dir.Path() / "music";
    // Written out of order and in mixed case to test sorting and matching. ".hidden.mp3" has a
    // matching extension, so only its leading dot can keep it out of the list.
    for (const char* name : {"b.OGG", "a.wav", "notes.txt", ".hidden.mp3", "z.flac", "Sub/deep.opus"}) {
        WriteFile(music / name, "x");
    }
    std::filesystem::create_directories(music / ".cache");

    // The empty component adds a trailing separator. The parent of "music/" is "music", so an Up()
    // that took the path as given would stay in the same folder; the CurrentFolder() checks below
    // catch that.
    FileBrowserModel browser(music / "", "audio/*");
    using Entry = FileBrowserModel::Entry;
    // The "[" marks folders, so one comparison checks names, kinds and order. The browser is
    // captured by reference, so each call lists the folder it is in at that moment.
    auto names = [&] {
        std::vector<std::string> list;
        for (const Entry& e : browser.Entries()) list.push_back((e.isFolder ? "[" : "") + e.name);
        return list;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"[Sub", "a.wav", "b.OGG", "z.flac"}));
    EXPECT_EQ(browser.Choose("a.wav"), std::optional<std::string>((music / "a.wav").string()));
    EXPECT_EQ(browser.Choose("notes.txt"), std::nullopt);  // exists but filtered out
    EXPECT_EQ(browser.Choose("Sub"), std::nullopt);        // a folder is entered, not chosen
    EXPECT_FALSE(browser.Enter("a.wav"));

    ASSERT_TRUE(browser.Enter("Sub"));
    EXPECT_EQ(names(), (std::vector<std::string>{"deep.opus"}));
    ASSERT_TRUE(browser.Up());
    EXPECT_EQ(browser.CurrentFolder(), music);
    ASSERT_TRUE(browser.Up());
    EXPECT_EQ(browser.CurrentFolder(), dir.Path());

    // The parent of "/" is "/" itself, so Up() has to report that it went nowhere.
    FileBrowserModel atRoot("/", "audio/*");
    EXPECT_FALSE(atRoot.Up());
}

TEST(FileBrowserModel, UnreadableFolderListsNothingWithOneWarning) {
    TempDir dir;
    // Starts before the browser is built, so a warning from the constructor is counted along with
    // one from Entries().
    LogCapture capture;
    FileBrowserModel browser(dir.Path() / "missing", "audio/*");
    EXPECT_TRUE(browser.Entries().empty());
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.ContainsFragment("Cannot list folder " + (dir.Path() / "missing").string()));
}

}  // namespace
}  // namespace engine
