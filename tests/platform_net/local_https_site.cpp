/*
 * Runs an HTTPS server for a test through a shell script, and also offers a port that never
 * answers. The site's constructor asks the system for a port, passes it with the directories to
 * the script's start command, and keeps the CA path the script prints. That path doubles as the
 * sign of success: empty means not running. The destructor calls stop with the same directory and
 * port.
 */
#include "local_https_site.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace rp::test {

namespace {

// Keeps a path with spaces one word for the shell; the text must hold no single quote itself.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Binds a listening socket to 127.0.0.1:0 and reports the port it got.
int bind_any_port(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Port 0 lets the system choose; getsockname then overwrites `address` with the port chosen.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 4) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("bind on 127.0.0.1 failed");
  }
  *port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

int free_port() {
  int port = 0;
  ::close(bind_any_port(&port));
  return port;
}

LocalHttpsSite::LocalHttpsSite(const std::string& site_dir, bool raw,
                               const std::string& certificate_dir)
    : certificate_dir_(certificate_dir) {
  // Another process may take the free port before the server binds it.
  for (int attempt = 0; attempt < 3 && ca_file_.empty(); ++attempt) {
    port_ = free_port();
    const std::string command = quoted(RP_MAKER_SITE_SCRIPT) + " start " +
                                quoted(certificate_dir_) + " " + std::to_string(port_) + " " +
                                quoted(site_dir) + (raw ? " --raw" : "");
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) continue;
    char line[4096] = {};
    const bool got = std::fgets(line, sizeof line, out) != nullptr;
    const int status = ::pclose(out);
    // A printed line with a failing exit status counts as a failure, so the loop tries again with
    // a new port.
    if (got && status == 0) {
      ca_file_ = line;
      while (!ca_file_.empty() && (ca_file_.back() == '\n' || ca_file_.back() == '\r')) {
        ca_file_.pop_back();
      }
    }
  }
}

LocalHttpsSite::~LocalHttpsSite() {
  const std::string command = quoted(RP_MAKER_SITE_SCRIPT) + " stop " + quoted(certificate_dir_) +
                              " " + std::to_string(port_);
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "stopping the site failed\n");
}

std::string LocalHttpsSite::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

// The kernel completes handshakes up to the backlog without accept(), so a client connects and
// then waits for an answer.
SilentListener::SilentListener() { fd_ = bind_any_port(&port_); }

SilentListener::~SilentListener() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace rp::test
