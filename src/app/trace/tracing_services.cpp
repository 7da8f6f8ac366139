/*
 * Each method turns one platform call into a JSON record for the call log and forwards the call to
 * the wrapped object. Calls without a result are recorded first and then forwarded; calls whose
 * result belongs in the record are forwarded first. Arguments and results pass through unaltered,
 * and only the recorded copy of a text is cleaned. With the log disabled the records are still
 * built, and CallLog::add drops them.
 */
#include "app/trace/tracing_services.h"

namespace rp {

using Call = nlohmann::ordered_json;

namespace {
// Text in a record is kept valid UTF-8 whatever the source delivered.
std::string safe_text(const std::string& text) {
  // The dump puts a replacement character where bytes are not valid UTF-8, instead of throwing.
  // The result is JSON source, with quotes and escapes, and not yet the plain text.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
// Parsing the dump takes the quotes and escapes off again and leaves a string value. Putting
// safe_text's result into a record directly would show the text quoted twice.
Call text_value(const std::string& text) { return Call::parse(safe_text(text)); }
std::int64_t frames_of(const MadeLoop& loop) {
  // A loop without samples, such as an intro that was not given, counts as 0 frames.
  return loop.samples ? static_cast<std::int64_t>(loop.samples->size()) : 0;
}
// A made loop as the trace shows it: its shape, not its samples.
Call made_value(const MadeLoop& loop) {
  return {{"frames", frames_of(loop)}, {"cycle_frames", loop.cycle_frames}, {"tempo", loop.tempo}};
}
}  // namespace

void TracingMixer::play(int sound, bool loop, int priority) {
  log_.add({{"op", "play"}, {"sound", sound}, {"loop", loop}, {"priority", priority}});
  inner_.play(sound, loop, priority);
}
void TracingMixer::play_made(int sound, MadeLoop loop, MadeLoop intro, int priority) {
  // The shapes have to be read before the loops are moved into the wrapped mixer below, since a
  // moved-from loop may have lost its samples.
  Call made = made_value(loop);
  made["intro_frames"] = frames_of(intro);
  // Shares the op "play" with the method above; the "made" field tells the two apart.
  log_.add({{"op", "play"},
            {"sound", sound},
            {"loop", true},
            {"priority", priority},
            {"made", std::move(made)}});
  inner_.play_made(sound, std::move(loop), std::move(intro), priority);
}
void TracingMixer::swap_at_cycle(int sound, MadeLoop loop) {
  log_.add({{"op", "swap_at_cycle"}, {"sound", sound}, {"made", made_value(loop)}});
  inner_.swap_at_cycle(sound, std::move(loop));
}
void TracingMixer::stop_all() {
  log_.add({{"op", "stop_all"}});
  inner_.stop_all();
}
void TracingMixer::set_pitch(int sound, double factor) {
  log_.add({{"op", "pitch"}, {"sound", sound}, {"value", factor}});
  inner_.set_pitch(sound, factor);
}
void TracingMixer::set_gain(int sound, double gain, double fade_ms) {
  log_.add({{"op", "gain"}, {"sound", sound}, {"value", gain}, {"fade", fade_ms}});
  inner_.set_gain(sound, gain, fade_ms);
}

int TracingHttpClient::get(const std::string& url) {
  // Forwarded first because the id in the record is the one the wrapped client hands out.
  const int id = inner_.get(url);
  log_.add({{"op", "http_get"}, {"id", id}, {"url", text_value(url)}});
  return id;
}
std::vector<HttpReply> TracingHttpClient::poll() {
  auto replies = inner_.poll();
  for (const HttpReply& r : replies) {
    // The id is what pairs this record with the "http_get" that asked, which may lie in an earlier
    // frame.
    log_.add(
        {{"op", "http_reply"}, {"id", r.id}, {"status", r.status}, {"body", text_value(r.body)}});
  }
  return replies;
}

double TracingSettingsStore::read(const std::string& file, const std::string& section,
                                  const std::string& key, double fallback) {
  const double value = inner_.read(file, section, key, fallback);
  // The record holds the value the caller receives, not the fallback it offered.
  log_.add({{"op", "settings_read"},
            {"file", file},
            {"section", section},
            {"key", key},
            {"value", value}});
  return value;
}
void TracingSettingsStore::write(const std::string& file, const std::string& section,
                                 const std::string& key, double value) {
  log_.add({{"op", "settings_write"},
            {"file", file},
            {"section", section},
            {"key", key},
            {"value", value}});
  inner_.write(file, section, key, value);
}

void TracingDialog::show(const std::string& text) {
  log_.add({{"op", "dialog_show"}, {"text", text_value(text)}});
  inner_.show(text);
}

void TracingDevice::power_saving_off() {
  log_.add({{"op", "power_saving_off"}});
  inner_.power_saving_off();
}
void TracingDevice::open_url(const std::string& url) {
  log_.add({{"op", "open_url"}, {"url", text_value(url)}});
  inner_.open_url(url);
}

void TracingDebugLog::line(const std::string& text) {
  log_.add({{"op", "log"}, {"text", text_value(text)}});
  inner_.line(text);
}

void TracingAdService::init() {
  log_.add({{"op", "ads_init"}});
  inner_.init();
}
void TracingAdService::load_interstitial() {
  log_.add({{"op", "ads_load_interstitial"}});
  inner_.load_interstitial();
}
bool TracingAdService::interstitial_loaded() {
  const bool loaded = inner_.interstitial_loaded();
  log_.add({{"op", "ads_interstitial_loaded"}, {"result", loaded}});
  return loaded;
}
void TracingAdService::show_interstitial() {
  log_.add({{"op", "ads_show_interstitial"}});
  inner_.show_interstitial();
}
void TracingAdService::create_banner(int size_kind, int position) {
  log_.add({{"op", "ads_create_banner"}, {"size", size_kind}, {"position", position}});
  inner_.create_banner(size_kind, position);
}
void TracingAdService::remove_banner() {
  log_.add({{"op", "ads_remove_banner"}});
  inner_.remove_banner();
}
std::vector<AdRecord> TracingAdService::poll_events() {
  auto records = inner_.poll_events();
  for (const AdRecord& r : records) {
    // Going through text replaces invalid UTF-8 at any depth of the record and gives the ordered
    // JSON that the log keeps. The caller still gets the records as they came.
    log_.add({{"op", "ads_event"},
              {"record",
               Call::parse(r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))}});
  }
  return records;
}

void TracingWorldObserver::on_set_fps(double fps) { log_.add({{"op", "set_fps"}, {"value", fps}}); }
void TracingWorldObserver::on_goto(const std::string& screen) {
  log_.add({{"op", "goto"}, {"screen", screen}});
}
void TracingWorldObserver::on_end() { log_.add({{"op", "end"}}); }

}  // namespace rp
