#pragma once

#include <osg/Projection>
#include <osg/Vec4>
#include <osg/ref_ptr>

namespace scene {

// The view's background: a screen-filling quad in its own 0..1024 orthographic projection,
// drawn first (render bin -1), unlit and without depth test, in a vertical gradient from
// `base` - 0.1 at the bottom to `base` + 0.2 at the top (each channel clamped to [0, 1], alpha
// always 1). The quad's geode is named "Background".
osg::ref_ptr<osg::Projection> createBackground(const osg::Vec4& base);

} // namespace scene
