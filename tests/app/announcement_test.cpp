/*
 * Checks the sentence built from the screen's title and the optional readout of what is playing.
 */
#include "app/announcement.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(Announcement, NamesTheScreenAndWhatPlays) {
  RhythmSheet maqsum;
  maqsum.name = "Maqsum";
  maqsum.meter = "4/4";
  struct Case {
    const char* name;
    std::optional<ReadoutView> readout;
    const char* said;
  };
  // Meter and tempo are spoken for the known rhythm; with no rhythm sheet and no tempo, as for
  // sngs_4, the name stands alone.
  const Case cases[] = {
      {"nothing plays", std::nullopt, "Iraqi rhythms."},
      {"a known rhythm", ReadoutView{"Maqsum", &maqsum, 120, 3, ""},
       "Iraqi rhythms. Playing Maqsum, 4/4, 120 BPM."},
      {"a recording of the user's own", ReadoutView{"sngs_4", nullptr, std::nullopt, 0, ""},
       "Iraqi rhythms. Playing sngs_4."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(announcement("Iraqi rhythms", c.readout), c.said) << c.name;
  }
}

}  // namespace
}  // namespace rp
