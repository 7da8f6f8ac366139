#pragma once

#include <string>

namespace rp::test {

// A port on 127.0.0.1 that was free a moment ago.
int free_port();

// An HTTPS server on 127.0.0.1, run by scripts/maker_site.sh and stopped when
// this goes. Sites given the same `certificate_dir` share one CA. `raw`: each
// file holds a whole HTTP response (s_server -HTTP); otherwise files are
// served as bodies (s_server -WWW).
class LocalHttpsSite {
 public:
  LocalHttpsSite(const std::string& site_dir, bool raw, const std::string& certificate_dir);
  ~LocalHttpsSite();
  LocalHttpsSite(const LocalHttpsSite&) = delete;
  LocalHttpsSite& operator=(const LocalHttpsSite&) = delete;

  bool running() const { return !ca_file_.empty(); }
  int port() const { return port_; }
  const std::string& ca_file() const { return ca_file_; }
  // "https://127.0.0.1:PORT" followed by `path`.
  std::string url(const std::string& path) const;

 private:
  std::string certificate_dir_;
  int port_ = 0;
  std::string ca_file_;
};

// A TCP listener on 127.0.0.1 that never accepts and never says anything.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace rp::test
