/*
 * Keeps one OpenAL source supplied with 48 000 Hz mono buffers, one for each piece a PieceFeed
 * hands out, and counts what has played. start() begins with an empty queue, follow() with a
 * looping recording already on the source; after either, repeated top_up() calls drop played
 * buffers and queue new pieces. Frames move from queued_frames_ to unqueued_frames_ as buffers
 * leave, so played() keeps counting across the whole voice. The feed is held by plain pointer and
 * must outlive its use here, until stop() clears it.
 */
#include "platform/openal/openal_stream.h"

#include <utility>

namespace rp {
namespace {

constexpr ALsizei kMadeRate = 48000;

}  // namespace

OpenAlStream& OpenAlStream::operator=(OpenAlStream&& other) noexcept {
  if (this == &other) return *this;
  stop();
  source_ = other.source_;
  // Nulling the other stream's feed makes it inactive, so its destructor does not stop the source
  // that now belongs here.
  feed_ = std::exchange(other.feed_, nullptr);
  slot_ = other.slot_;
  queued_ = std::move(other.queued_);
  other.queued_.clear();
  unqueued_frames_ = other.unqueued_frames_;
  origin_ = other.origin_;
  queued_frames_ = other.queued_frames_;
  fed_out_ = other.fed_out_;
  return *this;
}

void OpenAlStream::start(ALuint source, PieceFeed& feed, int slot, std::int64_t ahead) {
  stop();
  source_ = source;
  feed_ = &feed;
  slot_ = slot;
  unqueued_frames_ = 0;
  queued_frames_ = 0;
  origin_ = 0;
  fed_out_ = false;
  alSourcei(source_, AL_BUFFER, 0);
  alSourcei(source_, AL_LOOPING, AL_FALSE);
  top_up(ahead);
}

bool OpenAlStream::follow(ALuint source, ALuint recording, PieceFeed& feed, int slot) {
  ALint rate = 0;
  ALint bytes = 0;
  alGetBufferi(recording, AL_FREQUENCY, &rate);
  alGetBufferi(recording, AL_SIZE, &bytes);
  // Checked before stop(), so a refusal leaves this stream and the source as they were.
  if (rate != kMadeRate || bytes <= 0) return false;
  stop();
  source_ = source;
  feed_ = &feed;
  slot_ = slot;
  const std::int64_t frames = bytes / static_cast<ALint>(sizeof(std::int16_t));
  queued_.push_back(Queued{recording, frames, false});
  unqueued_frames_ = 0;
  queued_frames_ = frames;
  // With a recording of 48 000 frames and the read offset at 30 000, played() gives 0 + 30 000 -
  // 48 000 = -18 000.
  origin_ = frames;
  fed_out_ = false;
  return true;
}

void OpenAlStream::take_played() {
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0 && !queued_.empty(); --processed) {
    ALuint buffer = queued_.front().buffer;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    unqueued_frames_ += queued_.front().frames;
    queued_frames_ -= queued_.front().frames;
    if (queued_.front().owned) alDeleteBuffers(1, &buffer);
    queued_.pop_front();
  }
}

void OpenAlStream::top_up(std::int64_t ahead) {
  if (!active()) return;
  take_played();
  ALint offset = 0;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  // The offset counts from the head of the queue, so the difference is what still waits: with
  // 2000-frame pieces, offset 0 and `ahead` 4800, three pieces are queued.
  while (!fed_out_ && queued_frames_ - offset < ahead) {
    // The recording followed loops until its pass's end is near.
    if (queued_.size() == 1 && !queued_.front().owned) alSourcei(source_, AL_LOOPING, AL_FALSE);
    const MadePiece piece = feed_->next_piece(slot_);
    if (!piece.samples || piece.frames <= 0) {
      fed_out_ = true;
      break;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, piece.samples->data() + piece.begin,
                 static_cast<ALsizei>(piece.frames * sizeof(std::int16_t)), kMadeRate);
    alSourceQueueBuffers(source_, 1, &buffer);
    queued_.push_back(Queued{buffer, piece.frames, true});
    queued_frames_ += piece.frames;
  }
  // A queue that ran dry (the frame loop stalled for longer than the lead)
  // stops its source: it sounds again from its next piece, with a gap, rather
  // than ending the voice.
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state == AL_STOPPED && !fed_out_ && !queued_.empty()) alSourcePlay(source_);
}

std::int64_t OpenAlStream::played() const {
  ALint offset = 0;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // A stopped source reads as at its start again: it has played everything.
  if (state == AL_STOPPED) return unqueued_frames_ + queued_frames_ - origin_;
  return unqueued_frames_ + offset - origin_;
}

void OpenAlStream::stop() {
  if (!active()) return;
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);  // takes every queued buffer off
  // OpenAL refuses to delete a buffer still attached to a source, so this comes after the detach;
  // a followed recording is left alone.
  for (const Queued& q : queued_) {
    if (q.owned) alDeleteBuffers(1, &q.buffer);
  }
  queued_.clear();
  feed_ = nullptr;
}

}  // namespace rp
