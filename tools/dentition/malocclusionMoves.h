#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace dentition {

// A tooth's departure from the ideal arch, in its own terms: a turn about its vertical long
// axis (degrees, right-handed about world +Y), a shift towards the midline along the arch and
// a shift outwards (labial or buccal), both in mm.
struct MalocclusionMove
{
  double rotationDeg = 0.0;
  double mesialMm = 0.0;
  double outwardMm = 0.0;
};

// The mild malocclusion of the synthetic case, by tooth code ("LR1", ...): crowded, rotated
// lower incisors, UR2 palatal and rotated, LR3 labial, UL4 rotated. Each value carries a small
// jitter drawn from a std::mt19937 seeded with `seed`, always in the same order, so one seed
// gives the same moves on every platform and for every choice of teeth.
std::map<std::string, MalocclusionMove> malocclusionMoves(std::uint32_t seed);

} // namespace dentition
