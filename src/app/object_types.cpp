/*
 * Fills the type registry by calling each feature's own registration in turn, handing all but the
 * plain decoration type the shared context. It also joins two features: the playback types get a
 * callback that opens the practice sheet.
 */
#include "app/object_types.h"

#include "ads/placement_types.h"
#include "controls/slider_types.h"
#include "launch/launch_types.h"
#include "links/link_types.h"
#include "navigation/navigation_types.h"
#include "playback/pad_types.h"
#include "practice/practice_sheet.h"

namespace rp {
namespace {

// Types with no handlers, drawn with their image (pad faces, artwork).
void register_decoration_type(TypeRegistry& types) {
  types.add(ObjectType{.name = "decoration", .depth = 100, .steady_look = true});
}

}  // namespace

void register_all_types(TypeRegistry& types, HandlerContext& context, Readout& readout,
                        Practice& practice, const SheetLayout& practice_sheet) {
  register_decoration_type(types);
  register_launch_types(types, context);
  register_playback_types(types, context, readout,
                          [&context, &practice, &practice_sheet](Instance&) {
                            // The callback keeps references to practice and practice_sheet as well
                            // as context, so all three must live for as long as it can be called.
                            open_practice_sheet(context, practice, practice_sheet);
                          });
  register_slider_types(types, context);
  register_navigation_types(types, context);
  register_advert_types(types, context);
  register_link_types(types, context);
  register_practice_types(types, context, practice, practice_sheet);
}

}  // namespace rp
