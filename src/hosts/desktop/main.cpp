#include <csignal>

#include "hosts/desktop/app_main.h"

int main(int argc, char** argv) {
  // A closed pipe on an output is a failed write the run reports, not a
  // silent death.
  std::signal(SIGPIPE, SIG_IGN);
  return rp::app_main(argc, argv);
}
