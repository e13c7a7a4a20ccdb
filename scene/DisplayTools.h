#pragma once

// The overlays of the 3D view that animation playback switches off.
enum DisplayTools : int
{
  SHOWCURVE = 0, // the arch curve
  SHOWCOLL = 1,  // the stripping labels
  SHOWNUM = 2,   // the tooth numbers
};
