// Loads a local audio file off the main thread and completes on the main thread.
#include "platform/audio/AudioFileRequest.h"

#include "platform/audio/AudioSystem.h"
#include "platform/services/MainThreadQueue.h"

#include <fmt/format.h>

#include <system_error>

namespace engine {

// What the worker fills in and the main thread reads after the queue hands it over.
struct AudioFileRequest::Shared {
    RequestStatus status = RequestStatus::NotSent;
    DecodeResult result;
    std::string error;
    std::function<void()> onComplete;
};

namespace {

constexpr std::string_view kScheme = "file://";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A '%' not followed by two hex digits is kept as it is: the game passes picked paths unescaped, and a file
// called "50% off.mp3" must still load.
std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

std::optional<std::filesystem::path> AudioFileRequest::PathFromUrl(std::string_view url, std::string& error) {
    if (!url.starts_with(kScheme)) {
        error = fmt::format("Unsupported address '{0}': only file:// addresses can be loaded", url);
        return std::nullopt;
    }
    std::string_view rest = url.substr(kScheme.size());
    if (rest.starts_with("localhost/")) rest.remove_prefix(std::string_view("localhost").size());
    const std::string path = PercentDecode(rest);
    if (path.empty()) {
        error = fmt::format("Address '{0}' names no file", url);
        return std::nullopt;
    }
    // A decoded NUL would cut the name short at the C library and open a different file than the one named.
    if (path.find('\0') != std::string::npos) {
        error = fmt::format("Address '{0}' contains a NUL character", url);
        return std::nullopt;
    }
    // The game writes picked paths after "file://" unescaped; a file whose real name holds "%41" is found by
    // its raw name when the decoded one does not exist.
    std::error_code ec;
    if (path != rest && !std::filesystem::exists(path, ec) && std::filesystem::exists(std::string(rest), ec)) {
        return std::filesystem::path(std::string(rest));
    }
    return std::filesystem::path(path);
}

AudioFileRequest::AudioFileRequest(std::string url) : url_(std::move(url)), shared_(std::make_shared<Shared>()) {}

AudioFileRequest::~AudioFileRequest() {
    shared_->onComplete = nullptr;
    if (worker_.joinable()) worker_.join();
}

void AudioFileRequest::Send(MainThreadQueue& queue, std::function<void()> onComplete) {
    if (shared_->status != RequestStatus::NotSent) return;
    shared_->status = RequestStatus::InProgress;
    shared_->onComplete = std::move(onComplete);

    auto complete = [shared = shared_](RequestStatus status) {
        shared->status = status;
        if (auto callback = std::move(shared->onComplete)) callback();
    };

    std::string error;
    const std::optional<std::filesystem::path> path = PathFromUrl(url_, error);
    if (!path) {
        shared_->error = std::move(error);
        queue.Post([complete] { complete(RequestStatus::Failed); });
        return;
    }

    DecodeOptions options;
    options.format = streamAudio_ ? SampleFormat::Int16 : SampleFormat::Float32;
    options.acceptTruncated = acceptTruncated_;
    // The worker writes only into `shared`; the queue's lock orders those writes before the main thread's reads.
    worker_ = WorkerThread([shared = shared_, &queue, complete, file = *path, options] {
        DecodeResult result = AudioDecoder::DecodeFile(file, options);
        const bool unreadable = result.failure == DecodeFailure::Unreadable;
        if (unreadable) shared->error = result.error;
        shared->result = std::move(result);
        queue.Post([complete, unreadable] { complete(unreadable ? RequestStatus::Failed : RequestStatus::Succeeded); });
    });
}

void AudioFileRequest::Send(std::function<void()> onComplete) {
    if (AudioSystem* system = AudioSystem::Current()) return Send(system->mainThread(), std::move(onComplete));
    if (shared_->status != RequestStatus::NotSent) return;
    shared_->error = fmt::format("Cannot load '{0}': no audio system is running", url_);
    shared_->status = RequestStatus::Failed;
}

WaitAwaiter AudioFileRequest::Wait() const {
    return WaitUntil([shared = shared_] {
        return shared->status == RequestStatus::Succeeded || shared->status == RequestStatus::Failed;
    });
}

RequestStatus AudioFileRequest::status() const { return shared_->status; }

bool AudioFileRequest::isDone() const {
    const RequestStatus s = status();
    return s == RequestStatus::Succeeded || s == RequestStatus::Failed;
}

const std::string& AudioFileRequest::error() const {
    static const std::string kNone;
    return shared_->status == RequestStatus::Failed ? shared_->error : kNone;
}

const std::shared_ptr<AudioClip>& AudioFileRequest::clip() const {
    static const std::shared_ptr<AudioClip> kNone;
    return shared_->status == RequestStatus::Succeeded ? shared_->result.clip : kNone;
}

const std::string& AudioFileRequest::decodeError() const {
    static const std::string kNone;
    return shared_->status == RequestStatus::Succeeded ? shared_->result.error : kNone;
}

}  // namespace engine
