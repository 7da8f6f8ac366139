/*
 * Forwards device requests and debug lines to the page's JavaScript, passing each string as
 * pointer and byte length.
 */
#include "platform/web/browser_device.h"

#include "platform/web/page_bindings.h"

namespace rp {

void BrowserDevice::power_saving_off() { rp_device_keep_awake(); }

void BrowserDevice::open_url(const std::string& url) {
  rp_device_open(url.data(), static_cast<int>(url.size()));
}

void ConsoleLog::line(const std::string& text) {
  rp_device_log(text.data(), static_cast<int>(text.size()));
}

}  // namespace rp
