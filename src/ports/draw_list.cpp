/*
 * Records a frame's draw calls as plain data, compares them with another list and replays them to
 * a painter. Words and font names go into one shared string, and each text call holds offsets into
 * it, so a call can be read only together with its own list. shared_with() finds the stretch that
 * differs between two lists, and paint_call() turns a single record back into a painter call.
 */
#include "ports/draw_list.h"

#include <algorithm>

namespace rp {

void DrawList::clear() {
  calls_.clear();
  text_.clear();
}

// Returns an offset, not a pointer, because text_ may move as it grows.
std::uint32_t DrawList::keep(std::string_view text) {
  const auto at = static_cast<std::uint32_t>(text_.size());
  text_.append(text);
  return at;
}

void DrawList::background(std::uint32_t rgb) {
  DrawCall call;
  call.op = DrawCall::Op::kBackground;
  call.rgb = rgb;
  calls_.push_back(call);
}

void DrawList::backdrop(double view_y, std::uint64_t version) {
  DrawCall call;
  call.op = DrawCall::Op::kBackdrop;
  call.id = version;
  // The version takes part in comparisons only: a redrawn backdrop at the same view_y makes the
  // lists differ, though paint_call() passes on just view_y.
  call.x = view_y;
  calls_.push_back(call);
}

void DrawList::sprite(int sprite, double x, double y, double w, double h, double alpha) {
  DrawCall call;
  call.op = DrawCall::Op::kSprite;
  call.id = static_cast<std::uint64_t>(sprite);
  call.x = x;
  call.y = y;
  call.w = w;
  call.h = h;
  call.alpha = alpha;
  calls_.push_back(call);
}

void DrawList::text(std::string_view utf8, double x, double y, const TextStyle& style) {
  DrawCall call;
  call.op = DrawCall::Op::kText;
  call.align = style.align;
  call.rgb = style.colour;
  call.x = x;
  call.y = y;
  call.w = style.size;
  call.text_at = keep(utf8);
  call.text_size = static_cast<std::uint32_t>(utf8.size());
  call.font_at = keep(style.font);
  call.font_size = static_cast<std::uint32_t>(style.font.size());
  calls_.push_back(call);
}

void DrawList::fill(double x, double y, double w, double h, std::uint32_t rgb, double alpha) {
  DrawCall call;
  call.op = DrawCall::Op::kFill;
  call.rgb = rgb;
  call.x = x;
  call.y = y;
  call.w = w;
  call.h = h;
  call.alpha = alpha;
  calls_.push_back(call);
}

// The view points into text_, so it holds only until the list is cleared or takes more text.
std::string_view DrawList::text_of(const DrawCall& call) const {
  return std::string_view(text_).substr(call.text_at, call.text_size);
}

TextStyle DrawList::style_of(const DrawCall& call) const {
  TextStyle style;
  style.font = std::string(std::string_view(text_).substr(call.font_at, call.font_size));
  style.colour = call.rgb;
  style.align = call.align;
  style.size = call.w;
  return style;
}

bool DrawList::alike(const DrawCall& mine, const DrawList& other, const DrawCall& theirs) const {
  DrawCall a = mine;
  DrawCall b = theirs;
  // Texts are compared by their words, not by where each list keeps them.
  a.text_at = b.text_at = a.font_at = b.font_at = 0;
  // The lengths still count here, so texts of unequal length already differ.
  if (!(a == b)) return false;
  if (mine.op != DrawCall::Op::kText) return true;
  return text_of(mine) == other.text_of(theirs) &&
         std::string_view(text_).substr(mine.font_at, mine.font_size) ==
             std::string_view(other.text_).substr(theirs.font_at, theirs.font_size);
}

// Counts equal calls from the front, then from the back. With from = 0, A B C D against A X D
// gives head 1 and tail 1, leaving B C against X.
DrawList::Shared DrawList::shared_with(const DrawList& other, std::size_t from) const {
  Shared shared;
  // A list shorter than `from` counts as empty; plain unsigned subtraction would wrap to a huge
  // number.
  const std::size_t mine = calls_.size() > from ? calls_.size() - from : 0;
  const std::size_t theirs = other.calls_.size() > from ? other.calls_.size() - from : 0;
  const std::size_t both = std::min(mine, theirs);
  while (shared.head < both &&
         alike(calls_[from + shared.head], other, other.calls_[from + shared.head])) {
    ++shared.head;
  }
  // Head and tail together stay within the shorter list, so no call is counted twice: A A against
  // A A A gives head 2 and tail 0.
  while (shared.head + shared.tail < both &&
         alike(calls_[calls_.size() - 1 - shared.tail], other,
               other.calls_[other.calls_.size() - 1 - shared.tail])) {
    ++shared.tail;
  }
  return shared;
}

void paint_call(const DrawList& list, const DrawCall& call, DrawCallPainter& painter) {
  using Op = DrawCall::Op;
  switch (call.op) {
    case Op::kBackground:
      painter.paint_background(call.rgb);
      break;
    case Op::kBackdrop:
      painter.paint_backdrop(call.x);
      break;
    case Op::kSprite:
      painter.paint_sprite(static_cast<int>(call.id), call.x, call.y, call.w, call.h, call.alpha);
      break;
    case Op::kText:
      painter.paint_text(list.text_of(call), call.x, call.y, list.style_of(call));
      break;
    case Op::kFill:
      painter.paint_fill(call.x, call.y, call.w, call.h, call.rgb, call.alpha);
      break;
  }
}

}  // namespace rp
