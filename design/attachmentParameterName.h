#pragma once

#include "design/AttachmentModelPar.h"

#include <QString>
#include <QStringList>

namespace design {

// Fields of a stored parameter name: the type name, six sizes and the optimised flag.
constexpr int attachmentNameFieldCount = 8;

// The stored form of an attachment, the name of its body node: the type name of the shape code
// (`attachmentShapeNames`), the six parameters in fixed notation with two decimals and "1" or
// "0" for the optimised flag, joined by "_", e.g. "TRAPEZIUM_1.60_1.60_0.89_1.00_0.50_0.50_1".
// A shape code outside the list gives an empty text.
QString attachmentParameterName(int shapeCode, const AttachmentModelPar& par, bool optimised);

// Whether the fields (a stored name split at "_") can be read back as an attachment: exactly
// eight fields, the first one of the four type names, the next six finite numbers from 0 to
// `maxStoredParameter` (mm, or a fraction for the splits). Names come from case files, so
// anything else is refused rather than handed to the attachment model.
bool isAttachmentParameterName(const QStringList& fields);

// Largest size accepted from a stored name; real attachments stay below a few millimetres.
constexpr double maxStoredParameter = 100.0;

} // namespace design
