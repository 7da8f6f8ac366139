#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rp::fuzz {

// A broken promise of the code under test. It escapes the entry function, so
// libFuzzer reports a crash and the replay test a failure.
class Finding : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

inline void expect(bool holds, const std::string& what) {
  if (!holds) throw Finding(what);
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// One entry function a target: 0 always; faults escape as exceptions (any
// but DataError, which is the loaders' expected rejection) or crashes.
using Entry = int (*)(const std::uint8_t* data, std::size_t size);

int fonts_one_input(const std::uint8_t* data, std::size_t size);
int sprites_one_input(const std::uint8_t* data, std::size_t size);
int sounds_one_input(const std::uint8_t* data, std::size_t size);
int catalogue_one_input(const std::uint8_t* data, std::size_t size);
int layouts_one_input(const std::uint8_t* data, std::size_t size);
int link_table_one_input(const std::uint8_t* data, std::size_t size);
int app_settings_one_input(const std::uint8_t* data, std::size_t size);
int ini_settings_one_input(const std::uint8_t* data, std::size_t size);
int input_script_one_input(const std::uint8_t* data, std::size_t size);
int reply_script_one_input(const std::uint8_t* data, std::size_t size);
int advert_log_one_input(const std::uint8_t* data, std::size_t size);
int rhythm_sheets_one_input(const std::uint8_t* data, std::size_t size);
int practice_spec_one_input(const std::uint8_t* data, std::size_t size);

struct NamedEntry {
  const char* name;  // also the folder name under corpus/ and regressions/
  Entry entry;
};

inline constexpr NamedEntry kEntries[] = {
    {"fonts", fonts_one_input},
    {"sprites", sprites_one_input},
    {"sounds", sounds_one_input},
    {"catalogue", catalogue_one_input},
    {"layouts", layouts_one_input},
    {"link_table", link_table_one_input},
    {"app_settings", app_settings_one_input},
    {"ini_settings", ini_settings_one_input},
    {"input_script", input_script_one_input},
    {"reply_script", reply_script_one_input},
    {"advert_log", advert_log_one_input},
    {"rhythm_sheets", rhythm_sheets_one_input},
    {"practice_spec", practice_spec_one_input},
};

}  // namespace rp::fuzz
