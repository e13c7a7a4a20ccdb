#pragma once

// The bridge between scene nodes and Bullet's collision types. Only the collision detector's
// source includes this file, so Bullet stays out of every other translation unit.

#include <osg/Matrixd>
#include <osg/Vec3d>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <LinearMath/btTransform.h>

#include <memory>
#include <vector>

namespace osg {
class Node;
}

namespace osgbCollision {

// Every triangle of every geometry below `node`, in the node's own coordinates (transforms
// below it are applied, the node's own transform is not). Empty when there are none.
std::vector<osg::Vec3d> trianglesOfNode(osg::Node* node);

// The triangles of `node` as a Bullet triangle mesh (single precision, 32-bit indices); null
// when the node holds no triangles.
std::unique_ptr<btTriangleMesh> triangleMeshFromNode(osg::Node* node);

// The convex hull of the node's distinct triangle corners, with Bullet's default margin; an
// empty hull when the node holds no triangles.
std::unique_ptr<btConvexHullShape> convexHullFromNode(osg::Node* node);

// The Bullet transform that places a shape as `matrix` places the node. Scene matrices use row
// vectors, which is the memory layout of an OpenGL column-vector matrix.
btTransform asBtTransform(const osg::Matrixd& matrix);
osg::Matrixd asOsgMatrix(const btTransform& transform);

btVector3 asBtVector3(const osg::Vec3d& v);
osg::Vec3d asOsgVec3(const btVector3& v);

} // namespace osgbCollision
