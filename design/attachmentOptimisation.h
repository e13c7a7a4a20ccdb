#pragma once

class OSGDesignModel;

namespace design {

// Whether every attachment of the design is optimised (filleted), also when there are none: the
// gate that adding a stage passes first. Attachments cannot be optimised yet, so each counts as
// optimised until the design model can fillet them.
bool allAttachmentsOptimized(const OSGDesignModel& model);

// Optimises every attachment that is not; true when nothing failed. Reached only through a
// refused `allAttachmentsOptimized`, which cannot happen before attachments can be optimised.
bool optimizeAttachments(OSGDesignModel& model);

} // namespace design
