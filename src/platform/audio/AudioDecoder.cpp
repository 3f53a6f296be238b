// Decodes audio files into clips with libsndfile (the desktop build; the web build decodes in AudioDecoderStb).
#ifndef VILLAGE_DECODE_WITH_STB
#include "platform/audio/AudioDecoder.h"

#include "platform/audio/AudioFileChecks.h"
#include "platform/audio/DecoderMessageCapture.h"
#include "platform/core/Log.h"

#include <sndfile.h>

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

namespace engine {
namespace {

constexpr sf_count_t kChunkFrames = 4096;
// Reserve at most this many samples from what a header declares; the rest grows as data actually arrives.
constexpr std::size_t kMaxReserveSamples = std::size_t{1} << 20;

DecodeResult Fail(DecodeFailure failure, std::string error) { return DecodeResult{nullptr, failure, std::move(error)}; }

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

bool IsMpeg(const SF_INFO& info) { return (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG; }

// Reads frames until the decoder returns 0. MP3 frame counts from the header are estimates, and any header can
// lie, so the declared length only seeds a bounded reservation.
template <typename Sample>
bool ReadAll(SNDFILE* file, const SF_INFO& info, std::size_t maxSamples, std::vector<Sample>& out) {
    const auto channels = static_cast<std::size_t>(info.channels);
    if (info.frames > 0) {
        const auto declared = static_cast<std::size_t>(std::min<sf_count_t>(info.frames, SF_COUNT_MAX / 16));
        out.reserve(std::min({declared * channels, kMaxReserveSamples, maxSamples}));
    }
    std::vector<Sample> chunk(static_cast<std::size_t>(kChunkFrames) * channels);
    for (;;) {
        sf_count_t got = 0;
        if constexpr (std::is_same_v<Sample, float>) {
            got = sf_readf_float(file, chunk.data(), kChunkFrames);
        } else {
            got = sf_readf_short(file, chunk.data(), kChunkFrames);
        }
        if (got <= 0) return true;
        const std::size_t samples = static_cast<std::size_t>(got) * channels;
        if (out.size() + samples > maxSamples) return false;
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(samples));
    }
}

// libsndfile clamps the frame count of a short WAV or AIFF to what is really there and notes the header's
// claim in its log as "data : 61740 (should be 39956)".
bool HeaderOverclaims(SNDFILE* file) {
    std::vector<char> text(8192, '\0');
    sf_command(file, SFC_GET_LOG_INFO, text.data(), static_cast<int>(text.size()) - 1);
    return std::string_view(text.data()).find("should be") != std::string_view::npos;
}

}  // namespace

DecodeResult AudioDecoder::DecodeFile(const std::filesystem::path& path, const DecodeOptions& options) {
    const std::string shown = path.string();
    if (const std::string problem = ReadableProblem(path); !problem.empty()) {
        return Fail(DecodeFailure::Unreadable, fmt::format("Cannot read audio file '{0}': {1}", shown, problem));
    }
    std::error_code sizeError;
    if (std::filesystem::file_size(path, sizeError) == 0 && !sizeError) {
        return Fail(DecodeFailure::Undecodable, fmt::format("Audio file '{0}' is empty", shown));
    }

    // The MP3 decoder prints its complaints about bad data itself; they become one line of ours below.
    DecoderMessageCapture decoderMessages;
    const auto reportDecoderMessages = [&] {
        decoderMessages.Finish();
        if (decoderMessages.messageCount() == 0) return;
        log::Warning("Audio file '{0}': the decoder reported {1} problem{2} with its data (first: {3})", shown,
                     decoderMessages.messageCount(), decoderMessages.messageCount() == 1 ? "" : "s",
                     decoderMessages.firstMessage());
    };
    SF_INFO info{};
    SndFilePtr file(sf_open(shown.c_str(), SFM_READ, &info));
    if (!file) {
        return Fail(DecodeFailure::Undecodable,
                    fmt::format("Cannot decode audio file '{0}': {1}", shown, sf_strerror(nullptr)));
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        return Fail(DecodeFailure::Undecodable, fmt::format("Audio file '{0}' declares {1} channels at {2} Hz", shown,
                                                            info.channels, info.samplerate));
    }

    const std::string name = options.name.empty() ? path.stem().string() : options.name;
    std::shared_ptr<AudioClip> clip;
    bool withinLimit = true;
    if (options.format == SampleFormat::Int16) {
        std::vector<std::int16_t> samples;
        withinLimit = ReadAll(file.get(), info, options.maxSamples, samples);
        if (withinLimit && !samples.empty()) {
            clip = std::make_shared<AudioClip>(name, info.samplerate, info.channels, std::move(samples));
        }
    } else {
        std::vector<float> samples;
        withinLimit = ReadAll(file.get(), info, options.maxSamples, samples);
        if (withinLimit && !samples.empty()) {
            clip = std::make_shared<AudioClip>(name, info.samplerate, info.channels, std::move(samples));
        }
    }

    reportDecoderMessages();
    if (!withinLimit) {
        const double limitSeconds = static_cast<double>(options.maxSamples) / (48000.0 * 2.0);
        return Fail(DecodeFailure::Undecodable,
                    fmt::format("Audio file '{0}' is longer than the decode limit ({1:.0f} s of 48 kHz stereo)", shown,
                                limitSeconds));
    }
    if (!clip) {
        return Fail(DecodeFailure::Undecodable, fmt::format("Audio file '{0}' contains no audio samples", shown));
    }
    if (HeaderOverclaims(file.get()) || (!IsMpeg(info) && info.frames > clip->frameCount())) {
        const std::string truncated = fmt::format(
            "Audio file '{0}' is truncated: its header claims more data than the file holds; decoded {1} frames", shown,
            clip->frameCount());
        if (!options.acceptTruncated) return Fail(DecodeFailure::Undecodable, truncated);
        // Keep what was intact: a cut-off copy still plays up to where it ends.
        log::Warning("{0}", truncated);
    }
    return DecodeResult{std::move(clip), DecodeFailure::None, {}};
}

}  // namespace engine
#endif  // VILLAGE_DECODE_WITH_STB
