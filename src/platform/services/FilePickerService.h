// The engine's file picker facility: the desktop's own dialog when the machine has one, else the in-game file
// browser, with their answers brought to the main thread at the start of every frame.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/services/IFilePicker.h"
#include "platform/services/MainThreadQueue.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class InGameFilePicker;

enum class FilePickerKind {
    Auto,    // the desktop dialog when one is found, else the in-game browser
    InGame,  // always the in-game browser (headless runs, tests of the browser)
};

struct FilePickerSettings {
    FilePickerKind kind = FilePickerKind::Auto;
    // Where the in-game browser opens first; empty means $HOME (or the working folder without one).
    std::filesystem::path startFolder;
};

class FilePickerService final : public Subsystem {
public:
    FilePickerService(Engine& engine, FilePickerSettings settings = {});
    ~FilePickerService() override;

    // The running picker service of `engine`, or of the calling thread's current engine; null when none.
    static FilePickerService* Of(const Engine& engine);
    static FilePickerService* Current();

    // Picks one file matching `mimeFilter`; `done` runs on the main thread at a later frame's start, with the
    // chosen absolute path or none (cancelled). The path is data: never hand it to a shell.
    void PickFile(const std::string& mimeFilter, IFilePicker::Done done);

    // The picker in use; the in-game browser when that is the one (the interface draws it), else null.
    IFilePicker& picker() { return *picker_; }
    InGameFilePicker* inGameBrowser() const { return inGame_; }
    // Puts another picker in place (tests use TestFilePicker on queue()); pending answers of the old one are
    // dropped with it.
    void SetPicker(std::unique_ptr<IFilePicker> picker);
    MainThreadQueue& queue() { return queue_; }

    // Runs the answers that arrived since the last frame.
    void OnFrameBegin(float realDt) override;

private:
    MainThreadQueue queue_;
    std::unique_ptr<IFilePicker> picker_;
    InGameFilePicker* inGame_ = nullptr;  // picker_ when it is the in-game browser
};

}  // namespace engine
