/*
 * Turns a practice settings text into a PracticeSettings value and back. Parsing splits the text
 * at commas, takes the key before the first '=' and hands the rest to the parser for that key,
 * which writes into one shared settings value or returns a fault text. An empty string means
 * success along that whole path, and the first fault ends the parse with no settings handed out,
 * even if earlier items were good. Printing walks the same fields in a fixed order and leaves
 * defaults out, so its result can be parsed again.
 */
#include "practice/practice_settings.h"

#include <array>
#include <charconv>
#include <vector>

namespace rp {

namespace {

// Keeps empty pieces so that callers can report them: "a,,b" gives "a", "" and "b", and an empty
// text gives one empty piece. The views point into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Plain decimal digits only: no sign, no space, no fraction.
std::optional<int> whole_number(std::string_view text, int low, int high) {
  // Four digits at most keep the value within an int, so the result of from_chars needs no check.
  // Leading zeros pass: "0080" gives 80, while "00080" is refused for its length.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != text.npos) {
    return std::nullopt;
  }
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

std::string range_fault(std::string_view key, std::string_view value, int low, int high) {
  return std::string(key) + ": " + quoted(value) + " is not a whole number from " +
         std::to_string(low) + " to " + std::to_string(high);
}

std::string parse_mute(std::string_view value, PracticeSettings& s) {
  struct Part {
    const char* name;
    bool PracticeSettings::*plays;
  };
  constexpr std::array<Part, 3> kParts{{{"goblet", &PracticeSettings::goblet},
                                        {"frame", &PracticeSettings::frame},
                                        {"claps", &PracticeSettings::claps}}};
  // An empty value still yields one empty name, so "mute=" is a fault rather than a mute of
  // nothing.
  for (std::string_view name : split(value, '+')) {
    const Part* part = nullptr;
    for (const Part& p : kParts) {
      if (name == p.name) part = &p;
    }
    if (part == nullptr) {
      return "mute: " + quoted(name) + " is not a part (goblet, frame or claps)";
    }
    // The flag doubles as the record of names already seen. This works because the flags start out
    // true and the mute key is accepted once: in "frame+frame" the first name clears `frame` and
    // the second finds it cleared.
    if (!(s.*(part->plays))) return "mute: " + quoted(name) + " given twice";
    s.*(part->plays) = false;
  }
  return {};
}

std::string parse_trainer(std::string_view value, PracticeSettings& s) {
  const std::vector<std::string_view> fields = split(value, ':');
  if (fields.size() != 4) return "trainer: " + quoted(value) + " is not FROM:TO:STEP:EVERY";
  struct Field {
    const char* name;
    int low;
    int high;
    int TrainerSettings::*slot;
  };
  // The order here is the order of the fields in the text. The largest step, 270, goes from 30 to
  // 300 in a single raise.
  constexpr std::array<Field, 4> kFields{{{"FROM", kMinBpm, kMaxBpm, &TrainerSettings::from},
                                          {"TO", kMinBpm, kMaxBpm, &TrainerSettings::to},
                                          {"STEP", 1, kMaxBpm - kMinBpm, &TrainerSettings::step},
                                          {"EVERY", 1, kMaxTrainerEvery, &TrainerSettings::every}}};
  // Filled apart from `s`, so a fault in a later field leaves s.trainer as it was.
  TrainerSettings trainer;
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    const Field& f = kFields[i];
    const auto number = whole_number(fields[i], f.low, f.high);
    if (!number) return range_fault(std::string("trainer ") + f.name, fields[i], f.low, f.high);
    trainer.*(f.slot) = *number;
  }
  // Equal ends are allowed: 100:100:4:2 holds at 100 from the start.
  if (trainer.from > trainer.to)
    return "trainer: FROM " + std::to_string(trainer.from) + " is above TO " +
           std::to_string(trainer.to);
  s.trainer = trainer;
  return {};
}

std::string parse_flag(std::string_view key, std::string_view value, bool& flag) {
  if (value != "0" && value != "1")
    return std::string(key) + ": " + quoted(value) + " is not 0 or 1";
  flag = value == "1";
  return {};
}

// One item's value into `s`; the fault, or "" when it holds.
std::string parse_item(std::string_view key, std::string_view value, PracticeSettings& s) {
  if (key == "bpm") {
    const auto bpm = whole_number(value, kMinBpm, kMaxBpm);
    if (!bpm) return range_fault(key, value, kMinBpm, kMaxBpm);
    s.bpm = *bpm;
    return {};
  }
  if (key == "count-in") {
    const auto cycles = whole_number(value, 0, kMaxCountIn);
    // The length test refuses "01", which whole_number alone would take as 1.
    if (!cycles || value.size() != 1)
      return std::string(key) + ": " + quoted(value) + " is not 0, 1 or 2";
    s.count_in = *cycles;
    return {};
  }
  if (key == "click") return parse_flag(key, value, s.click);
  if (key == "skeleton") return parse_flag(key, value, s.skeleton);
  if (key == "mute") return parse_mute(value, s);
  if (key == "trainer") return parse_trainer(value, s);
  return "unknown key " + quoted(key) + " (bpm, count-in, click, mute, skeleton, trainer)";
}

}  // namespace

PracticeParse parse_practice(std::string_view spec) {
  PracticeParse out;
  PracticeSettings settings;
  // Needs its own branch, since split would give one empty item and the loop below reports that as
  // a fault.
  if (spec.empty()) {
    out.settings = settings;
    return out;
  }
  std::vector<std::string_view> seen;
  for (std::string_view item : split(spec, ',')) {
    const std::size_t equals = item.find('=');
    if (item.empty()) {
      out.fault = "an empty item in " + quoted(spec);
      return out;
    }
    if (equals == std::string_view::npos) {
      out.fault = quoted(item) + " is not key=value";
      return out;
    }
    const std::string_view key = item.substr(0, equals);
    // A linear scan is enough: an unknown key ends the parse, so `seen` stays as short as the list
    // of known keys.
    for (std::string_view earlier : seen) {
      if (earlier == key) {
        out.fault = std::string(key) + ": given twice";
        return out;
      }
    }
    seen.push_back(key);
    out.fault = parse_item(key, item.substr(equals + 1), settings);
    if (!out.fault.empty()) return out;
  }
  out.settings = settings;
  return out;
}

std::string print_practice(const PracticeSettings& s) {
  std::vector<std::string> items;
  if (s.bpm) items.push_back("bpm=" + std::to_string(*s.bpm));
  if (s.count_in != 0) items.push_back("count-in=" + std::to_string(s.count_in));
  if (s.click) items.emplace_back("click=1");
  std::string muted;
  for (const auto& [name, plays] :
       {std::pair{"goblet", s.goblet}, std::pair{"frame", s.frame}, std::pair{"claps", s.claps}}) {
    // The text names the silent parts, the inverse of the flags: with frame and claps off it reads
    // "mute=frame+claps".
    if (plays) continue;
    if (!muted.empty()) muted += '+';
    muted += name;
  }
  if (!muted.empty()) items.push_back("mute=" + muted);
  if (s.skeleton) items.emplace_back("skeleton=1");
  // Being present is the setting here, so a trainer with the default numbers is still printed, as
  // "trainer=80:120:4:2".
  if (s.trainer) {
    const TrainerSettings& t = *s.trainer;
    items.push_back("trainer=" + std::to_string(t.from) + ":" + std::to_string(t.to) + ":" +
                    std::to_string(t.step) + ":" + std::to_string(t.every));
  }
  std::string spec;
  for (const std::string& item : items) {
    if (!spec.empty()) spec += ',';
    spec += item;
  }
  return spec;
}

}  // namespace rp
