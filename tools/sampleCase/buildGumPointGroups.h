#pragma once

#include <osg/Group>
#include <osg/ref_ptr>

#include <vector>

namespace dentition {
struct Dentition;
}

namespace samplecase {

// The gum-point groups a case stores for the teeth as they stand now (each tooth placed by its
// matrix): per jaw, one "gumpoints_" group per neighbour pair in border order, then one per end
// of the arch (upper: UL pairs down, UL1_UR1, UR pairs up, ends UL n and UR m; lower the same with
// LR and LL). The rows come from the project's gum updater run once over the border sets, so the
// stored gum is the gum the program recomputes. Empty when a jaw's updater is inert (fewer than
// three usable border sets) or a piece got no rows.
std::vector<osg::ref_ptr<osg::Group>> buildGumPointGroups(const dentition::Dentition& teeth);

} // namespace samplecase
