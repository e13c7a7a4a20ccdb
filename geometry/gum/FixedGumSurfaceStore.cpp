#include "geometry/gum/FixedGumSurfaceStore.h"

#include <osg/CopyOp>

namespace geometry {
namespace {

// The stored piece stays the store's: a node placed in groups on several threads would have its
// parent list changed from each of them.
osg::ref_ptr<osg::Node> copyOf(const osg::Node* node)
{
  return node ? osg::clone(node, osg::CopyOp::DEEP_COPY_ALL) : nullptr;
}

} // namespace

osg::ref_ptr<osg::Node> FixedGumSurfaceStore::piece(
  const QString& name, const Points& points, const std::vector<osg::Vec4f>& cuts,
  const std::function<osg::ref_ptr<osg::Node>()>& build)
{
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    Entry* entry = nullptr;
    for (;;) {
      entry = &m_pieces[name];
      if (!entry->building)
        break;
      ++m_waiting;
      m_built.wait(lock);
      --m_waiting;
    }
    if (entry->node && entry->points == points && entry->cuts == cuts)
      return copyOf(entry->node.get());
    *entry = Entry{ points, cuts, true, nullptr };
  }

  osg::ref_ptr<osg::Node> built;
  const auto settle = [&] {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      Entry& entry = m_pieces[name];
      entry.building = false;
      entry.node = built;
    }
    m_built.notify_all();
  };
  try {
    built = build();
  } catch (...) {
    built = nullptr;
    settle();
    throw;
  }
  settle();
  return copyOf(built.get());
}

int FixedGumSurfaceStore::callersWaiting() const
{
  const std::lock_guard<std::mutex> lock(m_mutex);
  return m_waiting;
}

} // namespace geometry
