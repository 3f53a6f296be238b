// Decodes audio files where libsndfile is not available (the web build): OGG Vorbis with stb_vorbis, and WAV
// (integer PCM of 8 to 32 bits, 32-bit float) with a small reader of our own. MP3 and FLAC are refused with a
// line that says so. The limits and the truncation rule are the desktop decoder's.
#ifdef VILLAGE_DECODE_WITH_STB
#include "platform/audio/AudioDecoder.h"

#include "platform/audio/AudioFileChecks.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

// The null clip makes ok() false, so a result built here counts as a failure whatever its text
// says.
DecodeResult Fail(DecodeFailure failure, std::string error) { return DecodeResult{nullptr, failure, std::move(error)}; }

// Turns the sample limit into seconds for the message by dividing by 96000 samples a second (48
// kHz times two channels). The default limit of 57600000 samples reads as 600 s, whatever rate or
// channel count the refused file has.
std::string LimitError(const std::string& shown, std::size_t maxSamples) {
    const double limitSeconds = static_cast<double>(maxSamples) / (48000.0 * 2.0);
    return fmt::format("Audio file '{0}' is longer than the decode limit ({1:.0f} s of 48 kHz stereo)", shown,
                       limitSeconds);
}

// Returns at most `count` leading bytes, fewer when the file is shorter, so callers have to check
// the size before comparing signatures.
std::vector<unsigned char> ReadHead(const std::filesystem::path& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> head(count, 0);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(count));
    // A short read still reports through gcount how many bytes arrived. Trimming to that count
    // removes the zero filling, and an empty file gives an empty vector.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

// Builds the value byte by byte, so neither the machine's byte order nor the pointer's alignment
// matters. Bytes 44 AC 00 00 (hex) give 44100. Four bytes must be readable at `p`.
std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The clip in the asked sample format from float samples in [-1, 1].
std::shared_ptr<AudioClip> MakeClip(const std::string& name, int rate, int channels, std::vector<float> samples,
                                    SampleFormat format) {
    if (format == SampleFormat::Float32) {
        return std::make_shared<AudioClip>(name, rate, channels, std::move(samples));
    }
    // Values are clamped before scaling because float WAV data may go beyond full scale, and the
    // cast to 16 bits cannot hold the result. The cast drops the fraction: 0.5 becomes 16383.
    std::vector<std::int16_t> shorts(samples.size());
    std::transform(samples.begin(), samples.end(), shorts.begin(),
                   [](float v) { return static_cast<std::int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f); });
    return std::make_shared<AudioClip>(name, rate, channels, std::move(shorts));
}

// Filled from the "fmt " chunk. The zero defaults double as "no such chunk seen", which DecodeWav
// refuses before it uses them.
struct WavFormat {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    bool isFloat = false;
};

// Converts one little-endian sample to float, with integer formats scaled to [-1, 1). DecodeWav
// has already limited `bits` to 8, 16, 24 or 32, so the default branch handles 32-bit data only.
float WavSample(const unsigned char* p, const WavFormat& format) {
    switch (format.bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives about 0.992.
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16:
            return static_cast<float>(static_cast<std::int16_t>(Le16(p))) / 32768.0f;
        case 24: {
            // The three bytes go into the top of a 32-bit word, so the sample's sign bit lands in
            // bit 31 and no separate sign extension is needed. Bytes 00 00 40 (hex) become
            // 0x40000000, which divided by 2^31 is 0.5.
            const std::int32_t v =
                static_cast<std::int32_t>(Le32(std::array<unsigned char, 4>{0, p[0], p[1], p[2]}.data()));
            return static_cast<float>(v) / 2147483648.0f;
        }
        default: {
            const std::uint32_t bits = Le32(p);
            if (format.isFloat) {
                float value;
                // Copying the bits reinterprets them as a float without breaking the aliasing
                // rules that a pointer cast would.
                std::memcpy(&value, &bits, sizeof value);
                return value;
            }
            return static_cast<float>(static_cast<std::int32_t>(bits)) / 2147483648.0f;
        }
    }
}

// Walks the RIFF chunks in memory, taking the format from "fmt " and stopping at the first "data"
// chunk, then converts the samples to float and lets MakeClip produce the requested format. The
// caller has already checked the RIFF and WAVE marks.
DecodeResult DecodeWav(const std::filesystem::path& path, const std::string& shown, const DecodeOptions& options,
                       const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WavFormat format;
    // The first chunk follows the 12-byte header: "RIFF", a size that is not consulted here, and
    // "WAVE".
    std::size_t at = 12;
    const unsigned char* data = nullptr;
    std::size_t declaredBytes = 0;
    std::size_t presentBytes = 0;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::uint32_t size = Le32(chunk + 4);
        // Cannot wrap below zero, because the loop condition guarantees that the 8-byte chunk
        // header fits.
        const std::size_t available = bytes.size() - (at + 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && available >= 16) {
            const std::uint16_t tag = Le16(chunk + 8);
            format.channels = Le16(chunk + 10);
            format.rate = static_cast<int>(Le32(chunk + 12));
            format.bits = Le16(chunk + 22);
            // 0xFFFE (extensible) carries the real tag in its sub-format; 3 is IEEE float.
            const std::uint16_t realTag = tag == 0xFFFE && size >= 26 && available >= 26 ? Le16(chunk + 32) : tag;
            format.isFloat = realTag == 3;
            if (realTag != 1 && realTag != 3) {
                return Fail(DecodeFailure::Undecodable,
                            fmt::format("Cannot decode audio file '{0}': WAV data in format {1} is not supported",
                                        shown, realTag));
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Points into `bytes`, which must stay unchanged until the samples are converted.
            data = chunk + 8;
            declaredBytes = size;
            // Both sizes are kept: the smaller one bounds the reads, and the difference reveals a
            // cut-off file further down.
            presentBytes = std::min<std::size_t>(size, available);
            // Nothing after the sample data is looked at, so a format chunk placed behind it
            // counts as absent.
            break;
        }
        // RIFF chunks start on even offsets, so an odd size is followed by one padding byte: a
        // chunk of 5 bytes advances by 14.
        at += 8 + size + (size & 1u);
    }
    const bool bitsOk = format.isFloat
                            ? format.bits == 32
                            : (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
    // Also catches a missing format chunk through the zero defaults, and a rate too large for int,
    // which has turned negative. Past this point the frame size below cannot be zero.
    if (format.channels <= 0 || format.rate <= 0 || !bitsOk) {
        return Fail(DecodeFailure::Undecodable,
                    fmt::format("Cannot decode audio file '{0}': no usable WAV format chunk", shown));
    }
    if (!data) {
        return Fail(DecodeFailure::Undecodable, fmt::format("Audio file '{0}' contains no audio samples", shown));
    }
    const std::size_t frameBytes =
        static_cast<std::size_t>(format.channels) * static_cast<std::size_t>(format.bits / 8);
    // Integer division drops an incomplete last frame: 39958 bytes of 16-bit stereo, at 4 bytes a
    // frame, give 9989 frames and leave 2 bytes unused.
    const std::size_t frames = presentBytes / frameBytes;
    const std::size_t samples = frames * static_cast<std::size_t>(format.channels);
    // Checked before the float buffer is allocated, since 8-bit data grows fourfold when
    // converted.
    if (samples > options.maxSamples) return Fail(DecodeFailure::Undecodable, LimitError(shown, options.maxSamples));
    if (samples == 0) {
        return Fail(DecodeFailure::Undecodable, fmt::format("Audio file '{0}' contains no audio samples", shown));
    }
    std::vector<float> out(samples);
    const std::size_t sampleBytes = static_cast<std::size_t>(format.bits / 8);
    for (std::size_t i = 0; i < samples; ++i) out[i] = WavSample(data + i * sampleBytes, format);
    // Reached only when at least one whole frame is present; a header followed by no sample data
    // has already failed as having no audio.
    if (declaredBytes > presentBytes) {
        const std::string truncated = fmt::format(
            "Audio file '{0}' is truncated: its header claims more data than the file holds; decoded {1} frames", shown,
            frames);
        if (!options.acceptTruncated) return Fail(DecodeFailure::Undecodable, truncated);
        log::Warning("{0}", truncated);
    }
    return DecodeResult{
        MakeClip(name, format.rate, format.channels, std::move(out), options.format), DecodeFailure::None, {}};
}

// Lets unique_ptr close the decoder on each return path, including the early failures.
struct VorbisCloser {
    void operator()(stb_vorbis* file) const { stb_vorbis_close(file); }
};

DecodeResult DecodeVorbis(const std::filesystem::path& path, const std::string& shown, const DecodeOptions& options,
                          const std::string& name) {
    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> file(stb_vorbis_open_filename(path.string().c_str(), &error, nullptr));
    if (!file) {
        return Fail(
            DecodeFailure::Undecodable,
            fmt::format("Cannot decode audio file '{0}': not a readable Ogg Vorbis stream (error {1})", shown, error));
    }
    const stb_vorbis_info info = stb_vorbis_get_info(file.get());
    if (info.channels <= 0 || info.sample_rate == 0) {
        return Fail(DecodeFailure::Undecodable, fmt::format("Audio file '{0}' declares {1} channels at {2} Hz", shown,
                                                            info.channels, info.sample_rate));
    }
    // Read until the decoder gives nothing more: a declared length is only a hint.
    std::vector<float> out;
    // Sized in floats, not frames, to hold 4096 frames of interleaved samples for the file's
    // channel count.
    std::vector<float> chunk(4096u * static_cast<std::size_t>(info.channels));
    for (;;) {
        // Takes the buffer length in floats but returns frames per channel, hence the
        // multiplication below: 1024 stereo frames are 2048 samples.
        const int frames = stb_vorbis_get_samples_float_interleaved(file.get(), info.channels, chunk.data(),
                                                                    static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        const std::size_t samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(info.channels);
        // Tested before the append, so `out` does not grow past the limit however long the stream
        // runs.
        if (out.size() + samples > options.maxSamples) {
            return Fail(DecodeFailure::Undecodable, LimitError(shown, options.maxSamples));
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(samples));
    }
    if (out.empty()) {
        return Fail(DecodeFailure::Undecodable, fmt::format("Audio file '{0}' contains no audio samples", shown));
    }
    return DecodeResult{
        MakeClip(name, static_cast<int>(info.sample_rate), info.channels, std::move(out), options.format),
        DecodeFailure::None,
        {}};
}

}  // namespace

// Picks the decoder from the leading bytes, not the extension, so a misnamed WAV still loads. Only
// the readability check gives Unreadable; later failures are Undecodable, and AudioFileRequest
// treats those as a finished request without a clip.
DecodeResult AudioDecoder::DecodeFile(const std::filesystem::path& path, const DecodeOptions& options) {
    const std::string shown = path.string();
    if (const std::string problem = ReadableProblem(path); !problem.empty()) {
        return Fail(DecodeFailure::Unreadable, fmt::format("Cannot read audio file '{0}': {1}", shown, problem));
    }
    const std::vector<unsigned char> head = ReadHead(path, 12);
    if (head.empty()) return Fail(DecodeFailure::Undecodable, fmt::format("Audio file '{0}' is empty", shown));
    const std::string name = options.name.empty() ? path.stem().string() : options.name;
    if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0) {
        return DecodeWav(path, shown, options, name);
    }
    // "OggS" marks the container only. An Ogg file holding another codec also goes this way and
    // fails when stb_vorbis opens it.
    if (head.size() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0) return DecodeVorbis(path, shown, options, name);
    return Fail(DecodeFailure::Undecodable,
                fmt::format("Cannot decode audio file '{0}': this build plays WAV and Ogg Vorbis only", shown));
}

}  // namespace engine

// stb_vorbis's implementation, compiled once here; its warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#undef STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
#pragma GCC diagnostic pop
#endif  // VILLAGE_DECODE_WITH_STB
