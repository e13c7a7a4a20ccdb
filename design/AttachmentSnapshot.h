#pragma once

#include "geometry/MatrixTransformList.h"

#include <osg/Node>
#include <osg/ref_ptr>

#include <utility>
#include <vector>

// Which attachments hang under every tooth of a design, with their node masks, as they stood
// when the snapshot was taken. It holds the teeth and attachments by counted references, so an
// attachment a later change takes off its tooth stays whole to be put back.
class AttachmentSnapshot
{
public:
  AttachmentSnapshot() = default;
  // Every child but the first (the crown) of each tooth.
  explicit AttachmentSnapshot(const MatrixTransformList& teeth);

  // Puts the teeth's attachment children and their masks back as they stood; the crowns stay.
  void restore() const;
  // Whether `node` hangs under a tooth in the snapshot.
  bool holds(const osg::Node* node) const;

  bool operator==(const AttachmentSnapshot& other) const { return m_teeth == other.m_teeth; }
  bool operator!=(const AttachmentSnapshot& other) const { return !(*this == other); }

private:
  using Child = std::pair<osg::ref_ptr<osg::Node>, osg::Node::NodeMask>;
  using ToothChildren = std::pair<osg::ref_ptr<osg::MatrixTransform>, std::vector<Child>>;
  std::vector<ToothChildren> m_teeth;
};
