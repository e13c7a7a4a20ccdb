#pragma once

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <string>

namespace samplecase {

// An attachment as a case stores it under its tooth: a transform named `name`, placed on the
// facial side of the crown (tooth frame from descriptions 0-3, centre from description 8), with
// one child, a group named after the default rectangle's parameters that holds a geode with a
// closed box mesh. Node mask 1 when `shown`, else 0. A tooth without usable descriptions gives
// an attachment at its centre with the tooth's axes.
osg::ref_ptr<osg::MatrixTransform> createSampleAttachment(const osg::MatrixTransform& tooth,
                                                          const std::string& name, bool shown);

} // namespace samplecase
