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

// Which server addresses a run accepts besides https base addresses.
struct AddressRules {
  // A web page's own origin ("http://127.0.0.1:8080"): the page may read it
  // whatever its scheme. Empty: https only.
  std::string own_origin;
};

// The base address in a normal form ("https://host[:port]", no trailing
// slash), or nothing when `text` is not an https base address.
std::optional<std::string> normal_base_address(const std::string& text);

// data/settings.json, then the overrides given on the command line; every
// address is checked. A fault is a DataError.
AppSettings load_app_settings(const std::filesystem::path& file,
                              const std::optional<std::string>& maker_override,
                              const std::optional<std::string>& store_override,
                              const AddressRules& rules = {});

}  // namespace rp
