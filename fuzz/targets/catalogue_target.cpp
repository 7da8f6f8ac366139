// data/catalogue.json, against the app's real sound list.
#include <set>

#include "data/catalogue.h"
#include "fuzz_target.h"
#include "rejection.h"
#include "scratch_dir.h"
#include "the_app.h"

namespace rp::fuzz {

// A file the loader rejects throws out of the lambda at the load call, so the checks after it see
// only a catalogue that was accepted.
int catalogue_one_input(const std::uint8_t* data, std::size_t size) {
  const SoundList& sounds = the_app().sounds();
  const auto file = write_scratch_file("catalogue.json", as_text(data, size));
  accept_or_reject([&] {
    const Catalogue catalogue = Catalogue::load(file, sounds);
    expect(catalogue.rows().size() == Catalogue::kRows, "accepted a pad count but 280");
    std::size_t in_series = 0;
    for (int series = 1; series <= Catalogue::kSeries; ++series) {
      in_series += catalogue.series(series).size();
    }
    // A row that no series from 1 to kSeries returns leaves the sum short of the row count.
    expect(in_series == catalogue.rows().size(), "a pad outside the nine series");
    for (const PadRow& row : catalogue.rows()) {
      // Addresses are compared, not contents: of two rows with the same pad_type, find can return
      // only one, so the other fails here.
      expect(catalogue.find(row.pad_type) == &row, "pad " + row.pad_type + " not found");
      expect(sounds.name(row.sound) == row.recording, "pad " + row.pad_type + " plays another");
      expect(row.recording != "klick_crash", "a pad plays the click sound");
    }
  });
  return 0;
}

}  // namespace rp::fuzz
