/*
 * Loads the font table and the sprite table from JSON, checking each entry before it is stored.
 * Fonts have to be loaded first, because load_sprites checks the font of each caption against
 * them. Any fault throws, so neither function returns a partly filled table.
 */
#include "data/sprite_loader.h"

#include "data/json_file.h"
#include "data/svg_check.h"

namespace rp {

FontTable load_fonts(const std::filesystem::path& file) {
  const auto doc = read_json_file(file);
  const JsonReader top(file.string(), "", doc);
  FontTable fonts;
  for (const auto& [name, node] : top.object("fonts").items()) {
    const JsonReader entry = top.child("fonts." + name, node);
    entry.only({"family", "style", "size", "rtl"});
    FontSpec font_spec;
    font_spec.family = entry.string("family");
    font_spec.style = entry.string_or("style", "Regular");
    font_spec.size = entry.number("size");
    font_spec.right_to_left = entry.boolean_or("rtl", false);
    if (font_spec.family.empty()) entry.fail("empty family");
    if (font_spec.size < 4 || font_spec.size > 400) entry.fail("size out of range 4..400");
    fonts[name] = font_spec;
  }
  // These names must be present whatever else the file defines; a missing one is reported against
  // the file as a whole.
  for (const char* needed : {"label", "caption", "ui", "arabic", "message", "readout_arabic"}) {
    if (fonts.count(needed) == 0) top.fail(std::string("no font \"") + needed + "\"");
  }
  return fonts;
}

SpriteTable load_sprites(const std::filesystem::path& data_dir, const FontTable& fonts) {
  const auto path = data_dir / "sprites.json";
  const auto doc = read_json_file(path);
  const JsonReader top(path.string(), "", doc);
  SpriteTable table;
  for (const auto& [name, node] : top.object("sprites").items()) {
    const JsonReader entry = top.child(name, node);
    entry.only({"file", "width", "height", "origin", "captions"});
    SpriteInfo info;
    info.name = name;
    info.file = entry.string("file");
    info.width = entry.integer("width");
    info.height = entry.integer("height");
    if (info.width < 1 || info.height < 1 || info.width > 4096 || info.height > 4096) {
      entry.fail("size out of range 1..4096");
    }
    const auto& origin = entry.array("origin");
    // The size test comes first, so the two element reads that follow it stay within the array.
    if (origin.size() != 2 || !origin[0].is_number() || !origin[1].is_number()) {
      entry.fail("\"origin\" must be [x, y]");
    }
    info.origin_x = origin[0].get<double>();
    info.origin_y = origin[1].get<double>();
    // A sprite may have an empty "file"; it then skips the path and image checks but still needs a
    // size and an origin.
    if (!info.file.empty()) {
      // The test looks for ".." anywhere in the text, so a name such as "a..b.svg" is refused as
      // well.
      if (info.file.find("..") != std::string::npos || info.file.front() == '/') {
        entry.fail("\"file\" must lie inside the data folder");
      }
      // A returned text describes what is wrong with the image and ends the load; an empty result
      // lets the sprite through.
      if (const auto problem = svg_file_problem(data_dir / info.file)) {
        entry.fail("image file " + (data_dir / info.file).string() + " " + *problem);
      }
    }
    if (entry.has("captions")) {
      const auto& captions = entry.array("captions");
      for (std::size_t i = 0; i < captions.size(); ++i) {
        // Made from the sprite's reader, so that a fault can be traced to both the sprite and the
        // caption's position.
        const JsonReader c = entry.child("captions[" + std::to_string(i) + "]", captions[i]);
        c.only({"text", "font", "size", "colour", "x", "y", "align"});
        SpriteCaption caption;
        caption.text = c.string("text");
        caption.font = c.string_or("font", "ui");
        caption.size = c.number_or("size", 0);
        caption.colour = c.colour_or("colour", 0xffffff);
        caption.x = c.number_or("x", 0);
        caption.y = c.number_or("y", 0);
        caption.align = c.string_or("align", "center");
        // The default "ui" passes for a table from load_fonts, which requires that font.
        if (fonts.count(caption.font) == 0) c.fail("unknown font \"" + caption.font + "\"");
        if (caption.align != "left" && caption.align != "center" && caption.align != "right") {
          c.fail("\"align\" must be left, center or right");
        }
        info.captions.push_back(std::move(caption));
      }
    }
    // Reached once the sprite and all its captions have passed; info is moved from and not used
    // again.
    table.add(std::move(info));
  }
  return table;
}

}  // namespace rp
