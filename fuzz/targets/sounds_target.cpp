// data/sounds.json: the recordings by sound index.
#include <nlohmann/json.hpp>

#include "data/catalogue.h"
#include "fuzz_target.h"
#include "rejection.h"
#include "scratch_dir.h"

namespace rp::fuzz {

int sounds_one_input(const std::uint8_t* data, std::size_t size) {
  const auto file = write_scratch_file("sounds.json", as_text(data, size));
  accept_or_reject([&] {
    const SoundList sounds = SoundList::load(file);
    expect(sounds.find("klick_crash") >= 0, "accepted without the click sound");
    expect(sounds.size() >= 1 && sounds.size() <= 4096, "accepted an index out of range");
    for (int index = 0; index < sounds.size(); ++index) {
      const std::string& name = sounds.name(index);
      // Indexes with an empty name are skipped, as there is nothing to look them up by.
      if (!name.empty()) expect(sounds.find(name) == index, "sound " + name + " not found");
    }
    // These are the nearest indexes beyond either end; both must give an empty name and not read
    // past the list.
    expect(sounds.name(-1).empty() && sounds.name(sounds.size()).empty(),
           "a name outside the list");
    // Every entry as the file wrote it: the same number, not a wrapped one.
    const auto doc = nlohmann::json::parse(as_text(data, size));
    for (const auto& entry : doc.at("sounds")) {
      const int index = sounds.find(entry["name"].get<std::string>());
      // Comparing as JSON numbers keeps the file's full value. An index of 4294967297 cut to 32
      // bits would become 1, and 1 does not equal the number in the file.
      expect(index >= 0 && entry["index"] == nlohmann::json(index),
             "sound " + entry.dump() + " listed at " + std::to_string(index));
    }
  });
  return 0;
}

}  // namespace rp::fuzz
