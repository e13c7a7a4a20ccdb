/*
 * Turns a list of tooth transforms into the text values of the scene root. One pass over the teeth
 * sums their widths per jaw and files each tooth under its quadrant and digit. The Bolton ratios
 * come from the sums, while the crowding and overlap texts come from the quadrant maps. Those maps
 * hold plain pointers, which stay valid because the caller's vector owns the teeth during the
 * call.
 */
#include "rootDescriptions.h"

#include "geometry/gum/toothCode.h"
#include "geometry/occt/makeBSplineCurve.h"
#include "geometry/occt/sampleCurve.h"

#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>

#include <map>

namespace samplecase {
namespace {

// Tooth width (mm) in description 9.
constexpr unsigned int widthDescription = 9;
// Digits below this count as anterior teeth for the Bolton ratio.
constexpr int firstPosteriorDigit = 4;

// A tooth with too short a list, or with text that is not a number, counts as 0 mm.
double toothWidth(const osg::Node& tooth)
{
  const std::vector<std::string>& list = tooth.getDescriptions();
  return list.size() > widthDescription ? QString::fromStdString(list[widthDescription]).toDouble()
                                        : 0.0;
}

// Lower as a percentage of upper: 40 over 50 gives "80.00%".
QString ratioText(double lower, double upper)
{
  if (upper == 0.0)
    return {};
  return QString::number(lower * 100.0 / upper, 'f', 2) + QLatin1Char('%');
}

using Quadrant = std::map<int, const osg::MatrixTransform*>;

// Width sum minus the arch length through the crown centres, last tooth of each side counted
// by half; empty when a side has no tooth or the curve cannot be built.
QString crowdingText(const Quadrant& right, const Quadrant& left)
{
  if (right.empty() || left.empty())
    return {};
  double total = 0.0;
  osg::ref_ptr<osg::Vec3dArray> points = new osg::Vec3dArray;
  // The map is sorted by digit, so going backwards on the right and forwards on the left orders
  // the points from one end of the arch to the other. Any other order would make the curve double
  // back.
  for (auto it = right.rbegin(); it != right.rend(); ++it) {
    total += toothWidth(*it->second);
    // Each tooth needs at least one child. The child's bound does not include the tooth's own
    // matrix.
    osg::Vec3d centre = it->second->getChild(0)->getBound().center();
    centre.y() = 0.0;
    points->push_back(centre);
  }
  for (const auto& entry : left) {
    total += toothWidth(*entry.second);
    osg::Vec3d centre = entry.second->getChild(0)->getBound().center();
    centre.y() = 0.0;
    points->push_back(centre);
  }
  // The curve starts and ends at the centres of the two last crowns, so their outer halves lie
  // beyond it. End widths of 10 and 10 take 10 off the sum.
  total -= 0.5 * (toothWidth(*right.rbegin()->second) + toothWidth(*left.rbegin()->second));
  try {
    const auto curve = geometry::makeBSplineCurve(points.get());
    osg::ref_ptr<osg::Vec3Array> samples = geometry::sampleCurve(curve, 0);
    if (!samples || samples->size() < 2)
      return {};
    double length = 0.0;
    for (std::size_t i = 1; i < samples->size(); ++i)
      length += ((*samples)[i] - (*samples)[i - 1]).length();
    // Positive when the crowns need more room than the curve offers: 100 mm of width on 97.5 mm of
    // curve gives "2.50mm".
    return QString::number(total - length, 'f', 2) + QStringLiteral("mm");
  } catch (const Standard_Failure&) {
    return {};
  }
}

} // namespace

QStringList rootDescriptions(const std::vector<osg::ref_ptr<osg::MatrixTransform>>& teeth,
                             const QString& patientName, const QString& filingDate)
{
  std::map<QString, Quadrant> quadrants;
  double upperAnterior = 0.0;
  double upperTotal = 0.0;
  double lowerAnterior = 0.0;
  double lowerTotal = 0.0;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    const QString code = geometry::toothCode(tooth.get());
    const double width = toothWidth(*tooth);
    const bool anterior = code.mid(2, 1).toInt() < firstPosteriorDigit;
    double& total = code.startsWith(QLatin1Char('U')) ? upperTotal : lowerTotal;
    double& front = code.startsWith(QLatin1Char('U')) ? upperAnterior : lowerAnterior;
    total += width;
    if (anterior)
      front += width;
    // A second tooth with the same quadrant and digit replaces the first here, though both widths
    // are already in the sums.
    quadrants[code.left(2)][code.mid(2, 1).toInt()] = tooth.get();
  }

  // One overlap per neighbour pair of the jaw: teeth of the jaw minus one.
  const auto overlaps = [&](const QString& right, const QString& left) {
    const std::size_t count = quadrants[right].size() + quadrants[left].size();
    QStringList values;
    // Adding to i avoids count - 1, which would wrap round for an empty jaw. 14 teeth give 13
    // values, and one or none gives an empty text.
    for (std::size_t i = 0; i + 1 < count; ++i)
      values << QStringLiteral("0.00");
    return values.join(QLatin1Char('/'));
  };

  // The position in this list is the description number, so entries must not be reordered or
  // dropped.
  return { patientName,
           filingDate,
           QString::number(teeth.size()),
           ratioText(lowerAnterior, upperAnterior),
           ratioText(lowerTotal, upperTotal),
           crowdingText(quadrants[QStringLiteral("UR")], quadrants[QStringLiteral("UL")]),
           crowdingText(quadrants[QStringLiteral("LR")], quadrants[QStringLiteral("LL")]),
           QStringLiteral("0周"),
           QStringLiteral("（未填写）"),
           overlaps(QStringLiteral("UR"), QStringLiteral("UL")),
           overlaps(QStringLiteral("LR"), QStringLiteral("LL")) };
}

} // namespace samplecase
