#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dentition {

// What the synthetic dentition holds. The defaults give the full sample case: seven teeth per
// quadrant with a mild malocclusion.
struct DentitionOptions
{
  // Teeth 1..teethPerQuadrant of every quadrant are made (clamped to 1..7).
  int teethPerQuadrant = 7;
  // Tooth codes ("UR7", "LL5", ...) left out; the remaining teeth keep their places.
  std::vector<std::string> missingTeeth;
  // Off: every tooth sits in its ideal place on the arch.
  bool malocclusion = true;
  // Seed of the jitter in the malocclusion.
  std::uint32_t seed = 20240315u;
};

} // namespace dentition
