#include "scene/isToothNodeName.h"

#include <cctype>

namespace scene {

namespace {

constexpr std::size_t quadrantIndex = 6;
constexpr std::size_t digitIndex = 8;

bool followsToothScheme(const std::string& name)
{
  if (name.size() <= digitIndex)
    return false;
  const char jaw = name[quadrantIndex];
  const char side = name[quadrantIndex + 1];
  return (jaw == 'U' || jaw == 'L') && (side == 'L' || side == 'R') &&
         std::isdigit(static_cast<unsigned char>(name[digitIndex]));
}

} // namespace

bool isToothNodeName(const std::string& name)
{
  if (name.find("attach") != std::string::npos)
    return false;
  return name.find("teeth") != std::string::npos || followsToothScheme(name);
}

} // namespace scene
