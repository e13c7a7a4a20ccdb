/*
 * Both functions report success without reading or changing the model.
 */
#include "design/attachmentOptimisation.h"

namespace design {

bool allAttachmentsOptimized(const OSGDesignModel&)
{
  return true;
}

bool optimizeAttachments(OSGDesignModel&)
{
  return true;
}

} // namespace design
