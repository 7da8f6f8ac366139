#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/rhythm_file.h"
#include "synth/rhythm_types.h"

namespace rp::synth {

// Every problem found in a rhythm file, one line each, each naming the base
// rhythm or recording concerned.
class BookError : public std::runtime_error {
 public:
  explicit BookError(std::vector<std::string> problems);
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::vector<std::string> problems_;
};

// The recordings and clicks of a checked rhythm file, as the synthesizer
// plays them: strokes as hits, variations at their defaults where left out.
RhythmBook make_rhythm_book(const RhythmFile& rhythms);

// Reads the rhythm file (see RhythmFile); throws BookError listing every
// entry at fault and every name of `required` (the sound list) that has no
// entry at all.
RhythmBook parse_rhythm_book(const nlohmann::json& doc,
                             const std::vector<std::string>& required = {},
                             const std::string& file = "rhythms.json");
RhythmBook load_rhythm_book(const std::filesystem::path& path,
                            const std::vector<std::string>& required = {});

}  // namespace rp::synth
