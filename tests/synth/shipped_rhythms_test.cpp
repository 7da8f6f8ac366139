// Checks the rhythm file that ships with the app against its sound list.
#include <gtest/gtest.h>

#include "synth/rhythm_book.h"
#include "synth/sound_list.h"

namespace rp::synth {
namespace {

const std::filesystem::path kData = RP_SOURCE_DATA_DIR;

TEST(ShippedRhythms, EverySoundHasAnEntry) {
  const std::vector<std::string> names = load_sound_names(kData / "sounds.json");
  // The exact count makes a sound added to or dropped from the list show up here; change the
  // number together with the list.
  EXPECT_EQ(names.size(), 279u);
  RhythmBook book;
  try {
    book = load_rhythm_book(kData / "rhythms.json", names);
  } catch (const BookError& e) {
    FAIL() << e.what();
  }
  EXPECT_TRUE(book.clicks.contains("klick_crash"));
}

TEST(ShippedRhythms, LoopsLastFourToTenSeconds) {
  const RhythmBook book = load_rhythm_book(kData / "rhythms.json");
  for (const auto& [name, rec] : book.recordings) {
    // The whole loop is measured, not one cycle: 3 cycles of 115200 samples at 48000 a second last
    // 7.2 s.
    const double seconds = static_cast<double>(rec.cycle_samples() * rec.cycles) / kSampleRate;
    EXPECT_GE(seconds, 4.0) << name;
    EXPECT_LE(seconds, 10.0) << name;
  }
}

}  // namespace
}  // namespace rp::synth
