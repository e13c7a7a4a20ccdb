/*
 * Decides by two case-sensitive substring searches: "teeth_11" passes, "teeth_attach_11" does not.
 */
#include "scene/isToothNodeName.h"

namespace scene {

bool isToothNodeName(const std::string& name)
{
  return name.find("teeth") != std::string::npos && name.find("attach") == std::string::npos;
}

} // namespace scene
