/*
 * Loads the two server addresses and brings each to one normal form. load_app_settings() reads the
 * file, then lets the command line replace either address. Each value goes through checked(),
 * which relies on normal_base_address() and throws a DataError when that returns nothing. The
 * exception for a page's own origin applies to the overrides, not to the file.
 */
#include "data/app_settings.h"

#include "data/data_error.h"
#include "data/json_file.h"

namespace rp {

namespace {

bool host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.';
}

std::string checked(const std::string& where, const std::string& name, const std::string& value,
                    const AddressRules& rules = {}) {
  // The origin must match exactly and is returned as it stands. Without the test for empty, an
  // empty address would equal an unset origin and be accepted.
  if (!rules.own_origin.empty() && value == rules.own_origin) return value;
  const auto normal = normal_base_address(value);
  if (!normal) {
    throw DataError(where, name,
                    "\"" + value + "\" is not an https base address (https://host[:port])");
  }
  return *normal;
}

}  // namespace

std::optional<std::string> normal_base_address(const std::string& text) {
  static const std::string kScheme = "https://";
  if (text.size() <= kScheme.size() || text.size() > 255) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != kScheme[i]) return std::nullopt;
  }
  std::string rest = text.substr(kScheme.size());
  // Drops a single slash; a second one stays in the host or port and is refused there.
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::string host = rest;
  std::string port;
  if (const auto colon = rest.find(':'); colon != std::string::npos) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    // The length and digit tests come first because stoi() throws on text without digits or on a
    // number too large for an int.
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) < 1 ||
        std::stoi(port) > 65535) {
      return std::nullopt;
    }
  }
  if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '.') {
    return std::nullopt;
  }
  for (const char c : host) {
    if (!host_char(c)) return std::nullopt;  // also rejects paths, queries and user names
  }
  // The scheme comes out in lower case, while the host keeps its letter case and the port its
  // leading zeros, so 0443 stays 0443.
  return kScheme + host + (port.empty() ? "" : ":" + port);
}

AppSettings load_app_settings(const std::filesystem::path& file,
                              const std::optional<std::string>& maker_override,
                              const std::optional<std::string>& store_override,
                              const AddressRules& rules) {
  const auto doc = read_json_file(file);
  const JsonReader top(file.string(), "", doc);
  top.only({"maker_server_address", "store_address"});
  AppSettings settings;
  // The file's own addresses must pass even when an override is about to replace them.
  settings.maker_server_address =
      checked(file.string(), "maker_server_address", top.string("maker_server_address"));
  settings.store_address = checked(file.string(), "store_address", top.string("store_address"));
  if (maker_override) {
    settings.maker_server_address = checked("--maker-server", "", *maker_override, rules);
  }
  if (store_override) settings.store_address = checked("--store", "", *store_override, rules);
  return settings;
}

}  // namespace rp
