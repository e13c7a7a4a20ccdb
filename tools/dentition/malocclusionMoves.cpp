#include "malocclusionMoves.h"

#include <random>
#include <vector>

namespace dentition {
namespace {

// Largest jitter added to each tabulated value.
constexpr double rotationJitterDeg = 2.5;
constexpr double shiftJitterMm = 0.1;

struct Entry
{
  const char* code;
  MalocclusionMove move;
};

// A number in [-1, 1) straight from the generator; the standard distributions are not used as
// they give different numbers with different standard libraries.
double symmetricUnit(std::mt19937& rng)
{
  return static_cast<double>(rng()) / 2147483648.0 - 1.0;
}

} // namespace

std::map<std::string, MalocclusionMove> malocclusionMoves(std::uint32_t seed)
{
  // The lower incisors turn alternately and crowd towards the midline, one in and one out.
  static const std::vector<Entry> table = {
    { "LR1", { 17.5, 0.15, 0.3 } },   { "LL1", { -17.5, 0.15, -0.3 } },
    { "LR2", { -15.0, 0.15, -0.3 } }, { "LL2", { 15.0, 0.15, 0.3 } },
    { "UR2", { 12.0, 0.0, -1.0 } },   { "LR3", { 0.0, 0.0, 0.8 } },
    { "UL4", { 10.0, 0.0, 0.0 } },
  };
  std::mt19937 rng(seed);
  std::map<std::string, MalocclusionMove> moves;
  for (const Entry& entry : table) {
    MalocclusionMove move = entry.move;
    move.rotationDeg += rotationJitterDeg * symmetricUnit(rng);
    move.mesialMm += shiftJitterMm * symmetricUnit(rng);
    move.outwardMm += shiftJitterMm * symmetricUnit(rng);
    moves[entry.code] = move;
  }
  return moves;
}

} // namespace dentition
