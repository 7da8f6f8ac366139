#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ports/renderer.h"

namespace rp {

// One call a Renderer was asked to make, as plain data.
struct DrawCall {
  enum class Op : std::uint8_t { kBackground, kBackdrop, kSprite, kText, kFill };
  Op op = Op::kBackground;
  HAlign align = HAlign::kLeft;  // kText
  std::uint32_t rgb = 0;         // kBackground, kFill; the colour of kText
  // kSprite: the sprite index; kBackdrop: which drawing of the backdrop.
  std::uint64_t id = 0;
  double x = 0;  // kBackdrop: the content row shown at the top
  double y = 0;
  double w = 0;  // kText: the size asked for (0: the font's own)
  double h = 0;
  double alpha = 0;
  // kText: the words and the style's font name, as ranges of the list's text.
  std::uint32_t text_at = 0;
  std::uint32_t text_size = 0;
  std::uint32_t font_at = 0;
  std::uint32_t font_size = 0;

  bool operator==(const DrawCall&) const = default;
};

// What one frame drew, in order. Two lists are equal exactly when they ask
// for the same picture from the same sprites and the same backdrop, so a
// renderer that keeps the last frame's list can leave an equal frame undrawn.
class DrawList {
 public:
  void clear();
  void background(std::uint32_t rgb);
  void backdrop(double view_y, std::uint64_t version);
  void sprite(int sprite, double x, double y, double w, double h, double alpha);
  void text(std::string_view utf8, double x, double y, const TextStyle& style);
  void fill(double x, double y, double w, double h, std::uint32_t rgb, double alpha);

  [[nodiscard]] const std::vector<DrawCall>& calls() const { return calls_; }
  [[nodiscard]] bool empty() const { return calls_.empty(); }
  [[nodiscard]] std::string_view text_of(const DrawCall& call) const;
  [[nodiscard]] TextStyle style_of(const DrawCall& call) const;

  bool operator==(const DrawList&) const = default;

  // How many calls, from index `from` on, this list and `other` have alike
  // at their start and then at their end, texts and all. The calls between
  // are what changed from one frame to the next.
  struct Shared {
    std::size_t head = 0;
    std::size_t tail = 0;
  };
  [[nodiscard]] Shared shared_with(const DrawList& other, std::size_t from) const;

 private:
  std::uint32_t keep(std::string_view text);
  [[nodiscard]] bool alike(const DrawCall& mine, const DrawList& other,
                           const DrawCall& theirs) const;

  std::vector<DrawCall> calls_;
  std::string text_;  // the words and font names of every kText call
};

// What a renderer does with each kind of call when it paints a list.
class DrawCallPainter {
 public:
  virtual ~DrawCallPainter() = default;
  virtual void paint_background(std::uint32_t rgb) = 0;
  virtual void paint_backdrop(double view_y) = 0;
  virtual void paint_sprite(int sprite, double x, double y, double w, double h, double alpha) = 0;
  virtual void paint_text(std::string_view utf8, double x, double y, const TextStyle& style) = 0;
  virtual void paint_fill(double x, double y, double w, double h, std::uint32_t rgb,
                          double alpha) = 0;
};

// Hands one call of `list` to the painter.
void paint_call(const DrawList& list, const DrawCall& call, DrawCallPainter& painter);

}  // namespace rp
