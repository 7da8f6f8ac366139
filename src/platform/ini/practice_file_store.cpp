#include "platform/ini/practice_file_store.h"

#include <filesystem>

#include "platform/ini/settings_file_io.h"

namespace rp {

namespace {

// A settings text is a short line; anything larger is not one of ours.
constexpr std::size_t kMaxBytes = 1024;

}  // namespace

std::optional<std::string> PracticeFileStore::load() {
  const std::string path = (std::filesystem::path(folder_) / kPracticeFileName).string();
  std::optional<std::string> text = read_text_file(path, kMaxBytes);
  if (!text) return std::nullopt;
  while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
  return text;
}

void PracticeFileStore::save(const std::string& spec) {
  replace_file(folder_, kPracticeFileName, spec + "\n");
}

}  // namespace rp
