// The banner placement logs each advert event record as one line. Records come
// from the ad backend and may hold any bytes; the line must stay one line of
// valid JSON. The input's first byte is a separator that splits the rest into
// the strings of the record (keys and values).
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "runtime/instance.h"
#include "the_app.h"

namespace rp::fuzz {

namespace {

std::vector<std::string> pieces(std::string_view input) {
  std::vector<std::string> out;
  if (input.empty()) return out;
  const char separator = input.front();
  input.remove_prefix(1);
  while (true) {
    const auto at = input.find(separator);
    out.emplace_back(input.substr(0, at));
    if (at == std::string_view::npos) break;
    input.remove_prefix(at + 1);
  }
  return out;
}

AdRecord record_of(const std::vector<std::string>& strings) {
  const auto piece = [&](std::size_t i) { return i < strings.size() ? strings[i] : std::string(); };
  AdRecord record = {{"type", piece(0)}, {"ad_unit", piece(1)}};
  record[piece(2)] = piece(3);
  AdRecord list = AdRecord::array();
  for (std::size_t i = 5; i < strings.size(); ++i) list.push_back(strings[i]);
  record["extra"] = {{piece(4), list}, {"code", static_cast<int>(strings.size())}};
  record["type"] = piece(0);
  return record;
}

bool strict_dump_works(const AdRecord& record) {
  try {
    (void)record.dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;  // bytes that are not UTF-8
  }
}

}  // namespace

int advert_log_one_input(const std::uint8_t* data, std::size_t size) {
  test::AppWorld& app = the_app();
  const ObjectType* banner = app.types().find("Obj_AdMob_Banner_down");
  expect(banner != nullptr && banner->on_ad_event != nullptr, "no banner placement");
  const AdRecord record = record_of(pieces(as_text(data, size)));

  app.log().lines.clear();
  Instance self;
  self.type = banner;
  banner->on_ad_event(self, record);

  const auto& lines = app.log().lines;
  expect(lines.size() == 1, "an event record logged as " + std::to_string(lines.size()) + " lines");
  const std::string& line = lines.front();
  static const std::string kPrefix = "AdMob: ";
  expect(line.rfind(kPrefix, 0) == 0, "a log line without its prefix");
  expect(line.find_first_of("\r\n") == std::string::npos, "a line break inside the log line");
  const std::string json_text = line.substr(kPrefix.size());
  expect(nlohmann::json::accept(json_text), "the log line is not valid JSON: " + json_text);
  if (strict_dump_works(record)) {
    expect(nlohmann::json::parse(json_text) == record, "the log line changed a UTF-8 record");
  }
  return 0;
}

}  // namespace rp::fuzz
