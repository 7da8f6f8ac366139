/*
 * Builds the screen reader's sentence from the screen title and, when something plays, its
 * details.
 */
#include "app/announcement.h"

namespace rp {

std::string announcement(const std::string& screen_title,
                         const std::optional<ReadoutView>& readout) {
  std::string text = screen_title + ".";
  if (!readout) return text;
  text += " Playing " + readout->name;
  // Meter and tempo are left out separately when unknown, so the name can stand alone.
  if (readout->sheet != nullptr) text += ", " + readout->sheet->meter;
  if (readout->bpm) text += ", " + std::to_string(*readout->bpm) + " BPM";
  return text + ".";
}

}  // namespace rp
