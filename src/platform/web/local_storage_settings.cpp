/*
 * Stores each setting as one text item in the page's storage. Writing joins the three names into a
 * key and formats the number; reading builds the same key and parses the text strictly. Text that
 * doesn't parse gives the caller's fallback.
 */
#include "platform/web/local_storage_settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/web/page_bindings.h"

namespace rp {

namespace {

constexpr int kMaxValueBytes = 256;

}  // namespace

// Whole numbers as they are ("357"), others with every digit that a double
// holds, so that a value reads back as written.
std::string LocalStorageSettings::number_text(double value) {
  char text[40];
  // 357 gives "357", while 0.1 gives "0.10000000000000001". The 1e15 bound keeps the plain form to
  // 15 digits, well within the buffer.
  if (std::nearbyint(value) == value && std::fabs(value) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    std::snprintf(text, sizeof text, "%.17g", value);
  }
  return text;
}

std::optional<double> LocalStorageSettings::parse_number(const std::string& text) {
  // strtod skips leading white space, so it has to be refused here.
  if (text.empty() || text.size() > 64 || std::isspace(static_cast<unsigned char>(text[0])))
    return std::nullopt;
  // strtod leaves errno alone on success, so an old error would look like a failure.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string LocalStorageSettings::item_key(const std::string& file, const std::string& section,
                                           const std::string& key) {
  return file + "/" + section + "/" + key;
}

double LocalStorageSettings::read(const std::string& file, const std::string& section,
                                  const std::string& key, double fallback) {
  const std::string item = item_key(file, section, key);
  char value[kMaxValueBytes];
  const int length =
      rp_storage_get(item.data(), static_cast<int>(item.size()), value, kMaxValueBytes);
  // A length equal to the capacity may mean a cut value, so at most 255 bytes are accepted.
  if (length < 0 || length >= kMaxValueBytes) return fallback;
  return parse_number(std::string(value, static_cast<std::size_t>(length))).value_or(fallback);
}

void LocalStorageSettings::write(const std::string& file, const std::string& section,
                                 const std::string& key, double value) {
  // parse_number refuses infinities and NaN, so the stored value is left as it was.
  if (!std::isfinite(value)) return;
  const std::string item = item_key(file, section, key);
  const std::string text = number_text(value);
  rp_storage_set(item.data(), static_cast<int>(item.size()), text.data(),
                 static_cast<int>(text.size()));
}

}  // namespace rp
