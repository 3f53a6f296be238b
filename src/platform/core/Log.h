// The game's log: information, warning and error lines through spdlog, with fmt's {0} placeholders.
// Tests attach a capture sink to read what was written.
#pragma once

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// Keeps every line logged while it is attached; safe to read from the main thread.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Lines() const;
    // True when a line equal to `text` was logged (at any level).
    bool Contains(std::string_view text) const;
    // True when some line contains `fragment`.
    bool ContainsFragment(std::string_view fragment) const;
    size_t Count(std::string_view text) const;
    void Clear();

    void Append(LogLevel level, std::string text);

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

namespace log {

void Write(LogLevel level, std::string_view text);
// Silences the console sink (tests that expect many lines); capture sinks still receive them.
void SetConsoleEnabled(bool enabled);

template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace log
}  // namespace engine
