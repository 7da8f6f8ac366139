/*
 * Reads the page address's query values and origin through fixed-size buffers and builds the app's
 * options from them.
 */
#include "platform/web/page_query.h"

#include <algorithm>
#include <vector>

#include "platform/web/page_bindings.h"

namespace rp {

namespace {

constexpr int kMaxValueBytes = 2048;

}  // namespace

std::optional<std::string> page_query(const std::string& name) {
  std::vector<char> value(kMaxValueBytes);
  const int length =
      rp_page_query(name.data(), static_cast<int>(name.size()), value.data(), kMaxValueBytes);
  // Absent and empty differ: a negative length gives no value, 0 gives an empty string.
  if (length < 0) return std::nullopt;
  return std::string(value.data(), static_cast<std::size_t>(std::min(length, kMaxValueBytes)));
}

std::string page_origin() {
  std::vector<char> value(kMaxValueBytes);
  const int length = rp_page_origin(value.data(), kMaxValueBytes);
  return std::string(value.data(), static_cast<std::size_t>(std::clamp(length, 0, kMaxValueBytes)));
}

Options options_from_page() {
  Options o;
  // Only the exact value "1" turns on the page trace.
  o.trace_file = page_query("trace").value_or("") == "1" ? "page" : "";
  o.today = page_query("today");
  o.start_screen = page_query("start-screen").value_or("");
  o.ads_mode = page_query("ads");
  o.maker_server = page_query("maker-server");
  // Only an absent parameter falls back to the page's origin; one given empty stays empty.
  if (!o.maker_server) o.maker_server = page_origin();
  o.store = page_query("store");
  return o;
}

}  // namespace rp
