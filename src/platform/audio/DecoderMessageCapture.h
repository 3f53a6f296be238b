// Desktop build only (libsndfile). Catches what the MP3 decoder inside libsndfile (libmpg123) prints straight to
// the process's standard error, so that junk MP3 data gives one line in our log per file instead of a hundred
// untagged ones. Standard error is redirected into a pipe while one decode runs; a reader thread keeps the
// decoder's lines and passes every other line (our own log from other threads) on to the real standard error
// unchanged.
#pragma once

#include <string>
#include <thread>

namespace engine {

class DecoderMessageCapture {
public:
    // Starts catching; decodes that capture run one at a time. Without a pipe it catches nothing.
    DecoderMessageCapture();
    // Stops catching (Finish, if not called yet).
    ~DecoderMessageCapture();
    DecoderMessageCapture(const DecoderMessageCapture&) = delete;
    DecoderMessageCapture& operator=(const DecoderMessageCapture&) = delete;

    // Puts standard error back and waits for the last line to be read.
    void Finish();
    // How many decoder lines were caught, and the first of them without its source tag.
    int messageCount() const { return count_; }
    const std::string& firstMessage() const { return first_; }

private:
    void ReadLines();
    void TakeLine(const std::string& line);

    int savedError_ = -1;  // the real standard error
    int readEnd_ = -1;
    bool active_ = false;
    std::thread reader_;
    int count_ = 0;
    std::string first_;
};

}  // namespace engine
