/*
 * Reads the "links" array into LinkRow values, in file order, turning the words for handler, click
 * sound and target into enums. A word outside the known choices, a type listed twice or a
 * malformed package id throws, so the returned rows have passed every check here.
 */
#include "data/link_table.h"

#include <set>

#include "data/json_file.h"

namespace rp {

// Walks the id once; part_start is true while the next character must open a part and so be a
// letter.
bool valid_package_id(const std::string& id) {
  if (id.empty() || id.size() > 255) return false;
  bool part_start = true;
  int parts = 1;
  for (const char c : id) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (c == '.') {
      // Catches a leading dot and two dots in a row.
      if (part_start) return false;
      part_start = true;
      ++parts;
      continue;
    }
    if (part_start ? !letter : !(letter || digit || c == '_')) return false;
    part_start = false;
  }
  // A trailing dot leaves part_start true, and a single part is not enough: "app" and "org.app."
  // fail, "org.app" passes.
  return !part_start && parts >= 2;
}

std::vector<LinkRow> load_link_table(const std::filesystem::path& file) {
  const auto doc = read_json_file(file);
  const JsonReader top(file.string(), "", doc);
  const auto& links = top.array("links");
  std::vector<LinkRow> rows;
  std::set<std::string> types;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const JsonReader entry = top.child("links[" + std::to_string(i) + "]", links[i]);
    entry.only({"type", "handler", "click", "package", "opens", "title"});
    LinkRow row;
    row.type = entry.string("type");
    if (!types.insert(row.type).second) entry.fail("type \"" + row.type + "\" listed twice");
    const std::string handler = entry.string("handler");
    if (handler == "press") {
      row.trigger = LinkRow::Trigger::kPress;
    } else if (handler == "release") {
      row.trigger = LinkRow::Trigger::kRelease;
    } else if (handler == "none") {
      row.trigger = LinkRow::Trigger::kNone;
    } else {
      entry.fail("\"handler\" must be press, release or none");
    }
    const std::string click = entry.string_or("click", "none");
    if (click == "before") {
      row.click = LinkRow::Click::kBefore;
    } else if (click == "after") {
      row.click = LinkRow::Click::kAfter;
    } else if (click == "none") {
      row.click = LinkRow::Click::kNone;
    } else {
      entry.fail("\"click\" must be before, after or none");
    }
    // When "opens" is left out, the presence of "package" decides: with it the row opens a store
    // page, without it nothing.
    const std::string opens = entry.string_or("opens", entry.has("package") ? "store" : "nothing");
    if (opens == "store") {
      row.target = LinkRow::Target::kStorePage;
      row.package = entry.string("package");
      if (!valid_package_id(row.package)) entry.fail("\"" + row.package + "\" is not a package id");
    } else if (opens == "privacy_policy") {
      row.target = LinkRow::Target::kPrivacyPolicy;
    } else if (opens == "nothing") {
      row.target = LinkRow::Target::kNothing;
    } else {
      entry.fail("\"opens\" must be store, privacy_policy or nothing");
    }
    // Without a title the row shows its type name, so title is missing only if the type is empty.
    row.title = entry.string_or("title", row.type);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace rp
