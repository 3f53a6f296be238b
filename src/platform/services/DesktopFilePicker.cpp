// Desktop file dialog: PATH search, posix_spawn with an argument array and a stdout pipe, and a worker that
// reads the chosen path and posts it to the main thread.
#ifndef __EMSCRIPTEN__  // the web build has no processes to spawn
#include "platform/services/DesktopFilePicker.h"

#include "platform/core/Log.h"
#include "platform/services/MimeFilter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

// Handed to posix_spawn so that the dialog starts with the game's own environment.
extern char** environ;

namespace engine {
namespace {

// Returns the first match in PATH order, or an empty string. With PATH "/usr/bin::bin", only
// /usr/bin is tried.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    std::istringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry means "here", and "." or any relative entry is "here" too: whatever folder the game
        // was started from could then supply the program, so only absolute folders are searched.
        if (folder.empty() || folder.front() != '/') continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        std::error_code error;
        // access alone is not enough, because X_OK also succeeds for a folder that can be
        // searched. The error_code overload turns an unreadable entry into "no match" instead of
        // an exception.
        if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

std::string Join(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : " ") + part;
    return joined;
}

// Blocks until every write end of the pipe is closed. A read error other than EINTR ends it too,
// with the text gathered so far.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return text;
        }
    }
}

}  // namespace

DesktopFilePicker::DesktopFilePicker(MainThreadQueue& queue) : queue_(queue) {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const bool kdeFirst = desktop != nullptr && std::strstr(desktop, "KDE") != nullptr;
    const std::pair<Dialog, const char*> zenity{Dialog::Zenity, "zenity"};
    const std::pair<Dialog, const char*> kdialog{Dialog::Kdialog, "kdialog"};
    // The first program found wins. When neither is found, dialog_ keeps its default None and
    // programPath_ ends up empty.
    for (const auto& [kind, name] : kdeFirst ? std::vector{kdialog, zenity} : std::vector{zenity, kdialog}) {
        programPath_ = FindOnPath(name);
        if (!programPath_.empty()) {
            dialog_ = kind;
            return;
        }
    }
}

DesktopFilePicker::~DesktopFilePicker() {
    {
        // Ending the dialogs closes their ends of the pipes, which releases workers blocked in
        // ReadAll. This lock must be dropped before the join below, since Wait takes the same
        // mutex to remove its child.
        std::lock_guard lock(children_->mutex);
        for (pid_t child : children_->running) ::kill(child, SIGTERM);
    }
    std::lock_guard lock(workersMutex_);
    workers_.clear();  // joins
}

// Each element reaches the program as one argument with no shell in between, so spaces in a filter
// need no quoting. The two dialogs want opposite orders: kdialog takes the patterns before the
// "|", zenity after it.
std::vector<std::string> DesktopFilePicker::Arguments(const MimeFilter& filter) const {
    const std::string patterns = Join(filter.Patterns());
    if (dialog_ == Dialog::Kdialog) {
        const char* home = std::getenv("HOME");
        return {programPath_, "--getopenfilename", home != nullptr ? home : ".", patterns + "|" + filter.Describe()};
    }
    std::vector<std::string> arguments{programPath_, "--file-selection", "--title=Choose a file"};
    if (!filter.AcceptsAll()) arguments.push_back("--file-filter=" + filter.Describe() + " | " + patterns);
    return arguments;
}

void DesktopFilePicker::PickFile(const std::string& mimeFilter, Done done) {
    // Moves `done` away, so each path that calls this must return right after. Posting keeps the
    // callback from running inside PickFile itself.
    auto answerNone = [&] {
        queue_.Post([done = std::move(done)] {
            if (done) done(std::nullopt);
        });
    };
    if (!IsAvailable()) {
        log::Warning("No desktop file dialog (zenity or kdialog) found on PATH");
        answerNone();
        return;
    }

    const std::vector<std::string> arguments = Arguments(MimeFilter(mimeFilter));
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, which must stay alive and unchanged until the spawn.
    // The closing null marks the end of the array.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps these descriptors out of other child processes. A second dialog holding
    // this write end would delay end of file for the first.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        log::Warning("Cannot start file dialog {0}: pipe failed: {1}", programPath_, std::strerror(errno));
        answerNone();
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made by dup2 does not carry close-on-exec, so the dialog keeps its stdout
    // while the original pipe ends close.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t child = -1;
    int spawnError = 0;
    {
        // Registered under the lock so a destructor running now either sees the child or runs before it exists.
        std::lock_guard lock(children_->mutex);
        // posix_spawn returns its error number instead of setting errno, hence
        // strerror(spawnError) below.
        spawnError = ::posix_spawn(&child, programPath_.c_str(), &actions, nullptr, argv.data(), environ);
        if (spawnError == 0) children_->running.insert(child);
    }
    // The parent's write end is closed next as well: while it stayed open, the worker's read would
    // never reach end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawnError != 0) {
        ::close(pipeFds[0]);
        log::Warning("Cannot start file dialog {0}: {1}", programPath_, std::strerror(spawnError));
        answerNone();
        return;
    }

    std::lock_guard lock(workersMutex_);
    // Erasing a worker joins its thread, so only those already flagged as finished are removed and
    // the calling thread is not held up by an open dialog.
    std::erase_if(workers_, [](const Worker& worker) { return worker.isFinished->load(); });
    auto isFinished = std::make_shared<std::atomic<bool>>(false);
    // From here the worker owns the read end and the duty to reap the child.
    workers_.push_back({isFinished, std::jthread(&DesktopFilePicker::Wait, pipeFds[0], child, children_, programPath_,
                                                 std::ref(queue_), std::move(done), isFinished)});
}

void DesktopFilePicker::Wait(int readFd, pid_t child, std::shared_ptr<Children> children, std::string program,
                             MainThreadQueue& queue, Done done, std::shared_ptr<std::atomic<bool>> isFinished) {
    // Read to the end before waiting: a child blocked on a full pipe would never exit.
    std::string output = ReadAll(readFd);
    ::close(readFd);
    {
        // Forget the child before reaping it, so its pid cannot be reused and then signalled by the destructor.
        std::lock_guard lock(children->mutex);
        children->running.erase(child);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}

    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    std::optional<std::string> path;
    // Exit 0 with text gives a path; exit 0 without text, or exit 1, gives none silently. The
    // logged status is the raw wait value, so on Linux exit code 2 shows as 512 and a SIGTERM as
    // 15.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !output.empty()) {
        path = std::move(output);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        // 1 is how both dialogs say "cancelled"; anything else is worth a line.
        log::Warning("File dialog {0} ended without a file (status {1})", program, status);
    }
    queue.Post([done = std::move(done), path = std::move(path)]() mutable {
        if (done) done(std::move(path));
    });
    // Set after the post, so that a join prompted by this flag does not wait on the queue.
    isFinished->store(true);
}

}  // namespace engine
#endif  // __EMSCRIPTEN__
