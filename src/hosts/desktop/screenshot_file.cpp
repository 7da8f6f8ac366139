#include "hosts/desktop/screenshot_file.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "files/output_file.h"
#include "files/text_file.h"

namespace rp {
namespace {

// Far above a 720x1280 RGBA picture, even stored raw.
constexpr std::size_t kMaxPngBytes = std::size_t{64} << 20;

// A PNG starts with its signature and ends with the IEND chunk; a write that
// stopped early (a full disk) loses the end.
bool whole_png(const std::string& bytes) {
  static const std::string kSignature = "\x89PNG\r\n\x1a\n";
  static const std::string kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  return bytes.size() > kSignature.size() + kEnd.size() && bytes.starts_with(kSignature) &&
         bytes.ends_with(kEnd);
}

}  // namespace

bool save_screenshot_file(Renderer& renderer, const std::string& file, std::string* problem) {
  auto out = OutputFile::create(file, problem);
  if (!out) return false;
  std::error_code ec;
  std::string scratch =
      (std::filesystem::temp_directory_path(ec) / "rhythmpads-shot-XXXXXX").string();
  const int fd = ::mkstemp(scratch.data());
  if (fd < 0) {
    *problem = "cannot write " + file + " (no scratch file)";
    return false;
  }
  ::close(fd);
  std::string bytes;
  std::string why;
  const bool drawn =
      renderer.save_png(scratch) && read_text_file(scratch, kMaxPngBytes, &bytes, &why);
  ::unlink(scratch.c_str());
  if (!drawn || !whole_png(bytes)) {
    out->fail("the PNG could not be made");
  } else {
    out->write(bytes);
  }
  if (out->finish()) return true;
  *problem = out->problem();
  return false;
}

}  // namespace rp
