#pragma once

// What the 3D view's cursor shows. Only the cursor changes: the mouse buttons keep their
// meaning in every mode (left picks, right orbits, middle pans).
enum MouseMode : int
{
  SelectMouseMode = 0,
  OrbitMouseMode = 1,
  PanMouseMode = 2,
};
