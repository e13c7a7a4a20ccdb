/*
 * Writes an attachment's shape, sizes and flag as one underscore-joined name, and checks whether
 * the split fields of such a name are acceptable. Both sides depend on the same field order and on
 * the shared list of shape names.
 */
#include "design/attachmentParameterName.h"

#include "design/AttachmentShape.h"

#include <cmath>

namespace design {

QString attachmentParameterName(int shapeCode, const AttachmentModelPar& par, bool optimised)
{
  // The code indexes the name array, so it is range-checked first.
  if (shapeCode < 0 || shapeCode >= static_cast<int>(attachmentShapeNames.size()))
    return {};
  QStringList fields;
  fields << QString::fromLatin1(attachmentShapeNames[static_cast<std::size_t>(shapeCode)]);
  for (double value :
       { par.halfLength, par.halfLength2, par.halfWidth, par.depth, par.horSplit, par.verSplit })
    fields << QString::number(value, 'f', 2);
  fields << QString::fromLatin1(optimised ? "1" : "0");
  return fields.join('_');
}

bool isAttachmentParameterName(const QStringList& fields)
{
  if (fields.size() != attachmentNameFieldCount)
    return false;
  bool knownType = false;
  for (const char* name : attachmentShapeNames)
    knownType = knownType || fields.at(0) == QLatin1String(name);
  if (!knownType)
    return false;
  for (int i = 1; i < attachmentNameFieldCount - 1; ++i) {
    bool ok = false;
    const double value = fields.at(i).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0.0 || value > maxStoredParameter)
      return false;
  }
  return true;
}

} // namespace design
