#pragma once

#include <map>
#include <optional>
#include <string>

namespace rp {

// The command line.
struct Options {
  bool headless = false;
  std::optional<long> frames;
  std::string input_file;
  std::string trace_file;
  std::map<long, std::string> screenshots;  // frame -> PNG file
  std::string audio_out;
  std::string storage_dir;
  std::optional<std::string> today;  // YYYY-MM-DD
  std::optional<std::string> maker_server;
  std::optional<std::string> store;
  std::string ca_file;
  std::string http_replies;
  std::optional<std::string> ads_mode;
  std::string start_screen;
  std::string data_dir;
  std::string renderer = "auto";  // the window's: auto, software or accelerated
};

// Parses argv. Returns the exit status to end with at once (0 after --help or
// --version, 2 for a bad command line), or nothing to go on.
std::optional<int> parse_command_line(int argc, char** argv, Options& options);

}  // namespace rp
