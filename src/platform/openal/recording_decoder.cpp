/*
 * Decodes a whole file through libsndfile into 16-bit samples in one read, then folds several
 * channels to mono. Failures return early with a non-empty error, which is what makes ok() false.
 */
#include "platform/openal/recording_decoder.h"

#include <sndfile.h>

#include <memory>

namespace rp {
namespace {

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

// The division drops the fraction toward zero: 1000 and -501 sum to 499 and give 249.
int16_t average(const int16_t* frame, int channels) {
  int sum = 0;
  for (int c = 0; c < channels; ++c) sum += frame[c];
  return static_cast<int16_t>(sum / channels);
}

}  // namespace

DecodedRecording decode_recording(const std::filesystem::path& file) {
  DecodedRecording result;
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndfileCloser> handle(sf_open(file.c_str(), SFM_READ, &info));
  if (!handle) {
    result.error = sf_strerror(nullptr);
    return result;
  }
  if (info.channels < 1 || info.samplerate < 1 || info.frames < 1) {
    result.error = "no audio in the file";
    return result;
  }
  std::vector<int16_t> interleaved(static_cast<std::size_t>(info.frames) * info.channels);
  sf_count_t frames = sf_readf_short(handle.get(), interleaved.data(), info.frames);
  if (frames < 1) {
    result.error = sf_strerror(handle.get());
    // An empty text would make ok() report success without samples, so a reason is always filled
    // in.
    if (result.error.empty() || result.error == "No Error.") result.error = "no audio decoded";
    return result;
  }
  // A truncated file keeps what could be read.
  result.sample_rate = info.samplerate;
  if (info.channels == 1) {
    // Cuts the unread tail: if the header promises 1000 frames and 600 are read, 600 remain.
    interleaved.resize(static_cast<std::size_t>(frames));
    result.samples = std::move(interleaved);
  } else {
    result.samples.resize(static_cast<std::size_t>(frames));
    for (sf_count_t f = 0; f < frames; ++f) {
      result.samples[f] = average(&interleaved[f * info.channels], info.channels);
    }
  }
  return result;
}

}  // namespace rp
