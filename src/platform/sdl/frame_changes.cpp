/*
 * Compares the boxes of a frame's calls with those of the frame shown before it. measure() fills
 * footprints_, which repaint_bands(), note_changes() and makeup() then read, and shown() keeps
 * them as the basis for the next comparison. The spans that makeup() returns point into these
 * vectors, so they are good only until later frames refill them.
 */
#include "platform/sdl/frame_changes.h"

#include <utility>

#include "platform/sdl/design_frame.h"

namespace rp {
namespace {

constexpr std::size_t kFramePixels = std::size_t{kDesignWidth} * kDesignHeight;

std::size_t calls_after_lead(const DrawList& list) {
  // The sizes are unsigned, so a list shorter than the lead must give 0 rather than wrap round.
  return list.calls().size() >= kLeadCalls ? list.calls().size() - kLeadCalls : 0;
}

}  // namespace

bool FrameChanges::measure(const DrawList& list, CallShapes& shapes) {
  using Op = DrawCall::Op;
  const std::vector<DrawCall>& calls = list.calls();
  const SDL_Rect whole{0, 0, kDesignWidth, kDesignHeight};
  footprints_.clear();
  covered_ = 0;
  for (std::size_t i = kLeadCalls; i < calls.size(); ++i) {
    if (calls[i].op == Op::kBackground || calls[i].op == Op::kBackdrop) return false;
    SDL_Rect box;
    if (const SDL_Rect area = shapes.footprint(list, calls[i]);
        SDL_IntersectRect(&area, &whole, &box) == SDL_FALSE) {
      // A call wholly off the frame still gets an entry, because footprints_[i] must belong to
      // call i + kLeadCalls.
      box = SDL_Rect{};
    }
    footprints_.push_back(box);
    covered_ += static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h);
    // Overlapping boxes count twice. The frame has 921,600 pixels, so a single 720 by 320 fill, at
    // 230,400, just passes.
    if (covered_ > kFramePixels / 4) return false;
  }
  return true;
}

const std::vector<PixelArea>* FrameChanges::repaint_bands(const FrameToDraw& frame,
                                                          std::uint64_t version, int top,
                                                          std::size_t saved_pixels,
                                                          const CallShapes& shapes) {
  if (!frame.last_on_show || !over_backdrop_ || top_ != top || version_ != version ||
      shown_footprints_.size() != calls_after_lead(frame.last) || saved_pixels > kFramePixels / 2) {
    return nullptr;
  }
  note_changed_areas(frame.list.shared_with(frame.last, kLeadCalls));
  bands_.clear();
  for (const SDL_Rect& r : changed_areas_) bands_.push_back(PixelArea{r.x, r.y, r.w, r.h});
  merge_into_bands(bands_);
  const std::vector<DrawCall>& calls = frame.list.calls();
  for (std::size_t i = kLeadCalls; i < calls.size(); ++i) {
    if (shapes.clips_exactly(calls[i])) continue;
    const SDL_Rect& box = footprints_[i - kLeadCalls];
    for (const PixelArea& band : bands_) {
      const SDL_Rect area{band.x, band.y, band.w, band.h};
      // Unchanged calls are tested too, since any call crossing a band is redrawn clipped to it.
      if (SDL_HasIntersection(&box, &area) == SDL_TRUE) return nullptr;
    }
  }
  return &bands_;
}

void FrameChanges::painted_over(int top, std::uint64_t version) {
  over_backdrop_ = true;
  top_ = top;
  version_ = version;
}

// Calls alike at the start and the end give the same pixels, but where a
// changed call between them lies, in either frame.
void FrameChanges::note_changed_areas(const DrawList::Shared& shared) {
  changed_areas_.clear();
  still_areas_.clear();
  for (const std::vector<SDL_Rect>* boxes : {&footprints_, &shown_footprints_}) {
    // With 5 boxes now, 6 shown before, a head of 2 and a tail of 2, this takes box 2 of the new
    // frame and boxes 2 and 3 of the old one. The old ones matter because a call that moved or
    // vanished uncovers what lay below.
    changed_areas_.insert(changed_areas_.end(), boxes->begin() + static_cast<long>(shared.head),
                          boxes->end() - static_cast<long>(shared.tail));
  }
}

void FrameChanges::note_changes(const FrameToDraw& frame, const CallShapes& shapes) {
  const std::vector<DrawCall>& calls = frame.list.calls();
  const std::size_t drawn = calls.size() - kLeadCalls;
  DrawList::Shared shared = frame.list.shared_with(frame.last, kLeadCalls);
  if (shown_footprints_.size() != calls_after_lead(frame.last)) {
    shared = DrawList::Shared{};  // not drawn so: all changed
  }
  note_changed_areas(shared);
  // An opaque call across the whole width with only alike calls after it
  // shows the same rows wherever the backdrop scrolled.
  for (std::size_t i = drawn - shared.tail; i < drawn; ++i) {
    const SDL_Rect& box = footprints_[i];
    if (box.x == 0 && box.w == kDesignWidth && shapes.covers(calls[i + kLeadCalls])) {
      still_areas_.push_back(box);
    }
  }
}

FrameMakeup FrameChanges::makeup(std::uint64_t version) const {
  return FrameMakeup{over_backdrop_, top_, version, footprints_, changed_areas_, still_areas_};
}

void FrameChanges::shown() {
  if (over_backdrop_) {
    // The swap saves a copy; the older boxes left in footprints_ are cleared by the next
    // measure().
    std::swap(footprints_, shown_footprints_);
  } else {
    shown_footprints_.clear();
  }
}

}  // namespace rp
