/*
 * Runs a visitor over a small scene and checks which nodes it collects for a class name and a name
 * filter. The visitor is given the class at construction and the filter before the traversal;
 * accept() on the root then fills one list per kind of node. The lists hold references, so they
 * can be read after the scene is gone.
 */
#include "geometry/FindNodeVisitor.h"

#include <osg/Switch>

#include <gtest/gtest.h>

namespace {

// root
//  ├ teeth_UR1 (MatrixTransform) ─ geode ─ geometry "crown"
//  │   └ teeth_UR1_attach0 (MatrixTransform) ─ geode ─ geometry "attachment"
//  ├ switch ─ (off) geode ─ geometry "hidden"
//  └ group "gumpoints_UR1" ─ MatrixTransform "masked" (node mask 0) ─ geode ─ geometry "masked"
struct Fixture
{
  // The root is itself a match for Group, so the visit starts with it.
  osg::ref_ptr<osg::Group> root = new osg::Group;

  Fixture()
  {
    root->setName("DESIGNMODEL");
    auto tooth = transform("teeth_UR1", "crown");
    tooth->addChild(transform("teeth_UR1_attach0", "attachment"));
    root->addChild(tooth);

    osg::ref_ptr<osg::Switch> sw = new osg::Switch;
    // A switched-off child is still expected in the results, so the visitor has to go through all
    // children and not only the active ones.
    sw->addChild(geode("hidden"), false);
    root->addChild(sw);

    osg::ref_ptr<osg::Group> gum = new osg::Group;
    gum->setName("gumpoints_UR1");
    auto masked = transform("masked", "masked");
    // With a mask of 0 the node and all below it are passed over: three geometries are found, not
    // four.
    masked->setNodeMask(0);
    gum->addChild(masked);
    root->addChild(gum);
  }

  static osg::ref_ptr<osg::Geode> geode(const std::string& geometryName)
  {
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setName(geometryName);
    osg::ref_ptr<osg::Geode> g = new osg::Geode;
    g->addDrawable(geometry);
    return g;
  }

  static osg::ref_ptr<osg::MatrixTransform> transform(const std::string& name,
                                                      const std::string& geometryName)
  {
    osg::ref_ptr<osg::MatrixTransform> t = new osg::MatrixTransform;
    t->setName(name);
    t->addChild(geode(geometryName));
    return t;
  }
};

template<class List>
std::vector<std::string> namesOf(const List& list)
{
  std::vector<std::string> names;
  for (const auto& node : list)
    names.push_back(node->getName());
  return names;
}

} // namespace

TEST(FindNodeVisitor, sortsMatchesByVisitAndFiltersNamesWithoutCase)
{
  using Names = std::vector<std::string>;
  Fixture f;
  struct Case
  {
    // Compared exactly and with case: Group finds neither the transforms nor the switch, and
    // geometry finds nothing.
    const char* className;
    // A match whose name contains this text is left out; an empty filter leaves out none.
    const char* filter;
    Names transforms, groups, geometries;
    size_t geodes;
  };
  const Case cases[] = {
    { "MatrixTransform", "", { "teeth_UR1", "teeth_UR1_attach0" }, {}, {}, 0 },
    // the excluded attachment's own subtree is still searched, here for nothing more
    { "MatrixTransform", "attach", { "teeth_UR1" }, {}, {}, 0 },
    { "MatrixTransform", "ATTACH", { "teeth_UR1" }, {}, {}, 0 },
    { "Group", "", {}, { "DESIGNMODEL", "gumpoints_UR1" }, {}, 0 },
    { "Geometry", "", {}, {}, { "crown", "attachment", "hidden" }, 0 },
    { "Geometry", "ATTACH", {}, {}, { "crown", "hidden" }, 0 },
    { "Geode", "", {}, {}, {}, 3 },
    { "geometry", "", {}, {}, {}, 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " / " + c.filter);
    // A new visitor per case keeps the matches of one case out of the next.
    FindNodeVisitor visitor(c.className);
    visitor.setNameFilter(QString::fromUtf8(c.filter));
    f.root->accept(visitor);
    EXPECT_EQ(namesOf(visitor.foundTransforms()), c.transforms);
    EXPECT_EQ(namesOf(visitor.foundGroups()), c.groups);
    EXPECT_EQ(namesOf(visitor.foundGeometries()), c.geometries);
    EXPECT_EQ(visitor.foundGeodes().size(), c.geodes);
  }
}

TEST(FindNodeVisitor, listsKeepTheirNodesAlive)
{
  FindNodeVisitor visitor("Geometry");
  {
    Fixture f;
    f.root->accept(visitor);
  }
  ASSERT_EQ(visitor.foundGeometries().size(), 3u);
  EXPECT_EQ(visitor.foundGeometries().front()->getName(), "crown");
  // The scene has been deleted by now, so the one reference left is the list's own.
  EXPECT_EQ(visitor.foundGeometries().front()->referenceCount(), 1);
}
