/*
 * Reads a JSON file of limited size, checks that it holds one object, and gives typed access to
 * its members. read_json_file hands the text to parse_json_object; a JsonReader then wraps one
 * object, and its accessors report faults through fail(), which adds the file and entry to the
 * message. A reader keeps a reference to its node, not a copy, so the parsed document must outlive
 * it and the readers made by child(). json_nesting stands apart: it scans raw text and needs no
 * parse.
 */
#include "data/json_file.h"

#include <algorithm>
#include <cmath>

#include "data/data_error.h"
#include "files/text_file.h"

namespace rp {

namespace {
// 8 shifted left by 20 is 8,388,608 bytes, or 8 MiB.
constexpr std::uintmax_t kMaxDataFileBytes = 8u << 20;
}

nlohmann::json read_json_file(const std::filesystem::path& path) {
  std::string text;
  std::string problem;
  if (!read_text_file(path, kMaxDataFileBytes, &text, &problem)) {
    throw DataError(path.string(), "", problem);
  }
  return parse_json_object(text, path.string());
}

// Blank text is tested first so that it gets its own message. The parser runs with exceptions off
// and returns a discarded value on bad syntax, which becomes a DataError here.
nlohmann::json parse_json_object(const std::string& text, const std::string& file) {
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) throw DataError(file, "", "empty");
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw DataError(file, "", "not valid JSON (truncated or mistyped)");
  if (!doc.is_object()) throw DataError(file, "", "expected a JSON object at the top");
  return doc;
}

// For [{"a":"]"}] the result is 2, as the quoted bracket is skipped. Past the limit the scan stops
// at limit + 1: "[[[[" with limit 1 gives 2. A closing bracket with nothing open is ignored, so
// depth never goes below 0.
int json_nesting(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

JsonReader::JsonReader(std::string file, std::string entry, const nlohmann::json& node)
    : file_(std::move(file)), entry_(std::move(entry)), node_(node) {
  if (!node_.is_object()) fail("expected an object");
}

void JsonReader::fail(const std::string& problem) const { throw DataError(file_, entry_, problem); }

// Builds a dotted path for messages: "pad_grid" under "instances[3]" becomes
// "instances[3].pad_grid".
JsonReader JsonReader::child(const std::string& entry, const nlohmann::json& node) const {
  return {file_, entry_.empty() ? entry : entry_ + "." + entry, node};
}

// A null member counts as absent, so the _or accessors return their fallback for it. member() does
// find it, and the required accessors then refuse it as the wrong type.
bool JsonReader::has(const char* key) const {
  return node_.contains(key) && !node_.at(key).is_null();
}

const nlohmann::json& JsonReader::member(const char* key) const {
  if (!node_.contains(key)) fail(std::string("missing \"") + key + "\"");
  return node_.at(key);
}

std::string JsonReader::string(const char* key) const {
  const auto& v = member(key);
  if (!v.is_string()) fail(std::string("\"") + key + "\" must be a text");
  return v.get<std::string>();
}

std::string JsonReader::string_or(const char* key, const std::string& fallback) const {
  return has(key) ? string(key) : fallback;
}

double JsonReader::number(const char* key) const {
  const auto& v = member(key);
  if (!v.is_number() || !std::isfinite(v.get<double>())) {
    fail(std::string("\"") + key + "\" must be a number");
  }
  return v.get<double>();
}

double JsonReader::number_or(const char* key, double fallback) const {
  return has(key) ? number(key) : fallback;
}

// A number written as 3.0 is a float to the parser and is refused. The limit of one billion either
// way keeps the final cast within a 32-bit int.
int JsonReader::integer(const char* key) const {
  const auto& v = member(key);
  if (!v.is_number_integer()) fail(std::string("\"") + key + "\" must be a whole number");
  // Read as signed, a number past 2^63 would wrap round to a negative one.
  const bool too_big = v.is_number_unsigned() && v.get<std::uint64_t>() > 1000000000ULL;
  const auto n = v.get<long long>();
  if (too_big || n < -1000000000LL || n > 1000000000LL) {
    fail(std::string("\"") + key + "\" is out of range");
  }
  return static_cast<int>(n);
}

int JsonReader::integer_or(const char* key, int fallback) const {
  return has(key) ? integer(key) : fallback;
}

bool JsonReader::boolean_or(const char* key, bool fallback) const {
  if (!has(key)) return fallback;
  const auto& v = member(key);
  if (!v.is_boolean()) fail(std::string("\"") + key + "\" must be true or false");
  return v.get<bool>();
}

const nlohmann::json& JsonReader::array(const char* key) const {
  const auto& v = member(key);
  if (!v.is_array()) fail(std::string("\"") + key + "\" must be a list");
  return v;
}

const nlohmann::json& JsonReader::object(const char* key) const {
  const auto& v = member(key);
  if (!v.is_object()) fail(std::string("\"") + key + "\" must be an object");
  return v;
}

// "#1a2b3c" gives 0x1a2b3c, or 1715004. The length and digit checks come first, so stoul cannot
// throw or stop early.
std::uint32_t JsonReader::colour_or(const char* key, std::uint32_t fallback) const {
  if (!has(key)) return fallback;
  const std::string text = string(key);
  if (text.size() != 7 || text[0] != '#' ||
      text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
    fail(std::string("\"") + key + "\" must be a colour like #1a2b3c");
  }
  return static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

void JsonReader::only(std::initializer_list<const char*> known) const {
  for (const auto& [key, value] : node_.items()) {
    bool found = false;
    for (const char* k : known) found = found || key == k;
    if (!found) fail("unknown member \"" + key + "\"");
  }
}

}  // namespace rp
