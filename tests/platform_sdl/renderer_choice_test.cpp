/*
 * Checks how a renderer's name is classed as software or hardware, and how a command-line word
 * becomes a RendererChoice.
 */
#include "platform/sdl/renderer_choice.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(RendererChoice, TellsMesaSoftwareRasterizersFromHardware) {
  // The upper-case name requires the match to ignore case.
  for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer",
                           "swrast", "LLVMPIPE"}) {
    EXPECT_TRUE(is_software_rasterizer(name)) << name;
  }
  // The AMD name contains "LLVM" too, so matching on that word alone would class real hardware as
  // software.
  for (const char* name :
       {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce GTX 1060/PCIe/SSE2",
        "AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", ""}) {
    EXPECT_FALSE(is_software_rasterizer(name)) << name;
  }
}

TEST(RendererChoice, ParsesTheNamesOfTheCommandLine) {
  EXPECT_EQ(parse_renderer_choice("auto"), RendererChoice::kAuto);
  EXPECT_EQ(parse_renderer_choice("software"), RendererChoice::kSoftware);
  EXPECT_EQ(parse_renderer_choice("accelerated"), RendererChoice::kAccelerated);
  // Unknown words give no value rather than falling back to kAuto.
  EXPECT_EQ(parse_renderer_choice("opengl"), std::nullopt);
  EXPECT_EQ(parse_renderer_choice(""), std::nullopt);
}

}  // namespace
}  // namespace rp
