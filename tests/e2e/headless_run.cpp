/*
 * Runs the app as a separate process in a temporary folder of its own and makes what it left
 * behind available to the tests. The setters collect options and scripts; run() writes the
 * scripts, starts the app through the shell, waits for it and loads the error text and the trace.
 * The lookups by frame read that trace, so they have nothing to find before run() or after
 * no_trace().
 */
#include "headless_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace rp::test {

namespace fs = std::filesystem;

fs::path app_binary() { return RP_APP_BINARY; }
fs::path source_data_dir() { return RP_SOURCE_DATA_DIR; }

// Recursive, because images and screens lie in folders below. It throws if the copy fails, for
// instance when files of an earlier copy are in the way.
fs::path copy_data_dir(const fs::path& where) {
  const fs::path target = where / "data";
  fs::copy(source_data_dir(), target, fs::copy_options::recursive);
  return target;
}

void write_text(const fs::path& file, const std::string& text) {
  // Binary mode keeps every byte as given, including zero bytes and line ends.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// A file that cannot be opened gives an empty text, the same as an empty file.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

HeadlessRun::HeadlessRun() {
  std::random_device rd;
  // The random number separates several runs within one test process.
  folder_ = fs::temp_directory_path() /
            ("rp-run-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  fs::create_directories(folder_ / "storage");
  args_ = {"--headless", "--storage", (folder_ / "storage").string()};
}

HeadlessRun::~HeadlessRun() {
  std::error_code ec;
  // The error code form does not throw, which a destructor must not do. Setting RP_KEEP_RUNS
  // leaves the folder for inspection.
  if (std::getenv("RP_KEEP_RUNS") == nullptr) fs::remove_all(folder_, ec);
}

HeadlessRun& HeadlessRun::frames(long n) { return arg("--frames").arg(std::to_string(n)); }
HeadlessRun& HeadlessRun::start_screen(const std::string& s) {
  return arg("--start-screen").arg(s);
}
HeadlessRun& HeadlessRun::today(const std::string& d) { return arg("--today").arg(d); }
HeadlessRun& HeadlessRun::ads(const std::string& m) { return arg("--ads").arg(m); }
HeadlessRun& HeadlessRun::data_dir(const fs::path& d) { return arg("--data").arg(d.string()); }
HeadlessRun& HeadlessRun::input(const std::string& script) {
  // Only remembered here; run() writes the file, so a second call replaces the first script.
  input_ = script;
  return *this;
}
HeadlessRun& HeadlessRun::http_replies(const std::string& script) {
  replies_ = script;
  return *this;
}
HeadlessRun& HeadlessRun::arg(const std::string& a) {
  args_.push_back(a);
  return *this;
}
HeadlessRun& HeadlessRun::audio_out() { return arg("--audio-out").arg(audio_file().string()); }
HeadlessRun& HeadlessRun::no_trace() {
  trace_on_ = false;
  return *this;
}
HeadlessRun& HeadlessRun::stored_settings(const std::string& ini_text) {
  // Written at once, so the app finds it at start-up as if an earlier session had saved it.
  write_text(storage() / "check_.ini", ini_text);
  return *this;
}

int HeadlessRun::run() {
  // Works on a copy, so that a second run() does not pass the script and trace options twice.
  std::vector<std::string> args = args_;
  if (input_) {
    write_text(folder_ / "input.txt", *input_);
    args.push_back("--input");
    args.push_back((folder_ / "input.txt").string());
  }
  if (replies_) {
    write_text(folder_ / "replies.txt", *replies_);
    args.push_back("--http-replies");
    args.push_back((folder_ / "replies.txt").string());
  }
  if (trace_on_) {
    args.push_back("--trace");
    args.push_back((folder_ / "trace.jsonl").string());
  }
  std::string command = shell_quote(app_binary().string());
  for (const auto& a : args) {
    command += ' ';
    command += shell_quote(a);
  }
  command += " 2>";
  command += shell_quote((folder_ / "stderr.txt").string());
  // With empty standard input the app cannot wait for the terminal.
  command += " </dev/null";
  const int raw = std::system(command.c_str());
  stderr_text_ = read_text(folder_ / "stderr.txt");
  trace_.clear();
  if (trace_on_) {
    std::ifstream in(folder_ / "trace.jsonl");
    std::string line;
    while (std::getline(in, line)) trace_.push_back(Json::parse(line));
  }
  // A death by signal is turned into 128 plus its number, as shells do, so a crash by signal 11
  // gives 139 and is not mistaken for a normal status.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

const Json& HeadlessRun::frame(long n) const {
  // Static, so that the returned reference stays valid. The failure does not end the test, hence
  // the callers check for their key first.
  static const Json kNone = Json::object();
  if (n < 0 || n >= static_cast<long>(trace_.size())) {
    ADD_FAILURE() << "no trace line for frame " << n;
    return kNone;
  }
  // Relies on the trace having one line per frame from frame 0 on, so the index is the frame
  // number.
  return trace_[n];
}

long HeadlessRun::last_frame() const {
  return trace_.empty() ? -1 : trace_.back().at("frame").get<long>();
}

std::vector<Json> HeadlessRun::calls(long n, const std::string& op) const {
  std::vector<Json> out;
  const Json& f = frame(n);
  if (!f.contains("calls")) return out;
  for (const Json& c : f.at("calls")) {
    // An empty op selects all calls of the frame.
    if (op.empty() || c.at("op") == op) out.push_back(c);
  }
  return out;
}

std::vector<std::pair<long, Json>> HeadlessRun::all_calls(const std::string& op) const {
  std::vector<std::pair<long, Json>> out;
  for (const Json& f : trace_) {
    for (const Json& c : f.at("calls")) {
      if (c.at("op") == op) out.emplace_back(f.at("frame").get<long>(), c);
    }
  }
  return out;
}

std::vector<Json> HeadlessRun::instances(long n, const std::string& type) const {
  std::vector<Json> out;
  const Json& f = frame(n);
  if (!f.contains("instances")) return out;
  for (const Json& i : f.at("instances")) {
    if (i.at("type") == type) out.push_back(i);
  }
  return out;
}

// The first match in trace order; with none the test fails and gets an empty object.
Json HeadlessRun::instance(long n, const std::string& type) const {
  const auto all = instances(n, type);
  if (all.empty()) {
    ADD_FAILURE() << "no instance of " << type << " in frame " << n;
    return Json::object();
  }
  return all.front();
}

std::pair<double, double> HeadlessRun::centre_in_view(long n, const std::string& type) const {
  const Json i = instance(n, type);
  if (!i.contains("bbox")) return {0, 0};
  const auto& b = i.at("bbox");
  const double view_y = frame(n).at("view_y").get<double>();
  // The box holds left, top, right and bottom in room coordinates; taking off view_y gives the
  // height on screen. A box of 100, 900, 220, 1020 with view_y 400 has its centre at 160, 560.
  return {(b[0].get<double>() + b[2].get<double>()) / 2,
          (b[1].get<double>() + b[3].get<double>()) / 2 - view_y};
}

std::optional<std::string> HeadlessRun::stored_file() const {
  const fs::path file = storage() / "check_.ini";
  // Tells a file that was never saved from an empty one, which read_text alone cannot do.
  if (!fs::exists(file)) return std::nullopt;
  return read_text(file);
}

}  // namespace rp::test
