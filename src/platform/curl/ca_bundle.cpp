#include "platform/curl/ca_bundle.h"

#include <fstream>

#include "platform/curl/trust_store.h"

namespace rp {

namespace {

// A CA file far larger than any real bundle is a wrong path, not a bundle.
constexpr std::size_t kMaxCaFileBytes = std::size_t{4} << 20;

bool read_small_file(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string data;
  char chunk[16384];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    data.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (data.size() > kMaxCaFileBytes) return false;
  }
  if (in.bad()) return false;
  *text = std::move(data);
  return true;
}

}  // namespace

bool load_ca_bundle(const std::string& extra_ca_file, const std::string& system_ca_file,
                    CaBundle* bundle, std::string* error) {
  bundle->pem.clear();
  std::string extra;
  if (!extra_ca_file.empty()) {
    // A folder opens but reads nothing, so it fails as "no certificate".
    if (!read_small_file(extra_ca_file, &extra)) {
      *error = extra_ca_file + ": cannot read the CA file";
      return false;
    }
    if (TrustStore().add_pem(extra) == 0) {
      *error = extra_ca_file + ": the CA file holds no PEM certificate";
      return false;
    }
  }
  if (!system_ca_file.empty() && read_small_file(system_ca_file, &bundle->pem)) {
    if (!bundle->pem.empty() && bundle->pem.back() != '\n') bundle->pem += '\n';
  }
  bundle->pem += extra;
  return true;
}

}  // namespace rp
