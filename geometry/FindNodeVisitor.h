#pragma once

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/NodeVisitor>

#include <QString>

#include <list>
#include <string>
#include <vector>

// Collects the nodes below a start node (the start node included) whose class name is exactly
// the given one. The list a node lands in depends on which visit its type selects, so a matrix
// transform is never listed among the groups. Nodes with node mask 0 are skipped with their
// subtrees by the visitor's default traversal mask; switched-off switch children are visited.
class FindNodeVisitor : public osg::NodeVisitor
{
public:
  using TransformList = std::vector<osg::ref_ptr<osg::MatrixTransform>>;
  using GroupList = std::vector<osg::ref_ptr<osg::Group>>;
  using GeodeList = std::list<osg::ref_ptr<osg::Geode>>;
  using GeometryList = std::vector<osg::ref_ptr<osg::Geometry>>;

  explicit FindNodeVisitor(const std::string& className,
                           TraversalMode mode = TRAVERSE_ALL_CHILDREN);

  // Leaves out nodes whose name contains the text in any letter case; the traversal still goes
  // on below them. An empty text leaves nothing out.
  void setNameFilter(const QString& text);

  void apply(osg::MatrixTransform& node) override;
  void apply(osg::Group& node) override;
  void apply(osg::Geode& node) override;
  void apply(osg::Geometry& node) override;

  const TransformList& foundTransforms() const { return m_transforms; }
  const GroupList& foundGroups() const { return m_groups; }
  const GeodeList& foundGeodes() const { return m_geodes; }
  const GeometryList& foundGeometries() const { return m_geometries; }

private:
  bool matches(const osg::Node& node) const;

  std::string m_className;
  QString m_nameFilter;
  TransformList m_transforms;
  GroupList m_groups;
  GeodeList m_geodes;
  GeometryList m_geometries;
};
