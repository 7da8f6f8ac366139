/*
 * Builds one line of JSON from the state of the app at the end of a frame and hands it to a sink.
 * With to_file the sink writes to an output file that the writer also owns, and finish must be
 * called to complete it; with any other sink there is no file, and finish and problem have nothing
 * to report.
 */
#include "app/trace_writer.h"

namespace rp {

using Json = nlohmann::ordered_json;

std::unique_ptr<TraceWriter> TraceWriter::to_file(const std::string& path, std::string* problem) {
  std::shared_ptr<OutputFile> file = OutputFile::create(path, problem);
  if (!file) return nullptr;
  // A line a write, so that a reader of a pipe sees each frame as it ends.
  auto writer = std::make_unique<TraceWriter>(
      [out = file.get()](const std::string& line) { return out->write(line + '\n'); });
  // The sink holds only a raw pointer to the file, so the writer must own the file for as long as
  // the sink can be called.
  writer->file_ = std::move(file);
  return writer;
}

bool TraceWriter::write_frame(const World& world, const SharedState& state, const Readout& readout,
                              const Practice& practice, CallLog& calls) {
  return sink_(frame_line(world, state, readout, practice, calls));
}

bool TraceWriter::finish() { return !file_ || file_->finish(); }

std::string TraceWriter::problem() const { return file_ ? file_->problem() : std::string(); }

std::string TraceWriter::frame_line(const World& world, const SharedState& state,
                                    const Readout& readout, const Practice& practice,
                                    CallLog& calls) {
  Json line;
  line["frame"] = world.frame();
  line["screen"] = world.screen();
  line["view_y"] = world.view_y();
  line["view_h"] = world.view_height();
  line["screen_h"] = world.screen_height();
  line["fps"] = world.fps();
  Json fields;
  const nlohmann::json plain = state.to_json();
  // Only these fields are copied, in this order; at() throws if to_json stops delivering one of
  // them.
  for (const char* key : {"snd", "pers", "horz1", "music", "adverts", "grap1", "grap2"}) {
    fields[key] = plain.at(key);
  }
  line["state"] = std::move(fields);
  Json list = Json::array();
  // take() empties the log, so build the line once per frame: a second call for the same frame
  // would show no calls.
  for (auto& call : calls.take()) list.push_back(std::move(call));
  line["calls"] = std::move(list);
  Json instances = Json::array();
  for (const Instance* instance : world.drawing_order()) {
    const Box box = world.bbox(*instance);
    Json item;
    item["id"] = instance->id;
    item["type"] = instance->type->name;
    item["x"] = instance->x;
    item["y"] = instance->y;
    item["depth"] = instance->depth;
    // A negative index means no image and is written as null, without a lookup in the sprite
    // table.
    item["image"] = instance->image >= 0 ? Json(world.sprites().at(instance->image).name) : Json();
    item["alpha"] = instance->alpha;
    item["xscale"] = instance->xscale;
    item["yscale"] = instance->yscale;
    item["bbox"] = {box.left, box.top, box.right, box.bottom};
    instances.push_back(std::move(item));
  }
  line["instances"] = std::move(instances);
  line["readout"] = readout.to_json();
  line["practice"] = practice.to_json();
  // An indent of -1 keeps the object on one line, and line breaks inside strings are escaped, so
  // one frame is one line.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace rp
