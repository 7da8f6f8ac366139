#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace rp {

// A pixel picture in memory: 32-bit pixels, `pitch` bytes from row to row.
struct PixelView {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;
  int w = 0;
  int h = 0;
};

struct PixelArea {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// Areas that overlap or touch in their rows become one band as wide as
// both, in order from the top: a few large pieces instead of many small
// ones, none of which overlaps another.
void merge_into_bands(std::vector<PixelArea>& areas);

// Where each output pixel of one axis reads its two source pixels, and how
// much of the second it takes (0..256).
class ScaleAxis {
 public:
  struct Tap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
  };
  ScaleAxis() = default;
  // `ratio` source pixels per output pixel; pixel centres line up, as in a
  // linear stretch of the whole picture.
  ScaleAxis(double ratio, int source_size, int output_size);
  [[nodiscard]] int size() const { return static_cast<int>(taps_.size()); }
  // Output pixel i is source pixel i.
  [[nodiscard]] bool identity() const { return identity_; }
  [[nodiscard]] const Tap& operator[](int i) const { return taps_[static_cast<std::size_t>(i)]; }
  // The output pixels [begin, end) that read any of source pixels [from, to).
  void outputs_reading(int from, int to, int* begin, int* end) const;
  // The output pixels [begin, end) that read only source pixels [from, to).
  void outputs_within(int from, int to, int* begin, int* end) const;

 private:
  std::vector<Tap> taps_;
  bool identity_ = false;
};

// Linear filtering of ARGB8888 pixels from a source picture into an output
// one. Every output pixel depends only on where it is, so redoing any part
// of the output gives the very pixels that scaling all of it would.
class FrameScaler {
 public:
  FrameScaler() = default;
  FrameScaler(ScaleAxis columns, ScaleAxis rows)
      : columns_(std::move(columns)), rows_(std::move(rows)) {}
  [[nodiscard]] const ScaleAxis& columns() const { return columns_; }
  [[nodiscard]] const ScaleAxis& rows() const { return rows_; }
  // Writes `area` (output pixels, inside the axes' sizes) of the output at
  // `into`'s origin; `from` holds the whole source.
  void scale(const PixelView& from, const PixelView& into, PixelArea area);
  // The output pixels that read any source pixel of `source`.
  [[nodiscard]] PixelArea outputs_reading(PixelArea source) const;

 private:
  ScaleAxis columns_;
  ScaleAxis rows_;
  std::vector<std::uint32_t> blended_row_;  // one source row blended from two
};

}  // namespace rp
