/*
 * Stretches a picture with linear filtering from positions worked out beforehand. A ScaleAxis
 * holds two source indices and a weight for each output pixel; FrameScaler pairs one axis for
 * columns with one for rows, and scale fills an output area from them. outputs_reading goes the
 * other way, from source pixels to the output pixels that depend on them, and merge_into_bands
 * joins areas into separate bands. blended_row_ is scratch space that scale overwrites, so calls
 * on one scaler must not run at the same time.
 */
#include "platform/sdl/frame_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/pixel_rows.h"

namespace rp {
namespace {

// a + (b - a) * weight / 256 on each of the four 8-bit channels, two at a
// time: each channel gets 16 bits of room for the products.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  // The two weights sum to 256, so a channel's result is at most 255 * 256 and cannot carry into
  // its neighbour. Mixing 100 and 200 at weight 64 gives (100 * 192 + 200 * 64) >> 8 = 125.
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t red_blue =
      (((a & 0xff00ffU) * keep + (b & 0xff00ffU) * weight) >> 8) & 0xff00ffU;
  // These channels are shifted down before multiplying to stay within 32 bits; the products then
  // already sit in their final place, so no shift follows.
  const std::uint32_t alpha_green =
      (((a >> 8) & 0xff00ffU) * keep + ((b >> 8) & 0xff00ffU) * weight) & 0xff00ff00U;
  return red_blue | alpha_green;
}

std::uint32_t* row_of(const PixelView& view, int row) {
  return pixel_row(view.pixels, view.pitch, row);
}

}  // namespace

void merge_into_bands(std::vector<PixelArea>& areas) {
  // With the tops in order, an area can only join the last band kept, and that band's y is already
  // the smallest.
  std::sort(areas.begin(), areas.end(),
            [](const PixelArea& a, const PixelArea& b) { return a.y < b.y; });
  std::size_t kept = 0;
  for (const PixelArea& area : areas) {
    if (area.w <= 0 || area.h <= 0) continue;
    // The <= joins areas that merely touch: rows 0 to 9 and rows 10 to 14 become one band of
    // height 15.
    if (kept > 0 && area.y <= areas[kept - 1].y + areas[kept - 1].h) {
      PixelArea& band = areas[kept - 1];
      const int left = std::min(band.x, area.x);
      const int right = std::max(band.x + band.w, area.x + area.w);
      band.h = std::max(band.y + band.h, area.y + area.h) - band.y;
      band.x = left;
      band.w = right - left;
      continue;
    }
    // `kept` does not pass the area being read, so compacting in place overwrites nothing still to
    // be visited.
    areas[kept++] = area;
  }
  areas.resize(kept);
}

ScaleAxis::ScaleAxis(double ratio, int source_size, int output_size) {
  taps_.reserve(static_cast<std::size_t>(std::max(0, output_size)));
  identity_ = source_size == output_size && ratio == 1.0;
  const int last = std::max(0, source_size - 1);
  for (int i = 0; i < output_size; ++i) {
    // Doubling 2 pixels to 4 has ratio 0.5: output 1 lands at 0.25, so first is 0 and weight 64,
    // while output 0 lands at -0.25 and is clamped to the edge.
    const double at = std::clamp((i + 0.5) * ratio - 0.5, 0.0, static_cast<double>(last));
    int first = static_cast<int>(std::floor(at));
    auto weight = static_cast<std::uint32_t>(std::lround((at - first) * 256));
    // A position just short of the next pixel rounds to a full weight; naming that pixel with
    // weight 0 instead keeps weights below 256 and lets the range searches ignore `second`.
    if (weight == 256) {
      ++first;
      weight = 0;
    }
    taps_.push_back({first, std::min(first + 1, last), weight});
  }
}

// Both searches are binary and rely on the taps' source indices not decreasing, which holds for a
// positive ratio. A tap of weight 0 counts as reading `first` alone.
void ScaleAxis::outputs_reading(int from, int to, int* begin, int* end) const {
  const auto reaches = [from](const Tap& tap) {
    return (tap.weight > 0 ? tap.second : tap.first) < from;
  };
  const auto before = [to](const Tap& tap) { return tap.first < to; };
  *begin =
      static_cast<int>(std::partition_point(taps_.begin(), taps_.end(), reaches) - taps_.begin());
  *end = static_cast<int>(std::partition_point(taps_.begin(), taps_.end(), before) - taps_.begin());
  if (*end < *begin) *end = *begin;
}

void ScaleAxis::outputs_within(int from, int to, int* begin, int* end) const {
  const auto starts_before = [from](const Tap& tap) { return tap.first < from; };
  const auto ends_inside = [to](const Tap& tap) {
    return (tap.weight > 0 ? tap.second : tap.first) < to;
  };
  *begin = static_cast<int>(std::partition_point(taps_.begin(), taps_.end(), starts_before) -
                            taps_.begin());
  *end = static_cast<int>(std::partition_point(taps_.begin(), taps_.end(), ends_inside) -
                          taps_.begin());
  // When from equals to, a tap straddling that point is passed by the first search but stops the
  // second, leaving end below begin; the range is then made empty.
  if (*end < *begin) *end = *begin;
}

PixelArea FrameScaler::outputs_reading(PixelArea source) const {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  columns_.outputs_reading(source.x, source.x + source.w, &left, &right);
  rows_.outputs_reading(source.y, source.y + source.h, &top, &bottom);
  return PixelArea{left, top, right - left, bottom - top};
}

void FrameScaler::scale(const PixelView& from, const PixelView& into, PixelArea area) {
  if (area.w <= 0 || area.h <= 0) return;
  if (columns_.identity() && rows_.identity()) {
    for (int y = area.y; y < area.y + area.h; ++y) {
      std::memcpy(row_of(into, y) + area.x, row_of(from, y) + area.x,
                  static_cast<std::size_t>(area.w) * sizeof(std::uint32_t));
    }
    return;
  }
  // Each output row blends two source rows over the columns it reads, then
  // picks its pixels from that one row. Local pointers: the stores would
  // otherwise make the compiler reload every table through them.
  const ScaleAxis::Tap* across = &columns_[area.x];
  const int first_column = across[0].first;
  // Uses `second` whatever its weight, because the pixel loop below reads it even at weight 0.
  const int last_column = across[area.w - 1].second;
  const auto span = static_cast<std::size_t>(last_column - first_column) + 1;
  blended_row_.resize(span);
  std::uint32_t* const blended = blended_row_.data();
  for (int y = area.y; y < area.y + area.h; ++y) {
    const ScaleAxis::Tap down = rows_[y];
    // Shifted by first_column so that a source row and the blended row share the same indices.
    const std::uint32_t* const upper = row_of(from, down.first) + first_column;
    const std::uint32_t* line = upper;
    // At weight 0 the source row is used directly, with no blending or copying.
    if (down.weight > 0) {
      const std::uint32_t* const lower = row_of(from, down.second) + first_column;
      for (std::size_t i = 0; i < span; ++i) blended[i] = mix(upper[i], lower[i], down.weight);
      line = blended;
    }
    std::uint32_t* const out = row_of(into, y) + area.x;
    for (int x = 0; x < area.w; ++x) {
      const ScaleAxis::Tap tap = across[x];
      const std::uint32_t left = line[tap.first - first_column];
      out[x] = mix(left, line[tap.second - first_column], tap.weight);
    }
  }
}

}  // namespace rp
