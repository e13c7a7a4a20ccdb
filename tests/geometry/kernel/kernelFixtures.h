#pragma once

#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <string>

// Small scene fixtures shared by the kernel tests (scene library only).
namespace kernelFixtures {

// A square plate of two triangles, |x|, |y| ≤ halfSize, at height z, facing +z.
osg::ref_ptr<osg::Geode> plate(double halfSize, double z);

// A closed box of twelve outward-facing triangles over shared corners.
osg::ref_ptr<osg::Geode> box(const osg::Vec3& min, const osg::Vec3& max);

// A tooth node named `name` (6 characters of prefix, then jaw, side and digit) whose frame is
// the identity (descriptions 0-3) and whose mesh is the box |x|, |y|, |z| ≤ 1.
osg::ref_ptr<osg::MatrixTransform> boxTooth(const std::string& name);

} // namespace kernelFixtures
