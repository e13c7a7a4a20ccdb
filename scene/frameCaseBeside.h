#pragma once

class QtOSGScene;

// Turns nothing but moves the camera of `view` so that the shown part of the case lies in the
// part of the view right of widget column `left` (a panel drawn over the view covers the rest):
// centred there, and seen from farther away when it would not fit at the present distance.
void frameCaseBeside(QtOSGScene& view, int left);
