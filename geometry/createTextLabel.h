#pragma once

#include <osg/Vec3d>
#include <osg/ref_ptr>
#include <osgText/Text>

#include <QString>

namespace geometry {

// A dark-blue label of character size 1 at `position` that always faces the screen and shows
// through the models (no depth test), optionally framed by its bounding box. Its font comes
// from the installed Latin face; without one the text library's default font is used.
osg::ref_ptr<osgText::Text> createTextLabel(const osg::Vec3d& position, const QString& text,
                                            bool boxed);

} // namespace geometry
