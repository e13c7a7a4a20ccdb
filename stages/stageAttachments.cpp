/*
 * Changes which attachments hang on the teeth, and which are visible, when a stage is added or
 * dropped. All of it works on the tooth nodes themselves: the node mask carries visibility, and
 * the child's name is what ties it to the stages' attachment lists. Child 0 is skipped throughout,
 * and `teeth` must hold no null entries.
 */
#include "stages/stageAttachments.h"

#include "design/OSGAttachmentModel.h"
#include "design/attachmentColours.h"
#include "design/freeAttachmentName.h"
#include "geometry/materials.h"

#include <osg/MatrixTransform>

#include <QSet>

#include <vector>

namespace stages {
namespace {

constexpr unsigned int hiddenMask = 0;
constexpr int keptNameField = 2;

QString nodeName(const osg::Node& node)
{
  return QString::fromStdString(node.getName());
}

} // namespace

QString keptAttachmentName(const osg::MatrixTransform& tooth, const QString& attachment)
{
  // Keeping empty parts means there is at least one field, so last() is valid even for an empty
  // name. "teeth_UL3" has two fields and yields "UL3".
  const QStringList fields = attachment.split(QLatin1Char('_'), Qt::KeepEmptyParts);
  return design::freeAttachmentName(tooth, nodeName(tooth) + QLatin1Char('_') +
                                             fields.value(keptNameField, fields.last()) +
                                             QStringLiteral("_unedit_attach"));
}

void keepShownAttachments(const MatrixTransformList& teeth)
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    // The count is taken before the loop because the copies are appended to the same tooth; a live
    // count would reach them and copy them again.
    const unsigned int children = tooth->getNumChildren();
    for (unsigned int i = 1; i < children; ++i) {
      auto* attachment = dynamic_cast<OSGAttachmentModel*>(tooth->getChild(i));
      if (!attachment || attachment->getNodeMask() == hiddenMask)
        continue;
      osg::ref_ptr<OSGAttachmentModel> copy = new OSGAttachmentModel(*attachment);
      copy->setName(keptAttachmentName(*tooth, nodeName(*attachment)).toStdString());
      if (copy->getNumChildren() > 0)
        geometry::setMaterialColor(
          copy->getChild(0)->getOrCreateStateSet(), design::keptAttachmentColour.r(),
          design::keptAttachmentColour.g(), design::keptAttachmentColour.b(),
          design::keptAttachmentColour.a());
      // Hidden only after copying, so a mask taken over by the copy is still the shown one.
      attachment->setNodeMask(hiddenMask);
      tooth->addChild(copy);
    }
  }
}

void hideShownAttachments(const MatrixTransformList& teeth)
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      if (tooth->getChild(i)->getNodeMask() != hiddenMask)
        tooth->getChild(i)->setNodeMask(hiddenMask);
    }
  }
}

void removeStageAttachments(const MatrixTransformList& teeth, const StageAttachmentMap& own,
                            const StageAttachments& remaining)
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    const QString toothName = nodeName(*tooth);
    const QStringList listed = own.value(toothName);
    const QSet<QString> kept = attachmentsListed(remaining, toothName);
    // Collected first, since removing a child shifts the later ones down and the loop would skip
    // the next.
    std::vector<osg::Node*> doomed;
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      const QString name = nodeName(*tooth->getChild(i));
      if (listed.contains(name) && !kept.contains(name))
        doomed.push_back(tooth->getChild(i));
    }
    for (osg::Node* child : doomed)
      tooth->removeChild(child);
  }
}

} // namespace stages
