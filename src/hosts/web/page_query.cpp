#include "hosts/web/page_query.h"

#include <algorithm>
#include <vector>

#include "hosts/web/loopback_origin.h"
#include "platform/web/page_bindings.h"
#include "practice/practice_settings.h"

namespace rp {

namespace {

constexpr int kMaxValueBytes = 2048;
// A build made for tests honours the test options on any host.
constexpr bool kTestBuild = RP_WEB_TEST_BUILD != 0;

}  // namespace

std::optional<std::string> page_query(const std::string& name) {
  std::vector<char> value(kMaxValueBytes);
  const int length =
      rp_page_query(name.data(), static_cast<int>(name.size()), value.data(), kMaxValueBytes);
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
  const std::string origin = page_origin();
  // On a public host these would let any link trace without bound or move
  // the availability date; tests serve the page from this machine.
  if (kTestBuild || is_loopback_origin(origin)) {
    o.trace_file = page_query("trace").value_or("") == "1" ? "page" : "";
    o.today = page_query("today");
    o.start_screen = page_query("start-screen").value_or("");
    o.ads_mode = page_query("ads");
    o.maker_server = page_query("maker-server");
    o.store = page_query("store");
  } else {
    for (const char* name : {"trace", "today", "start-screen", "ads", "maker-server", "store"}) {
      if (!page_query(name)) continue;
      const std::string line =
          "rhythmpads: test options are ignored when the page is not served from this machine";
      rp_device_log(line.data(), static_cast<int>(line.size()));
      break;
    }
  }
  if (!o.maker_server) o.maker_server = origin;
  // A user feature, honoured on every host, so that a teacher can send a link.
  if (const auto spec = page_query("practice")) {
    PracticeParse parsed = parse_practice(*spec);
    if (parsed.settings) {
      o.practice = parsed.settings;
    } else {
      const std::string line = "rhythmpads: practice=" + *spec + " is ignored: " + parsed.fault;
      rp_device_log(line.data(), static_cast<int>(line.size()));
    }
  }
  return o;
}

}  // namespace rp
