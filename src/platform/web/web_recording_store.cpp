/*
 * Hands the app's sounds to the page's script and reads its two status lines back as strings. The
 * constructor passes the lists over, and begin() is a separate, later call.
 */
#include "platform/web/web_recording_store.h"

#include <array>

#include "platform/web/page_bindings.h"

namespace rp {

namespace {

template <typename Read>
std::string read_line(Read read) {
  std::array<char, 256> text{};
  const int length = read(text.data(), static_cast<int>(text.size()));
  // A length of zero or less gives an empty string, which the readout strip takes as nothing to
  // say.
  return {text.data(), static_cast<std::size_t>(length > 0 ? length : 0)};
}

}  // namespace

WebRecordingStore::WebRecordingStore(const std::vector<int>& rhythms,
                                     const std::vector<int>& others) {
  rp_offline_sounds(rhythms.data(), static_cast<int>(rhythms.size()), others.data(),
                    static_cast<int>(others.size()));
}

std::string WebRecordingStore::progress_line() {
  return read_line([](char* out, int capacity) { return rp_offline_line(out, capacity); });
}

std::string WebRecordingStore::unavailable_line() {
  return read_line([](char* out, int capacity) { return rp_offline_unavailable(out, capacity); });
}

void WebRecordingStore::begin() { rp_offline_begin(); }

}  // namespace rp
