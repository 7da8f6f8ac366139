#pragma once

#include <string>
#include <vector>

namespace rp {

// Status of a reply notice: complete, still receiving, or failed.
enum HttpStatus : int { kHttpComplete = 0, kHttpReceiving = 1, kHttpFailed = -1 };

struct HttpReply {
  int id = 0;
  int status = kHttpFailed;
  std::string body;  // the whole body for a complete reply, else empty
};

// Asynchronous GET. `get` returns the request id at once (ids count from 1);
// replies are collected by `poll`, called once per frame from the frame loop.
// A server's answer with an HTTP error code (4xx, 5xx) is reported as failed.
// A small body is never reported as "still receiving".
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual int get(const std::string& url) = 0;
  virtual std::vector<HttpReply> poll() = 0;
};

}  // namespace rp
