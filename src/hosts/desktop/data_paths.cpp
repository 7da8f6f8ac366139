/*
 * Finds the data and recording folders relative to the running binary, falling back on paths fixed
 * at build time.
 */
#include "hosts/desktop/data_paths.h"

namespace rp {

namespace {

std::filesystem::path installed_share_dir() {
  std::error_code ec;
  // Linux's link to the running binary: /usr/bin/x leads to /usr/share/rhythmpads. An unreadable
  // link gives an empty path.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().parent_path() / "share" / "rhythmpads";
}

}  // namespace

std::filesystem::path default_data_dir() {
  std::error_code ec;
  auto installed = installed_share_dir() / "data";
  // The empty case is tested apart, since "data" alone would be looked up in the working
  // directory.
  if (!installed_share_dir().empty() && std::filesystem::is_directory(installed, ec)) {
    return installed;
  }
  return RP_SOURCE_DATA_DIR;
}

std::filesystem::path user_recording_folder(const std::string& user_folder) {
  return std::filesystem::path(user_folder) / "recordings";
}

std::vector<std::filesystem::path> recording_folders(const std::string& user_folder) {
  std::vector<std::filesystem::path> folders;
  if (!user_folder.empty()) folders.push_back(user_recording_folder(user_folder));
  std::error_code ec;
  const auto installed = installed_share_dir() / "recordings";
  if (!installed_share_dir().empty() && std::filesystem::is_directory(installed, ec)) {
    folders.push_back(installed);
  }
  // Added last and without checking that it exists, so the list has at least one folder.
  folders.emplace_back(RP_BUILD_RECORDINGS_DIR);
  return folders;
}

}  // namespace rp
