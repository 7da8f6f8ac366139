#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rp {

// The data folder: the installed one beside the binary, else the source tree's.
std::filesystem::path default_data_dir();

// The folder where the user puts recordings of their own.
std::filesystem::path user_recording_folder(const std::string& user_folder);

// Where recordings are looked for, first hit wins: the user's own folder, the
// installed recordings, the ones the build made.
std::vector<std::filesystem::path> recording_folders(const std::string& user_folder);

}  // namespace rp
