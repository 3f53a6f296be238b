// Standard error through a pipe for the length of one decode.
#ifndef VILLAGE_DECODE_WITH_STB
#include "platform/audio/DecoderMessageCapture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// Redirecting the process's standard error is process-wide: one capture at a time.
std::mutex& CaptureMutex() {
    static std::mutex mutex;
    return mutex;
}

// libmpg123 tags its lines "[src/libmpg123/layer3.c:III_get_side_info():202] error: big_values too large!".
bool IsDecoderLine(const std::string& line) {
    return line.rfind("[src/libmpg123/", 0) == 0 || line.find("libmpg123") != std::string::npos;
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) return;
        done += static_cast<size_t>(wrote);
    }
}

}  // namespace

DecoderMessageCapture::DecoderMessageCapture() {
    CaptureMutex().lock();
    int ends[2];
    std::fflush(stderr);
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    savedError_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (savedError_ < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        if (savedError_ >= 0) ::close(savedError_);
        savedError_ = -1;
        return;
    }
    ::close(ends[1]);  // standard error now holds the only write end
    readEnd_ = ends[0];
    active_ = true;
    reader_ = std::thread([this] { ReadLines(); });
}

DecoderMessageCapture::~DecoderMessageCapture() {
    Finish();
    CaptureMutex().unlock();
}

void DecoderMessageCapture::Finish() {
    if (!active_) return;
    active_ = false;
    std::fflush(stderr);
    ::dup2(savedError_, STDERR_FILENO);  // closes the write end: the reader sees the end of the pipe
    reader_.join();
    ::close(readEnd_);
    ::close(savedError_);
}

void DecoderMessageCapture::ReadLines() {
    std::string pending;
    char buffer[4096];
    while (true) {
        const ssize_t got = ::read(readEnd_, buffer, sizeof buffer);
        if (got <= 0) break;
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            TakeLine(pending.substr(0, end + 1));
            pending.erase(0, end + 1);
        }
    }
    if (!pending.empty()) TakeLine(pending);
}

void DecoderMessageCapture::TakeLine(const std::string& line) {
    if (!IsDecoderLine(line)) {
        WriteAll(savedError_, line);
        return;
    }
    if (count_++ == 0) {
        const size_t tag = line.find("] ");
        first_ = line.substr(tag == std::string::npos ? 0 : tag + 2);
        while (!first_.empty() && (first_.back() == '\n' || first_.back() == '\r')) first_.pop_back();
        if (first_.size() > 160) first_.resize(160);
    }
}

}  // namespace engine
#endif  // VILLAGE_DECODE_WITH_STB
