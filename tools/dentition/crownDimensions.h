#pragma once

#include <optional>

namespace dentition {

// The four crown forms the synthetic teeth are made in.
enum class CrownType
{
  Incisor,
  Canine,
  Premolar,
  Molar
};

// Average crown size of one tooth (mm): mesiodistal width, buccolingual depth and crown height
// from the cervical line to the incisal edge or cusp tip.
struct CrownDimensions
{
  double mesiodistal = 0.0;
  double buccolingual = 0.0;
  double height = 0.0;
  CrownType type = CrownType::Incisor;
};

// Textbook average size of the tooth with the given digit (1 central incisor .. 7 second
// molar) in the upper or lower jaw. A digit outside 1..7 gives std::nullopt.
std::optional<CrownDimensions> crownDimensions(bool upper, int digit);

} // namespace dentition
