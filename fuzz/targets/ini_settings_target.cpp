// The settings file the app keeps its last check day in (check_.ini), with
// arbitrary content: reading never fails and gives a finite number or the
// fallback, and a value written reads back the same, whatever the file held.
#include <cmath>
#include <cstring>

#include "fuzz_target.h"
#include "platform/ini/ini_settings_store.h"
#include "scratch_dir.h"

namespace rp::fuzz {

namespace {

constexpr const char* kFile = "check_.ini";
constexpr double kFallback = -1;

// A value to write taken from the input's first bytes, so that odd doubles
// (tiny, huge, negative zero) go through the text form too.
double value_from(std::string_view input) {
  double value = 0;
  if (input.size() >= sizeof value) std::memcpy(&value, input.data(), sizeof value);
  return std::isfinite(value) ? value : 200;
}

void expect_read_back(IniSettingsStore& store, const char* section, const char* key, double value) {
  const double got = store.read(kFile, section, key, kFallback);
  expect(got == value && std::signbit(got) == std::signbit(value),
         std::string("wrote ") + std::to_string(value) + " to " + section + "." + key +
             ", read back " + std::to_string(got));
}

}  // namespace

int ini_settings_one_input(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = as_text(data, size);
  const auto dir = scratch_dir() / "ini";
  write_scratch_file(std::filesystem::path("ini") / kFile, input);
  IniSettingsStore store(dir.string());

  for (const char* section : {"day", "Day", ""}) {
    const double got = store.read(kFile, section, "num", kFallback);
    expect(std::isfinite(got), std::string("read a non-finite number from ") + section);
  }

  store.write(kFile, "day", "num", 123);
  expect_read_back(store, "day", "num", 123);
  const double value = value_from(input);
  store.write(kFile, "day", "num", value);
  expect_read_back(store, "day", "num", value);
  store.write(kFile, "other", "num", 7);
  expect_read_back(store, "day", "num", value);
  expect_read_back(store, "other", "num", 7);
  return 0;
}

}  // namespace rp::fuzz
