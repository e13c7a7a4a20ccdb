#include "geometry/updateStrippingLabel.h"

#include <QString>

namespace geometry {
namespace {

constexpr double labelOffsetMm = 2.0;
// The shown figure is the amount taken from each of the two neighbouring teeth.
constexpr double shownShareOfAmount = 0.5;

} // namespace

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
    osg::Vec3d outward = middle;
    if (outward.length() > 0.0)
      outward.normalize();
    label.setPosition(osg::Vec3f(middle + outward * labelOffsetMm));
    const QString text = QString::number(amounts[i] * shownShareOfAmount, 'f', 1) + "mm";
    label.setText(text.toStdString(), osgText::String::ENCODING_UTF8);
    label.setDrawMode(osgText::Text::TEXT | osgText::Text::BOUNDINGBOX);
  } else {
    label.setPosition(osg::Vec3f());
    label.setText("");
    label.setDrawMode(osgText::Text::TEXT);
  }
}

} // namespace geometry
