// The state of the in-game file browser, used when the desktop has no dialog of its own: a current folder,
// its entries filtered by a MIME type, navigation and the choice. Drawing it is the interface's job.
#pragma once

#include "platform/services/MimeFilter.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileBrowserModel {
public:
    struct Entry {
        std::string name;  // file or folder name, no path
        bool isFolder = false;
    };

    // Opens `folder` (made absolute) and lists it. Hidden entries (names starting with '.') are left out.
    FileBrowserModel(std::filesystem::path folder, const std::string& mimeFilter);

    const std::filesystem::path& CurrentFolder() const { return folder_; }
    // Folders first, then files matching the filter; each group in case-insensitive name order.
    const std::vector<Entry>& Entries() const { return entries_; }

    // Re-reads the current folder. An unreadable folder lists nothing and logs one warning.
    void Refresh();
    // Moves to the parent folder; false (and nothing changes) at the root.
    bool Up();
    // Moves into a listed folder; false when `name` is not a listed folder.
    bool Enter(const std::string& name);
    // The absolute path of a listed file that matches the filter; std::nullopt for anything else.
    std::optional<std::string> Choose(const std::string& name) const;

private:
    std::filesystem::path folder_;
    MimeFilter filter_;
    std::vector<Entry> entries_;
};

}  // namespace engine
