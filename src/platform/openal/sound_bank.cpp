#include "platform/openal/sound_bank.h"

#include <AL/alext.h>

#include <chrono>
#include <thread>

#include "platform/openal/recording_locator.h"

namespace rp {
namespace {

// Enough finished decodes to keep pump() busy for a while without letting a
// large preload pile up PCM that no buffer holds yet.
constexpr std::size_t kMaxWaitingBytes = std::size_t{8} << 20;

// The recordings a loop can play cycle by cycle: the generated ones, at the
// made loops' rate and seconds long. A long one (a user's own, which is never
// rendered anew) is kept in its buffer only.
constexpr int kPiecesRate = 48000;
constexpr std::size_t kPiecesMostFrames = std::size_t{kPiecesRate} * 60;

std::string folder_list(const std::vector<std::filesystem::path>& folders) {
  std::string text;
  for (const auto& folder : folders) {
    if (!text.empty()) text += ", ";
    text += folder.string();
  }
  return text.empty() ? "(no folder)" : text;
}

}  // namespace

SoundBank::SoundBank(SoundBankConfig config, DebugLog& log)
    : config_(std::move(config)),
      context_(alcGetCurrentContext()),
      set_thread_context_(reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(
          alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context") == ALC_TRUE
              ? alcGetProcAddress(nullptr, "alcSetThreadContext")
              : nullptr)),
      log_(log),
      entries_(config_.names.size()) {
  worker_ =
      std::make_unique<DecodeWorker>([this](int sound) { return load(sound); }, kMaxWaitingBytes);
}

SoundBank::~SoundBank() {
  // Buffers the worker made but nobody took yet go too.
  worker_->stop();
  for (auto& [sound, loaded] : worker_->take_finished()) {
    if (loaded.buffer != 0) alDeleteBuffers(1, &loaded.buffer);
  }
  worker_.reset();
  for (Entry& entry : entries_) {
    if (entry.buffer != 0) alDeleteBuffers(1, &entry.buffer);
  }
}

bool SoundBank::known(int sound) const {
  return sound >= 0 && sound < size() && !config_.names[sound].empty();
}

bool SoundBank::resident(int sound) const {
  return known(sound) && entries_[sound].state == State::kResident;
}

std::filesystem::path SoundBank::decoded_file(int sound) const {
  return resident(sound) ? entries_[sound].file : std::filesystem::path();
}

LoadedSound SoundBank::upload(int sound, DecodedRecording recording) const {
  // The context is the process's current one unless this thread has its own,
  // which it drops again: a thread that ends holding one leaks it.
  if (set_thread_context_ != nullptr) set_thread_context_(context_);
  LoadedSound loaded = fill_buffer(sound, recording);
  if (set_thread_context_ != nullptr) set_thread_context_(nullptr);
  if (loaded.ok() && recording.sample_rate == kPiecesRate &&
      recording.samples.size() <= kPiecesMostFrames) {
    loaded.bytes += recording.bytes();
    loaded.samples =
        std::make_shared<const std::vector<std::int16_t>>(std::move(recording.samples));
  }
  return loaded;
}

LoadedSound SoundBank::fill_buffer(int sound, const DecodedRecording& recording) const {
  LoadedSound loaded;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, recording.samples.data(),
               static_cast<ALsizei>(recording.bytes()), recording.sample_rate);
  // The error flag is the context's, shared with the owner's thread, so the
  // buffer itself says whether it holds the samples.
  ALint size = 0;
  if (buffer != 0 && alIsBuffer(buffer) == AL_TRUE) alGetBufferi(buffer, AL_SIZE, &size);
  if (size <= 0 || static_cast<std::size_t>(size) != recording.bytes()) {
    if (buffer != 0 && alIsBuffer(buffer) == AL_TRUE) alDeleteBuffers(1, &buffer);
    loaded.error = "audio: sound " + std::to_string(sound) + " (" + config_.names[sound] +
                   "): OpenAL refused its buffer; it plays silence";
    return loaded;
  }
  loaded.buffer = buffer;
  loaded.bytes = recording.bytes();
  return loaded;
}

LoadedSound SoundBank::load(int sound) const {
  const std::string& name = config_.names[sound];
  std::string label = "audio: sound " + std::to_string(sound) + " (" + name + "): ";
  auto file = find_recording(config_.folders, name);
  if (!file) {
    LoadedSound missing;
    missing.error = label + "no file " + name + ".flac, .ogg or .wav in " +
                    folder_list(config_.folders) + "; it plays silence";
    return missing;
  }
  DecodedRecording recording = decode_recording(*file, config_.limits);
  if (!recording.ok()) {
    LoadedSound failed;
    failed.error =
        label + "cannot decode " + file->string() + " (" + recording.error + "); it plays silence";
    return failed;
  }
  std::string note = std::move(recording.note);
  LoadedSound loaded = upload(sound, std::move(recording));
  if (!note.empty()) loaded.note = label + file->string() + " " + note;
  if (loaded.ok()) loaded.file = file->string();
  return loaded;
}

void SoundBank::preload(const std::vector<int>& sounds) {
  for (int sound : sounds) {
    if (!known(sound) || entries_[sound].state != State::kUnloaded) continue;
    entries_[sound].state = State::kQueued;
    worker_->enqueue(sound);
  }
}

void SoundBank::pump() { take_worker_results(); }

void SoundBank::take_worker_results() {
  for (auto& [sound, loaded] : worker_->take_finished()) {
    // A sound loaded twice (queued again after an eviction) keeps its first buffer.
    if (entries_[sound].state == State::kQueued) {
      install(sound, std::move(loaded));
    } else if (loaded.buffer != 0) {
      alDeleteBuffers(1, &loaded.buffer);
    }
  }
}

void SoundBank::wait_until_decoded(int sound) {
  while (entries_[sound].state == State::kQueued) {
    if (!worker_->wait_for_result()) {
      take_worker_results();
      if (entries_[sound].state != State::kQueued) return;
      // Nothing running and nothing queued: it was never asked for.
      worker_->hurry(sound);
      continue;
    }
    take_worker_results();
  }
}

void SoundBank::install(int sound, LoadedSound loaded) {
  Entry& entry = entries_[sound];
  if (!loaded.note.empty()) entry.problem = std::move(loaded.note);
  if (!loaded.ok()) {
    entry.state = State::kFailed;
    entry.problem = std::move(loaded.error);
    return;
  }
  evict_to_fit(sound, loaded.bytes);
  entry.state = State::kResident;
  entry.buffer = loaded.buffer;
  entry.samples = std::move(loaded.samples);
  entry.bytes = loaded.bytes;
  entry.file = std::move(loaded.file);
  entry.last_use = ++use_clock_;
  resident_bytes_ += entry.bytes;
}

void SoundBank::evict_to_fit(int keep, std::size_t incoming_bytes) {
  while (resident_bytes_ + incoming_bytes > config_.memory_budget_bytes) {
    int victim = -1;
    for (int i = 0; i < size(); ++i) {
      const Entry& e = entries_[i];
      if (i == keep || e.state != State::kResident || e.users > 0 || e.wanted) continue;
      if (victim < 0 || e.last_use < entries_[victim].last_use) victim = i;
    }
    if (victim < 0) return;  // everything left is playing: over budget for now
    Entry& e = entries_[victim];
    alDeleteBuffers(1, &e.buffer);
    resident_bytes_ -= e.bytes;
    const bool told = e.reported;
    e = Entry{};
    e.reported = told;
  }
}

ALuint SoundBank::acquire(int sound) {
  if (!known(sound)) return 0;
  Entry& entry = entries_[sound];
  if (entry.state == State::kQueued) take_worker_results();
  // Never decoded here: the caller's thread draws frames.
  if (entry.state == State::kUnloaded || entry.state == State::kQueued) {
    entry.state = State::kQueued;
    worker_->hurry(sound);
    if (config_.wait_for_decodes) wait_until_decoded(sound);
  }
  // A failure, or the note of a recording cut at the bound, is told at its
  // first use, once.
  if (!entry.reported && !entry.problem.empty() && entry.state != State::kQueued) {
    log_.line(entry.problem);
    entry.reported = true;
  }
  if (entry.state == State::kFailed) {
    entry.wanted = false;
    return 0;
  }
  if (entry.state == State::kQueued) {
    entry.wanted = true;
    return 0;
  }
  entry.wanted = false;
  ++entry.users;
  entry.last_use = ++use_clock_;
  return entry.buffer;
}

std::shared_ptr<const std::vector<std::int16_t>> SoundBank::samples(int sound) const {
  return resident(sound) ? entries_[sound].samples : nullptr;
}

bool SoundBank::pending(int sound) const {
  return known(sound) && entries_[sound].state == State::kQueued && entries_[sound].wanted;
}

void SoundBank::give_up(int sound) {
  if (known(sound)) entries_[sound].wanted = false;
}

void SoundBank::release(int sound) {
  if (!known(sound) || entries_[sound].users == 0) return;
  --entries_[sound].users;
}

void SoundBank::wait_for_worker() {
  while (worker_->busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace rp
