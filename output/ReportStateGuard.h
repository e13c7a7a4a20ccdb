#pragma once

#include "design/StageMaps.h"

#include <osg/Matrixd>
#include <osg/Node>
#include <osg/ref_ptr>

#include <vector>

class OSGDesignModel;
class SurfaceArrayUpdate;
class WorkingStage;
namespace osg {
class Group;
class MatrixTransform;
} // namespace osg

// Puts back, when it goes out of scope however that happens, what composing a report may touch
// of the open case: the stage maps, the working stage, the design's tooth matrices and node
// masks (teeth and their children), the gum updaters' groups and modes, and the gum border
// sets, which are placed by their teeth again.
class ReportStateGuard
{
public:
  ReportStateGuard(OSGDesignModel* designModel, StageMatrices* stageMatrices,
                   StageAttachments* stageAttachments);
  ~ReportStateGuard();
  ReportStateGuard(const ReportStateGuard&) = delete;
  ReportStateGuard& operator=(const ReportStateGuard&) = delete;

private:
  struct NodeState
  {
    osg::ref_ptr<osg::Node> node;
    osg::Node::NodeMask mask;
  };
  struct ToothState
  {
    osg::ref_ptr<osg::MatrixTransform> tooth;
    osg::Matrixd matrix;
  };
  struct UpdaterState
  {
    SurfaceArrayUpdate* updater;
    osg::Group* group;
    int mode;
  };

  OSGDesignModel* m_designModel;
  StageMatrices* m_stageMatrices;
  StageAttachments* m_stageAttachments;
  StageMatrices m_savedMatrices;
  StageAttachments m_savedAttachments;
  WorkingStage* m_workingStage = nullptr;
  StageMatrixMap m_workingMatrices;
  StageAttachmentMap m_workingAttachments;
  std::vector<ToothState> m_teeth;
  std::vector<NodeState> m_masks;
  std::vector<UpdaterState> m_updaters;
};
