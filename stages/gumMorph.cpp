/*
 * Turns the gum pieces of the animation states into displayed geometry that changes shape over
 * time. Pieces are sorted into groups by name, and a state's group is merged into a single mesh.
 * createGumMorphNode pairs the states' geometries vertex by vertex and copies their arrays into
 * two maps keyed by the displayed geometry. morphGumArrays then overwrites that geometry's arrays
 * from the copies for a given time, while retimeGumMorphs moves the states in time without
 * touching their shapes.
 */
#include "stages/gumMorph.h"

#include "design/advanceProgress.h"
#include "geometry/DrawableUpdate.h"
#include "geometry/PolyMesh.h"
#include "geometry/cgal/appendWeldedMesh.h"
#include "geometry/cgal/meshRepair.h"
#include "geometry/cgal/nodeToPolyMesh.h"
#include "geometry/cgal/polyMeshToGeode.h"
#include "geometry/materials.h"

#include <osg/Array>

#include <algorithm>

namespace stages {
namespace {

// Where `t` falls among the state times: the two states around it and the weight of the later,
// held at the first and the last state outside them.
struct Blend
{
  std::size_t from = 0;
  std::size_t to = 0;
  float weight = 0.0F;
};

// Expects ascending `times`. For times {0, 0.25, 1} and t = 0.5 the later state is 2, the earlier
// 1, and the weight 0.25 / 0.75, about 0.33.
Blend blendAt(const std::vector<double>& times, double t)
{
  Blend blend;
  if (times.empty() || t <= times.front())
    return blend;
  if (t >= times.back()) {
    blend.from = blend.to = times.size() - 1;
    return blend;
  }
  // `t` lies strictly between the first and last time here, so the state found has one before it.
  // When `t` equals an inner state's time, that state becomes `from` with weight 0.
  const auto later = std::upper_bound(times.begin(), times.end(), t);
  blend.to = static_cast<std::size_t>(later - times.begin());
  blend.from = blend.to - 1;
  const double span = times[blend.to] - times[blend.from];
  blend.weight = span > 0.0 ? static_cast<float>((t - times[blend.from]) / span) : 1.0F;
  return blend;
}

bool nameHas(const osg::Node* node, const char* text)
{
  return node->getName().find(text) != std::string::npos;
}

const osg::Vec3Array* vec3Array(const osg::Array* array)
{
  return dynamic_cast<const osg::Vec3Array*>(array);
}

// Reads the front state, so `states` must not be empty. An array of another type than Vec3Array
// counts as missing and fails the check, which lets morphOf use the arrays unchecked.
bool sameCounts(const std::vector<osg::ref_ptr<osg::Geometry>>& states)
{
  const osg::Vec3Array* firstVertices = vec3Array(states.front()->getVertexArray());
  const osg::Vec3Array* firstNormals = vec3Array(states.front()->getNormalArray());
  if (!firstVertices || !firstNormals || firstVertices->size() != firstNormals->size())
    return false;
  return std::all_of(states.begin(), states.end(), [&](const osg::ref_ptr<osg::Geometry>& g) {
    const osg::Vec3Array* vertices = g ? vec3Array(g->getVertexArray()) : nullptr;
    const osg::Vec3Array* normals = g ? vec3Array(g->getNormalArray()) : nullptr;
    return vertices && normals && vertices->size() == firstVertices->size() &&
           normals->size() == firstNormals->size();
  });
}

osg::ref_ptr<osg::Geode> gumGeode(osg::Geometry* geometry)
{
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  if (geometry)
    geode->addDrawable(geometry);
  geometry::setMaterialColor(geode->getOrCreateStateSet(), 0.74, 0.55, 0.53, 1.0);
  return geode;
}

// Copies the values because morphGumArrays writes into state 0's own arrays; blending straight
// from those would alter the source with each frame.
GumMorph morphOf(const std::vector<osg::ref_ptr<osg::Geometry>>& states,
                 const std::vector<double>& times, bool normals)
{
  GumMorph morph;
  morph.times = times;
  morph.states.reserve(states.size());
  for (const osg::ref_ptr<osg::Geometry>& state : states) {
    const osg::Vec3Array* array =
      vec3Array(normals ? state->getNormalArray() : state->getVertexArray());
    morph.states.emplace_back(array->begin(), array->end());
  }
  return morph;
}

} // namespace

void splitGumSurfaces(osg::Group* upperSurfaces, osg::Group* lowerSurfaces, osg::Group* upperMain,
                      osg::Group* lowerMain, osg::Group* upperCT, osg::Group* lowerCT)
{
  auto split = [](osg::Group* from, osg::Group* main, osg::Group* top) {
    if (!from)
      return;
    // addChild does not take a piece out of `from`, so the indices stay valid during the loop.
    for (unsigned int i = 0; i < from->getNumChildren(); ++i) {
      osg::Node* piece = from->getChild(i);
      if (nameHas(piece, "gumsurfaceF_") || nameHas(piece, "gumsurfaceB_") ||
          nameHas(piece, "gumsurfaceBE_"))
        main->addChild(piece);
      else if (nameHas(piece, "gumsurfaceC_T_"))
        top->addChild(piece);
    }
  };
  split(upperSurfaces, upperMain, upperCT);
  split(lowerSurfaces, lowerMain, lowerCT);
}

osg::ref_ptr<osg::Geode> mergeGumGroup(osg::Group* state, QProgressDialog* progress)
{
  std::vector<osg::Node*> pieces;
  for (unsigned int i = 0; state && i < state->getNumChildren(); ++i)
    pieces.push_back(state->getChild(i));
  // Pieces with equal names keep their child order.
  std::stable_sort(pieces.begin(), pieces.end(), [](const osg::Node* a, const osg::Node* b) {
    return a->getName() < b->getName();
  });

  PolyMesh merged;
  for (osg::Node* piece : pieces) {
    // The trailing underscore matters: "gumsurfaceBE_" does not contain "gumsurfaceB_", so edge
    // pieces are not turned over.
    const bool turnOver = nameHas(piece, "gumsurfaceB_") || nameHas(piece, "gumsurfaceC_T_");
    geometry::appendWeldedMesh(merged, geometry::nodeToPolyMesh(piece, osg::Matrixd::identity()),
                               turnOver);
  }
  geometry::repeatMeshCleanup(merged);
  osg::ref_ptr<osg::Geode> geode = geometry::polyMeshToGeode(merged, osg::Matrixd::identity());
  design::advanceProgress(progress, 1);
  return geode;
}

osg::ref_ptr<osg::Geode> createGumMorphNode(const std::vector<osg::ref_ptr<osg::Geometry>>& states,
                                            const std::vector<double>& times,
                                            GumMorphMap* vertexMorphs, GumMorphMap* normalMorphs,
                                            QProgressDialog* progress)
{
  osg::ref_ptr<osg::Geode> geode;
  // The empty check must come before sameCounts, which reads the first state.
  if (states.empty() || states.size() != times.size() || !sameCounts(states)) {
    // Nothing to pair: the current stage stands still.
    geode = gumGeode(states.empty() ? nullptr : states.back().get());
  } else {
    osg::Geometry* shown = states.front().get();
    shown->setDataVariance(osg::Object::DYNAMIC);
    // The arrays are rewritten while shown, and a display list would go on drawing the values it
    // was compiled from.
    shown->setUseDisplayList(false);
    shown->setUseVertexBufferObjects(true);
    shown->setUpdateCallback(new DrawableUpdate);
    (*vertexMorphs)[shown] = morphOf(states, times, false);
    (*normalMorphs)[shown] = morphOf(states, times, true);
    geode = gumGeode(shown);
  }
  design::advanceProgress(progress, 1);
  return geode;
}

void morphGumArrays(GumMorphMap& morphs, double t, const std::string& which)
{
  const bool vertices = which == "vertex";
  for (auto& [geometry, morph] : morphs) {
    auto* array = dynamic_cast<osg::Vec3Array*>(vertices ? geometry->getVertexArray()
                                                         : geometry->getNormalArray());
    if (!array || morph.states.empty() || morph.states.size() != morph.times.size())
      continue;
    const Blend blend = blendAt(morph.times, t);
    const std::vector<osg::Vec3f>& from = morph.states[blend.from];
    const std::vector<osg::Vec3f>& to = morph.states[blend.to];
    const std::size_t count = std::min({ array->size(), from.size(), to.size() });
    const float keep = 1.0F - blend.weight;
    osg::Vec3f* out = array->empty() ? nullptr : &array->front();
    // With weight 0.25 a coordinate going from 2 to 6 becomes 2 * 0.75 + 6 * 0.25 = 3.
    for (std::size_t v = 0; v < count; ++v)
      out[v] = from[v] * keep + to[v] * blend.weight;
    // Raises the array's modified count, which tells OSG to upload the buffer again.
    array->dirty();
  }
}

void retimeGumMorphs(GumMorphMap& morphs, const std::vector<double>& times)
{
  for (auto& entry : morphs) {
    std::vector<double>& own = entry.second.times;
    // Own times {0, 0.5, 1} given {0, 0.2} become {0, 0.2, 1}; the result must still ascend for
    // blendAt.
    std::copy_n(times.begin(), std::min(own.size(), times.size()), own.begin());
  }
}

} // namespace stages
