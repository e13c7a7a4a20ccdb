#pragma once

#include "design/StageMaps.h"

#include <osg/ref_ptr>

#include <QString>

namespace osg {
class Node;
}

// What the file commands of the main window need from the 3D view, the design model and the
// stage tabs: show a case that was read, empty the view again, give the scene to store, and
// keep the stage tabs in step with the stage maps. The window talks to the view only through
// this, so its open, save and close flows run against a fake in tests.
class CaseSceneSink
{
public:
  virtual ~CaseSceneSink() = default;

  // Whether the view shows a case (a design, animation or deformation model under its root).
  virtual bool hasCase() const = 0;
  // The case's unsaved-changes flag.
  virtual bool isModified() const = 0;
  virtual void setModified(bool modified) = 0;

  // Shows the case scene `root` (already listed by the scene tree): loads it into the design
  // model, turns continuous redraw on and connects the design model's edits to the window.
  // False when the design model refuses the scene; the view is then left empty.
  virtual bool loadCase(osg::Node* root) = 0;
  // Empties the view of the case and undoes what loadCase connected.
  virtual void clearCase() = 0;
  // The scene to write into the case file, built for saving by the design model: a fresh copy
  // when `reset`, the normal save scene otherwise. Null when there is nothing to store. The
  // returned tree shares nothing that the GUI thread changes, as it is written on a worker.
  virtual osg::ref_ptr<osg::Node> sceneToStore(bool reset) = 0;

  // Creates the stage tabs from the window's stage maps, which outlive the tabs.
  virtual void showStages(StageMatrices* matrices, StageAttachments* attachments) = 0;
  // Removes the stage tabs.
  virtual void removeStages() = 0;
  // With true puts an empty entry under the last stage tab's key (stage count, "-", last tab
  // name) into both stage maps, with false removes it. Nothing when no stage tabs exist.
  virtual void commitEmptyStage(bool add) = 0;

  // The scene tree's boxes, for every tooth whose position text is `text` ("上左1"): hidden
  // (not drawn), locked against dragging ("_locked" in its name), excluded from automatic
  // attachments ("_alone"). A text that matches no tooth changes nothing.
  virtual void setToothHidden(const QString& text, bool f) = 0;
  virtual void setToothLocked(const QString& text, bool f) = 0;
  virtual void setToothAlone(const QString& text, bool f) = 0;
};
