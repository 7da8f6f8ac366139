/*
 * Decides at launch whether the app goes on to its first page or shows a message and ends.
 * Creation either accepts a recent stored answer or starts a request through timer 0; replies
 * update `working`, and timer 1 reads it once to decide. A reply that comes after that no longer
 * changes the outcome.
 */
#include "launch/availability_gate.h"

#include <cmath>

#include "context/screens.h"
#include "launch/launch_types.h"
#include "runtime/number.h"

namespace rp {

ObjectType availability_gate(HandlerContext& context) {
  ObjectType type{.name = "server_check", .steady_look = true};
  World& world = context.world;
  const Services& services = context.services;
  const std::string flag_url = context.settings.maker_server_address + kFlagPath;

  type.on_create = [&world, &services](Instance& self) {
    self.num["get"] = -1;
    const double stored = services.settings->read(kCheckFile, "day", "num", kNoStoredDay);
    const double today = services.clock->today().day_of_year();
    // Days of the year are compared: stored 40 and today 65 differ by 25, so no request is made.
    // With nothing stored, 1000 is at least 634 away from any day, which forces one.
    if (!at_most(std::fabs(stored - today), kCheckWindowDays)) {
      self.num["working"] = 0;
      world.set_timer(self, 0, 1);
    } else {
      self.num["working"] = 1;
    }
    world.set_timer(self, 1, kDecisionFrames);
  };

  type.on_timer[0] = [&services, flag_url](Instance& self) {
    self.num["get"] = services.http->get(flag_url);
  };

  type.on_http_reply = [&services, flag_url](Instance& self, const HttpReply& reply) {
    if (!nearly_equal(reply.id, self.num["get"])) return;
    if (reply.status == kHttpComplete) {
      if (reply.body == "1") {
        self.num["working"] = 1;
        services.settings->write(kCheckFile, "day", "num", services.clock->today().day_of_year());
      }
      // A completed answer other than "1" is final: `working` stays 0 and nothing is asked again.
      return;
    }
    // A failed request is repeated at once, and the new id replaces the old one so that its reply
    // is matched.
    self.num["get"] = services.http->get(flag_url);
  };

  type.on_timer[1] = [&world, &services](Instance& self) {
    if (nearly_equal(self.num["working"], 1)) {
      world.goto_screen(kFirstPage);
    } else {
      services.dialog->show(kUpdatingMessage);
    }
  };

  type.on_dialog_closed = [&world](Instance&) { world.end_app(); };
  type.on_draw = [&world](Instance&) { world.set_fps(60); };
  return type;
}

}  // namespace rp
