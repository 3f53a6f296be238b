// Listing, filtering and navigation of the in-game file browser.
#include "platform/services/FileBrowserModel.h"

#include "platform/core/Log.h"
#include "platform/core/TextCase.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace engine {
// Keeps one folder and a filtered, sorted snapshot of its entries. The constructor makes the
// folder absolute and normal, then fills the list through Refresh; Up and Enter change the folder
// and refresh again. Enter and Choose look names up only in that snapshot, so hidden, filtered-out
// or unlisted names such as ".." are refused.
FileBrowserModel::FileBrowserModel(std::filesystem::path folder, const std::string& mimeFilter) : filter_(mimeFilter) {
    std::error_code error;
    folder_ = std::filesystem::absolute(folder, error).lexically_normal();
    if (error) folder_ = folder.lexically_normal();
    // lexically_normal keeps a trailing separator ("/music/"), which would make parent_path() a no-op.
    if (folder_.has_relative_path() && folder_.filename().empty()) folder_ = folder_.parent_path();
    Refresh();
}

void FileBrowserModel::Refresh() {
    entries_.clear();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // A separate error code keeps one entry whose type cannot be read from ending the loop,
        // which stops on `error`; such an entry is just skipped.
        std::error_code typeError;
        const bool isFolder = it->is_directory(typeError);
        if (!isFolder && !(it->is_regular_file(typeError) && filter_.Matches(it->path()))) continue;
        entries_.push_back({name, isFolder});
    }
    if (error) log::Warning("Cannot list folder {0}: {1}", folder_.string(), error.message());
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.isFolder != b.isFolder) return a.isFolder;
        return text::LessIgnoringCase(a.name, b.name);
    });
}

bool FileBrowserModel::Up() {
    // At "/" the parent is the folder itself, so this test is what lets callers see that nothing
    // moved.
    if (folder_ == folder_.root_path()) return false;
    folder_ = folder_.parent_path();
    Refresh();
    return true;
}

bool FileBrowserModel::Enter(const std::string& name) {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.isFolder && e.name == name; });
    if (it == entries_.end()) return false;
    // The path is extended before Refresh clears `entries_`, so `name` may refer to a string
    // inside that list.
    folder_ /= name;
    Refresh();
    return true;
}

std::optional<std::string> FileBrowserModel::Choose(const std::string& name) const {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return !e.isFolder && e.name == name; });
    if (it == entries_.end()) return std::nullopt;
    return (folder_ / name).string();
}

}  // namespace engine
