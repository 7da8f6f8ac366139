/*
 * Turns each named screen's JSON file into a list of placements whose object types and images have
 * been checked. load_layouts calls load_one for each name; that reads the screen's own members,
 * then walks its instances in file order. A plain instance adds one placement, while a pad_grid
 * entry goes to expand_pad_grid, which adds a whole catalogue series at that point in the list.
 * The type, sprite and catalogue tables must therefore be filled beforehand. The first fault
 * throws, so no partly loaded set is returned.
 */
#include "data/layout_loader.h"

#include <set>

#include "data/data_error.h"
#include "data/json_file.h"

namespace rp {

namespace {

// Far more than any screen places; a file past it is a mistake or an attack,
// and would draw every frame slowly rather than stop with a clear line.
constexpr std::size_t kMaxInstances = 10000;

void check_image(const JsonReader& entry, const SpriteTable& sprites, const std::string& image) {
  if (sprites.find(image) < 0) entry.fail("unknown image \"" + image + "\"");
}

// Lays the pads of one series out row by row from (x, y). With x 100, dx 150 and 4 columns, slot 5
// falls in column 1 of grid row 1, so its x is 250 and its y is one dy below the start.
void expand_pad_grid(const JsonReader& grid, const SpriteTable& sprites, const Catalogue& catalogue,
                     const TypeRegistry& types, std::set<int>& series_seen, ScreenLayout& layout) {
  grid.only(
      {"series", "x", "y", "columns", "dx", "dy", "depth", "face", "face_depth", "area", "plain"});
  const int series = grid.integer("series");
  if (series < 1 || series > Catalogue::kSeries) grid.fail("series out of range 1..9");
  // The set is shared by all grids of one screen, so a series repeated in a later entry is caught
  // too. Another screen starts with an empty set and may place the same series.
  if (!series_seen.insert(series).second) grid.fail("series placed twice");
  const double x0 = grid.number("x");
  const double y0 = grid.number("y");
  const int columns = grid.integer("columns");
  // The lower bound also keeps the modulo and division by columns below from dividing by zero.
  if (columns < 1 || columns > 20) grid.fail("columns out of range 1..20");
  const double dx = grid.number("dx");
  const double dy = grid.number("dy");
  const double depth = grid.number_or("depth", 0);
  const double face_depth = grid.number_or("face_depth", depth + 10);
  const std::string face = grid.string_or("face", "pad_face");
  const std::string area = grid.string_or("area", "pad_area");
  const std::string plain = grid.string_or("plain", "pad_glyph");
  for (const auto& image : {face, area, plain}) check_image(grid, sprites, image);
  // Checked once before the loop, because labelled pads place their face as a "decoration". It is
  // required even if the series has no labels.
  if (types.find("decoration") == nullptr) grid.fail("no decoration type");
  int slot = 0;
  for (const PadRow* row : catalogue.series(series)) {
    if (types.find(row->pad_type) == nullptr) grid.fail("no object type for pad " + row->pad_type);
    const double x = x0 + (slot % columns) * dx;
    const int grid_row = slot / columns;  // whole rows
    const double y = y0 + grid_row * dy;
    ++slot;
    // A labelled pad makes two placements at the same point, the face first and then the pad with
    // the area image. An unlabelled pad makes one, with the plain image. Both kinds take up one
    // slot.
    if (row->label) layout.placements.push_back({"decoration", x, y, face_depth, face});
    layout.placements.push_back({row->pad_type, x, y, depth, row->label ? area : plain});
  }
}

ScreenLayout load_one(const std::filesystem::path& path, const std::string& name,
                      const TypeRegistry& types, const SpriteTable& sprites,
                      const Catalogue& catalogue) {
  const auto doc = read_json_file(path);
  const JsonReader top(path.string(), "", doc);
  top.only({"title", "height", "view_height", "view_y", "background", "instances"});
  ScreenLayout layout;
  layout.name = name;
  layout.title = top.string_or("title", name);
  layout.height = top.number("height");
  layout.view_height = top.number_or("view_height", 1280);
  layout.view_y = top.number_or("view_y", 0);
  layout.background = top.colour_or("background", 0);
  if (layout.height < 1 || layout.height > 100000) top.fail("height out of range");
  if (layout.view_height < 1 || layout.view_height > 100000) top.fail("view_height out of range");
  std::set<int> series_seen;
  const auto& list = top.array("instances");
  // Used twice: before the loop to refuse a long list early, and after it because one grid entry
  // can add many placements. A grid of 30 labelled pads is one entry but 60 placements.
  const auto too_many = [&](std::size_t count) {
    if (count > kMaxInstances) {
      throw DataError(path.string(), "instances",
                      std::to_string(count) + " instances, more than the " +
                          std::to_string(kMaxInstances) + " a screen may have");
    }
  };
  too_many(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const JsonReader entry = top.child("instances[" + std::to_string(i) + "]", list[i]);
    // A pad_grid entry may hold nothing else. If its value is null, has() is false and the check
    // of plain members below reports pad_grid as unknown.
    if (entry.has("pad_grid")) {
      entry.only({"pad_grid"});
      expand_pad_grid(entry.child("pad_grid", entry.object("pad_grid")), sprites, catalogue, types,
                      series_seen, layout);
      continue;
    }
    entry.only({"type", "x", "y", "depth", "image"});
    Placement p;
    p.type = entry.string("type");
    p.x = entry.number("x");
    p.y = entry.number("y");
    if (entry.has("depth")) p.depth = entry.number("depth");
    if (entry.has("image")) {
      p.image = entry.string("image");
      check_image(entry, sprites, *p.image);
    }
    const ObjectType* type = types.find(p.type);
    if (type == nullptr) entry.fail("unknown object type \"" + p.type + "\"");
    // The type's own image matters only when the placement does not override it. A type with an
    // empty image name is accepted without a lookup.
    if (!p.image && !type->image.empty()) check_image(entry, sprites, type->image);
    layout.placements.push_back(std::move(p));
  }
  too_many(layout.placements.size());  // with the pads that the grids place
  return layout;
}

}  // namespace

// Reads NAME.json from the screens directory for each name. A name given twice is read twice, and
// the later result replaces the earlier one.
LayoutSet load_layouts(const std::filesystem::path& data_dir, const std::vector<std::string>& names,
                       const TypeRegistry& types, const SpriteTable& sprites,
                       const Catalogue& catalogue) {
  LayoutSet set;
  for (const std::string& name : names) {
    set[name] = load_one(data_dir / "screens" / (name + ".json"), name, types, sprites, catalogue);
  }
  return set;
}

}  // namespace rp
