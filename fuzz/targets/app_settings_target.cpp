// data/settings.json and the address overrides of the command line. The input
// is the file's text, then optionally a NUL byte and an override address.
#include <optional>

#include "data/app_settings.h"
#include "fuzz_target.h"
#include "rejection.h"
#include "scratch_dir.h"

namespace rp::fuzz {

namespace {

// A normal base address is its own normal form: "https://", then a host of
// letters, digits, '-' and '.', and an optional port.
void check_normal(const std::string& address) {
  const auto again = normal_base_address(address);
  expect(again && *again == address, "\"" + address + "\" is not its own normal form");
  expect(address.rfind("https://", 0) == 0, "\"" + address + "\" lacks the scheme");
  const std::string rest = address.substr(8);
  expect(
      !rest.empty() && rest.find_first_not_of(
                           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.:") ==
                           std::string::npos,
      "\"" + address + "\" holds more than host and port");
}

}  // namespace

int app_settings_one_input(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = as_text(data, size);
  const auto nul = input.find('\0');
  const std::string_view file_text = input.substr(0, nul);
  std::optional<std::string> override_address;
  if (nul != std::string_view::npos) override_address = std::string(input.substr(nul + 1));

  if (override_address) {
    if (const auto normal = normal_base_address(*override_address)) check_normal(*normal);
  }
  const auto file = write_scratch_file("settings.json", file_text);
  accept_or_reject([&] {
    const AppSettings settings = load_app_settings(file, override_address, std::nullopt);
    check_normal(settings.maker_server_address);
    check_normal(settings.store_address);
  });
  return 0;
}

}  // namespace rp::fuzz
