// A user's own recordings that lie, are cut short, are huge or are no files at
// all: each plays what it can or plays silence with one log line, the run goes
// on, and memory stays bounded.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "headless_run.h"
#include "navigation_test_support.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

// Puts a damaged, oversized or non-regular file where the app looks for a user's recording or its
// notes, presses that pad through an input script, and judges the run by its trace, its mixed
// audio and its peak memory. The helpers build a valid file first and then falsify single header
// fields, so that each case has one known defect. The parameterised test takes its file and
// expected outcome from a table of Hostile rows; the HostileNotes tests keep the recording good
// and spoil the JSON beside it.
constexpr const char* kRoom = "room_1_sharqy_1";
constexpr long kPress = 3;
constexpr long kFrames = 40;
constexpr const char* kPad = "sngs_1";  // plays r1_s1, sound 0
// A ceiling that the sparse one-gigabyte WAV, over five times as large, would break if it were
// held in memory whole.
constexpr long kPeakBytes = 200L * 1000 * 1000;

// Writes a sine of amplitude 8000, the same in every channel, in any format libsndfile can write.
// One period is 2π / 0.05, about 126 samples, so at 48000 Hz the tone is near 382 Hz. A failed
// open returns from this helper only; the caller has to look at HasFatalFailure.
void write_tone(const fs::path& file, int format, int rate, int channels, double seconds) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
  const auto frames = static_cast<sf_count_t>(seconds * rate);
  std::vector<short> samples(static_cast<std::size_t>(frames * channels));
  for (sf_count_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      samples[static_cast<std::size_t>(i * channels + c)] =
          static_cast<short>(8000 * std::sin(static_cast<double>(i) * 0.05));
    }
  }
  EXPECT_EQ(sf_writef_short(out, samples.data(), frames), frames);
  // Closing completes the file, so patches to its header must come after this.
  sf_close(out);
}

void write_wav(const fs::path& file, int rate = 48000) {
  write_tone(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 1, 1);
}

// Bytes of a file, patched in place: `value` as `size` little- or big-endian
// bytes at `offset`.
void patch(const fs::path& file, std::size_t offset, std::uint64_t value, int size,
           bool big_endian = false) {
  // Opening for both in and out keeps the existing bytes and fails on a missing file; out alone
  // would empty it.
  std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(io);
  io.seekp(static_cast<std::streamoff>(offset));
  for (int i = 0; i < size; ++i) {
    // Picks which byte of the value goes out next. For 1'000'000 (0x0F4240) in 4 bytes,
    // little-endian shifts of 0, 8, 16, 24 write 40 42 0F 00; big-endian runs the shifts the other
    // way and writes 00 0F 42 40.
    const int shift = 8 * (big_endian ? size - 1 - i : i);
    io.put(static_cast<char>((value >> shift) & 0xff));
  }
}

// Gives the offset of the chunk's four-letter id, not of its content: the chunk's size is at +4
// and its body starts at +8. The id must lie in the first 256 bytes. EXPECT is used because ASSERT
// cannot stand in a function that returns a value.
std::size_t chunk_at(const fs::path& file, const std::string& id) {
  const std::string head = read_text(file).substr(0, 256);
  const auto at = head.find(id);
  EXPECT_NE(at, std::string::npos) << id << " in " << file;
  return at;
}

// STREAMINFO's 36-bit sample count: the low bits of the 8 big-endian bytes
// from offset 18 (after "fLaC", the block header and 10 bytes of sizes).
std::uint64_t flac_total_samples(const fs::path& file) {
  const std::string head = read_text(file).substr(0, 26);
  std::uint64_t v = 0;
  // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would otherwise
  // be sign-extended and set all the higher bits of v.
  for (int i = 18; i < 26; ++i) v = v << 8 | static_cast<unsigned char>(head[i]);
  return v & ((std::uint64_t{1} << 36) - 1);
}

// Replaces only the low 36 bits. The upper 28 of the same 8 bytes hold the sample rate, channel
// count and sample width, and must survive so that the length is the only lie in the header.
void set_flac_total_samples(const fs::path& file, std::uint64_t total) {
  const std::string head = read_text(file).substr(0, 26);
  std::uint64_t v = 0;
  for (int i = 18; i < 26; ++i) v = v << 8 | static_cast<unsigned char>(head[i]);
  const std::uint64_t mask = (std::uint64_t{1} << 36) - 1;
  patch(file, 18, (v & ~mask) | (total & mask), 8, true);
  ASSERT_EQ(flac_total_samples(file), total & mask);
}

// For a pipeline the status is that of its last command, so a failure earlier in the pipe does not
// show here.
void shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

enum class Outcome {
  kPlays,         // sounds, no log line
  kPlaysCut,      // sounds, one line: only its beginning is kept
  kSilentLogged,  // silence, one line naming the file and why
};

// One row of the table. The file name must contain r1_s1, both to belong to the pressed pad and
// because the test finds its log lines by that text. The name becomes part of the test's name, so
// it must be unique and alphanumeric.
struct Hostile {
  const char* name;
  const char* file;  // in the user's recordings folder
  std::function<void(const fs::path& file)> make;
  Outcome outcome;
  const char* says;  // part of the log line, when there is one
};

// Found by googletest through its namespace; without it a failing case would be printed as the raw
// bytes of the struct.
void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

class HostileRecordings : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileRecordings, PlayWhatTheyCanOrSilenceWithOneLine) {
  const Hostile& c = GetParam();
  HeadlessRun run;
  const fs::path folder = run.storage() / "recordings";
  fs::create_directories(folder);
  c.make(folder / c.file);
  // A failed ASSERT inside make leaves only that function, so the test must stop itself before it
  // runs the app on a half-made file.
  if (HasFatalFailure()) return;
  const auto [x, y] = where(kRoom, kPad);
  std::ostringstream input;
  input << kPress << " down " << x << ' ' << y << '\n'
        << kPress + 1 << " up " << x << ' ' << y << '\n';
  run.start_screen(kRoom).frames(kFrames).input(input.str()).audio_out();
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.last_frame(), kFrames);

  // The press acts as a press whatever the file holds.
  bool played = false;
  for (const Json& call : run.calls(kPress, "play")) played = played || call.at("sound") == 0;
  EXPECT_TRUE(played) << Json(run.calls(kPress));

  std::vector<std::string> lines;
  // Other log lines are let through; only those that mention this recording count towards the
  // none-or-one rule.
  for (const auto& [frame, call] : run.all_calls("log")) {
    const std::string text = call.at("text");
    if (text.find("r1_s1") != std::string::npos) lines.push_back(text);
  }
  if (c.outcome == Outcome::kPlays) {
    EXPECT_TRUE(lines.empty()) << Json(lines);
  } else {
    ASSERT_EQ(lines.size(), 1u) << Json(lines);
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
  }

  SF_INFO info{};
  SNDFILE* wav = sf_open(run.audio_file().c_str(), SFM_READ, &info);
  ASSERT_NE(wav, nullptr);
  // One short per frame: this fits the mix only as long as audio.wav has a single channel.
  std::vector<short> mixed(static_cast<std::size_t>(info.frames));
  sf_readf_short(wav, mixed.data(), info.frames);
  sf_close(wav);
  int loudest = 0;
  // Starts at the press, counting 800 samples a frame: (3 - 1) * 800 = 1600 samples are skipped.
  // Widening to int before abs keeps -32768 in range.
  for (std::size_t i = (kPress - 1) * 800; i < mixed.size(); ++i) {
    loudest = std::max(loudest, std::abs(static_cast<int>(mixed[i])));
  }
  // Silence means exact zeros, not merely quiet. The other outcomes need a peak above 1000, well
  // under the 8000 of write_tone, so the mix may lower the level.
  if (c.outcome == Outcome::kSilentLogged) {
    EXPECT_EQ(loudest, 0);
  } else {
    EXPECT_GT(loudest, 1000);
  }

#if !defined(__SANITIZE_ADDRESS__)
  // RUSAGE_CHILDREN gives the largest child waited for so far in this process, so earlier runs and
  // tools count too. ru_maxrss is in kilobytes on Linux, hence the 1024. AddressSanitizer's own
  // memory would swamp the figure, so such builds leave the check out.
  rusage usage{};
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss * 1024L, kPeakBytes) << "peak of the run, in KB: " << usage.ru_maxrss;
#endif
}

// Generates from no input (-n) and without dither (-D). The trailing space lets each case append
// its output file and effects directly.
const char* const kSox = "sox -D -n -r 48000 -c 1 -b 16 ";

INSTANTIATE_TEST_SUITE_P(
    UserFolder, HostileRecordings,
    ::testing::Values(
        Hostile{"FlacWrittenToAPipe", "r1_s1.flac",
                [](const fs::path& f) {
                  shell(std::string(kSox) + "-t flac - synth 3 sine 440 | cat > '" + f.string() +
                        "'");
                  // A pipe cannot be rewound to fill in the sample count, so it stays 0, which in
                  // FLAC means unknown. Checking it proves that the case has the header it is
                  // about, and that the encoder did write one although the shell saw only the
                  // status of cat.
                  ASSERT_EQ(flac_total_samples(f), 0u) << "the header should give no length";
                },
                Outcome::kPlays, ""},
        Hostile{
            "FloatWav", "r1_s1.wav",
            [](const fs::path& f) { write_tone(f, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, 1); },
            Outcome::kPlays, ""},
        Hostile{
            "DoubleWav", "r1_s1.wav",
            [](const fs::path& f) { write_tone(f, SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 48000, 2, 1); },
            Outcome::kPlays, ""},
        Hostile{"OggCutShort", "r1_s1.ogg",
                [](const fs::path& f) {
                  // Noise, so that the audio spans many pages after the headers.
                  shell("sox -D -n -r 48000 -c 2 '" + f.string() + "' synth 5 whitenoise vol 0.3");
                  // Ogg pages decode one after another, so the first half still plays; only the
                  // end of the stream is lost.
                  fs::resize_file(f, fs::file_size(f) / 2);
                },
                Outcome::kPlays, ""},
        Hostile{"FlacClaimingTwoToTheThirtySixSamples", "r1_s1.flac",
                [](const fs::path& f) {
                  write_tone(f, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1, 1);
                  // The largest count the field can hold, against 48000 samples really there. At 2
                  // bytes each the claim would need about 137 GB, so a buffer sized from the
                  // header breaks the run. No line about the first 10:00 is expected, as the real
                  // audio lasts a second.
                  set_flac_total_samples(f, (std::uint64_t{1} << 36) - 1);
                },
                Outcome::kPlays, ""},
        Hostile{"FlacClaimingThreeBillionSamples", "r1_s1.flac",
                [](const fs::path& f) {
                  write_tone(f, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1, 1);
                  // Three billion is above the signed 32-bit limit of 2147483647 but below the
                  // unsigned one, so it catches a count narrowed to int.
                  set_flac_total_samples(f, 3'000'000'000);
                },
                Outcome::kPlays, ""},
        Hostile{"SparseWavOfAGigabyte", "r1_s1.wav",
                [](const fs::path& f) {
                  write_wav(f);
                  const std::size_t data = chunk_at(f, "data");
                  const std::uint64_t size = std::uint64_t{1} << 30;
                  // Growing the file leaves a hole that reads as zeros and takes hardly any disk
                  // space. At 96000 bytes a second it lasts about three hours, far past 10:00, and
                  // the second of tone at its start keeps the loudness check meaningful.
                  fs::resize_file(f, size);
                  // Both sizes must agree with the new length. The RIFF size leaves out its own
                  // 8-byte header: 1073741824 - 8 = 1073741816. The data size leaves out
                  // everything up to the samples: with the id at offset 36, 1073741824 - 36 - 8 =
                  // 1073741780.
                  patch(f, 4, size - 8, 4);
                  patch(f, data + 4, size - data - 8, 4);
                },
                Outcome::kPlaysCut, "plays its first 10:00"},
        Hostile{"TwentyMinuteFlac", "r1_s1.flac",
                [](const fs::path& f) {
                  shell(std::string(kSox) + "'" + f.string() + "' synth 1200 sine 440 vol 0.3");
                },
                Outcome::kPlaysCut, "plays its first 10:00"},
        Hostile{"Fifo", "r1_s1.flac",
                [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
                Outcome::kSilentLogged, "is not a regular file"},
        Hostile{"SymlinkToDevZero", "r1_s1.wav",
                [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
                Outcome::kSilentLogged, "is not a regular file"},
        Hostile{"Folder", "r1_s1.flac", [](const fs::path& f) { fs::create_directory(f); },
                Outcome::kSilentLogged, "is a folder"},
        Hostile{"NoChannels", "r1_s1.wav",
                [](const fs::path& f) {
                  write_wav(f);
                  // In a fmt chunk the channel count is the 2 bytes at +10, after the id, the size
                  // and the format tag; the sample rate is the 4 bytes at +12.
                  patch(f, chunk_at(f, "fmt ") + 10, 0, 2);
                },
                Outcome::kSilentLogged, "cannot decode"},
        Hostile{"RateZero", "r1_s1.wav",
                [](const fs::path& f) {
                  write_wav(f);
                  patch(f, chunk_at(f, "fmt ") + 12, 0, 4);
                },
                Outcome::kSilentLogged, "cannot decode"},
        Hostile{"RateOneMegahertz", "r1_s1.wav",
                [](const fs::path& f) {
                  write_wav(f);
                  const std::size_t fmt = chunk_at(f, "fmt ");
                  patch(f, fmt + 12, 1'000'000, 4);
                  // The byte rate at +16 is kept in step, 1'000'000 samples of 2 bytes in one
                  // channel, so that the sample rate alone is out of the ordinary.
                  patch(f, fmt + 16, 2'000'000, 4);
                },
                Outcome::kSilentLogged, "1000000 Hz"}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

// The notes beside a recording are read as its loop starts: a FIFO there must
// not wait for a writer, a huge file is not read, and what is wrong with them
// is in the trace, once.
TEST(HostileNotes, AreIgnoredWithOneLineInTheTrace) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> make;
    const char* says;
  };
  // The sizes choose which limit is met: 1 << 20 brackets are far over 64 kB, while 60000 stay
  // below it, so that text gets past the size check and is refused for its depth.
  const Case cases[] = {
      {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       "is not a regular file"},
      {"symlink to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       "is not a regular file"},
      {"not JSON", [](const fs::path& f) { write_text(f, "{\"base\": "); }, "not valid JSON"},
      {"a megabyte", [](const fs::path& f) { write_text(f, std::string(1 << 20, '[')); }, "64 kB"},
      {"nested deep", [](const fs::path& f) { write_text(f, std::string(60000, '[')); },
       "nested deeper"},
  };
  const auto [x, y] = where(kRoom, kPad);
  std::ostringstream input;
  // Twice: what is wrong is told the first time.
  for (const long press : {kPress, kPress + 10}) {
    input << press << " down " << x << ' ' << y << '\n'
          << press + 1 << " up " << x << ' ' << y << '\n';
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessRun run;
    const fs::path folder = run.storage() / "recordings";
    fs::create_directories(folder);
    // The recording itself is good, so whatever is logged comes from the notes.
    write_wav(folder / "r1_s1.wav");
    c.make(folder / "r1_s1.json");
    run.start_screen(kRoom).frames(kFrames).input(input.str());
    ASSERT_EQ(run.run(), 0) << run.stderr_text();
    std::vector<std::pair<long, std::string>> lines;
    for (const auto& [frame, call] : run.all_calls("log")) {
      const std::string text = call.at("text");
      if (text.find("r1_s1.json") != std::string::npos) lines.emplace_back(frame, text);
    }
    ASSERT_EQ(lines.size(), 1U) << run.stderr_text();
    // The line belongs to the frame of the first press, 3; the second press, in frame 13, must add
    // none.
    EXPECT_EQ(lines[0].first, kPress);
    EXPECT_NE(lines[0].second.find(c.says), std::string::npos) << lines[0].second;
    // Bad notes must not stop the loop: the readout names the pad from the press through frame 8,
    // before the second press could restart it.
    for (long f = kPress; f <= kPress + 5; ++f) {
      EXPECT_EQ(run.frame(f).at("readout").at("name"), kPad) << "frame " << f;
    }
  }
}

// Notes are nothing the app needs to start: a folder full of huge ones
// delays no frame and costs no memory until a loop of one starts, and then
// only a look at its size. How long the start takes is in bench/figures.sh.
TEST(HostileNotes, HugeOnesDoNotHoldUpTheStart) {
  constexpr int kRecordings = 20;
  HeadlessRun run;
  const fs::path folder = run.storage() / "recordings";
  fs::create_directories(folder);
  // Built once and written twenty times, 160 MiB of notes in all.
  const std::string eight_mebibytes(std::size_t{8} << 20, '[');
  for (int i = 1; i <= kRecordings; ++i) {
    const std::string name = "r1_s" + std::to_string(i);
    write_wav(folder / (name + ".wav"));
    write_text(folder / (name + ".json"), eight_mebibytes);
  }
  const auto [x, y] = where(kRoom, kPad);
  std::ostringstream input;
  input << kPress << " down " << x << ' ' << y << '\n'
        << kPress + 1 << " up " << x << ' ' << y << '\n';
  run.start_screen(kRoom).frames(kFrames).input(input.str());
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.last_frame(), kFrames);
  EXPECT_EQ(run.frame(1).at("frame"), 1);
  // The pad is shown in the very frame of the press, although its notes are 8 MiB long.
  EXPECT_EQ(run.frame(kPress).at("readout").at("name"), kPad);
  std::size_t told = 0;
  for (const auto& [frame, call] : run.all_calls("log")) {
    // The .json ending matters: r1_s10.json to r1_s19.json do not contain r1_s1.json, so only the
    // notes of the pressed pad are counted.
    told += call.at("text").get<std::string>().find("r1_s1.json") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(told, 1U);
#if !defined(__SANITIZE_ADDRESS__)
  rusage usage{};
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss * 1024L, 300L * 1000 * 1000)
      << "peak of the run, in KB: " << usage.ru_maxrss;
#endif
}

}  // namespace
}  // namespace rp::test
