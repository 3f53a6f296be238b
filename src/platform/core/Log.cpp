// The log's spdlog console sink and the capture sinks tests attach.
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

// Sends each log line to the attached captures and then, unless silenced, to a stderr logger.
// Write walks the capture list under the shared mutex; captures join and leave that list in their
// constructor and destructor under the same mutex, so one being destroyed waits for a walk in
// progress. Each capture guards its own entries with a second mutex, which Append takes while
// Write still holds the shared one.
struct Sinks {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    std::atomic<bool> consoleEnabled{true};
    std::shared_ptr<spdlog::logger> console;
};

Sinks& GetSinks() {
    static Sinks sinks;
    return sinks;
}

std::shared_ptr<spdlog::logger> Console() {
    Sinks& sinks = GetSinks();
    // This check has no lock of its own, so the caller must hold the sinks mutex, as Write does.
    // The logger is made once and kept, because spdlog throws when a name is registered twice.
    if (!sinks.console) {
        sinks.console = spdlog::stderr_color_mt("village");
        // %L is the one-letter level, so the warning "low fuel" prints as "[W] low fuel".
        sinks.console->set_pattern("[%L] %v");
        sinks.console->set_level(spdlog::level::info);
    }
    return sinks.console;
}

}  // namespace

LogCapture::LogCapture() {
    Sinks& sinks = GetSinks();
    std::lock_guard lock(sinks.mutex);
    sinks.captures.push_back(this);
}

LogCapture::~LogCapture() {
    Sinks& sinks = GetSinks();
    std::lock_guard lock(sinks.mutex);
    std::erase(sinks.captures, this);
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    for (const LogEntry& entry : entries_) lines.push_back(entry.text);
    return lines;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::ContainsFragment(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void LogCapture::Append(LogLevel level, std::string text) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::move(text)});
}

namespace log {

void Write(LogLevel level, std::string_view text) {
    Sinks& sinks = GetSinks();
    std::shared_ptr<spdlog::logger> console;
    {
        std::lock_guard lock(sinks.mutex);
        for (LogCapture* capture : sinks.captures) capture->Append(level, std::string(text));
        if (!sinks.consoleEnabled) return;
        // Taking a copy of the pointer lets the printing below run after the lock is released.
        console = Console();
    }
    switch (level) {
        case LogLevel::Info:
            // Text goes in as an argument, so braces inside it are printed and not parsed as
            // placeholders.
            console->info("{}", text);
            break;
        case LogLevel::Warning:
            console->warn("{}", text);
            break;
        case LogLevel::Error:
            console->error("{}", text);
            break;
    }
}

void SetConsoleEnabled(bool enabled) { GetSinks().consoleEnabled = enabled; }

}  // namespace log
}  // namespace engine
