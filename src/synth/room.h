#pragma once

#include <vector>

namespace rp::synth {

// A small room around the player, heard from a near microphone: a few
// early reflections from the walls and floor, well under the direct sound,
// and a smooth tail that dies within a few tenths of a second.
//
// The samples are a ring: what rings on past the end comes back at the start,
// so a loop stays seamless.
void add_room_ring(std::vector<float>& ring);

// One sound in the room, lengthened by the room's tail.
std::vector<float> in_room(std::vector<float> dry);

// Seconds until the room's tail has faded by 90 dB.
inline constexpr double kRoomTailSeconds = 0.6;

}  // namespace rp::synth
