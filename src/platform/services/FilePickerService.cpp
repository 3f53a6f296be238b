// Chooses the picker at start-up and drains its answers once a frame.
#include "platform/services/FilePickerService.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#ifndef __EMSCRIPTEN__
#include "platform/services/DesktopFilePicker.h"
#endif
#include "platform/services/InGameFilePicker.h"

#include <cstdlib>

namespace engine {

namespace {

// Settles on one file picker at construction and forwards requests to it. With the Auto setting
// the desktop dialog wins if a program is found; otherwise the in-game browser starts in the
// configured folder, $HOME or the working folder. Pickers post their answers to `queue_`, and
// OnFrameBegin drains it, so callbacks run at the start of a frame.
std::filesystem::path DefaultStartFolder() {
    const char* home = std::getenv("HOME");
    std::error_code ec;
    // An unset, empty or stale HOME falls through to the working folder; the error code overload
    // reports a failed check as false instead of throwing.
    if (home && *home && std::filesystem::is_directory(home, ec)) return home;
    return std::filesystem::current_path(ec);
}

}  // namespace

FilePickerService::FilePickerService(Engine& engine, FilePickerSettings settings) : Subsystem(engine) {
#ifndef __EMSCRIPTEN__
    // A browser page has no desktop dialog to spawn: there the game's own browser is the picker.
    if (settings.kind == FilePickerKind::Auto) {
        auto desktop = std::make_unique<DesktopFilePicker>(queue_);
        if (desktop->IsAvailable()) {
            picker_ = std::move(desktop);
            return;
        }
        log::Info("No desktop file dialog (zenity or kdialog) found: files are picked in the game's own browser");
    }
#endif
    const std::filesystem::path start = settings.startFolder.empty() ? DefaultStartFolder() : settings.startFolder;
    auto browser = std::make_unique<InGameFilePicker>(queue_, start);
    inGame_ = browser.get();
    picker_ = std::move(browser);
}

// The picker goes first: its destructor answers open picks, and those answers must find the queue alive.
FilePickerService::~FilePickerService() {
    picker_.reset();
    inGame_ = nullptr;
}

FilePickerService* FilePickerService::Of(const Engine& engine) { return engine.GetSubsystem<FilePickerService>(); }

FilePickerService* FilePickerService::Current() {
    Engine* engine = Engine::Current();
    return engine ? Of(*engine) : nullptr;
}

void FilePickerService::PickFile(const std::string& mimeFilter, IFilePicker::Done done) {
    picker_->PickFile(mimeFilter, std::move(done));
}

void FilePickerService::SetPicker(std::unique_ptr<IFilePicker> picker) {
    // Ignoring null keeps `picker_` set, which PickFile relies on as it dereferences without a
    // check.
    if (!picker) return;
    picker_ = std::move(picker);
    inGame_ = dynamic_cast<InGameFilePicker*>(picker_.get());
}

void FilePickerService::OnFrameBegin(float /*realDt*/) { queue_.Drain(); }

}  // namespace engine
