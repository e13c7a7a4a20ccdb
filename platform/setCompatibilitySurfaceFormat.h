#pragma once

namespace platform {

// Makes an OpenGL 2.1 compatibility context the default for every GL widget, and asks for
// desktop OpenGL. The scene library draws with the fixed-function pipeline, so this must run
// before the application object is created.
void setCompatibilitySurfaceFormat();

} // namespace platform
