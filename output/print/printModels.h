#pragma once

#include "geometry/PolyMesh.h"

#include <osg/Geode>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/ref_ptr>

#include <QStringList>

#include <functional>
#include <vector>

class BorderPointSet;
class OSGDesignModel;

// The building blocks of printable jaw models: the closed gum base, the posed teeth with the
// attachments and the label they carry, and the frame of the print files.
namespace output {

// Whether a tooth (by node name) belongs to the lower jaw: its name holds "LL" or "LR".
bool isLowerToothName(const std::string& name);

// The extreme height (Y) of the jaw's gum margin points (descriptions 7 and 6) over the sets:
// the largest for the upper jaw, the smallest for the lower. 0 for no sets.
double jawHeight(const std::vector<BorderPointSet*>& sets, bool upper);

// The distance between the jaw's extreme margin height and the base point (description 14) of
// its first border set; 0 for no sets.
double jawBaseDistance(const std::vector<BorderPointSet*>& sets, bool upper);

// The gum pieces of `group` as one mesh, each piece moved by `matrix` first.
// Pieces whose names mark them as facing the other way (bottom, closing and end pieces) are
// turned; corners of equal position are shared within a piece only; faces that collapse are
// dropped. With `repair`, near borders are stitched, equal positions merged, the orientation
// made consistent and the holes filled, as a printable base needs.
PolyMesh buildGumBaseMesh(osg::Group* group, const osg::Matrixd& matrix, bool repair);

// The base of a print file: the repaired gum pieces moved by `matrix` and closed into one shell
// (`closeGumBase`), built in the file's own frame so that what is closed is what is written.
// False when they do not close; `base` then holds what was left of them.
bool printableGumBase(osg::Group* group, const osg::Matrixd& matrix, PolyMesh& base);

// One geode named "surface" with one triangle geometry of `buildGumBaseMesh` of the group (no
// matrix), moved by `placement`.
osg::ref_ptr<osg::Geode> buildGumMesh(osg::Group* group, const osg::Matrixd& placement,
                                      bool repair);

// Index, vertex-cache and access-order optimisation of every geometry below the node.
void optimizeMesh(osg::Node* node);

// Replaces the body of every attachment of the design by one cleaned, outward-facing mesh
// keeping its name and state set, so the attachment prints as a closed solid. `afterTooth`
// runs once per tooth. An attachment the library fails on keeps its body; the names of those
// are returned.
QStringList mergeAttachments(OSGDesignModel& design, const std::function<void()>& afterTooth);

// The children of the tooth after its mesh that a printed model carries: visible attachment and
// label transforms. `shown` tells whether one is shown.
using ChildShown = std::function<bool(const osg::Node& child)>;

// Appends to `mesh` the tooth at `pose` and its shown children, each child moved by its own
// matrix and then the pose, everything then by `frame`. Each part stays its own shell.
void appendPosedTooth(PolyMesh& mesh, osg::MatrixTransform& tooth, const osg::Matrixd& pose,
                      const ChildShown& shown, const osg::Matrixd& frame);

// Appends `piece` to `mesh` as its own shell (no vertex is shared with what is there).
void appendMesh(PolyMesh& mesh, const PolyMesh& piece);

// The rotation of a print file's frame: teeth point to +Z and the base lies at the low Z end
// (−90° about X for the upper jaw, +90° for the lower).
osg::Matrixd printFrame(bool upper);

} // namespace output
