// The desktop's own file dialog (zenity or kdialog), run as a child process without a shell; its answer comes
// back through the main-thread queue.
#pragma once
#ifndef __EMSCRIPTEN__  // the web build has no processes to spawn

#include "platform/services/IFilePicker.h"
#include "platform/services/MainThreadQueue.h"

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class MimeFilter;

class DesktopFilePicker : public IFilePicker {
public:
    enum class Dialog { None, Zenity, Kdialog };

    // Looks for a dialog program in the absolute folders of $PATH now: kdialog first on a KDE desktop, zenity
    // first elsewhere.
    // `queue` must outlive the picker; answers are posted to it.
    explicit DesktopFilePicker(MainThreadQueue& queue);
    // Closes dialogs still open (their callbacks get no path) and waits for their workers.
    ~DesktopFilePicker() override;
    DesktopFilePicker(const DesktopFilePicker&) = delete;
    DesktopFilePicker& operator=(const DesktopFilePicker&) = delete;

    // False when neither program was found: the caller should fall back to the in-game browser.
    bool IsAvailable() const { return dialog_ != Dialog::None; }
    Dialog Kind() const { return dialog_; }
    // Absolute path of the dialog program, empty when none.
    const std::string& ProgramPath() const { return programPath_; }

    // Starts the dialog and returns; a worker thread waits for it. When no dialog is available, logs one
    // warning and answers "no path". Several picks may be open at once, each with its own answer.
    void PickFile(const std::string& mimeFilter, Done done) override;

    // The argument list (argv[0] first) the dialog is started with for a filter.
    std::vector<std::string> Arguments(const MimeFilter& filter) const;

private:
    // Child processes still running, shared with the workers so the destructor can end them.
    struct Children {
        std::mutex mutex;
        std::set<pid_t> running;
    };

    // A thread waiting for one dialog; `isFinished` is set as its last act, so it can be joined at once.
    struct Worker {
        std::shared_ptr<std::atomic<bool>> isFinished;
        std::jthread thread;
    };

    static void Wait(int readFd, pid_t child, std::shared_ptr<Children> children, std::string program,
                     MainThreadQueue& queue, Done done, std::shared_ptr<std::atomic<bool>> isFinished);

    MainThreadQueue& queue_;
    Dialog dialog_ = Dialog::None;
    std::string programPath_;
    std::shared_ptr<Children> children_ = std::make_shared<Children>();
    std::mutex workersMutex_;
    // Finished workers are joined at the next pick, so a long session does not pile up ended threads.
    std::vector<Worker> workers_;
};

}  // namespace engine
#endif  // __EMSCRIPTEN__
