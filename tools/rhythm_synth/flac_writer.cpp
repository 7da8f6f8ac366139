/*
 * Encodes samples as 16-bit FLAC into a temporary file, closes it, and only then renames it to the
 * target path.
 */
#include "rhythm_synth/flac_writer.h"

#include <sndfile.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "synth/pcm16.h"

namespace rp::synth {

void write_flac_atomically(const std::filesystem::path& path, const std::vector<float>& samples,
                           int rate) {
  // The name stays in the target's folder, so the rename does not cross file systems, and the
  // process id keeps two running processes apart.
  const std::filesystem::path temp =
      path.string() + ".tmp" + std::to_string(static_cast<long>(getpid()));
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(temp.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    throw std::runtime_error("cannot create " + temp.string() + ": " + sf_strerror(nullptr));
  }
  double level = 1.0;  // strongest FLAC compression: it costs little time here
  sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof(level));
  const std::vector<short> pcm = quantise_16(samples);
  const sf_count_t written = sf_writef_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
  // Read before sf_close, which frees the handle.
  const std::string error = sf_strerror(file);
  const int closed = sf_close(file);
  // Closing can fail too, so both results are checked before the target is replaced.
  if (written != static_cast<sf_count_t>(pcm.size()) || closed != 0) {
    std::filesystem::remove(temp);
    throw std::runtime_error("cannot write " + temp.string() + ": " + error);
  }
  std::filesystem::rename(temp, path);
}

}  // namespace rp::synth
