#pragma once

// The design task the 3D view is set up for; shared by the view and the mode chooser.
enum DesignMode : int
{
  GeneralDesignMode = 0,
  CurveDesignMode = 1,
  AttachmentDesignMode = 2,
};
