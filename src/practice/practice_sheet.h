#pragma once

#include "context/handler_context.h"
#include "practice/practice.h"
#include "practice/sheet_layout.h"
#include "runtime/type_registry.h"

namespace rp {

inline constexpr const char* kPracticeSheetType = "practice_sheet";

// The practice sheet: a modal panel over the rhythm screen (the dimmed view
// behind it closes it when pressed) and one object type per control of its
// layout, all drawn with the runtime's draw calls.
void register_practice_types(TypeRegistry& types, HandlerContext& context, Practice& practice,
                             const SheetLayout& layout);

// Opens the sheet at the top of the view (a press on the readout strip).
void open_practice_sheet(HandlerContext& context, Practice& practice, const SheetLayout& layout);

}  // namespace rp
