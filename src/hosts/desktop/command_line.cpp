/*
 * Declares the options with CLI11 and fills Options from argv. Plain values are bound straight to
 * their fields. Those that need converting, or whose preset must survive when the option is
 * absent, go into local strings first and are copied after parsing. Faults found in that second
 * step are printed here and give status 2, like CLI11's own.
 */
#include "hosts/desktop/command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/strict_text.h"
#include "practice/practice_settings.h"

namespace rp {

std::optional<int> parse_command_line(int argc, char** argv, Options& options) {
  CLI::App cli{"rhythmpads: looped percussion rhythms of nine regional styles"};
  cli.set_version_flag("--version", std::string("rhythmpads ") + RP_VERSION);
  std::vector<std::string> shots;
  std::string frames;
  std::string today;
  std::string maker;
  std::string store;
  std::string ads;
  std::string practice;
  cli.add_flag("--headless", options.headless,
               "no window and no audio device; frame-paced by the frame count");
  auto* frames_opt = cli.add_option("--frames", frames, "end after frame N (1 to 2^62)");
  cli.add_option("--input", options.input_file, "scripted pointer and dialog input");
  cli.add_option("--trace", options.trace_file, "one JSON object per frame (JSON Lines)");
  cli.add_option("--screenshot", shots, "F:FILE, a PNG of what frame F drew (repeatable)");
  cli.add_option("--audio-out", options.audio_out, "a 16-bit 48 000 Hz WAV of the mixed output");
  cli.add_option("--frame-times", options.frame_times_file,
                 "when each frame began, was presented and was done, and when practice "
                 "renders ran (written at the end)");
  cli.add_option("--storage", options.storage_dir, "the app's storage folder");
  // The returned option pointer tells later whether the option was given at all, which an empty
  // string could not.
  auto* today_opt = cli.add_option("--today", today, "the local date, YYYY-MM-DD");
  auto* maker_opt =
      cli.add_option("--maker-server", maker, "https base address of the maker's server");
  auto* store_opt = cli.add_option("--store", store, "https base address of the store");
  cli.add_option("--ca-file", options.ca_file, "one more trusted certificate authority (PEM)");
  cli.add_option("--http-replies", options.http_replies, "scripted HTTP replies");
  auto* ads_opt = cli.add_option("--ads", ads, "advertising stand-in: loaded, never or after:N");
  auto* practice_opt = cli.add_option(
      "--practice", practice,
      "practice settings for every pad, e.g. bpm=80,count-in=1,click=1,mute=frame+claps,"
      "skeleton=1,trainer=80:120:4:2 (FROM:TO:STEP:EVERY-N-CYCLES); any subset");
  cli.add_option("--start-screen", options.start_screen, "start on this screen (tests)");
  cli.add_option("--data", options.data_dir, "the data folder");
  cli.add_option("--renderer", options.renderer,
                 "the window's renderer: auto (software when the accelerated one runs on the "
                 "CPU), software or accelerated")
      ->check(CLI::IsMember({"auto", "software", "accelerated"}));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // exit() prints the help, the version or the error. It returns 0 for the first two, and
    // CLI11's various error codes are folded into 2.
    const int status = cli.exit(e);
    return status == 0 ? 0 : 2;
  }
  if (*frames_opt) {
    const auto count = parse_frame_count(frames);
    if (!count) {
      std::cerr << "--frames: \"" << frames << "\" is not a whole number from 1 to 2^62\n";
      return 2;
    }
    // The limit of 2^62 fits a 64-bit long.
    options.frames = static_cast<long>(*count);
  }
  // Copied just when given, so that otherwise the values already in options stand.
  if (*today_opt) options.today = today;
  if (*maker_opt) options.maker_server = maker;
  if (*store_opt) options.store = store;
  if (*ads_opt) options.ads_mode = ads;
  if (*practice_opt) {
    // On a fault settings is empty and fault holds the text to print.
    PracticeParse parsed = parse_practice(practice);
    if (!parsed.settings) {
      std::cerr << "--practice: " << parsed.fault << '\n';
      return 2;
    }
    options.practice = parsed.settings;
  }
  for (const std::string& shot : shots) {
    // The first colon splits, so the file name may hold more of them: "120:out/a:b.png" is frame
    // 120 and file "out/a:b.png". Without a colon, substr() yields the whole text and the test
    // below refuses it.
    const auto colon = shot.find(':');
    const std::string frame = shot.substr(0, colon);
    // Refuses a missing colon, an empty file name ("5:"), an empty frame (":a.png") and anything
    // but digits. Ten digits at most keep stol() from overflowing a 64-bit long, where it would
    // throw.
    if (colon == std::string::npos || colon + 1 >= shot.size() || frame.empty() ||
        frame.size() > 10 || frame.find_first_not_of("0123456789") != std::string::npos) {
      std::cerr << "--screenshot: expected F:FILE, got \"" << shot << "\"\n";
      return 2;
    }
    // A second shot of the same frame replaces the first; "007" and "7" are the same frame.
    options.screenshots[std::stol(frame)] = shot.substr(colon + 1);
  }
  return std::nullopt;
}

}  // namespace rp
