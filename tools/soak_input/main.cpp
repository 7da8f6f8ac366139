// Writes a seeded random input script for long headless soak runs.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>

#include "gesture_script.h"

int main(int argc, char** argv) {
  CLI::App cli{"soak_input: seeded random pointer gestures as a headless input script"};
  std::uint64_t seed = 1;
  long frames = 0;
  cli.add_option("--seed", seed, "the seed; the same seed gives the same script");
  // Zero is the default but not an accepted value, so the option has to be given and be positive.
  cli.add_option("--frames", frames, "the last frame of the run")
      ->required()
      ->check(CLI::PositiveNumber);
  // On bad arguments or --help this macro prints the text and returns from main.
  CLI11_PARSE(cli, argc, argv);
  std::cout << rp::format_script(rp::soak_gestures(seed, frames), seed);
  // A failed write, such as to a full disk, gives exit status 1 if the stream has noticed it.
  return std::cout ? 0 : 1;
}
