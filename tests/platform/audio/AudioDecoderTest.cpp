// Decoding sound files made at test time in every format the game accepts, and the fault table: every bad file
// gives one readable error naming it, never a crash or a hang.
#include "AudioTestSupport.h"

#include "platform/audio/AudioDecoder.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <cstring>

#include <sys/stat.h>

namespace engine {
namespace {

using testing::AudioTempDir;

class AudioDecoderTest : public ::testing::Test {
public:
    std::filesystem::path File(const std::string& name) const { return dir.Path() / name; }

    // A canonical 16-bit PCM WAV header declaring `dataBytes` of mono 44.1 kHz samples.
    static std::string WavHeader(std::uint32_t dataBytes, std::uint16_t channels = 1) {
        std::string h;
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>(v >> (8 * i)));
        };
        auto u16 = [&](std::uint16_t v) {
            for (int i = 0; i < 2; ++i) h.push_back(static_cast<char>(v >> (8 * i)));
        };
        h += "RIFF";
        u32(36 + dataBytes);
        h += "WAVEfmt ";
        u32(16);
        u16(1);
        u16(channels);
        u32(44100);
        u32(44100u * 2u * channels);
        u16(static_cast<std::uint16_t>(2 * channels));
        u16(16);
        h += "data";
        u32(dataBytes);
        return h;
    }

protected:
    AudioTempDir dir;
};

struct FormatCase {
    const char* file;
    int format;
    int channels;
    float tolerance;  // s; lossy codecs pad their frames
};

TEST_F(AudioDecoderTest, DecodesEveryFormatTheGameAccepts) {
    const std::vector<FormatCase> cases = {
        {"song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 0.0001f},
        {"song.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 0.0001f},
        {"song.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 0.02f},
        {"song.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 0.1f},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.file);
        if (!testing::WriteTone(File(c.file), c.format, 1.0f, 44100, c.channels)) {
            ADD_FAILURE() << "this libsndfile cannot write " << c.file;
            continue;
        }
        for (SampleFormat format : {SampleFormat::Float32, SampleFormat::Int16}) {
            DecodeOptions options;
            options.format = format;
            const DecodeResult result = AudioDecoder::DecodeFile(File(c.file), options);
            ASSERT_TRUE(result.ok()) << result.error;
            EXPECT_EQ(result.clip->name(), "song");
            EXPECT_EQ(result.clip->channels(), c.channels);
            EXPECT_EQ(result.clip->sampleRate(), 44100);
            EXPECT_EQ(result.clip->format(), format);
            EXPECT_NEAR(result.clip->length(), 1.0f, c.tolerance);
            // The tone (amplitude 0.5) survives: the samples are real audio, not silence.
            float peak = 0.0f;
            for (float s : result.clip->ToFloat()) peak = std::max(peak, std::abs(s));
            EXPECT_NEAR(peak, 0.5f, 0.1f);
        }
    }
}

// The encoder's delay and end padding are silence a looping song would pause on: the decoded tone starts at
// once and is as long as the one encoded.
TEST_F(AudioDecoderTest, AnMp3LosesItsEncoderPadding) {
    if (!testing::WriteTone(File("loop.mp3"), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1.0f, 44100, 2)) {
        GTEST_SKIP() << "this libsndfile cannot write MP3";
    }
    for (SampleFormat format : {SampleFormat::Float32, SampleFormat::Int16}) {
        DecodeOptions options;
        options.format = format;
        const DecodeResult result = AudioDecoder::DecodeFile(File("loop.mp3"), options);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_NEAR(result.clip->length(), 1.0f, 0.012f);
        const std::vector<float> samples = result.clip->ToFloat();
        float opening = 0.0f;
        for (size_t i = 0; i < 2 * 88; ++i) opening = std::max(opening, std::abs(samples[i]));  // the first 2 ms
        EXPECT_GT(opening, 0.01f) << "sound from the first milliseconds";
        float closing = 0.0f;
        for (size_t i = samples.size() - 2 * 88; i < samples.size(); ++i)
            closing = std::max(closing, std::abs(samples[i]));
        EXPECT_GT(closing, 0.01f) << "and up to the last";
    }
}

struct FaultCase {
    const char* what;
    std::function<std::filesystem::path(AudioDecoderTest&)> make;
    DecodeFailure failure;
    const char* error;  // fragment of the error line, which also names the file
    std::size_t maxSamples = DecodeOptions::kDefaultMaxSamples;
};

TEST_F(AudioDecoderTest, FaultTable) {
    const std::vector<FaultCase> cases = {
        {"missing", [](AudioDecoderTest& t) { return t.File("gone.mp3"); }, DecodeFailure::Unreadable, "no such file"},
        {"folder",
         [](AudioDecoderTest& t) {
             std::filesystem::create_directory(t.File("album.wav"));
             return t.File("album.wav");
         },
         DecodeFailure::Unreadable, "it is a folder"},
        {"pipe",
         [](AudioDecoderTest& t) {
             ::mkfifo(t.File("pipe.wav").c_str(), 0600);
             return t.File("pipe.wav");
         },
         DecodeFailure::Unreadable, "not a regular file"},
        {"empty",
         [](AudioDecoderTest& t) {
             testing::WriteBytes(t.File("empty.wav"), "");
             return t.File("empty.wav");
         },
         DecodeFailure::Undecodable, "is empty"},
        {"unsupported",
         [](AudioDecoderTest& t) {
             testing::WriteBytes(t.File("notes.mp3"), std::string(4096, 'x'));
             return t.File("notes.mp3");
         },
         DecodeFailure::Undecodable, "Cannot decode audio file"},
        {"header only",
         [](AudioDecoderTest& t) {
             testing::WriteBytes(t.File("silent.wav"), WavHeader(0));
             return t.File("silent.wav");
         },
         DecodeFailure::Undecodable, "contains no audio samples"},
        {"over the length limit",
         [](AudioDecoderTest& t) {
             testing::WriteTone(t.File("long.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f);
             return t.File("long.wav");
         },
         DecodeFailure::Undecodable, "longer than the decode limit", 1000},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = c.make(*this);
        DecodeOptions options;
        options.maxSamples = c.maxSamples;
        const DecodeResult result = AudioDecoder::DecodeFile(path, options);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
    }
}

// A file cut off part-way (a broken copy) or one whose header claims far more data than it holds keeps what
// is there, warns naming the file, and reserves no memory for the claimed length.
TEST_F(AudioDecoderTest, TruncatedAndOverclaimingFilesKeepWhatIsThere) {
    ASSERT_TRUE(testing::WriteTone(File("full.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f));
    const std::string full = testing::ReadBytes(File("full.wav"));
    testing::WriteBytes(File("cut.wav"), full.substr(0, full.size() / 2));

    std::string huge = WavHeader(0xFFFFFFF0u);
    huge += std::string(200, '\x10');  // 100 frames of real data
    testing::WriteBytes(File("huge.wav"), huge);

    struct Case {
        const char* file;
        float seconds;
    };
    for (const Case& c : {Case{"cut.wav", 0.5f}, Case{"huge.wav", 100.0f / 44100.0f}}) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        const DecodeResult result = AudioDecoder::DecodeFile(File(c.file));
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_NEAR(result.clip->length(), c.seconds, 0.001f);
        EXPECT_LT(result.clip->memoryBytes(), std::size_t{1} << 20);
        EXPECT_TRUE(log.ContainsFragment(std::string("'") + File(c.file).string() + "' is truncated"));
    }
}

// MP3 frames whose headers are right and whose data is noise: libmpg123 complains about each one on the
// process's standard error. The player sees one line of ours; standard error stays clean.
TEST_F(AudioDecoderTest, JunkMp3DataGivesOneLogLineInsteadOfTheDecodersOwn) {
    std::string junk = "ID3\x03";
    junk += std::string(6, '\0');
    std::uint32_t noise = 12345;
    for (int frame = 0; frame < 3000; ++frame) {
        junk += "\xff\xfb";
        for (int i = 0; i < 102; ++i) {
            noise = noise * 1103515245u + 12345u;
            junk.push_back(static_cast<char>(noise >> 16));
        }
    }
    testing::WriteBytes(File("junk.mp3"), junk);

    const std::filesystem::path errorFile = File("stderr.txt");
    std::fflush(stderr);
    const int savedError = ::dup(STDERR_FILENO);
    const int errorFd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(errorFd, STDERR_FILENO);
    LogCapture log;
    const DecodeResult result = AudioDecoder::DecodeFile(File("junk.mp3"));
    std::fflush(stderr);
    ::dup2(savedError, STDERR_FILENO);
    ::close(errorFd);
    ::close(savedError);

    EXPECT_EQ(testing::ReadBytes(errorFile).find("libmpg123"), std::string::npos);
    size_t decoderLines = 0;
    for (const std::string& line : log.Lines()) {
        if (line.find("the decoder reported") == std::string::npos) continue;
        ++decoderLines;
        EXPECT_EQ(line.rfind("Audio file '" + File("junk.mp3").string() + "': the decoder reported ", 0), 0u) << line;
        EXPECT_LT(line.size(), 400u);
    }
    EXPECT_EQ(decoderLines, 1u);
    (void)result;  // whether any frame survives is the decoder's business
}

}  // namespace
}  // namespace engine
