#pragma once

#include <osg/Node>
#include <osg/Vec3d>
#include <osg/Vec4f>
#include <osg/ref_ptr>

#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace geometry {

// The printable gum pieces that span only a jaw's fixed base and cap curves (bottoms and base
// fills). Every printable gum of the jaw has them alike, and the base fills are among the
// costliest pieces, so each is built once and taken again: by the updater that built it, or by
// every updater that prints the same jaw side by side when they share one store. A piece is
// taken again only for the very same points and cuts, where building it anew would give the very
// same piece, so what is printed never depends on which updater built it first.
//
// Safe to use from several threads at once.
class FixedGumSurfaceStore
{
public:
  using Points = std::vector<std::vector<osg::Vec3d>>;

  // The piece of that name built from exactly these points and cuts: taken from the store, or
  // built by `build` (null when it cannot be built; `build` may throw, and the next caller then
  // builds it again). A caller that finds another thread building the same piece waits for it.
  // The piece returned is the caller's own copy, free to be placed in its own group.
  osg::ref_ptr<osg::Node> piece(const QString& name, const Points& points,
                                const std::vector<osg::Vec4f>& cuts,
                                const std::function<osg::ref_ptr<osg::Node>()>& build);

  // How many callers wait for a piece that another caller is building (lets a test meet that
  // moment instead of guessing it).
  int callersWaiting() const;

private:
  struct Entry
  {
    Points points;
    std::vector<osg::Vec4f> cuts;
    bool building = false;
    osg::ref_ptr<osg::Node> node;
  };

  mutable std::mutex m_mutex;
  std::condition_variable m_built;
  std::map<QString, Entry> m_pieces;
  int m_waiting = 0;
};

} // namespace geometry
