#include "design/OSGAttachmentModel.h"

#include "design/AttachmentShape.h"

#include <QVariant>

OSGAttachmentModel::OSGAttachmentModel(osg::MatrixTransform* owner, const QStringList& fields)
  : m_typeName(fields.value(0))
  , m_ownerTooth(owner)
{
  for (std::size_t code = 0; code < attachmentShapeNames.size(); ++code) {
    if (m_typeName == QLatin1String(attachmentShapeNames[code]))
      m_shapeCode = static_cast<int>(code);
  }
  m_parameters.halfLength = fields.value(1).toDouble();
  m_parameters.halfLength2 = fields.value(2).toDouble();
  m_parameters.halfWidth = fields.value(3).toDouble();
  m_parameters.depth = fields.value(4).toDouble();
  m_parameters.horSplit = fields.value(5).toDouble();
  m_parameters.verSplit = fields.value(6).toDouble();
  // A text flag as settings read it: empty, "0" and "false" (any case) are false.
  m_optimized = QVariant(fields.value(7)).toBool();
}

OSGAttachmentModel::~OSGAttachmentModel() = default;
