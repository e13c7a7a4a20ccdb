#pragma once

#include <QImage>

class OffScreenRender;
namespace osg {
class Camera;
class Group;
} // namespace osg

namespace report {

// The picture of model view `index` (`report::modelViews`) of a stage: `camera` holds the teeth
// and both gum groups; the jaw views show one jaw's teeth (by the jaw letter of their names)
// and gum only. Leaves the masks of that view set. Null when the capture did not finish.
QImage captureModelView(OffScreenRender& renderer, osg::Camera* camera, osg::Group* teethGroup,
                        osg::Group* upperGum, osg::Group* lowerGum, int index);
// Shows every tooth and both gums again.
void showBothJaws(osg::Group* teethGroup, osg::Group* upperGum, osg::Group* lowerGum);

} // namespace report
