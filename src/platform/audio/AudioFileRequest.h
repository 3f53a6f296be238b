// Loads a local audio file named by a "file://" address on a worker thread and hands the result to the main
// thread through a MainThreadQueue, so a song pick never stalls a frame.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/core/Sequence.h"
#include "platform/core/WorkerThread.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

class MainThreadQueue;

enum class RequestStatus {
    NotSent,
    InProgress,
    Succeeded,  // the file was read; clip() may still be null when it held no audio we can decode
    Failed,     // the address was refused or the file could not be read; see error()
};

// One request, one file. Results are only ever touched on the thread that drains the queue given to Send.
class AudioFileRequest {
public:
    // `url` is "file://" followed by the file's path; percent escapes (%20) are decoded, "file://localhost/" is
    // accepted as the local host.
    explicit AudioFileRequest(std::string url);
    // Waits for the worker if it is still decoding (bounded by the decoder's length limit); a completion still
    // in the queue then runs without calling the callback.
    ~AudioFileRequest();
    AudioFileRequest(const AudioFileRequest&) = delete;
    AudioFileRequest& operator=(const AudioFileRequest&) = delete;

    // Keep the decoded clip as 16-bit samples (half the memory) for long music; set before Send.
    void SetStreamAudio(bool stream) { streamAudio_ = stream; }
    // Refuse a cut-off file (no clip, the truncation in decodeError()) instead of keeping what is intact; set
    // before Send.
    void SetAcceptTruncated(bool accept) { acceptTruncated_ = accept; }

    // Starts the load. The completion (status, clip, texts set, then `onComplete`) runs inside queue.Drain() on
    // the draining thread. A refused address completes the same way, never inside this call. Sending twice is
    // ignored. `queue` must outlive this request.
    void Send(MainThreadQueue& queue, std::function<void()> onComplete = {});

    // Sends on the queue of the current engine's audio system (see AudioSystem::Send). Without an audio
    // system the request fails at once, with an error saying so.
    void Send(std::function<void()> onComplete = {});
    // `co_await request.Wait()` inside a sequence resumes in the first frame after the request completed.
    WaitAwaiter Wait() const;

    RequestStatus status() const;
    bool isDone() const;
    // Why the request failed, naming the address or file; empty unless status is Failed.
    const std::string& error() const;
    // The decoded clip, named after the file without extension; null until done and when undecodable.
    const std::shared_ptr<AudioClip>& clip() const;
    // Why a read file gave no clip (empty, unsupported, over the length limit); empty otherwise.
    const std::string& decodeError() const;
    const std::string& url() const { return url_; }

    // The local path an address names, or nullopt with `error` set to a line the game can log.
    static std::optional<std::filesystem::path> PathFromUrl(std::string_view url, std::string& error);

private:
    struct Shared;

    std::string url_;
    bool streamAudio_ = false;
    bool acceptTruncated_ = true;
    std::shared_ptr<Shared> shared_;
    WorkerThread worker_;
};

}  // namespace engine
