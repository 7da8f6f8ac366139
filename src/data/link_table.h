#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rp {

// One outbound link button: which handler acts, whether the click sound comes
// before or after the page is opened, and what it opens.
struct LinkRow {
  enum class Trigger { kPress, kRelease, kNone };
  enum class Click { kBefore, kAfter, kNone };
  enum class Target { kStorePage, kPrivacyPolicy, kNothing };
  std::string type;
  Trigger trigger = Trigger::kNone;
  Click click = Click::kNone;
  Target target = Target::kNothing;
  std::string package;  // for store pages
  std::string title;    // the app's name, for house adverts
};

// Package ids: letters, digits and underscores in dot-separated parts, the
// first character of each part a letter.
bool valid_package_id(const std::string& id);

std::vector<LinkRow> load_link_table(const std::filesystem::path& file);

}  // namespace rp
