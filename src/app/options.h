#pragma once

#include <map>
#include <optional>
#include <string>

#include "practice/practice_settings.h"

namespace rp {

// The options of a run: the desktop's command line, the page's address.
struct Options {
  bool headless = false;
  std::optional<long> frames;
  std::string input_file;
  std::string trace_file;
  std::map<long, std::string> screenshots;  // frame -> PNG file
  std::string audio_out;
  std::string frame_times_file;  // the window bench's record of every frame
  std::string storage_dir;
  std::optional<std::string> today;  // YYYY-MM-DD
  std::optional<std::string> maker_server;
  std::optional<std::string> store;
  std::string ca_file;
  std::string http_replies;
  std::optional<std::string> ads_mode;
  std::string start_screen;
  // Practice settings from outside, over those kept from earlier runs.
  std::optional<PracticeSettings> practice;
  std::string data_dir;
  std::string renderer = "auto";  // the window's: auto, software or accelerated
};

}  // namespace rp
