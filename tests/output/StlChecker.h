#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

// Checks that a binary STL file is printable as it is: its size matches its triangle count,
// every value is finite, every normal is a unit vector agreeing with the corner order, no
// triangle is without area, and after welding corners of exactly equal position every shell is
// closed, consistently oriented and manifold (each edge used once in each direction) and
// encloses a positive volume.
struct StlCheck
{
  QStringList problems;
  unsigned int triangles = 0;
  // Per shell, in order of first triangle: signed volume, lowest Z and centroid Z.
  struct Shell
  {
    std::size_t triangles = 0;
    double volume = 0.0;
    double minZ = 0.0;
    double centroidZ = 0.0;
  };
  std::vector<Shell> shells;

  bool ok() const { return problems.isEmpty(); }
};

StlCheck checkStl(const QByteArray& bytes);
