#include "geometry/updateStrippingLabel.h"

#include "geometry/createTextLabel.h"

#include <QString>

namespace geometry {
namespace {

// A label beside its gap would cover the two crowns in every view: it goes beyond them, out of
// the arch in the occlusal plane (past the labial and buccal faces, seen from above) and away
// from that plane onto the gum (past the cervical line, seen from the front or a side).
constexpr double outwardOffsetMm = 6.0;
constexpr double gumwardOffsetMm = 7.0;
// The shown figure is the amount taken from each of the two neighbouring teeth.
constexpr double shownShareOfAmount = 0.5;

} // namespace

osg::Vec3d strippingLabelOffset(const osg::Vec3d& gapMiddle)
{
  osg::Vec3d outward(gapMiddle.x(), 0.0, gapMiddle.z());
  if (outward.length() > 0.0)
    outward.normalize();
  const double gumSide = gapMiddle.y() > 0.0 ? 1.0 : gapMiddle.y() < 0.0 ? -1.0 : 0.0;
  return outward * outwardOffsetMm + osg::Vec3d(0.0, gumSide * gumwardOffsetMm, 0.0);
}

void updateStrippingLabel(int index, const osg::Vec3dArray* curvePoints,
                          const std::vector<osg::ref_ptr<osgText::Text>>& labels,
                          const std::vector<double>& amounts)
{
  if (index < 0 || !curvePoints)
    return;
  const auto i = static_cast<std::size_t>(index);
  if (i >= labels.size() || i >= amounts.size() || i + 1 >= curvePoints->size() || !labels[i])
    return;

  osgText::Text& label = *labels[i];
  if (amounts[i] >= strippingLabelThresholdMm) {
    const osg::Vec3d middle = ((*curvePoints)[i] + (*curvePoints)[i + 1]) * 0.5;
    label.setPosition(osg::Vec3f(middle + strippingLabelOffset(middle)));
    // The box is laid out with the text: the draw mode comes first.
    label.setDrawMode(labelDrawMode(true));
    const QString text = QString::number(amounts[i] * shownShareOfAmount, 'f', 1) + "mm";
    label.setText(text.toStdString(), osgText::String::ENCODING_UTF8);
  } else {
    label.setPosition(osg::Vec3f());
    label.setDrawMode(osgText::Text::TEXT);
    label.setText("");
  }
}

} // namespace geometry
