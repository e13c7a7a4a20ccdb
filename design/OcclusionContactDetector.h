#pragma once

#include "geometry/MatrixTransformList.h"

#include <osg/Matrixd>
#include <osg/Vec3d>

#include <QString>

#include <map>
#include <memory>

namespace osg {
class Node;
}

// Collision queries between teeth (and attachments), each detector with its own small world.
// Pair mode measures how deep two neighbouring teeth overlap; group mode collects the contacts
// between the two jaws for the occlusal analysis.
class OcclusionContactDetector
{
public:
  // A contact in world coordinates; `distance` is negative when the shapes penetrate (mm).
  struct ContactPoint
  {
    osg::Vec3d positionOnA;
    osg::Vec3d positionOnB;
    osg::Vec3d normalOnB;
    double distance = 0;
  };
  // Keyed by the two node names joined by "-".
  using ContactList = std::multimap<QString, ContactPoint>;

  // Pair mode: each tooth transform contributes its first child placed by its own matrix.
  OcclusionContactDetector(osg::Node* a, osg::Node* b);
  // Group mode: every tooth and every visible attachment (node mask 1) of the list.
  explicit OcclusionContactDetector(const MatrixTransformList& teeth);
  ~OcclusionContactDetector();
  OcclusionContactDetector(const OcclusionContactDetector&) = delete;
  OcclusionContactDetector& operator=(const OcclusionContactDetector&) = delete;

  // Pair mode: how deep the two teeth overlapped at the last query (mm), 0 without overlap.
  double penetrationDepth() const;
  bool inContact() const { return m_inContact; }
  bool isPairMode() const { return m_pairMode; }

  // Places object A or B of the pair (as the tooth's whole matrix places it) for the next query.
  void setObjectATransform(const osg::Matrixd& matrix);
  void setObjectBTransform(const osg::Matrixd& matrix);
  osg::Matrixd objectATransform() const;
  osg::Matrixd objectBTransform() const;

  // Clears the contact list and runs the query again; callers move objects first.
  void requery();

  const ContactList& contacts() const { return m_contacts; }

private:
  struct World;

  int addNodeObject(osg::Node* node, const osg::Matrixd& matrix, bool convex);
  void collectContacts();

  std::unique_ptr<World> m_world;
  bool m_inContact = false;
  bool m_pairMode = false;
  double m_value = 0;
  ContactList m_contacts;
  std::map<int, QString> m_objectNames;
};
