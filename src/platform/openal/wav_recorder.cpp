/*
 * Streams samples through libsndfile into the descriptor of an OutputFile, which keeps the first
 * failure of either side and decides in finish() whether the file gets its name.
 */
#include "platform/openal/wav_recorder.h"

#include <sndfile.h>

namespace rp {

std::unique_ptr<WavRecorder> WavRecorder::create(const std::filesystem::path& file,
                                                 std::string& problem) {
  auto out = OutputFile::create(file, &problem);
  if (!out) return nullptr;
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  // SF_FALSE leaves the descriptor open after sf_close(), because OutputFile still has to sync and
  // close it.
  SNDFILE* handle = sf_open_fd(out->fd(), SFM_WRITE, &info, SF_FALSE);
  if (handle == nullptr) {
    problem = "cannot write " + file.string() + " (" + sf_strerror(nullptr) + ")";
    return nullptr;
  }
  return std::unique_ptr<WavRecorder>(new WavRecorder(std::move(out), handle));
}

WavRecorder::~WavRecorder() { close_handle(); }

void WavRecorder::close_handle() {
  if (handle_ == nullptr) return;
  auto* handle = static_cast<SNDFILE*>(handle_);
  // Cleared so that the destructor, run after finish(), does not close the handle twice.
  handle_ = nullptr;
  // Closing writes the header's final sizes.
  if (sf_close(handle) != 0) file_->fail("the WAV header could not be completed");
}

bool WavRecorder::append(const int16_t* samples, int frames) {
  if (frames <= 0) return true;
  if (handle_ == nullptr || !file_->problem().empty()) return false;
  auto* handle = static_cast<SNDFILE*>(handle_);
  const sf_count_t written = sf_writef_short(handle, samples, frames);
  frames_written_ += written;
  if (written == frames) return true;
  file_->fail(sf_strerror(handle));
  return false;
}

bool WavRecorder::finish() {
  // The header goes first: OutputFile closes the descriptor, and a failure noted here stops the
  // rename.
  close_handle();
  return file_->finish();
}

}  // namespace rp
