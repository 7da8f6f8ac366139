#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rp {

// The two server addresses, each an https base address (scheme and host).
struct AppSettings {
  std::string maker_server_address;
  std::string store_address;
};

// The base address in a normal form ("https://host[:port]", no trailing
// slash), or nothing when `text` is not an https base address.
std::optional<std::string> normal_base_address(const std::string& text);

// data/settings.json, then the overrides given on the command line; every
// address is checked. A fault is a DataError.
AppSettings load_app_settings(const std::filesystem::path& file,
                              const std::optional<std::string>& maker_override,
                              const std::optional<std::string>& store_override);

}  // namespace rp
