#pragma once

#include <filesystem>
#include <vector>

#include "rhythm_synth/random.h"

namespace rp::synth {

// Writes mono 16-bit FLAC at `rate` through a temporary file renamed into
// place, so a reader never sees a half-written recording. Throws on failure.
void write_flac_atomically(const std::filesystem::path& path, const std::vector<float>& samples,
                           int rate);

// Adds triangular (TPDF) dither of one 16-bit step, so quantisation leaves
// noise instead of distortion and the quietest passages never fall to zero.
void dither_for_16_bits(std::vector<float>& samples, Rng& rng);

// The 16-bit samples that write_flac_atomically stores.
std::vector<short> quantise_16(const std::vector<float>& samples);

}  // namespace rp::synth
