#include "platform/sndfile/recording_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "files/regular_file.h"

namespace rp {
namespace {

constexpr sf_count_t kChunkFrames = 8192;

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

// Float and double files hold samples on a scale of ±1, which libsndfile
// hands out unscaled as shorts (silence); they are read as floats and scaled
// here, at their own level. Every other kind is read as shorts directly.
bool holds_floats(const SF_INFO& info) {
  const int kind = info.format & SF_FORMAT_SUBMASK;
  return kind == SF_FORMAT_FLOAT || kind == SF_FORMAT_DOUBLE;
}

int16_t to_short(float sample) {
  if (!(sample > -1.0F)) return -32768;  // NaN too
  if (sample >= 1.0F) return 32767;
  return static_cast<int16_t>(std::lround(sample * 32767.0F));
}

// Up to `frames` frames of `channels` samples as shorts into `out`.
sf_count_t read_frames(SNDFILE* file, bool floats, int channels, sf_count_t frames,
                       std::vector<float>& scratch, int16_t* out) {
  if (!floats) return sf_readf_short(file, out, frames);
  scratch.resize(static_cast<std::size_t>(frames * channels));
  const sf_count_t got = sf_readf_float(file, scratch.data(), frames);
  for (sf_count_t i = 0; i < got * channels; ++i) out[i] = to_short(scratch[i]);
  return got;
}

int16_t average(const int16_t* frame, int channels) {
  int sum = 0;
  for (int c = 0; c < channels; ++c) sum += frame[c];
  return static_cast<int16_t>(sum / channels);
}

std::string minutes_text(double seconds) {
  const long whole = std::lround(seconds);
  return std::to_string(whole / 60) + ":" + (whole % 60 < 10 ? "0" : "") +
         std::to_string(whole % 60);
}

}  // namespace

DecodedRecording decode_recording(const std::filesystem::path& file, const DecodeLimits& limits) {
  DecodedRecording result;
  std::string problem;
  auto source = RegularFile::open(file, limits.max_file_bytes, &problem);
  if (!source) {
    result.error = "the file " + problem;
    return result;
  }
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndfileCloser> handle(
      sf_open_fd(source->fd(), SFM_READ, &info, SF_FALSE));
  if (!handle) {
    result.error = sf_strerror(nullptr);
    return result;
  }
  if (info.channels < 1 || info.channels > limits.max_channels) {
    result.error = std::to_string(info.channels) + " channels";
    return result;
  }
  if (info.samplerate < limits.min_rate || info.samplerate > limits.max_rate) {
    result.error = "a sample rate of " + std::to_string(info.samplerate) + " Hz";
    return result;
  }
  // The header's frame count may be missing (a stream written to a pipe),
  // short or a lie, so it sizes nothing: the bound does.
  const auto by_time = static_cast<std::size_t>(std::floor(limits.max_seconds * info.samplerate));
  const std::size_t max_frames = std::min(by_time, limits.max_bytes / sizeof(int16_t));
  std::vector<int16_t> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
  const bool floats = holds_floats(info);
  std::vector<float> scratch;
  const auto read = [&](sf_count_t frames) {
    return read_frames(handle.get(), floats, info.channels, frames, scratch, chunk.data());
  };
  // An honest header saves the copies of growing; a lying one costs at most
  // the bound, and only in address space until samples are written.
  if (info.frames > 0) {
    result.samples.reserve(std::min(max_frames, static_cast<std::size_t>(info.frames)));
  }
  bool cut = false;
  while (true) {
    const std::size_t room = max_frames - result.samples.size();
    if (room == 0) {
      // Over the bound only if anything follows.
      cut = read(1) > 0;
      break;
    }
    const sf_count_t want = std::min<sf_count_t>(kChunkFrames, static_cast<sf_count_t>(room));
    const sf_count_t got = read(want);
    if (got <= 0) break;  // the end, or as far as a cut file goes
    const std::size_t needed = result.samples.size() + static_cast<std::size_t>(got);
    if (needed > result.samples.capacity()) {
      result.samples.reserve(std::min(max_frames, std::max(needed, 2 * result.samples.capacity())));
    }
    if (info.channels == 1) {
      result.samples.insert(result.samples.end(), chunk.begin(), chunk.begin() + got);
    } else {
      for (sf_count_t f = 0; f < got; ++f) {
        result.samples.push_back(average(&chunk[f * info.channels], info.channels));
      }
    }
  }
  if (result.samples.empty()) {
    const std::string why = sf_strerror(handle.get());
    result.error = why.empty() || why == "No Error." ? "no audio decoded" : why;
    return result;
  }
  if (result.samples.capacity() > result.samples.size() + result.samples.size() / 4) {
    result.samples.shrink_to_fit();
  }
  result.sample_rate = info.samplerate;
  if (cut) {
    result.note = "plays its first " +
                  minutes_text(static_cast<double>(result.samples.size()) / info.samplerate) +
                  " (a recording is kept to at most " + minutes_text(limits.max_seconds) + " and " +
                  std::to_string(limits.max_bytes >> 20) + " MB)";
  }
  return result;
}

}  // namespace rp
