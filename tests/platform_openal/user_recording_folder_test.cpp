#include "platform/openal/user_recording_folder.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <fstream>

#include "audio_test_support.h"
#include "platform/openal/openal_output.h"

namespace rp {
namespace {

using test::RecordingLog;
using test::TempFolder;

constexpr int kSecond = 48000;

void write_text(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The user's folder changes while the bank plays from it: what it reports
// follows the buffer that plays, and the notes are read as they are now.
TEST(UserRecordingFolder, FollowsWhatTheBankPlays) {
  std::string problem;
  auto output = OpenAlOutput::open_loopback(problem);
  ASSERT_TRUE(output) << problem;
  TempFolder user;
  TempFolder generated;
  test::write_recording(generated.path() / "a.flac", test::noise(kSecond, 1));
  test::write_recording(generated.path() / "b.flac", test::noise(kSecond, 2));
  RecordingLog log;
  // Room for one of them only, so that playing one evicts the other.
  SoundBank bank({{"a", "b"}, {user.path(), generated.path()}, kSecond * sizeof(int16_t), true},
                 log);
  UserRecordingFolder folder(bank, user.path());
  const auto play = [&bank](int sound) {
    ASSERT_NE(bank.acquire(sound), 0U);
    bank.release(sound);
  };

  play(0);
  EXPECT_EQ(folder.playing(0), std::nullopt) << "the app's own recording";
  test::write_recording(user.path() / "a.wav", test::noise(kSecond, 3), 48000, 1, SF_FORMAT_WAV);
  EXPECT_EQ(folder.playing(0), std::nullopt) << "the app's own is still the one decoded";

  play(1);  // a goes, and is decoded again from the user's file
  play(0);
  const std::string notes = (user.path() / "a.json").string();
  EXPECT_EQ(folder.playing(0), (RecordingNotes{.name = "a", .file = notes}));
  EXPECT_EQ(folder.playing(1), std::nullopt);

  write_text(notes, R"({"base": "saidi", "bpm": 120, "cycles": 2})");
  EXPECT_EQ(folder.playing(0)->text, R"({"base": "saidi", "bpm": 120, "cycles": 2})");

  write_text(notes, std::string(UserRecordingFolder::kMaxNotesBytes + 1, ' '));
  EXPECT_EQ(folder.playing(0)->text, std::nullopt);
  EXPECT_NE(folder.playing(0)->problem.find("64 kB"), std::string::npos);

  std::filesystem::remove(notes);
  ASSERT_EQ(::mkfifo(notes.c_str(), 0600), 0);
  EXPECT_EQ(folder.playing(0)->text, std::nullopt);  // and no wait for a writer
  EXPECT_NE(folder.playing(0)->problem.find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace rp
