#pragma once

#include "geometry/occt/SolidHelper.h"

#include <QByteArray>
#include <QString>

#include <TopoDS_Shape.hxx>

#include <atomic>

namespace geometry {

// File name of the fillet helper program, expected beside the running executable.
constexpr const char* filletHelperFileName = "sorvane-fillet";

// The helper beside the running executable; empty without a QCoreApplication or when there is no
// such program.
QString filletHelperPath();

// `filletShapeEdges` run in the helper at `helperPath`, a process of its own: the kernel's blend
// function keeps its working values in statics, so fillets share a process only one at a time,
// while helpers run side by side. A helper of its own is started for the call (see
// `SolidHelper`). The null shape when
// no radius fits, and when the helper cannot be started, crashes, gives back no solid or runs
// beyond `timeoutMs` (it is killed then). Blocks the calling thread; touches nothing shared, so
// it may run on any thread.
TopoDS_Shape filletShapeEdgesInHelper(const TopoDS_Shape& shape, bool allEdges,
                                      const QString& helperPath,
                                      int timeoutMs = solidHelperTimeoutMs);

// In the helper beside the executable when there is one; otherwise in this process, one fillet
// at a time (`filletShapeEdges`).
TopoDS_Shape filletShapeEdgesApart(const TopoDS_Shape& shape, bool allEdges);

// `filletShapeEdges` on the solid in `binarySolid` (`binaryShape`) with the run of `radiusCount`
// radii from `firstRadius`, in the helper as `filletShapeEdgesInHelper` runs all radii: the first
// that fits rounds it (Made; NoSolid when none fits). So the radii of one solid can be tried side
// by side. Setting `cancelled` from another thread kills the helper soon after (Cancelled).
HelperSolid filletShapeEdgesAtRadiiInHelper(const QByteArray& binarySolid, bool allEdges,
                                            int firstRadius, int radiusCount,
                                            const QString& helperPath,
                                            const std::atomic_bool* cancelled = nullptr,
                                            int timeoutMs = solidHelperTimeoutMs);

} // namespace geometry
