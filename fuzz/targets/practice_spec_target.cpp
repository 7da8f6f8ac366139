// The practice settings text of --practice and practice=: what the parser accepts is
// within the grammar's bounds and prints back to the same settings.
#include <string>

#include "fuzz_target.h"
#include "practice/practice_settings.h"

namespace rp::fuzz {

int practice_spec_one_input(const std::uint8_t* data, std::size_t size) {
  const PracticeParse parsed = parse_practice(as_text(data, size));
  if (!parsed.settings) {
    expect(!parsed.fault.empty(), "a refusal that names no fault");
    return 0;
  }
  const PracticeSettings& s = *parsed.settings;
  expect(!s.bpm || (*s.bpm >= kMinBpm && *s.bpm <= kMaxBpm), "a tempo out of range");
  expect(s.count_in >= 0 && s.count_in <= kMaxCountIn, "a count-in out of range");
  if (s.trainer) {
    const TrainerSettings& t = *s.trainer;
    expect(t.from >= kMinBpm && t.to <= kMaxBpm && t.from <= t.to, "a trainer out of range");
    expect(t.step >= 1 && t.every >= 1 && t.every <= kMaxTrainerEvery, "a trainer step of 0");
  }
  const std::string printed = print_practice(s);
  const PracticeParse again = parse_practice(printed);
  expect(again.settings && *again.settings == s, "printed as a settings text that reads otherwise");
  expect(print_practice(*again.settings) == printed, "printed twice differently");
  return 0;
}

}  // namespace rp::fuzz
