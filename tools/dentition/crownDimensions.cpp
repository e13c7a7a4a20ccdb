/*
 * Looks up a tooth's size and crown form in one of two constant seven-row tables, one per jaw,
 * ordered from the midline backwards.
 */
#include "crownDimensions.h"

#include <array>

namespace dentition {

std::optional<CrownDimensions> crownDimensions(bool upper, int digit)
{
  using T = CrownType;
  static const std::array<CrownDimensions, 7> upperTeeth = { {
    { 8.5, 7.0, 10.5, T::Incisor },
    { 6.5, 6.0, 9.0, T::Incisor },
    { 7.5, 8.0, 10.0, T::Canine },
    { 7.0, 9.0, 8.5, T::Premolar },
    { 7.0, 9.0, 8.5, T::Premolar },
    { 10.0, 11.0, 7.5, T::Molar },
    { 9.0, 11.0, 7.0, T::Molar },
  } };
  static const std::array<CrownDimensions, 7> lowerTeeth = { {
    { 5.0, 6.0, 9.0, T::Incisor },
    { 5.5, 6.5, 9.5, T::Incisor },
    { 7.0, 7.5, 11.0, T::Canine },
    { 7.0, 7.5, 8.5, T::Premolar },
    { 7.0, 8.0, 8.0, T::Premolar },
    { 11.0, 10.5, 7.5, T::Molar },
    { 10.5, 10.0, 7.0, T::Molar },
  } };
  // Keeps the index digit - 1 inside 0..6: digit 8 would read past the seven rows, digit 0 before
  // them.
  if (digit < 1 || digit > 7)
    return std::nullopt;
  return upper ? upperTeeth[digit - 1] : lowerTeeth[digit - 1];
}

} // namespace dentition
