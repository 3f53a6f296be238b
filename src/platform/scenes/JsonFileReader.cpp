// Parsing through nlohmann's SAX interface: the document is built by us so that depth is checked before a
// level is built and the JSON path of a syntax error is known.
#include "platform/scenes/JsonFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Builds the document and keeps, for every open container, the path segment under which it sits.
class LimitedDomBuilder final : public nlohmann::json_sax<Json> {
public:
    explicit LimitedDomBuilder(size_t maxDepth) : maxDepth_(maxDepth) {}

    bool null() override { return Put(Json(nullptr)) != nullptr; }
    bool boolean(bool value) override { return Put(Json(value)) != nullptr; }
    bool number_integer(number_integer_t value) override { return Put(Json(value)) != nullptr; }
    bool number_unsigned(number_unsigned_t value) override { return Put(Json(value)) != nullptr; }
    bool number_float(number_float_t value, const string_t&) override { return Put(Json(value)) != nullptr; }
    bool string(string_t& value) override { return Put(Json(std::move(value))) != nullptr; }
    bool binary(binary_t& value) override { return Put(Json::binary(std::move(value))) != nullptr; }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool key(string_t& value) override {
        key_ = value;
        return true;
    }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        errorPosition_ = position;
        syntaxError_ = ex.what();
        return false;
    }

    Json root;
    std::string depthError;
    std::string depthPath_;
    std::string duplicateKeyPath;
    std::string syntaxError_;
    size_t errorPosition_ = 0;

    // Where the parser is now: the open containers and, inside an object, the last key read.
    std::string CurrentPath() const {
        std::string path;
        for (const std::string& segment : segments_) path += segment;
        if (!stack_.empty()) {
            if (stack_.back()->is_object() && !key_.empty()) path += JsonPathMember(key_);
            if (stack_.back()->is_array()) path += "[" + std::to_string(stack_.back()->size()) + "]";
        }
        return JsonPathText(path);
    }

private:
    Json* Put(Json&& value) {
        if (stack_.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // A repeated key would silently drop the first value; the designer meant one of them.
        if (parent.contains(key_)) {
            duplicateKeyPath = CurrentPath();
            return nullptr;
        }
        Json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }

    bool Open(Json&& container) {
        if (stack_.size() >= maxDepth_) {
            depthError = "expected nesting depth at most " + std::to_string(maxDepth_);
            depthPath_ = CurrentPath();
            return false;
        }
        std::string segment;
        if (!stack_.empty()) {
            segment =
                stack_.back()->is_array() ? "[" + std::to_string(stack_.back()->size()) + "]" : JsonPathMember(key_);
        }
        Json* placed = Put(std::move(container));
        if (!placed) return false;
        stack_.push_back(placed);
        segments_.push_back(std::move(segment));
        key_.clear();
        return true;
    }

    bool Close() {
        stack_.pop_back();
        segments_.pop_back();
        key_.clear();
        return true;
    }

    size_t maxDepth_;
    std::vector<Json*> stack_;
    std::vector<std::string> segments_;
    std::string key_;
};

// nlohmann's message reads "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error
// while parsing object - unexpected end of input; expected string literal"; keep the part after " - ".
std::string SyntaxDetail(const std::string& what) {
    const size_t dash = what.find(" - ");
    if (dash != std::string::npos) return what.substr(dash + 3);
    std::string detail = what;
    if (!detail.empty() && detail[0] == '[') {
        const size_t close = detail.find("] ");
        if (close != std::string::npos) detail = detail.substr(close + 2);
    }
    const size_t colon = detail.rfind(": ");
    return colon == std::string::npos ? detail : detail.substr(colon + 2);
}

void LineAndColumn(std::string_view text, size_t position, size_t& line, size_t& column) {
    // The parser counts characters read; the offending one is the last of them.
    const size_t at = std::min(position > 0 ? position - 1 : 0, text.size());
    line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    column = at - lineStart + 1;
}

}  // namespace

std::string JsonPathMember(std::string_view key) {
    bool plain = !key.empty() && !std::isdigit(static_cast<unsigned char>(key[0]));
    for (char c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') plain = false;
    }
    if (plain) return "." + std::string(key);
    return "[" + Json(std::string(key)).dump() + "]";
}

std::string JsonPathShort(const std::string& path) {
    constexpr size_t kHead = 60;
    constexpr size_t kTail = 80;
    if (path.size() <= kHead + kTail + 5) return path;
    return path.substr(0, kHead) + " ... " + path.substr(path.size() - kTail);
}

std::string ClipMessage(std::string text, size_t maxChars) {
    constexpr std::string_view kGap = " ... ";
    if (text.size() <= maxChars || maxChars <= kGap.size() + 2) return text;
    const size_t tail = (maxChars - kGap.size()) / 3;
    const size_t head = maxChars - kGap.size() - tail;
    return text.substr(0, head) + std::string(kGap) + text.substr(text.size() - tail);
}

std::string JsonPathText(const std::string& joined) {
    if (!joined.empty() && joined[0] == '.') return joined.substr(1);
    return joined;
}

JsonFileReader::ByteRead JsonFileReader::ReadBytes(const std::string& path, std::uintmax_t maxBytes, std::string& text,
                                                   std::string& error) {
    text.clear();
    // Non-blocking, so that a FIFO put where a file was expected cannot hang the open; links are followed
    // (content folders may link files), but what they lead to must be a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = path + ": expected a readable file (" + std::strerror(errno) + ")";
        return ByteRead::Unreadable;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = path + ": expected a readable file (" + std::strerror(errno) + ")";
        return ByteRead::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        error =
            path + ": expected a regular file, not a " + (S_ISDIR(info.st_mode) ? "folder" : "device, pipe or socket");
        return ByteRead::Unreadable;
    }
    const auto declared = static_cast<std::uintmax_t>(info.st_size);
    if (declared > maxBytes) {
        error = path + ": expected at most " + std::to_string(maxBytes) + " bytes, the file has " +
                std::to_string(declared);
        return ByteRead::TooLarge;
    }
    text.resize(static_cast<size_t>(declared));
    size_t done = 0;
    char probe = 0;
    while (true) {
        // Read what fstat declared, then one byte more to see whether the file grew past the limit meanwhile.
        char* into = done < text.size() ? text.data() + done : &probe;
        const size_t room = done < text.size() ? text.size() - done : 1;
        const ssize_t got = ::read(fd, into, room);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = path + ": expected a readable file (" + std::strerror(errno) + ")";
            text.clear();
            return ByteRead::Unreadable;
        }
        if (got == 0) break;
        if (into == &probe) {
            if (text.size() >= maxBytes) {
                error = path + ": expected at most " + std::to_string(maxBytes) + " bytes, the file grew past that";
                text.clear();
                return ByteRead::TooLarge;
            }
            text.push_back(probe);
            ++done;
            continue;
        }
        done += static_cast<size_t>(got);
    }
    text.resize(done);
    return ByteRead::Read;
}

JsonReadResult JsonFileReader::ReadFile(const std::string& path, const JsonLimits& limits) {
    JsonReadResult result;
    std::string text;
    const ByteRead read = ReadBytes(path, limits.maxFileBytes, text, result.error);
    if (read != ByteRead::Read) {
        // A file too large is bad content, not an unreadable file.
        result.unreadable = read == ByteRead::Unreadable;
        result.error = ClipMessage(std::move(result.error));
        return result;
    }
    return Parse(text, path, limits);
}

JsonReadResult JsonFileReader::Parse(std::string_view text, const std::string& fileName, const JsonLimits& limits) {
    JsonReadResult result;
    // nlohmann's lexer takes a NUL byte for the end of the input and would accept whatever follows it; no
    // valid JSON text holds one (inside strings it must be escaped), so refuse it where it stands.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        size_t line = 0;
        size_t column = 0;
        LineAndColumn(text, nul + 1, line, column);
        result.error = fileName + ": (line " + std::to_string(line) + ", column " + std::to_string(column) +
                       "): invalid JSON, a NUL byte; expected one JSON value and nothing after it";
        return result;
    }
    LimitedDomBuilder builder(limits.maxDepth);
    const bool parsed = Json::sax_parse(text, &builder);
    if (parsed) {
        result.json = std::move(builder.root);
        return result;
    }
    if (!builder.depthError.empty()) {
        const std::string where = builder.depthPath_.empty() ? "" : JsonPathShort(builder.depthPath_) + ": ";
        result.error = fileName + ": " + where + builder.depthError;
        return result;
    }
    if (!builder.duplicateKeyPath.empty()) {
        result.error =
            fileName + ": " + JsonPathShort(builder.duplicateKeyPath) + ": expected each key once in an object";
        return result;
    }
    size_t line = 0;
    size_t column = 0;
    LineAndColumn(text, builder.errorPosition_, line, column);
    const std::string path = builder.CurrentPath();
    // The parser quotes what it last read, which can be a whole megabyte-long string: keep the line short.
    result.error = ClipMessage(fileName + ": " + (path.empty() ? "" : JsonPathShort(path) + " ") + "(line " +
                               std::to_string(line) + ", column " + std::to_string(column) + "): invalid JSON, " +
                               SyntaxDetail(builder.syntaxError_));
    return result;
}

}  // namespace engine
