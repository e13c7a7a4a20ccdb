/*
 * Packs boundary rows with cut planes, and the triangle meshes of a piece, into byte strings and
 * unpacks them again. `Writer` appends raw values and puts a 32-bit count ahead of each run;
 * `Reader` walks the same bytes with a cursor and answers false when they run short. Each packing
 * function has an unpacking twin that takes the fields in the same order, so a change to one needs
 * the same change in the other. A message is accepted only when its last byte has been used.
 */
#include "geometry/gum/printGumMessages.h"

#include <osg/Geometry>
#include <osg/PrimitiveSet>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace geometry {
namespace {

class Writer
{
public:
  template<typename T>
  void put(const T& value)
  {
    // Copying an object byte by byte is defined only for trivially copyable types; a string or a
    // ref_ptr would send a mere pointer.
    static_assert(std::is_trivially_copyable<T>::value, "raw bytes only");
    m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  template<typename T>
  void putAll(const T* values, std::size_t count)
  {
    // An empty run is just its count of 0, which is why callers may pass a null pointer with it.
    put(static_cast<std::uint32_t>(count));
    m_bytes.append(reinterpret_cast<const char*>(values), count * sizeof(T));
  }
  // Moves the buffer out, so this is the last call on a writer.
  std::string take() { return std::move(m_bytes); }

private:
  std::string m_bytes;
};

class Reader
{
public:
  explicit Reader(const std::string& bytes)
    : m_bytes(bytes)
  {}

  template<typename T>
  bool get(T& value)
  {
    // `m_at` never passes the end of the bytes, so this unsigned subtraction cannot wrap round.
    if (m_bytes.size() - m_at < sizeof value)
      return false;
    std::memcpy(&value, m_bytes.data() + m_at, sizeof value);
    m_at += sizeof value;
    return true;
  }
  // A counted run of values, `values` resized to hold them.
  template<typename Values>
  bool getAll(Values& values)
  {
    std::uint32_t count = 0;
    // Dividing the bytes left, rather than multiplying the count, avoids overflow and refuses a
    // false count before any memory is taken for it. With 50 bytes left and 24-byte values, 50 /
    // 24 gives 2, so a count of 3 fails.
    if (!get(count) || (m_bytes.size() - m_at) / sizeof(values[0]) < count)
      return false;
    values.resize(count);
    // An empty vector has no element 0 whose address could be taken.
    if (count > 0)
      std::memcpy(&values[0], m_bytes.data() + m_at, count * sizeof(values[0]));
    m_at += count * sizeof(values[0]);
    return true;
  }
  bool atEnd() const { return m_at == m_bytes.size(); }

private:
  // Held by reference: the string must outlive the reader.
  const std::string& m_bytes;
  std::size_t m_at = 0;
};

// The one shape of drawing a piece's face has: a triangle list over all its vertices.
bool isTriangleList(const osg::Geometry& geometry, std::size_t vertices)
{
  if (geometry.getNumPrimitiveSets() != 1)
    return false;
  const auto* triangles = dynamic_cast<const osg::DrawArrays*>(geometry.getPrimitiveSet(0));
  // The draw call has to cover the whole vertex array, because the message carries no draw range
  // and the receiver derives it from the vertex count.
  return triangles && triangles->getMode() == GL_TRIANGLES && triangles->getFirst() == 0 &&
         std::size_t(triangles->getCount()) == vertices;
}

} // namespace

std::string gumPieceRequest(const BoundaryList& boundaries, const std::vector<osg::Vec4f>& cuts)
{
  Writer out;
  out.put(static_cast<std::uint32_t>(boundaries.size()));
  for (const osg::ref_ptr<osg::Vec3dArray>& row : boundaries) {
    // The presence byte keeps a null row apart from an empty one: null is a lone 0, empty is a 1
    // followed by a count of 0.
    out.put(static_cast<std::uint8_t>(row ? 1 : 0));
    if (row)
      out.putAll(row->empty() ? nullptr : &row->front(), row->size());
  }
  out.putAll(cuts.empty() ? nullptr : cuts.data(), cuts.size());
  return out.take();
}

bool readGumPieceRequest(const std::string& bytes, BoundaryList& boundaries,
                         std::vector<osg::Vec4f>& cuts)
{
  Reader in(bytes);
  std::uint32_t rows = 0;
  // Each row takes at least its presence byte, so a row count above the message's length cannot be
  // genuine and is refused before the loop.
  if (!in.get(rows) || rows > bytes.size())
    return false;
  // From here on the caller's lists are being filled, so after a false result they may hold only
  // part of a message.
  boundaries.clear();
  for (std::uint32_t i = 0; i < rows; ++i) {
    std::uint8_t present = 0;
    if (!in.get(present) || present > 1)
      return false;
    osg::ref_ptr<osg::Vec3dArray> row = present ? new osg::Vec3dArray : nullptr;
    if (row && !in.getAll(row->asVector()))
      return false;
    boundaries.push_back(row);
  }
  return in.getAll(cuts) && in.atEnd();
}

std::optional<std::string> gumPieceMesh(const osg::Geode& piece)
{
  Writer out;
  out.put(static_cast<std::uint32_t>(piece.getNumDrawables()));
  for (unsigned int i = 0; i < piece.getNumDrawables(); ++i) {
    const osg::Geometry* geometry = piece.getDrawable(i)->asGeometry();
    const auto* vertices =
      geometry ? dynamic_cast<const osg::Vec3Array*>(geometry->getVertexArray()) : nullptr;
    // The format has no field for colours, texture coordinates or a state set. A piece with one of
    // these is turned down as a whole rather than sent without it.
    if (!vertices || !isTriangleList(*geometry, vertices->size()) || geometry->getColorArray() ||
        geometry->getTexCoordArray(0) || geometry->getStateSet())
      return std::nullopt;
    const auto* normals = dynamic_cast<const osg::Vec3Array*>(geometry->getNormalArray());
    if (geometry->getNormalArray() &&
        (!normals || normals->getBinding() != osg::Array::BIND_PER_VERTEX))
      return std::nullopt;
    out.putAll(vertices->empty() ? nullptr : &vertices->front(), vertices->size());
    // Unlike an absent row, absent normals are flagged after the vertices, and the reader relies
    // on that order.
    out.put(static_cast<std::uint8_t>(normals ? 1 : 0));
    if (normals)
      out.putAll(normals->empty() ? nullptr : &normals->front(), normals->size());
  }
  return out.take();
}

osg::ref_ptr<osg::Geode> readGumPieceMesh(const std::string& bytes)
{
  Reader in(bytes);
  std::uint32_t drawables = 0;
  if (!in.get(drawables) || drawables > bytes.size())
    return nullptr;
  osg::ref_ptr<osg::Geode> piece = new osg::Geode;
  for (std::uint32_t i = 0; i < drawables; ++i) {
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    std::uint8_t hasNormals = 0;
    if (!in.getAll(vertices->asVector()) || !in.get(hasNormals) || hasNormals > 1)
      return nullptr;
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(vertices.get());
    if (hasNormals) {
      osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
      if (!in.getAll(normals->asVector()))
        return nullptr;
      geometry->setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
    }
    // Rebuilds the only draw call the sender lets through: triangles from vertex 0 over the full
    // array.
    geometry->addPrimitiveSet(
      new osg::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices->size())));
    piece->addDrawable(geometry.get());
  }
  return in.atEnd() ? piece : nullptr;
}

} // namespace geometry
