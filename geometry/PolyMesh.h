#pragma once

#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>

// The half-edge polygon mesh shared by mesh conversion, repair and the gum deformation:
// OpenMesh's array-kernel mesh with default traits (single-precision points, mm). Elements
// marked deleted stay until garbage collection; the skipping iterators pass over them.
using PolyMesh = OpenMesh::PolyMesh_ArrayKernelT<>;
