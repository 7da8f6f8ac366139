#pragma once

namespace rp {

// The whole app: command line, data, platform, frame loop. Returns the exit
// status (0 ended, 1 the platform could not start, 2 bad command line, 3 bad
// data or settings).
int app_main(int argc, char** argv);

}  // namespace rp
