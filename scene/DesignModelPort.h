#pragma once

#include "design/DisPlayMode.h"
#include "geometry/MatrixTransformList.h"

#include <osg/Group>
#include <osg/Matrixd>
#include <osg/Node>
#include <osg/Vec3d>
#include <osg/ref_ptr>

#include <QString>

class QProgressDialog;

namespace osg {
class MatrixTransform;
}

// What the 3D view's modes, trims and resets ask of the treatment design: the narrow door
// between the view and the design model. Every operation has an inert default (nothing done,
// nothing built, the standard curves always buildable and removable, both jaws shown unless
// switched here), so the view works, and is tested, with no design behind it; the design
// subsystem installs a port that forwards to its model.
class DesignModelPort
{
public:
  virtual ~DesignModelPort() = default;

  // The design's scene group, which the view hangs under its root while the case is shown; null
  // when there is no design behind the port.
  virtual osg::Group* modelNode() { return nullptr; }
  // Builds the design from a case scene read from a file, advancing `progress` (may be null);
  // false when the scene is refused.
  virtual bool loadDesign(osg::Group* /*caseRoot*/, bool /*realTime*/,
                          QProgressDialog* /*progress*/)
  {
    return false;
  }
  // Empties the design when its case is closed.
  virtual void clearDesign() {}

  // Builds the arch-curve control points; false when they exist already.
  virtual bool createStandardCurves() { return true; }
  // Removes them; true when none is left.
  virtual bool removeStandardCurves() { return true; }

  // Which jaws are shown, and the switches between them.
  virtual DisPlayMode displayMode() const { return m_displayMode; }
  virtual void showBothJaws() { m_displayMode = BothJaws; }
  virtual void showLowerJawOnly() { m_displayMode = LowerJawOnly; }
  virtual void showUpperJawOnly() { m_displayMode = UpperJawOnly; }

  // Copies of one jaw's teeth in their untreated pose, and that jaw's original arch curve; null
  // when there is nothing to show.
  virtual osg::ref_ptr<osg::Node> createComparisonModel(bool /*upper*/) { return nullptr; }
  virtual osg::ref_ptr<osg::Node> createOriginalCurve(bool /*upper*/) { return nullptr; }
  // The group the original curves are shown in with the design; null when there is none.
  virtual osg::Group* firstChildGroup() { return nullptr; }

  // The overlays of the design.
  virtual void showArchCurve() {}
  virtual void hideArchCurve() {}
  virtual void showToothNumbers() {}
  virtual void hideToothNumbers() {}
  virtual void showStripping() {}
  virtual void hideStripping() {}
  // Switches the occlusal-contact display; true while it is on.
  virtual bool detectOcclusalContacts(bool /*on*/) { return false; }

  // Every tooth of the case.
  virtual MatrixTransformList teeth() const { return {}; }

  // A tooth (node name, new whole matrix) moved: gum surface, then arch curve, overlaps and the
  // stage record.
  virtual void updateNurbsSurface(const QString& /*name*/, const osg::Matrixd& /*matrix*/) {}
  virtual void updateGeneralCurve(osg::MatrixTransform* /*tooth*/) {}
  // A control box of the standard curve stands at `point` (world mm): the curve follows it.
  virtual void updateProjectCurve(const QString& /*name*/, const osg::Vec3d& /*point*/) {}
  // A control box was released after a drag from `movedFromMatrix`: its tooth follows, or the
  // box snaps back.
  virtual void updateDesign(osg::MatrixTransform* /*box*/, osg::Matrixd& /*movedFromMatrix*/) {}
  // An attachment was moved from `movedFromMatrix`: the design checks the new place and either
  // puts it back or reports the edit for the undo stack.
  virtual void updateAttachment(osg::MatrixTransform* /*attachment*/,
                                osg::Matrixd& /*movedFromMatrix*/)
  {}
  // Whether the node is one of the design's attachment models.
  virtual bool isAttachmentModel(const osg::MatrixTransform* /*node*/) const { return false; }
  // Puts an attachment model back to its default size and place.
  virtual void resetAttachment(osg::MatrixTransform* /*attachment*/) {}

  // Automatic arrangement and attachments.
  // Whether some tooth lacks its partner on the other side, which the arrangement cannot handle.
  virtual bool incompleteDentition() const { return false; }
  // Arranges the teeth of both jaws along their arches as one undoable step.
  virtual void autoArrangeTeeth() {}
  // The attachments shown.
  virtual int countVisibleAttachments() const { return 0; }
  // Replaces the shown attachments by automatic ones: crosses and ellipses, or by movement.
  virtual void autoAddAttachments(bool /*crossOnly*/) {}
  // Adds an attachment of `shapeCode` to `tooth` at `placement` (tooth coordinates).
  virtual void addAttachment(int /*shapeCode*/, osg::MatrixTransform* /*tooth*/,
                             const osg::Matrixd& /*placement*/)
  {}
  // Fillets the attachments not yet optimised; false when one failed.
  virtual bool optimizeAttachments() { return true; }
  // Takes an attachment model, or every attachment shown, off the teeth.
  virtual void deleteAttachment(osg::MatrixTransform* /*attachment*/) {}
  virtual void deleteAllAttachments() {}

private:
  DisPlayMode m_displayMode = BothJaws;
};
