#pragma once

#include <array>

// The shape code of an attachment.
enum AttachmentShape : int
{
  EllipseShape = 0,
  RectangleShape = 1,
  TrapeziumShape = 2,
  CrossShape = 3,
};

// The stored type name of each shape code, indexed by the code. Codes 1 and 2 are crossed on
// purpose: case files name a rectangle "TRAPEZIUM" and a trapezium "RECTANGLE", and loading maps
// the name back through this same list.
constexpr std::array<const char*, 4> attachmentShapeNames = { "ELLIPSOID", "TRAPEZIUM", "RECTANGLE",
                                                              "CROSSSHAPE" };
