/*
 * Walks a scene graph and keeps references to the nodes that pass one shared test, in a separate
 * list per node type. The lists are not cleared, so a second traversal adds to the first one's
 * results.
 */
#include "geometry/FindNodeVisitor.h"

FindNodeVisitor::FindNodeVisitor(const std::string& className, TraversalMode mode)
  : osg::NodeVisitor(mode)
  , m_className(className)
{}

void FindNodeVisitor::setNameFilter(const QString& text)
{
  m_nameFilter = text;
}

bool FindNodeVisitor::matches(const osg::Node& node) const
{
  // A subclass reporting its own class name fails here, even when it arrives through its base
  // type's visit.
  if (m_className != node.className())
    return false;
  return m_nameFilter.isEmpty() ||
         !QString::fromStdString(node.getName()).contains(m_nameFilter, Qt::CaseInsensitive);
}

void FindNodeVisitor::apply(osg::MatrixTransform& node)
{
  if (matches(node))
    m_transforms.emplace_back(&node);
  // Runs whether or not the node matched; without it the search would end here.
  traverse(node);
}

void FindNodeVisitor::apply(osg::Group& node)
{
  if (matches(node))
    m_groups.emplace_back(&node);
  traverse(node);
}

void FindNodeVisitor::apply(osg::Geode& node)
{
  if (matches(node))
    m_geodes.emplace_back(&node);
  traverse(node);
}

void FindNodeVisitor::apply(osg::Geometry& node)
{
  if (matches(node))
    m_geometries.emplace_back(&node);
  traverse(node);
}
