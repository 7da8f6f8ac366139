/*
 * Exercises the SoundBank on its own, without a mixer. acquire hands out an OpenAL buffer, or 0
 * for silence, and holds it until release. preload gives decoding to a worker, whose results
 * become buffers only when the caller pumps. The tests also cover the byte budget, which evicts
 * idle sounds, and the mode in which acquire does not wait for decoding.
 */
#include "platform/openal/sound_bank.h"

#include <gtest/gtest.h>

#include <fstream>

#include "audio_test_support.h"
#include "platform/openal/openal_output.h"

namespace rp {
namespace {

using test::RecordingLog;
using test::TempFolder;

constexpr int kSecond = 48000;
constexpr std::size_t kSecondBytes = kSecond * sizeof(int16_t);
// What a 48 000 Hz recording of a second costs: its buffer, and its samples
// kept beside it to play cycle by cycle.
constexpr std::size_t kResidentBytes = 2 * kSecondBytes;

// The output is opened first because OpenAL buffer calls need a current context. Each bank is
// local to its test body, so it is destroyed before the output.
class SoundBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    output_ = OpenAlOutput::open_loopback(problem);
    ASSERT_TRUE(output_) << problem;
    for (const char* name : {"a", "b", "c", "d"}) {
      // The name's letter is the noise seed, so each recording differs and a mix-up between sounds
      // can be detected.
      test::write_recording(folder_.path() / (std::string(name) + ".flac"),
                            test::noise(kSecond, name[0]));
    }
    std::ofstream(folder_.path() / "corrupt.flac") << "fLaC but nothing after that";
  }

  SoundBankConfig config(std::size_t budget = std::size_t{48} << 20, bool wait = true) {
    // The empty name takes up index 2 without being a sound, so "c" is 3, "d" is 4, "missing" is 5
    // and "corrupt" is 6.
    return SoundBankConfig{
        {"a", "b", "", "c", "d", "missing", "corrupt"}, {folder_.path()}, budget, wait};
  }

  TempFolder folder_;
  RecordingLog log_;
  std::unique_ptr<OpenAlOutput> output_;
};

TEST_F(SoundBankTest, UnreadableSoundsAreSilentAndLoggedOnce) {
  SoundBank bank(config(), log_);
  struct Case {
    int sound;
    const char* file_named;
  };
  for (const Case& c : {Case{5, "missing.flac"}, Case{6, "corrupt.flac"}}) {
    log_.lines.clear();
    // Failure is remembered: neither repeated acquires nor a later preload and pump may add a
    // second log line.
    for (int attempt = 0; attempt < 3; ++attempt) EXPECT_EQ(bank.acquire(c.sound), 0u);
    bank.preload({c.sound});
    bank.pump();
    EXPECT_EQ(bank.acquire(c.sound), 0u);
    ASSERT_EQ(log_.lines.size(), 1u) << c.file_named;
    EXPECT_NE(log_.lines[0].find(c.file_named), std::string::npos) << log_.lines[0];
  }
}

TEST_F(SoundBankTest, UnknownIndicesAreSilentWithoutALogLine) {
  SoundBank bank(config(), log_);
  // Index 2 is the empty name and 7 is the first past the end.
  for (int sound : {-1, 2, 7, 1000}) {
    EXPECT_FALSE(bank.known(sound));
    EXPECT_EQ(bank.acquire(sound), 0u);
  }
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(SoundBankTest, PreloadMakesBuffersAtPump) {
  SoundBank bank(config(), log_);
  bank.preload({0, 1, 5});
  bank.wait_for_worker();
  EXPECT_FALSE(bank.resident(0));  // no OpenAL call off the caller's thread
  bank.pump();
  EXPECT_TRUE(bank.resident(0));
  EXPECT_TRUE(bank.resident(1));
  // Only the two readable sounds count, 192000 bytes each. The missing one costs nothing.
  EXPECT_EQ(bank.resident_bytes(), 2 * kResidentBytes);
  EXPECT_TRUE(log_.lines.empty());  // a failure is told when the sound is used
}

TEST_F(SoundBankTest, AcquireDoesNotWaitForThePreload) {
  SoundBank bank(config(), log_);
  bank.preload({0, 1, 3, 4});
  // Sound 4 is last in the preload queue, yet acquire must return its buffer at once.
  ALuint buffer = bank.acquire(4);
  ASSERT_NE(buffer, 0u);
  ALint size = 0;
  alGetBufferi(buffer, AL_SIZE, &size);
  EXPECT_EQ(size, static_cast<ALint>(kSecondBytes));
  const auto samples = bank.samples(4);
  ASSERT_TRUE(samples);
  EXPECT_EQ(*samples, test::noise(kSecond, 'd')) << "the samples beside the buffer are its own";
  // Lets the worker finish, so that a result arriving late for a sound already acquired is shown
  // to do no harm.
  bank.wait_for_worker();
  bank.pump();
  EXPECT_TRUE(bank.resident(4));
}

TEST_F(SoundBankTest, WithoutWaitingAPressNeverDecodesOnTheCallersThread) {
  SoundBank bank(config(std::size_t{48} << 20, false), log_);
  // Here 0 means "not yet": the request goes to the worker, and pending tells this apart from a
  // sound that failed.
  EXPECT_EQ(bank.acquire(0), 0u);
  EXPECT_TRUE(bank.pending(0));
  EXPECT_EQ(bank.acquire(5), 0u);  // missing: not known to be so until decoded
  bank.wait_for_worker();
  bank.pump();
  EXPECT_FALSE(bank.pending(0));
  EXPECT_NE(bank.acquire(0), 0u);
  EXPECT_EQ(bank.acquire(5), 0u);
  EXPECT_FALSE(bank.pending(5));
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_NE(log_.lines[0].find("missing.flac"), std::string::npos) << log_.lines[0];
}

TEST_F(SoundBankTest, ASoundWaitedForIsNotEvictedBeforeItsTurn) {
  SoundBank bank(config(kResidentBytes, false), log_);
  EXPECT_EQ(bank.acquire(0), 0u);
  EXPECT_EQ(bank.acquire(1), 0u);
  bank.wait_for_worker();
  bank.pump();  // both decoded; only one fits, but both are waited for
  // In this mode acquire does not decode, so a buffer here proves the sound had survived the pump.
  EXPECT_NE(bank.acquire(0), 0u);
  EXPECT_NE(bank.acquire(1), 0u);
}

TEST_F(SoundBankTest, EvictionSparesBuffersInUse) {
  SoundBank bank(config(2 * kResidentBytes), log_);
  ALuint held = bank.acquire(0);
  // The budget holds two sounds and sound 0 stays held. Acquiring 3 therefore pushes out 1, and
  // acquiring 4 pushes out 3.
  for (int sound : {1, 3, 4}) {
    ASSERT_NE(bank.acquire(sound), 0u);
    bank.release(sound);
  }
  EXPECT_TRUE(bank.resident(0));
  EXPECT_TRUE(alIsBuffer(held));
  EXPECT_FALSE(bank.resident(1));  // least recently used of the idle ones
  EXPECT_FALSE(bank.resident(3));
  EXPECT_TRUE(bank.resident(4));
  EXPECT_LE(bank.resident_bytes(), 2 * kResidentBytes);
  // A released sound may go once something else needs the room.
  bank.release(0);
  // Sounds 0 and 4 are both idle now, and 0 was used longer ago, so it is the one to go.
  ASSERT_NE(bank.acquire(1), 0u);
  EXPECT_FALSE(bank.resident(0));
}

}  // namespace
}  // namespace rp
