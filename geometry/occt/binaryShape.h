#pragma once

#include <QByteArray>

#include <TopoDS_Shape.hxx>

namespace geometry {

// The kernel's binary form of a shape, in which shapes travel to and from the solid helper.
QByteArray binaryShape(const TopoDS_Shape& shape);

// The shape in `bytes`, the kernel's binary form; throws Standard_Failure when unreadable.
TopoDS_Shape shapeFromBinary(const QByteArray& bytes);

} // namespace geometry
