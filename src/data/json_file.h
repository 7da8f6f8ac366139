#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace rp {

// Reads and parses a JSON data file; any fault is a DataError.
nlohmann::json read_json_file(const std::filesystem::path& path);
// Parses the text of `file`, which must hold one JSON object; any fault is a
// DataError.
nlohmann::json parse_json_object(const std::string& text, const std::string& file);
// How deep lists and objects nest in a JSON text, 0 for a bare value; brackets
// inside strings do not count. It reads no further than past `limit`.
int json_nesting(std::string_view text, int limit);

// Strict accessors: a missing member or one of the wrong type is a DataError
// naming `file` and `entry`.
class JsonReader {
 public:
  JsonReader(std::string file, std::string entry, const nlohmann::json& node);

  [[nodiscard]] const nlohmann::json& node() const { return node_; }
  [[nodiscard]] bool has(const char* key) const;
  [[nodiscard]] std::string string(const char* key) const;
  [[nodiscard]] std::string string_or(const char* key, const std::string& fallback) const;
  [[nodiscard]] double number(const char* key) const;
  [[nodiscard]] double number_or(const char* key, double fallback) const;
  [[nodiscard]] int integer(const char* key) const;
  [[nodiscard]] int integer_or(const char* key, int fallback) const;
  [[nodiscard]] bool boolean_or(const char* key, bool fallback) const;
  [[nodiscard]] const nlohmann::json& array(const char* key) const;
  [[nodiscard]] const nlohmann::json& object(const char* key) const;
  [[nodiscard]] std::uint32_t colour_or(const char* key, std::uint32_t fallback) const;
  // Members other than `known` are reported, so that a misspelt key is not ignored.
  void only(std::initializer_list<const char*> known) const;
  [[noreturn]] void fail(const std::string& problem) const;
  [[nodiscard]] JsonReader child(const std::string& entry, const nlohmann::json& node) const;
  [[nodiscard]] const std::string& file() const { return file_; }

 private:
  [[nodiscard]] const nlohmann::json& member(const char* key) const;
  std::string file_;
  std::string entry_;
  const nlohmann::json& node_;
};

}  // namespace rp
