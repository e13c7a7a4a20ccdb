#pragma once

class TopoDS_Shape;

namespace geometry {

// A solid standing on the outline: the wire is projected along -z onto the shape, the single
// projected wire bounds a face on it, and that face is extruded by `height` mm along -z. Returns
// the null shape when the projection fails, gives no wire or several wires, or no face can be
// made on the wire.
TopoDS_Shape makeWirePrism(const TopoDS_Shape& shape, const TopoDS_Shape& wire, double height);

} // namespace geometry
