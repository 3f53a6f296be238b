// Decodes WAV, FLAC, OGG Vorbis and MP3 files into clips with libsndfile, with error texts that name the file.
// Reads in chunks until the decoder returns nothing, so a header's frame count is never trusted for memory.
#pragma once

#include "platform/audio/AudioClip.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// Why a decode produced no clip. Unreadable is a file that cannot be read at all (missing, a folder, no
// permission); Undecodable is a file that was read but holds no audio we can use.
enum class DecodeFailure { None, Unreadable, Undecodable };

struct DecodeOptions {
    SampleFormat format = SampleFormat::Float32;
    // Longest clip accepted, in samples over all channels: 10 minutes of 48 kHz stereo by default. A longer
    // file is refused rather than allowed to exhaust memory.
    std::size_t maxSamples = kDefaultMaxSamples;
    // Clip name; empty means the file name without its extension.
    std::string name;
    // A cut-off file (its header claims more than it holds) gives what is intact with one warning; when
    // false it gives no clip and the truncation as its error (a song the player picked must be whole).
    bool acceptTruncated = true;

    static constexpr std::size_t kDefaultMaxSamples = std::size_t{600} * 48000 * 2;
};

struct DecodeResult {
    std::shared_ptr<AudioClip> clip;  // null on failure
    DecodeFailure failure = DecodeFailure::None;
    std::string error;  // one readable line naming the file; empty on success

    bool ok() const { return clip != nullptr; }
};

class AudioDecoder {
public:
    // Decodes the whole file on the calling thread (any thread; no shared state). Never throws.
    static DecodeResult DecodeFile(const std::filesystem::path& path, const DecodeOptions& options = {});
};

}  // namespace engine
