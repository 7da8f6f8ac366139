#pragma once

#include <optional>
#include <string>

#include "app/options.h"

namespace rp {

// The value of a query parameter of the page's address, decoded.
std::optional<std::string> page_query(const std::string& name);
// The page's own origin, scheme, host and port ("http://127.0.0.1:8080").
std::string page_origin();

// The run's options from the page's address: trace=1, today=, start-screen=,
// ads=, maker-server=, store=, with the meanings the command line gives them.
// Without maker-server= the maker's server is the page's own origin. They are
// honoured only on a page served from this machine (a loopback address) or
// by a build made for tests; elsewhere they are ignored with one console line.
// practice=SETTINGS holds on every host; a bad settings text is ignored with one console
// line that names it.
Options options_from_page();

}  // namespace rp
