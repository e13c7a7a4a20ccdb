#pragma once

#include <osg/Group>
#include <osg/ref_ptr>

#include <functional>

class OSGDesignModel;

namespace output {

// The printable models of the present pose, shown before printing: a group of two geodes, the
// upper jaw's first, each holding the jaw's gum base (unrepaired) at the base and undercut
// heights and its teeth with their visible attachments and label. Description 0 of each geode
// is the height of its base plane (model Y). `afterStep` runs after each jaw's gum and each
// tooth. The design is only read: the gums are built by a workshop of their own.
osg::ref_ptr<osg::Group> buildPreview(const OSGDesignModel& design, double modelHeight,
                                      double fixHeight, const std::function<void()>& afterStep);

} // namespace output
