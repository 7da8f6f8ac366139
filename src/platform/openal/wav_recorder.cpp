#include "platform/openal/wav_recorder.h"

#include <sndfile.h>

namespace rp {

std::unique_ptr<WavRecorder> WavRecorder::create(const std::filesystem::path& file,
                                                 std::string& problem) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  if (handle == nullptr) {
    problem = "audio: cannot write " + file.string() + " (" + sf_strerror(nullptr) + ")";
    return nullptr;
  }
  sf_command(handle, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
  return std::unique_ptr<WavRecorder>(new WavRecorder(handle));
}

WavRecorder::~WavRecorder() { sf_close(static_cast<SNDFILE*>(handle_)); }

bool WavRecorder::append(const int16_t* samples, int frames) {
  if (frames <= 0) return true;
  sf_count_t written = sf_writef_short(static_cast<SNDFILE*>(handle_), samples, frames);
  frames_written_ += written;
  return written == frames;
}

}  // namespace rp
