#pragma once

#include <QString>

#include <vector>

namespace design {

// The reference overlaps of `pairCount` neighbour pairs (mm, arch order) from their stored text,
// decimal numbers separated by "/". A missing field, or one that is not a finite number, gives 0.
std::vector<double> referenceOverlaps(const QString& stored, std::size_t pairCount);

} // namespace design
