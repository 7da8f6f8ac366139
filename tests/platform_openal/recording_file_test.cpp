#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>

#include "audio_test_support.h"
#include "platform/openal/recording_decoder.h"
#include "platform/openal/recording_locator.h"

namespace rp {
namespace {

using test::TempFolder;
using test::write_recording;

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
