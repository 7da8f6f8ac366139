/*
 * Checks how a recording gets from disk to samples: decode_recording turns a file into mono 16-bit
 * samples, and find_recording picks which file a name stands for. The decoder tests write a file
 * of known content, decode it and compare samples, rate, error and note. A refusal must leave an
 * error text and no samples, while a recording cut at a limit still succeeds and carries a note.
 * The locator test needs only file names, so its files hold no audio.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "audio_test_support.h"
#include "platform/openal/recording_locator.h"
#include "platform/sndfile/recording_decoder.h"

namespace rp {
namespace {

using test::TempFolder;
using test::write_recording;

// FLAC is lossless, so the samples must be exactly equal, with no tolerance.
TEST(RecordingDecoder, MonoFlacComesBackSampleForSample) {
  TempFolder folder;
  auto samples = test::noise(4801, 7);
  write_recording(folder.path() / "a.flac", samples);
  DecodedRecording decoded = decode_recording(folder.path() / "a.flac");
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.sample_rate, 48000);
  EXPECT_EQ(decoded.samples, samples);
}

TEST(RecordingDecoder, StereoIsAveragedAndTheFileRateKept) {
  TempFolder folder;
  // Three frames of left and right: 1000 and 3000 average to 2000, -2000 and -4000 to -3000, 10
  // and 20 to 15. The rate of 44100 is reported as it is, and the frame count shows that nothing
  // was resampled.
  std::vector<int16_t> interleaved = {1000, 3000, -2000, -4000, 10, 20};
  write_recording(folder.path() / "s.wav", interleaved, 44100, 2, SF_FORMAT_WAV);
  DecodedRecording decoded = decode_recording(folder.path() / "s.wav");
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.sample_rate, 44100);
  EXPECT_EQ(decoded.samples, (std::vector<int16_t>{2000, -3000, 15}));
}

TEST(RecordingDecoder, GarbageAndMissingFilesGiveAReason) {
  TempFolder folder;
  std::ofstream(folder.path() / "bad.flac") << "this is not audio at all";
  for (const auto& file : {folder.path() / "bad.flac", folder.path() / "absent.flac"}) {
    DecodedRecording decoded = decode_recording(file);
    EXPECT_FALSE(decoded.ok()) << file;
    EXPECT_TRUE(decoded.samples.empty());
  }
}

// Bounds small enough to cross within a test file, and across chunk ends.
TEST(RecordingDecoder, KeepsTheBeginningUpToTheTighterBound) {
  TempFolder folder;
  const auto samples = test::noise(20000, 3);  // more than two chunks
  write_recording(folder.path() / "long.flac", samples);
  struct Case {
    const char* name;
    DecodeLimits limits;
    std::size_t kept;
    bool noted;
  };
  auto limits = [](double seconds, std::size_t bytes) {
    DecodeLimits l;
    l.max_seconds = seconds;
    l.max_bytes = bytes;
    return l;
  };
  // A quarter second at 48000 Hz is 12000 samples, and 2 * 9000 bytes hold 9000 samples of two
  // bytes. In each row the other bound is far away, so the kept count shows which one applied. A
  // file that exactly fills its bound loses nothing and gets no note.
  const Case cases[] = {
      {"by time", limits(0.25, 1 << 20), 12000, true},
      {"by size", limits(600, 2 * 9000), 9000, true},
      {"a chunk end", limits(600, 2 * 8192), 8192, true},
      {"exactly the file", limits(600, 2 * 20000), 20000, false},
      {"room to spare", limits(600, 1 << 20), 20000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedRecording decoded = decode_recording(folder.path() / "long.flac", c.limits);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    // The size has to be asserted first: the comparison below reads as many source samples as were
    // decoded, and would run past the end if there were more.
    ASSERT_EQ(decoded.samples.size(), c.kept);
    EXPECT_TRUE(std::equal(decoded.samples.begin(), decoded.samples.end(), samples.begin()));
    EXPECT_EQ(!decoded.note.empty(), c.noted) << decoded.note;
  }
}

TEST(RecordingDecoder, RefusesWhatNoRecordingIsWithAReason) {
  TempFolder folder;
  write_recording(folder.path() / "fast.wav", test::noise(100, 1), 384000, 1, SF_FORMAT_WAV);
  write_recording(folder.path() / "slow.wav", test::noise(100, 1), 4000, 1, SF_FORMAT_WAV);
  // The 900 values are interleaved, which makes 100 frames of nine channels.
  write_recording(folder.path() / "wide.wav", test::noise(900, 1), 48000, 9, SF_FORMAT_WAV);
  std::filesystem::create_directory(folder.path() / "folder.flac");
  // An ordinary open of a FIFO for reading blocks until a writer appears, so a decoder that tried
  // it would hang here instead of failing.
  ASSERT_EQ(::mkfifo((folder.path() / "fifo.flac").c_str(), 0600), 0);
  // The link has an audio file's name but leads to a device that delivers bytes without end, so
  // the type that counts is that of the link's target.
  std::filesystem::create_symlink("/dev/zero", folder.path() / "zero.wav");
  DecodeLimits small;
  // Ten bytes are less than a WAV header. The limit is tried on fast.wav, which is otherwise
  // refused for its rate, so the "too large" message also shows that the file size is checked
  // first.
  small.max_file_bytes = 10;
  struct Case {
    const char* file;
    DecodeLimits limits;
    const char* says;
  };
  const Case cases[] = {
      {"fast.wav", {}, "384000 Hz"},      {"slow.wav", {}, "4000 Hz"},
      {"wide.wav", {}, "9 channels"},     {"folder.flac", {}, "is a folder"},
      {"fifo.flac", {}, "not a regular"}, {"zero.wav", {}, "not a regular"},
      {"fast.wav", small, "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    DecodedRecording decoded = decode_recording(folder.path() / c.file, c.limits);
    EXPECT_FALSE(decoded.ok());
    EXPECT_NE(decoded.error.find(c.says), std::string::npos) << decoded.error;
    EXPECT_TRUE(decoded.samples.empty());
  }
}

// A sine at half of full scale, written through libsndfile as floats in
// each kind of file a user may bring: it must decode at that level, whatever
// the file stores its samples as.
struct LevelCase {
  const char* name;
  // Several kinds share the name a.wav without clashing, because each test run writes into its own
  // folder.
  const char* file;
  int format;
};

class RecordingLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(RecordingLevel, DecodesAtTheLevelWritten) {
  const LevelCase& c = GetParam();
  TempFolder folder;
  const std::filesystem::path file = folder.path() / c.file;
  constexpr int kFrames = 48000;
  std::vector<float> samples(kFrames);
  // A step of 0.05 radians gives about 382 full cycles in 48000 frames, enough for the peak and
  // the mean level to come close to those of an ideal sine.
  for (int i = 0; i < kFrames; ++i) samples[i] = 0.5F * static_cast<float>(std::sin(i * 0.05));
  SF_INFO info{.samplerate = 48000, .channels = 1, .format = c.format};
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
  ASSERT_EQ(sf_writef_float(out, samples.data(), kFrames), kFrames);
  // Closing completes the file on disk, so it has to happen before the decoder reads it.
  ASSERT_EQ(sf_close(out), 0);

  const DecodedRecording decoded = decode_recording(file);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  // Only a lower bound, so a kind that decodes to some extra frames still passes.
  ASSERT_GE(decoded.samples.size(), std::size_t{kFrames});
  int peak = 0;
  for (const int16_t s : decoded.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // Half of full scale is 0.5 * 32768 = 16384, and a sine's root mean square is its peak divided
  // by the square root of 2, about 11585 here. Float samples converted without scaling would end
  // up near zero and fail both checks.
  EXPECT_NEAR(peak, 16384, 16384 * 0.05);  // lossy kinds overshoot a little
  EXPECT_NEAR(test::rms(decoded.samples), 16384 / std::sqrt(2.0), 16384 * 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordingLevel,
    ::testing::Values(LevelCase{"wav_float", "a.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
                      LevelCase{"wav_double", "a.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE},
                      LevelCase{"wav_16", "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                      LevelCase{"wav_24", "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
                      LevelCase{"wav_32", "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32},
                      LevelCase{"flac_16", "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                      LevelCase{"flac_24", "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
                      LevelCase{"ogg_vorbis", "a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}),
    [](const auto& info) { return std::string(info.param.name); });

// Folder order outranks file type: r1 is taken as a WAV from the user's folder although the other
// one has a FLAC. Type decides only within a folder, as for r3, where OGG goes before WAV. r2
// shows the fall through to the second folder.
TEST(RecordingLocator, FirstFolderWinsThenFlacOggWav) {
  TempFolder user;
  TempFolder generated;
  auto touch = [](const std::filesystem::path& p) { std::ofstream(p) << "x"; };
  touch(generated.path() / "r1.flac");
  touch(user.path() / "r1.wav");
  touch(generated.path() / "r2.flac");
  touch(user.path() / "r3.wav");
  touch(user.path() / "r3.ogg");
  std::vector<std::filesystem::path> folders = {user.path(), generated.path()};

  struct Case {
    const char* name;
    std::optional<std::filesystem::path> expected;
  };
  const Case cases[] = {
      {"r1", user.path() / "r1.wav"},
      {"r2", generated.path() / "r2.flac"},
      {"r3", user.path() / "r3.ogg"},
      {"r4", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(find_recording(folders, c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace rp
