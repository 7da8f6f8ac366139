#pragma once

#include <filesystem>
#include <vector>

namespace rp::synth {

// Writes mono 16-bit FLAC at `rate` through a temporary file renamed into
// place, so a reader never sees a half-written recording. Throws on failure.
void write_flac_atomically(const std::filesystem::path& path, const std::vector<float>& samples,
                           int rate);

}  // namespace rp::synth
