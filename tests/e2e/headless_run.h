#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rp::test {

using Json = nlohmann::json;

// One headless run of the real binary with a trace, in a temporary folder of
// its own (storage, scripts, outputs), removed when the run object goes.
class HeadlessRun {
 public:
  HeadlessRun();
  ~HeadlessRun();
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  HeadlessRun& frames(long n);
  HeadlessRun& start_screen(const std::string& screen);
  HeadlessRun& today(const std::string& date);
  HeadlessRun& input(const std::string& script);         // the input script's text
  HeadlessRun& http_replies(const std::string& script);  // the reply script's text
  HeadlessRun& ads(const std::string& mode);
  HeadlessRun& data_dir(const std::filesystem::path& dir);
  HeadlessRun& arg(const std::string& argument);  // any other option
  HeadlessRun& audio_out();                       // writes audio.wav in the folder
  HeadlessRun& no_trace();
  // Writes check_.ini in the storage folder.
  HeadlessRun& stored_settings(const std::string& ini_text);

  // Runs the binary to its end; returns the exit status.
  int run();

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
  [[nodiscard]] std::filesystem::path storage() const { return folder_ / "storage"; }
  [[nodiscard]] std::filesystem::path audio_file() const { return folder_ / "audio.wav"; }
  [[nodiscard]] const std::string& stderr_text() const { return stderr_text_; }

  // Trace access (after run()).
  [[nodiscard]] const std::vector<Json>& trace() const { return trace_; }
  [[nodiscard]] const Json& frame(long n) const;
  [[nodiscard]] long last_frame() const;
  // The calls of frame n with this op (all ops when empty).
  [[nodiscard]] std::vector<Json> calls(long n, const std::string& op = "") const;
  // (frame, call) for every call with this op over the whole run.
  [[nodiscard]] std::vector<std::pair<long, Json>> all_calls(const std::string& op) const;
  [[nodiscard]] std::vector<Json> instances(long n, const std::string& type) const;
  // The first instance of `type` in frame n; fails the test when there is none.
  [[nodiscard]] Json instance(long n, const std::string& type) const;
  // View-pixel centre of an instance's hit box in frame n (for input scripts).
  [[nodiscard]] std::pair<double, double> centre_in_view(long n, const std::string& type) const;
  // The stored day of check_.ini, when the file holds one.
  [[nodiscard]] std::optional<std::string> stored_file() const;

 private:
  std::filesystem::path folder_;
  std::vector<std::string> args_;
  std::optional<std::string> input_;
  std::optional<std::string> replies_;
  bool trace_on_ = true;
  std::string stderr_text_;
  std::vector<Json> trace_;
};

// Path of the built binary and of the source data folder.
std::filesystem::path app_binary();
std::filesystem::path source_data_dir();

// A whole file's bytes, and a file replaced by these bytes.
std::string read_text(const std::filesystem::path& file);
void write_text(const std::filesystem::path& file, const std::string& text);

// A copy of the source data folder that a test may break.
std::filesystem::path copy_data_dir(const std::filesystem::path& where);

}  // namespace rp::test
