#pragma once

#include <QStringList>

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <vector>

namespace samplecase {

// The case-scene root's description list (0-10) for teeth in their scanned pose, as a fresh
// copy writes it: patient name, filing date, tooth count, anterior and overall Bolton ratios
// ("%.2f%"), upper and lower crowding ("%.2fmm", measured along a B-spline through the crown
// centres at Y = 0), treatment time "0周", opinion "（未填写）", and the reference overlaps of
// the upper and lower neighbour pairs ("0.00" each: the synthetic crowns do not interpenetrate).
// A ratio over a zero width sum, or a crowding of a jaw with an empty quadrant, is left empty.
QStringList rootDescriptions(const std::vector<osg::ref_ptr<osg::MatrixTransform>>& teeth,
                             const QString& patientName, const QString& filingDate);

} // namespace samplecase
