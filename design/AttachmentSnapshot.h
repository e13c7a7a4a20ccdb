#pragma once

#include "design/OSGAttachmentModel.h"

#include "geometry/MatrixTransformList.h"

#include <osg/Node>
#include <osg/ref_ptr>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Which attachments hang under every tooth of a design, with their node masks and names, and
// each attachment model's place, body and sizes, as they stood when the snapshot was taken. It
// holds the teeth, attachments and bodies by counted references, so an attachment a later
// change takes off its tooth, renames or rebuilds stays whole to be put back.
class AttachmentSnapshot
{
public:
  AttachmentSnapshot() = default;
  // Every child but the first (the crown) of each tooth.
  explicit AttachmentSnapshot(const MatrixTransformList& teeth);

  // Puts the teeth's attachment children back as they stood; the crowns stay.
  void restore() const;
  // Whether `node` hangs under a tooth in the snapshot.
  bool holds(const osg::Node* node) const;

  bool operator==(const AttachmentSnapshot& other) const { return m_teeth == other.m_teeth; }
  bool operator!=(const AttachmentSnapshot& other) const { return !(*this == other); }

private:
  struct Child
  {
    osg::ref_ptr<osg::Node> node;
    osg::Node::NodeMask mask = 0;
    std::string name;
    // Only for an attachment model.
    std::optional<OSGAttachmentModel::State> state;

    bool operator==(const Child& other) const
    {
      return node == other.node && mask == other.mask && name == other.name && state == other.state;
    }
  };
  using ToothChildren = std::pair<osg::ref_ptr<osg::MatrixTransform>, std::vector<Child>>;
  std::vector<ToothChildren> m_teeth;
};
