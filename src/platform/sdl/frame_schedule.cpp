#include "platform/sdl/frame_schedule.h"

namespace rp {

void FrameSchedule::frame_done(Time now, Duration period) {
  period_ = period;
  due_ += period_;
  if (due_ < now - period_) due_ = now;  // fell behind: do not race to catch up
}

FrameSchedule::Time FrameSchedule::start_at(bool press_waiting) const {
  return press_waiting ? due_ - period_ : due_;
}

FrameSchedule::Duration frame_period(double fps) {
  return std::chrono::duration_cast<FrameSchedule::Duration>(
      std::chrono::duration<double>(1.0 / fps));
}

}  // namespace rp
