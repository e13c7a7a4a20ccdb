#pragma once

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/ref_ptr>
#include <osgAnimation/Channel>

#include <map>
#include <string>
#include <vector>

class QProgressDialog;

namespace stages {

// Per-vertex linear channels of one displayed gum geometry, indexed by vertex: channel v holds
// the value of vertex v in every animation state at that state's keyframe time.
using GumMorphMap =
  std::map<osg::Geometry*, std::vector<osg::ref_ptr<osgAnimation::Vec3LinearChannel>>>;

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

// The displayed geode of one gum list: state 0's geometry, with one position and one normal
// channel per vertex over the states at `times` added to the two maps. States whose vertex or
// normal counts differ from the others cannot be paired vertex by vertex: then nothing is
// morphed and the last state (the current stage) is shown as it is. Also when the numbers of
// states and times differ. The dialog (may be null) advances by one.
osg::ref_ptr<osg::Geode> createGumMorphNode(const std::vector<osg::ref_ptr<osg::Geometry>>& states,
                                            const std::vector<double>& times,
                                            GumMorphMap* vertexMorphs, GumMorphMap* normalMorphs,
                                            QProgressDialog* progress);

// Writes the values of every channel of `morphs` at time `t` into its geometry's vertex array
// ("vertex") or normal array (anything else). Normals are not normalised again.
void morphGumArrays(GumMorphMap& morphs, double t, const std::string& which);

// Gives keyframe i of every channel of `morphs` the time times[i] (keyframes beyond the times
// keep theirs).
void retimeGumMorphs(GumMorphMap& morphs, const std::vector<double>& times);

} // namespace stages
