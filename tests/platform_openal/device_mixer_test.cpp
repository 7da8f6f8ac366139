// The mixer on a real output device: OpenAL Soft's null driver, which mixes
// in real time like a sound card and plays nowhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "audio_test_support.h"
#include "platform/openal/openal_mixer.h"

namespace rp {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// A deep queue (3 x 1024 frames, 64 ms), so that a busy machine does not make
// the queue run dry in earnest.
constexpr DeviceOptions kDevice{48000, 1024, 3};
constexpr milliseconds kRest{150};
enum : int { kTone };

class DeviceMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::write_recording(folder_.path() / "tone.flac", test::sine(48000, 100, 20000));
  }

  std::unique_ptr<OpenAlMixer> open(milliseconds rest_after) {
    MixerOptions options;
    options.rest_after_silence = rest_after;
    auto mixer = OpenAlMixer::open_device({{"tone"}, {folder_.path()}}, log_, options, kDevice);
    EXPECT_TRUE(mixer) << (log_.lines.empty() ? "" : log_.lines[0]);
    return mixer;
  }

  // Runs frames (a pump each 16 ms) for `length`, or until `until` holds.
  static void frames_for(
      OpenAlMixer& mixer, milliseconds length,
      const std::function<bool()>& until = [] { return false; }) {
    const auto end = Clock::now() + length;
    while (Clock::now() < end && !until()) {
      mixer.pump();
      std::this_thread::sleep_for(milliseconds(16));
    }
  }

  test::TempFolder folder_;
  test::RecordingLog log_;
};

// The frame loop's thread never decodes: a press on a sound not decoded yet
// starts it once the worker has it, and a stop before then cancels it.
TEST_F(DeviceMixerTest, APressBeforeItsDecodeStartsWhenTheWorkerHasIt) {
  auto mixer = open(milliseconds(0));
  ASSERT_TRUE(mixer);
  mixer->play(kTone, true, 0);
  mixer->stop_all();
  mixer->bank().wait_for_worker();
  frames_for(*mixer, milliseconds(50));
  EXPECT_EQ(mixer->busy_voices(), 0) << "a stop cancels a press still waiting";

  auto fresh = open(milliseconds(0));
  ASSERT_TRUE(fresh);
  fresh->play(kTone, true, 0);
  frames_for(*fresh, milliseconds(5000), [&] { return fresh->position(kTone).has_value(); });
  EXPECT_TRUE(fresh->position(kTone).has_value());
  EXPECT_EQ(fresh->busy_voices(), 1);
}

TEST_F(DeviceMixerTest, RestsAfterASilenceAndSoundsAgainOnPlay) {
  auto mixer = open(kRest);
  ASSERT_TRUE(mixer);

  // A voice playing or fading keeps the device awake.
  mixer->play(kTone, true, 0);
  frames_for(*mixer, 2 * kRest);
  EXPECT_FALSE(mixer->resting());
  mixer->stop_all();
  const auto silent_from = Clock::now();
  frames_for(*mixer, 20 * kRest, [&] { return mixer->resting(); });
  ASSERT_TRUE(mixer->resting());
  EXPECT_GE(Clock::now() - silent_from, kRest);

  // Paused, the device mixes nothing: its clock stands still.
  const auto paused_at = mixer->mixed_ns();
  ASSERT_TRUE(paused_at);
  frames_for(*mixer, milliseconds(200));
  EXPECT_EQ(mixer->mixed_ns(), paused_at);

  // A press wakes it, and the voice plays.
  mixer->play(kTone, true, 0);
  EXPECT_FALSE(mixer->resting());
  const auto started = mixer->position(kTone);
  ASSERT_TRUE(started);
  frames_for(*mixer, milliseconds(200));
  const auto later = mixer->position(kTone);
  ASSERT_TRUE(later);
  EXPECT_NE(later->frame, started->frame);
  EXPECT_GT(*mixer->mixed_ns(), *paused_at);
  // The stopped clock was no dry queue.
  EXPECT_EQ(mixer->underruns(), 0);
  EXPECT_EQ(log_.lines.size(), 1U) << log_.lines.back();  // only the opening line
}

// The frame loop's pumps keep a made voice's queue topped up on a device, as
// the library mixes at its own pace.
TEST_F(DeviceMixerTest, AMadeVoicePlaysOnAndSwapsBetweenPumps) {
  auto mixer = open(milliseconds(0));
  ASSERT_TRUE(mixer);
  auto loop = [](int cycles, double tempo) {
    auto samples = std::make_shared<const std::vector<int16_t>>(test::noise(cycles * 2400, 5));
    return MadeLoop{samples, 2400, tempo};  // 50 ms cycles
  };
  mixer->play_made(kTone, loop(2, 1), MadeLoop{}, 0);
  frames_for(*mixer, milliseconds(300));
  ASSERT_TRUE(mixer->position(kTone));
  EXPECT_EQ(mixer->position(kTone)->length, 4800);
  mixer->swap_at_cycle(kTone, loop(3, 2));
  frames_for(*mixer, milliseconds(300));
  const auto p = mixer->position(kTone);
  ASSERT_TRUE(p) << "the queue never ran dry";
  EXPECT_EQ(p->length, 7200);
  EXPECT_DOUBLE_EQ(p->tempo, 2);
  EXPECT_EQ(mixer->busy_voices(), 1);
}

TEST_F(DeviceMixerTest, ARestOfZeroKeepsTheDeviceRunning) {
  auto mixer = open(milliseconds(0));
  ASSERT_TRUE(mixer);
  const auto before = mixer->mixed_ns();
  frames_for(*mixer, 2 * kRest);
  EXPECT_FALSE(mixer->resting());
  EXPECT_GT(mixer->mixed_ns(), before);
}

}  // namespace
}  // namespace rp

// OpenAL Soft reads its configuration at the process's first call: point it
// at the null driver, with this process's own file, before any test runs.
int main(int argc, char** argv) {
  const std::string conf = "/tmp/rp_device_mixer_test_" + std::to_string(getpid()) + ".conf";
  std::ofstream(conf) << "[general]\ndrivers = null\nperiod_size = " << rp::kDevice.period_frames
                      << "\nperiods = " << rp::kDevice.periods << "\n";
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::remove(conf.c_str());
  return status;
}
