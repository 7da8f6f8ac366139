#pragma once

#include <string>

namespace rp {

// The first drawing problem met; drawing goes on without the faulty item,
// and later problems are not kept.
class FirstError {
 public:
  void note(const std::string& message) {
    if (text_.empty()) text_ = message;
  }
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace rp
