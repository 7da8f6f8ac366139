/*
 * Checks that appended blocks become a readable WAV file, which appears under its name only after
 * finish(). Failures are told as text that names the path, through the string given to create() or
 * later through the recorder's problem().
 */
#include "platform/openal/wav_recorder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include "audio_test_support.h"

namespace rp {
namespace {

TEST(WavRecorder, AppendsBlocksToA16Bit48kMonoWav) {
  test::TempFolder folder;
  auto file = folder.path() / "run.wav";
  auto signal = test::noise(3 * 800, 5);
  {
    std::string problem;
    auto recorder = WavRecorder::create(file, problem);
    ASSERT_TRUE(recorder) << problem;
    // Blocks of 800 frames, a sixtieth of a second each, laid end to end; a lost or repeated block
    // would show in the comparison with the whole signal.
    for (int b = 0; b < 3; ++b) ASSERT_TRUE(recorder->append(signal.data() + b * 800, 800));
    EXPECT_EQ(recorder->frames_written(), 2400);
    EXPECT_FALSE(std::filesystem::exists(file));  // nothing half-written under its name
    ASSERT_TRUE(recorder->finish()) << recorder->problem();
  }
  SF_INFO info{};
  SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  std::vector<int16_t> back(info.frames);
  sf_readf_short(handle, back.data(), info.frames);
  sf_close(handle);
  EXPECT_EQ(back, signal);
}

TEST(WavRecorder, ARecorderNotFinishedLeavesNoFileBehind) {
  test::TempFolder folder;
  {
    // The inner scope destroys the recorder before the folder is looked at. An empty folder also
    // rules out a leftover under a temporary name.
    std::string problem;
    auto recorder = WavRecorder::create(folder.path() / "run.wav", problem);
    ASSERT_TRUE(recorder) << problem;
    auto signal = test::noise(800, 5);
    ASSERT_TRUE(recorder->append(signal.data(), 800));
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(WavRecorder, AFullDiskIsReportedAtTheFirstFailedWrite) {
  std::string problem;
  auto recorder = WavRecorder::create("/dev/full", problem);
  // /dev/full can be opened but fails writes for lack of space. Refusal at create() is accepted
  // too, and then problem is already filled in.
  if (recorder) {
    auto signal = test::noise(800, 5);
    // finish() runs only if the append succeeded, since a buffered write may not fail until it is
    // flushed.
    EXPECT_FALSE(recorder->append(signal.data(), 800) && recorder->finish());
    problem = recorder->problem();
  }
  EXPECT_NE(problem.find("/dev/full"), std::string::npos) << problem;
}

TEST(WavRecorder, UnwritablePathIsReported) {
  std::string problem;
  EXPECT_FALSE(WavRecorder::create("/nonexistent-folder/x/run.wav", problem));
  EXPECT_NE(problem.find("/nonexistent-folder/x/run.wav"), std::string::npos);
}

}  // namespace
}  // namespace rp
