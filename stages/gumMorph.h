#pragma once

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/ref_ptr>

#include <map>
#include <string>
#include <vector>

class QProgressDialog;

namespace stages {

// One array (positions or normals) of a displayed gum geometry in every animation state: state i
// holds the values of all vertices, indexed by vertex, met at times[i]. Each state is one
// contiguous array, so that a frame blends two of them in a single pass.
struct GumMorph
{
  std::vector<double> times;
  std::vector<std::vector<osg::Vec3f>> states;

  std::size_t vertexCount() const { return states.empty() ? 0 : states.front().size(); }
};

using GumMorphMap = std::map<osg::Geometry*, GumMorph>;

// Sorts generated gum pieces by name: front, back and edge pieces ("gumsurfaceF_",
// "gumsurfaceB_", "gumsurfaceBE_") to the main groups, top pieces ("gumsurfaceC_T_") to the C_T
// groups; every other piece is left out.
void splitGumSurfaces(osg::Group* upperSurfaces, osg::Group* lowerSurfaces, osg::Group* upperMain,
                      osg::Group* lowerMain, osg::Group* upperCT, osg::Group* lowerCT);

// One triangle geode of all pieces of a state group. Pieces are welded within themselves only,
// back and top pieces turned over, faces without three distinct corners dropped, borders then
// stitched. The pieces are taken in name order, so that every state of the animation merges its
// pieces alike whatever order its builder placed them in. The dialog (may be null) advances by
// one.
osg::ref_ptr<osg::Geode> mergeGumGroup(osg::Group* state, QProgressDialog* progress);

// The displayed geode of one gum list: state 0's geometry, with its position and its normal
// states at `times` added to the two maps. States whose vertex or
// normal counts differ from the others cannot be paired vertex by vertex: then nothing is
// morphed and the last state (the current stage) is shown as it is. Also when the numbers of
// states and times differ. The dialog (may be null) advances by one.
osg::ref_ptr<osg::Geode> createGumMorphNode(const std::vector<osg::ref_ptr<osg::Geometry>>& states,
                                            const std::vector<double>& times,
                                            GumMorphMap* vertexMorphs, GumMorphMap* normalMorphs,
                                            QProgressDialog* progress);

// Writes the values of every morph of `morphs` at time `t` into its geometry's vertex array
// ("vertex") or normal array (anything else): linear between the two states around `t`, held at
// the first and the last state outside them. Normals are not normalised again.
void morphGumArrays(GumMorphMap& morphs, double t, const std::string& which);

// Gives state i of every morph of `morphs` the time times[i] (states beyond the times keep
// theirs).
void retimeGumMorphs(GumMorphMap& morphs, const std::vector<double>& times);

} // namespace stages
