#pragma once

#include <osg/Vec4d>

namespace design {

// Display colours (RGBA) of attachment bodies; the case stores none, so every place that paints
// an attachment takes them from here.
inline const osg::Vec4d attachmentColour(1.0, 1.0, 1.0, 1.0);
// An attachment kept from an earlier stage ("unedit" in its name).
inline const osg::Vec4d keptAttachmentColour(0.5, 0.5, 1.0, 1.0);
// An attachment whose optimisation failed.
inline const osg::Vec4d failedAttachmentColour(0.8, 0.0, 0.0, 1.0);

} // namespace design
