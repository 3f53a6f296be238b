// The table of MIME types to extensions the game's pickers know about.
#include "platform/services/MimeFilter.h"

#include "platform/core/TextCase.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine {
namespace {

// Turns a MIME filter into a list of file extensions by looking it up in a fixed table. The
// constructor does the lookup once; matching, dialog patterns and the description then only read
// its result. An accept-all filter leaves the extension list empty, so those readers test that
// flag first, and an empty list without it means nothing matches.
struct MimeExtensions {
    std::string_view mime;
    std::vector<std::string_view> extensions;
};

// Formats the decoder can open (libsndfile) plus the common image and text types a picker may be asked for.
const std::vector<MimeExtensions>& Table() {
    static const std::vector<MimeExtensions> table = {
        {"audio/wav", {".wav"}},         {"audio/x-wav", {".wav"}},         {"audio/ogg", {".ogg", ".oga"}},
        {"audio/flac", {".flac"}},       {"audio/mpeg", {".mp3"}},          {"audio/opus", {".opus"}},
        {"image/png", {".png"}},         {"image/jpeg", {".jpg", ".jpeg"}}, {"text/plain", {".txt"}},
        {"application/json", {".json"}},
    };
    return table;
}

std::string Lower(std::string text) { return text::ToLower(text); }

void AddUnique(std::vector<std::string>& list, std::string_view item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.emplace_back(item);
}

}  // namespace

MimeFilter::MimeFilter(std::string mime) : mime_(Lower(std::move(mime))) {
    if (mime_.empty() || mime_ == "*" || mime_ == "*/*") {
        acceptsAll_ = true;
        return;
    }
    const bool wholeType = mime_.size() > 2 && mime_.ends_with("/*");
    const std::string prefix = wholeType ? mime_.substr(0, mime_.size() - 1) : std::string();
    for (const MimeExtensions& entry : Table()) {
        const bool matches = wholeType ? entry.mime.starts_with(prefix) : entry.mime == mime_;
        if (!matches) continue;
        for (std::string_view extension : entry.extensions) AddUnique(extensions_, extension);
    }
}

bool MimeFilter::Matches(const std::filesystem::path& file) const {
    if (acceptsAll_) return true;
    // Only the last extension counts: "Song.OGG" gives ".ogg". A name without one gives an empty
    // string, which is never in the list.
    const std::string extension = Lower(file.extension().string());
    return std::find(extensions_.begin(), extensions_.end(), extension) != extensions_.end();
}

std::vector<std::string> MimeFilter::Patterns() const {
    std::vector<std::string> patterns;
    if (acceptsAll_) return {"*"};
    for (const std::string& extension : extensions_) {
        patterns.push_back("*" + extension);
        std::string upper = extension;
        // Taking unsigned char matters because std::toupper is undefined for negative values.
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        patterns.push_back("*" + upper);
    }
    return patterns;
}

std::string MimeFilter::Describe() const {
    if (acceptsAll_) return "all files";
    const size_t slash = mime_.find('/');
    const std::string type = mime_.substr(0, slash);
    // "video/mp4" has no table entry and ends here, while "image/png" goes on to give "image
    // files".
    if (extensions_.empty()) return "no known files for " + mime_;
    return type + " files";
}

}  // namespace engine
