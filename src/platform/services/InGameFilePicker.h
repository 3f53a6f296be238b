// The in-game file browser as a file picker, for desktops without a dialog program: a pick opens a browsing
// session that the interface draws and drives; the player's choice or cancel answers through the queue.
#pragma once

#include "platform/services/FileBrowserModel.h"
#include "platform/services/IFilePicker.h"
#include "platform/services/MainThreadQueue.h"

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class InGameFilePicker : public IFilePicker {
public:
    // The first pick opens in `startFolder`; later picks open where the previous one was left.
    // `queue` must outlive the picker.
    InGameFilePicker(MainThreadQueue& queue, std::filesystem::path startFolder);
    // A pick still open answers "no path".
    ~InGameFilePicker() override;
    InGameFilePicker(const InGameFilePicker&) = delete;
    InGameFilePicker& operator=(const InGameFilePicker&) = delete;

    // Opens the browser filtered by `mimeFilter`. There is one browser on screen: a pick still open is
    // cancelled first (its callback gets no path), so every pick is answered exactly once.
    void PickFile(const std::string& mimeFilter, Done done) override;

    bool IsOpen() const { return browser_.has_value(); }
    // The open session for the interface to list and navigate, or nullptr when no pick is open. Valid until
    // the pick is answered.
    FileBrowserModel* Browser() { return browser_ ? &*browser_ : nullptr; }

    // The player picked `name` in the current folder. When it is a listed file that matches the filter, the
    // pick answers with its absolute path and closes; otherwise returns false and the browser stays open.
    bool Choose(const std::string& name);
    // The player backed out: the pick answers "no path" and closes. Nothing happens when none is open.
    void Cancel();

private:
    void Answer(std::optional<std::string> path);

    MainThreadQueue& queue_;
    std::filesystem::path folder_;
    std::optional<FileBrowserModel> browser_;
    Done done_;
};

}  // namespace engine
