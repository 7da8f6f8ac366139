#pragma once

#include "data/data_error.h"

namespace rp::fuzz {

// Runs a load and the checks of its result; a DataError is the loader's
// expected answer to bad input, anything else escapes.
template <typename LoadAndCheck>
void accept_or_reject(LoadAndCheck&& load_and_check) {
  try {
    load_and_check();
  } catch (const DataError& rejected) {
    expect(rejected.what()[0] != '\0', "a DataError without a message");
  }
}

}  // namespace rp::fuzz
