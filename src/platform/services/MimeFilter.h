// A MIME filter such as "audio/*" turned into the file extensions it stands for, so dialogs and the in-game
// browser can match files by name without reading them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class MimeFilter {
public:
    // "type/*" covers every extension known for the type; "type/sub" the extensions of that one format;
    // "*/*", "*" and "" accept any file. An unknown type accepts nothing (and says so in Describe()).
    explicit MimeFilter(std::string mime);

    const std::string& Mime() const { return mime_; }
    bool AcceptsAll() const { return acceptsAll_; }
    // Lower-case extensions with the dot (".ogg"), in a stable order; empty when AcceptsAll().
    const std::vector<std::string>& Extensions() const { return extensions_; }
    // True when the file's extension, compared without regard to case, is one of Extensions().
    bool Matches(const std::filesystem::path& file) const;
    // Glob patterns for a desktop dialog: "*.wav *.WAV ..." (both cases, as dialogs match case-sensitively).
    std::vector<std::string> Patterns() const;
    // Short name for a filter list: "audio files", "all files".
    std::string Describe() const;

private:
    std::string mime_;
    bool acceptsAll_ = false;
    std::vector<std::string> extensions_;
};

}  // namespace engine
