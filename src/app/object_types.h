#pragma once

#include "context/handler_context.h"
#include "playback/readout.h"
#include "practice/practice.h"
#include "practice/sheet_layout.h"
#include "runtime/type_registry.h"

namespace rp {

// Every object type of the app, registered into `types`. Handlers capture
// `context`, which must outlive the registry's use.
void register_all_types(TypeRegistry& types, HandlerContext& context, Readout& readout,
                        Practice& practice, const SheetLayout& practice_sheet);

}  // namespace rp
