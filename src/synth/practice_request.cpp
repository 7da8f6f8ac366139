/*
 * Checks a loop request against the rhythm book, renders it and packs the result as 16-bit
 * samples. A refused request returns with its id and a problem text but no audio; otherwise the
 * problem stays empty and the loop is filled in, with an intro if there is a count-in.
 */
#include "synth/practice_request.h"

#include <memory>
#include <sstream>

#include "data/sound_list.h"
#include "synth/pcm16.h"
#include "synth/practice.h"
#include "synth/practice_recording.h"

namespace rp::synth {
namespace {

MadeLoop made_loop(const std::vector<float>& samples, std::int64_t cycle_frames, double tempo) {
  return {std::make_shared<const std::vector<std::int16_t>>(quantise_16(samples)), cycle_frames,
          tempo};
}

// Designated initialisers must follow the order in which PracticeSettings declares its fields.
PracticeSettings settings_of(const LoopRequest& request) {
  return {.bpm = request.bpm,
          .goblet = request.goblet,
          .frame = request.frame,
          .claps = request.claps,
          .click = request.click,
          .skeleton = request.skeleton,
          .count_in_cycles = request.count_in_cycles};
}

// Returns the first fault found, or an empty string if the request can be rendered.
std::string fault_of(const RhythmBook& book, const LoopRequest& request) {
  if (!book.recordings.contains(request.recording)) {
    return "no rhythm entry for \"" + request.recording + "\"";
  }
  // Zero passes, as it asks for the recording's own tempo. The negated range test also refuses
  // NaN, which `bpm < low || bpm > high` would let through.
  if (request.bpm != 0 &&
      !(request.bpm >= kLowestPracticeBpm && request.bpm <= kHighestPracticeBpm)) {
    std::ostringstream text;
    text << "tempo " << request.bpm << " is not 30 to 300 BPM";
    return text.str();
  }
  if (request.count_in_cycles < 0 || request.count_in_cycles > 2) {
    return "count-in of " + std::to_string(request.count_in_cycles) + " cycles is not 0 to 2";
  }
  return {};
}

}  // namespace

LoopRender render_request(const RhythmBook& book, int id, const LoopRequest& request) {
  LoopRender out{.id = id};
  out.problem = fault_of(book, request);
  // Has to come before the lookup below: `at` throws for a name the book does not hold.
  if (!out.problem.empty()) return out;
  const auto click = book.clicks.find(kClickSound);
  // Without an entry for the interface click, one with just the name set and the other fields at
  // their defaults stands in.
  const PracticeLoop practice =
      render_practice(book.recordings.at(request.recording), settings_of(request),
                      click != book.clicks.end() ? click->second : Click{kClickSound});
  const std::int64_t cycle = practice.loop.cycle_samples;
  out.loop = made_loop(practice.loop.samples, cycle, practice.tempo);
  if (!practice.intro.empty()) out.intro = made_loop(practice.intro, cycle, practice.tempo);
  return out;
}

}  // namespace rp::synth
