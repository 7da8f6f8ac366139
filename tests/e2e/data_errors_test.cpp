/*
 * Spoils the program's input in one way at a time and checks that it stops with the right exit
 * status and a message that names the cause. Data file cases copy the data folder, damage the copy
 * through a table row's function, then run the program on it and search its stderr. Command line
 * cases pass bad options straight to the program, and script cases feed it malformed or special
 * files as pointer input and HTTP replies. Each case builds its own HeadlessRun, so status and
 * stderr belong to that case alone. Bad data and bad scripts must give status 3, while most bad
 * options give 2.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "headless_run.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

// Swaps the first occurrence of a text in a file and leaves later ones alone, so a caller has to
// pick a text whose first match is the place it means to spoil. The replacement may be longer,
// shorter or empty.
void replace_once(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = read_text(file);
  const auto at = text.find(from);
  // Catches a data file that has been reworded since the row was written. A fatal assertion leaves
  // only this function, so the calling test still goes on to its run, with the file unchanged.
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  text.replace(at, from.size(), to);
  write_text(file, text);
}

// One way to spoil the data folder and the complaint it must cause. The name becomes part of the
// test's name, so it has to be unique in the table and made of letters and digits.
struct BadData {
  const char* name;
  // Only searched for as a part of the stderr text, never opened, so a bare name such as
  // room3_iraqy.json also matches a path below screens.
  const char* file;  // relative to the data folder
  // Gets the root of the copied data folder and damages it in place. It returns nothing, which is
  // what lets the rows use ASSERT macros inside their lambdas.
  std::function<void(const fs::path& data)> spoil;
  // Kept to the few words that tell this fault from others in the same file, so the rest of the
  // message can be reworded without breaking the row.
  const char* says;  // part of the one stderr line
};

class DataErrors : public ::testing::TestWithParam<BadData> {};

// The order matters: the copy has to exist before it is spoiled, and it has to be spoiled before
// the run reads it. The run is limited to 5 frames, so data that is wrongly accepted ends in a
// failed status check, not in an endless run.
TEST_P(DataErrors, StopWithStatusThreeAndOneLineNamingTheFile) {
  const BadData& bad = GetParam();
  HeadlessRun run;
  // The copy sits in this run's own folder, so the damage reaches neither the shared data nor the
  // other rows.
  const fs::path data = copy_data_dir(run.folder());
  bad.spoil(data);
  run.data_dir(data).frames(5).no_trace();
  EXPECT_EQ(run.run(), 3);
  const std::string err = run.stderr_text();
  // Counts line ends, so exactly one finished line passes: a message without its newline counts 0,
  // and a second complaint about the same fault counts 2.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(bad.file), std::string::npos) << err;
  EXPECT_NE(err.find(bad.says), std::string::npos) << err;
}

const fs::path kNone;

// Rows build on one another's limits: a file can be absent, empty, cut off, valid JSON with a
// wrong type, or well typed with a wrong value, and each must be told apart by its own words.
// Edits for the later kinds therefore keep the JSON valid, or the parser would complain first and
// the intended check would not be reached.
INSTANTIATE_TEST_SUITE_P(EveryDataFile, DataErrors,
                         ::testing::Values(BadData{"RhythmsAFifo", "rhythms.json",
                                                   [](const fs::path& d) {
                                                     // The regular file has to go first, because mkfifo
                                                     // fails on a path that already exists.
                                                     fs::remove(d / "rhythms.json");
                                                     ASSERT_EQ(
                                                         ::mkfifo((d / "rhythms.json").c_str(),
                                                                  0600),
                                                         0);
                                                   },
                                                   "is not a regular file"},
                                           BadData{"LinksASymlinkToDevZero", "links.json",
                                                   [](const fs::path& d) {
                                                     // Creating the symlink would throw if the old file
                                                     // were still there. Reading /dev/zero never reaches
                                                     // an end, so the program has to refuse the file by
                                                     // its kind before it tries to read it whole.
                                                     fs::remove(d / "links.json");
                                                     fs::create_symlink("/dev/zero",
                                                                        d / "links.json");
                                                   },
                                                   "is not a regular file"},
                                           BadData{"ImageCorrupt", "images/pad_face.svg",
                                                   [](const fs::path& d) {
                                                     // The explicit length of 12 keeps the zero byte and
                                                     // what follows: 1 + 3 letters + 1 zero + 7 letters.
                                                     // Without it the string would end at the zero, after
                                                     // 4 bytes.
                                                     write_text(
                                                         d / "images/pad_face.svg",
                                                         std::string("\x89PNG\0garbage", 12));
                                                   },
                                                   "is not an SVG image"},
                                           BadData{"ImageTruncated", "images/pad_face.svg",
                                                   [](const fs::path& d) {
                                                     // Keeps the first 300 characters, so the file still
                                                     // begins as a proper SVG and fails for its lost end,
                                                     // not for its kind. The image has to stay longer
                                                     // than 300 characters for this to spoil anything.
                                                     write_text(d / "images/pad_face.svg",
                                                                read_text(d / "images/pad_face.svg")
                                                                    .substr(0, 300));
                                                   },
                                                   "cut short"},
                                           BadData{"ImageAFifo", "images/pad_face.svg",
                                                   [](const fs::path& d) {
                                                     // The same special file as in the rhythms row, but
                                                     // met by the image loading, which must refuse it in
                                                     // the same words.
                                                     fs::remove(d / "images/pad_face.svg");
                                                     ASSERT_EQ(
                                                         ::mkfifo(
                                                             (d / "images/pad_face.svg").c_str(),
                                                             0600),
                                                         0);
                                                   },
                                                   "is not a regular file"},
                                           BadData{"CatalogueMissing", "catalogue.json",
                                                   [](const fs::path& d) {
                                                     fs::remove(d / "catalogue.json");
                                                   },
                                                   "missing"},
                                           BadData{"CatalogueEmpty", "catalogue.json",
                                                   [](const fs::path& d) {
                                                     // The file still exists with no bytes in it, which
                                                     // must be reported as empty and neither as missing
                                                     // nor as bad JSON.
                                                     write_text(d / "catalogue.json", "");
                                                   },
                                                   "empty"},
                                           BadData{"CatalogueTruncated", "catalogue.json",
                                                   [](const fs::path& d) {
                                                     // Cutting at 4000 characters leaves an object that
                                                     // is never closed. The catalogue has to be longer
                                                     // than that for the row to work.
                                                     write_text(d / "catalogue.json",
                                                                read_text(d / "catalogue.json")
                                                                    .substr(0, 4000));
                                                   },
                                                   "not valid JSON"},
                                           BadData{"CatalogueMistyped", "catalogue.json",
                                                   [](const fs::path& d) {
                                                     // Quoting the number leaves valid JSON of the wrong
                                                     // type, so only the type check can object. The
                                                     // closing brace in the search text ties the match to
                                                     // a plain 0 that ends its object.
                                                     replace_once(d / "catalogue.json",
                                                                  "\"sound\": 0}",
                                                                  "\"sound\": \"0\"}");
                                                   },
                                                   "whole number"},
                                           BadData{"CatalogueDuplicate", "catalogue.json",
                                                   [](const fs::path& d) {
                                                     // Renaming the second entry makes it repeat the
                                                     // first. The quotes belong to the search text, so a
                                                     // longer name that merely starts the same way is not
                                                     // hit.
                                                     replace_once(d / "catalogue.json",
                                                                  "\"sngs_2\"", "\"sngs_1\"");
                                                   },
                                                   "twice"},
                                           BadData{"SoundListDuplicateName", "sounds.json",
                                                   [](const fs::path& d) {
                                                     // Including the key limits the edit to an entry's
                                                     // own name, so the clash is between two listed
                                                     // sounds.
                                                     replace_once(d / "sounds.json",
                                                                  "\"name\": \"r1_s2\"",
                                                                  "\"name\": \"r1_s1\"");
                                                   },
                                                   "twice"},
                                           BadData{"SoundListWithoutClick", "sounds.json",
                                                   [](const fs::path& d) {
                                                     // The shortened name no longer contains klick_crash,
                                                     // so the message can only match by naming the sound
                                                     // that was required, not by quoting what the file
                                                     // now holds.
                                                     replace_once(d / "sounds.json", "klick_crash",
                                                                  "klick");
                                                   },
                                                   "klick_crash"},
                                           BadData{"LayoutUnknownType", "room3_iraqy.json",
                                                   [](const fs::path& d) {
                                                     // Layouts live in the screens folder, while the
                                                     // row's file field holds just the file name.
                                                     replace_once(
                                                         d / "screens" / "room3_iraqy.json",
                                                         "\"stoop\"", "\"stoopp\"");
                                                   },
                                                   "unknown object type"},
                                           BadData{"LayoutUnknownImage", "first_page.json",
                                                   [](const fs::path& d) {
                                                     replace_once(d / "screens" / "first_page.json",
                                                                  "\"title_art\"", "\"titel\"");
                                                   },
                                                   "unknown image"},
                                           BadData{"LayoutMissing", "room9_ymani.json",
                                                   [](const fs::path& d) {
                                                     fs::remove(d / "screens" / "room9_ymani.json");
                                                   },
                                                   "missing"},
                                           BadData{"LayoutMisspeltKey", "launch.json",
                                                   [](const fs::path& d) {
                                                     // The message must quote the misspelt key itself.
                                                     // Reporting only that the height is absent would not
                                                     // pass.
                                                     replace_once(d / "screens" / "launch.json",
                                                                  "\"height\"", "\"hieght\"");
                                                   },
                                                   "hieght"},
                                           BadData{"LayoutTooManyInstances", "launch.json",
                                                   [](const fs::path& d) {
                                                     // Puts 10001 extra entries in front of the layout's
                                                     // own. The expected total of 10004 means launch.json
                                                     // has 3 itself, so adding or removing an instance
                                                     // there changes the number this row must expect.
                                                     std::string many;
                                                     for (int i = 0; i < 10001; ++i) {
                                                       // Each entry brings its trailing comma, which joins
                                                       // it to the next one and the last of them to the
                                                       // layout's first own instance.
                                                       many +=
                                                           R"({"type": "server_check", "x": 0, "y": 0},)";
                                                     }
                                                     replace_once(d / "screens" / "launch.json",
                                                                  "\"instances\": [",
                                                                  "\"instances\": [" + many);
                                                   },
                                                   "instances: 10004 instances, more than the 10000"},
                                           BadData{"SpriteFileMissing", "sprites.json",
                                                   [](const fs::path& d) {
                                                     // The image is what disappears, yet the message must
                                                     // name sprites.json, the file that refers to it. The
                                                     // damaged image rows above expect the image's own
                                                     // name instead.
                                                     fs::remove(d / "images" / "pad_face.svg");
                                                   },
                                                   "missing"},
                                           BadData{"SpriteMistyped", "sprites.json",
                                                   [](const fs::path& d) {
                                                     // The first match must be exactly 120: a width of
                                                     // 1200 would turn into "120"0, which is broken JSON
                                                     // and not a mistyped number.
                                                     replace_once(d / "sprites.json",
                                                                  "\"width\": 120",
                                                                  "\"width\": \"120\"");
                                                   },
                                                   "whole number"},
                                           BadData{"LinksBadPackage", "links.json",
                                                   [](const fs::path& d) {
                                                     // Package ids have no & or =, characters that
                                                     // separate parameters in a web address.
                                                     replace_once(d / "links.json",
                                                                  "com.quembri.velmora",
                                                                  "com.quembri.x&y=1");
                                                   },
                                                   "package id"},
                                           BadData{"LinksDuplicate", "links.json",
                                                   [](const fs::path& d) {
                                                     // Gives one link the id of another, so both rows
                                                     // stay well formed and only the comparison between
                                                     // them can fail.
                                                     replace_once(d / "links.json",
                                                                  "\"go_pandilo\"",
                                                                  "\"go_velmora\"");
                                                   },
                                                   "twice"},
                                           BadData{"SettingsNotHttps", "settings.json",
                                                   [](const fs::path& d) {
                                                     // Only the scheme changes, and the message must name
                                                     // the setting as well as the file.
                                                     replace_once(d / "settings.json",
                                                                  "https://play.google.com",
                                                                  "http://play.google.com");
                                                   },
                                                   "store_address"},
                                           BadData{"SettingsWithPath", "settings.json",
                                                   [](const fs::path& d) {
                                                     // Still https, but with a path and a query after the
                                                     // host, which this setting may not have.
                                                     replace_once(d / "settings.json",
                                                                  "https://www.quembri.com",
                                                                  "https://www.quembri.com/x?y");
                                                   },
                                                   "maker_server_address"},
                                           BadData{"RhythmsMissing", "rhythms.json",
                                                   [](const fs::path& d) {
                                                     fs::remove(d / "rhythms.json");
                                                   },
                                                   "missing"},
                                           BadData{"RhythmsUnknownStroke", "rhythms.json",
                                                   [](const fs::path& d) {
                                                     // One stroke letter is swapped for another, so the
                                                     // number of steps stays the same and the step count
                                                     // check has nothing to report.
                                                     replace_once(d / "rhythms.json",
                                                                  "\"strokes\": \"D - T - |",
                                                                  "\"strokes\": \"D - X - |");
                                                   },
                                                   "unknown stroke \"X\""},
                                           BadData{"RhythmsWithoutArabicName", "rhythms.json",
                                                   [](const fs::path& d) {
                                                     // Takes out the key, its value and the comma and
                                                     // space after it, so the object around it remains
                                                     // valid JSON.
                                                     replace_once(d / "rhythms.json",
                                                                  "\"arabic\": \"مقسوم\", ", "");
                                                   },
                                                   "bases.maqsum: missing \"arabic\""},
                                           // A layer only the recordings play is checked too.
                                           BadData{"RhythmsClapLayerShortOfAStep", "rhythms.json",
                                                   [](const fs::path& d) {
                                                     // Drops one "- " pair from the start of the layer:
                                                     // 15 steps remain of 16. The opening quote in the
                                                     // search text keeps the match at the start of the
                                                     // strokes.
                                                     replace_once(d / "rhythms.json",
                                                                  "\"clap_strokes\": \"- - - - ",
                                                                  "\"clap_strokes\": \"- - - ");
                                                   },
                                                   "bases.khaleeji: \"clap_strokes\" has 15 steps"},
                                           BadData{"FontsUnknownStyleInSprite", "sprites.json",
                                                   [](const fs::path& d) {
                                                     // The style is asked for by a sprite, so the
                                                     // complaint belongs to sprites.json.
                                                     replace_once(d / "sprites.json",
                                                                  "\"font\": \"small\"",
                                                                  "\"font\": \"tiny\"");
                                                   },
                                                   "unknown font"}),
                         [](const ::testing::TestParamInfo<BadData>& info) {
                           // Shows each case under its row's name in place of an index, which also
                           // lets a single row be picked with a test filter.
                           return std::string(info.param.name);
                         });

// One set of arguments the program must refuse, with the exit status that tells the kind of
// refusal.
struct BadCommand {
  const char* name;
  std::vector<std::string> args;
  // In this table 2 goes with options or values that cannot be used, and 3 with a server or store
  // address that breaks the address rules, the status bad data files give too.
  int status;
};

class CommandLineErrors : public ::testing::TestWithParam<BadCommand> {};

// Arguments are handed over one by one in the row's order, so an option and its value stay next to
// each other. The wording is left open here: a refusal needs the right status and some text on
// stderr.
TEST_P(CommandLineErrors, AreRefusedBeforeAnythingStarts) {
  HeadlessRun run;
  run.no_trace();
  for (const auto& a : GetParam().args) run.arg(a);
  EXPECT_EQ(run.run(), GetParam().status) << run.stderr_text();
  EXPECT_FALSE(run.stderr_text().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineErrors,
    ::testing::Values(
        BadCommand{"UnknownOption", {"--no-such-option"}, 2},
        BadCommand{"FramesNotANumber", {"--frames", "ten"}, 2},
        BadCommand{"FramesZero", {"--frames", "0"}, 2},
        BadCommand{"FramesPastTwoToTheSixtyFour", {"--frames", "18446744073709551616"}, 2},
        BadCommand{"DateWithAThreeDigitDay", {"--today", "2024-1-011", "--frames", "1"}, 2},
        BadCommand{"DateWithASignedYear", {"--today", "+024-03-01", "--frames", "1"}, 2},
        BadCommand{"BadScreenshot", {"--screenshot", "x.png"}, 2},
        BadCommand{"UnknownStartScreen", {"--start-screen", "nowhere"}, 2},
        BadCommand{"BadDate", {"--today", "2026-02-30", "--frames", "1"}, 2},
        BadCommand{"BadAdsMode", {"--ads", "sometimes", "--frames", "1"}, 2},
        BadCommand{"UnknownRenderer", {"--renderer", "opengl", "--frames", "1"}, 2},
        BadCommand{"MakerServerNotHttps", {"--maker-server", "http://x"}, 3},
        BadCommand{"StoreWithUser", {"--store", "https://u@x"}, 3}),
    [](const ::testing::TestParamInfo<BadCommand>& info) { return std::string(info.param.name); });

// Nonfatal checks let the loops try all the scripts even after one fails, and each failure prints
// the script that caused it.
TEST(ScriptErrors, MalformedInputOrReplyScriptsStopWithStatusThree) {
  // In turn: an unknown action, a frame that is no number, a coordinate left out, and frame 0,
  // which is refused although the rest of its line is well formed.
  for (const char* input : {"5 press 1 2\n", "x down 1 2\n", "5 down 1\n", "0 down 1 2\n"}) {
    HeadlessRun run;
    run.no_trace().frames(10).input(input);
    EXPECT_EQ(run.run(), 3) << input;
    EXPECT_NE(run.stderr_text().find("input.txt"), std::string::npos) << run.stderr_text();
  }
  // In the last script the doubled backslash is C++ escaping, so the file holds a single backslash
  // followed by q.
  for (const char* replies : {"5 ok 1\n", "5 id=x 0 1\n", "5 0 \\q\n"}) {
    HeadlessRun run;
    run.no_trace().frames(10).http_replies(replies);
    EXPECT_EQ(run.run(), 3) << replies;
    EXPECT_NE(run.stderr_text().find("replies.txt"), std::string::npos) << run.stderr_text();
  }
}

// Tries both script options with both special files, four runs in all. Neither file could be read
// to an end: nobody writes to the fifo, and /dev/zero goes on for ever.
TEST(ScriptErrors, SpecialFilesAsScriptsStopWithStatusThreeWithoutWaiting) {
  // The process id keeps test processes that run at the same time from sharing a folder and
  // clashing over the fifo.
  const fs::path folder = fs::temp_directory_path() / ("rp-fifo-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path fifo = folder / "script.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // a blocking open would wait for a writer
  for (const char* option : {"--input", "--http-replies"}) {
    for (const std::string& file : {fifo.string(), std::string("/dev/zero")}) {
      SCOPED_TRACE(std::string(option) + " " + file);
      HeadlessRun run;
      // Passes the path through plain arguments, because input() and http_replies() take the text
      // of a script, not the name of an existing file.
      run.no_trace().frames(10).arg(option).arg(file);
      EXPECT_EQ(run.run(), 3);
      const std::string& err = run.stderr_text();
      // The whole path must appear in the message, so the user can tell which of the given files
      // was refused.
      EXPECT_NE(err.find(file), std::string::npos) << err;
      EXPECT_NE(err.find("is not a regular file"), std::string::npos) << err;
    }
  }
  // Reached even when a check in the loops fails, since those are all nonfatal EXPECTs.
  fs::remove_all(folder);
}

}  // namespace
}  // namespace rp::test
