// The libFuzzer entry of one target; RP_FUZZ_ENTRY names its entry function.
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return rp::fuzz::RP_FUZZ_ENTRY(data, size);
}
