/*
 * Checks the extra CA before the system bundle is read, so a bad one fails the call with the
 * bundle's text left empty, while an unreadable system file is passed over without an error.
 */
#include "platform/curl/ca_bundle.h"

#include "files/text_file.h"
#include "platform/curl/trust_store.h"

namespace rp {

namespace {

// A CA file far larger than any real bundle is a wrong path, not a bundle.
constexpr std::size_t kMaxCaFileBytes = std::size_t{4} << 20;

bool read_small_file(const std::string& path, std::string* text) {
  std::string problem;
  return read_text_file(path, kMaxCaFileBytes, text, &problem);
}

}  // namespace

bool load_ca_bundle(const std::string& extra_ca_file, const std::string& system_ca_file,
                    CaBundle* bundle, std::string* error) {
  bundle->pem.clear();
  std::string extra;
  if (!extra_ca_file.empty()) {
    std::string problem;
    if (!read_text_file(extra_ca_file, kMaxCaFileBytes, &extra, &problem)) {
      *error = extra_ca_file + ": cannot read the CA file (" + problem + ")";
      return false;
    }
    // This temporary store only counts certificates; the bundle receives the text itself.
    if (TrustStore().add_pem(extra) == 0) {
      *error = extra_ca_file + ": the CA file holds no PEM certificate";
      return false;
    }
  }
  if (!system_ca_file.empty() && read_small_file(system_ca_file, &bundle->pem)) {
    // Without a line break here, the extra file's first line would run on from the system text's
    // last one.
    if (!bundle->pem.empty() && bundle->pem.back() != '\n') bundle->pem += '\n';
  }
  bundle->pem += extra;
  return true;
}

}  // namespace rp
