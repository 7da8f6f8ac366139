/*
 * Checks the FLAC writer by reading its output back through libsndfile, and checks the 16-bit
 * conversion by itself. The round trip uses quantise_16 for its expected samples, so the separate
 * test with literal values is what pins down the rounding and clamping.
 */
#include "rhythm_synth/flac_writer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "synth/pcm16.h"

namespace rp::synth {
namespace {

TEST(FlacWriter, StoresMono16BitFlacThatReadsBackExactly) {
  std::vector<float> samples(4800);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = 0.89f * static_cast<float>(std::sin(i * 0.05));
  }
  const std::filesystem::path dir = testing::TempDir();
  const std::filesystem::path path = dir / "rhythm_synth_writer_test.flac";
  write_flac_atomically(path, samples, 48000);

  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  ASSERT_EQ(info.frames, static_cast<sf_count_t>(samples.size()));
  std::vector<short> read(samples.size());
  sf_readf_short(file, read.data(), info.frames);
  sf_close(file);
  // FLAC is lossless, so the samples must match exactly, with no tolerance.
  EXPECT_EQ(read, quantise_16(samples));

  // Nothing but the recording is left behind.
  int files = 0;
  // The prefix leaves out the extension, so a leftover that starts with the same name but ends
  // differently is counted too.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("rhythm_synth_writer_test")) ++files;
  }
  EXPECT_EQ(files, 1);
  std::filesystem::remove(path);
}

TEST(FlacWriter, QuantiseClampsAndRounds) {
  // Full scale is 32767 on both sides, so -1 never becomes -32768; 0.5 * 32767 = 16383.5 rounds to
  // 16384.
  EXPECT_EQ(quantise_16({0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 0.5f}),
            (std::vector<short>{0, 32767, -32767, 32767, -32767, 16384}));
}

TEST(FlacWriter, UnwritableFolderThrows) {
  EXPECT_THROW(write_flac_atomically("/nonexistent-folder/x.flac", {0.0f}, 48000),
               std::runtime_error);
}

}  // namespace
}  // namespace rp::synth
