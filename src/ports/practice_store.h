#pragma once

#include <optional>
#include <string>

namespace rp {

// Where the practice settings are kept between runs, as their settings text
// (`bpm=80,click=1`): a file of their own on the desktop, the browser's
// local storage in a page. Never the availability gate's settings file.
class PracticeStore {
 public:
  virtual ~PracticeStore() = default;
  // The settings text saved last, or nothing when none was saved (or it cannot be read).
  virtual std::optional<std::string> load() = 0;
  // Keeps `spec` in place of the one saved before; a failure keeps the old one.
  virtual void save(const std::string& spec) = 0;
};

}  // namespace rp
