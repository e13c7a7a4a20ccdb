/*
 * Computes what the case report shows and where, leaving the drawing to the caller. Layout
 * functions walk their input while advancing a row position or a per-kind counter, and return
 * boxes in page units. The remaining functions derive stage starts, stripping amounts, camera
 * placements and captions from plain values. No state is kept between calls; the only statics are
 * constant tables.
 */
#include "output/reportTables.h"

#include "design/AttachmentShape.h"

#include <osg/Quat>

#include <algorithm>

namespace report {

namespace {

constexpr int tableTop = 250;
constexpr int rowHeight = 70;
constexpr int labelWidth = 500;
constexpr int valueWidth = 1500;
constexpr int textIndent = 10;

constexpr int cellWidth = 500;
constexpr int cellHeight = 400;
constexpr int cellsPerKind = 6;
// Space between a picture and the lines of its cell (page units).
constexpr int photoMargin = 10;
constexpr int columnsPerRow = 3;

struct PhotoRow
{
  const char* keyText;
  int upperY;
  int lowerY;
};
constexpr std::array<PhotoRow, 3> photoRows = {
  { { "ximage", 250, 650 }, { "fimage", 1050, 1450 }, { "himage", 1850, 2250 } }
};

// The picture as large as it fits into the cell at (x, y), centred, kept clear of the cell's
// border lines by `photoMargin` on every side.
QRect fitIntoCell(const QSize& size, int x, int y)
{
  // The inner box is 480 × 380. A 960 × 480 picture for the cell at (500, 250) scales to 480 × 240
  // and lands at (510, 330), with the spare 140 units of height split evenly above and below.
  const QRect inner = QRect(x, y, cellWidth, cellHeight)
                        .adjusted(photoMargin, photoMargin, -photoMargin, -photoMargin);
  const QSize fitted = size.scaled(inner.size(), Qt::KeepAspectRatio);
  return QRect(inner.left() + (inner.width() - fitted.width()) / 2,
               inner.top() + (inner.height() - fitted.height()) / 2, fitted.width(),
               fitted.height());
}

} // namespace

std::vector<double> stageStartSteps(const QVector<double>& stepCounts)
{
  std::vector<double> starts{ 0.0 };
  double sum = 0.0;
  // Counts 10 and 5 give 0, 10, 15, so entry i is where stage i (from 0) starts and entry i + 1
  // where it ends.
  for (double count : stepCounts) {
    sum += count;
    starts.push_back(sum);
  }
  return starts;
}

std::vector<double> strippingIncrement(std::vector<double> overlaps,
                                       const std::vector<std::vector<double>>& history)
{
  for (auto earlier = history.rbegin(); earlier != history.rend(); ++earlier) {
    // Bounded by both lengths, since an earlier stage may have measured fewer pairs. An overlap of
    // 0.9 with earlier increments of 0.3 and 0.4 leaves 0.2.
    for (std::size_t i = 0; i < overlaps.size() && i < earlier->size(); ++i)
      overlaps[i] = std::max(0.0, overlaps[i] - (*earlier)[i]);
  }
  return overlaps;
}

int pageCount(const ReportOptions& options, int stages)
{
  int count = 0;
  if (wants(options, basicInfoKey))
    ++count;
  if (wants(options, photosKey))
    ++count;
  if (wants(options, modelViewsKey))
    count += stages;
  // Attachments and stripping share one page per stage, so asking for both adds no more than
  // asking for one. With every section wanted and 3 stages the total is 1 + 1 + 3 + 3 = 8.
  if (wants(options, attachmentsKey) || wants(options, strippingKey))
    count += stages;
  return count;
}

QString sectionTitle(int section, const QString& name)
{
  return QStringLiteral("第%1部分 %2").arg(section).arg(name);
}

QString sectionTitle(int section, const QString& name, int beginStep, int endStep)
{
  return QStringLiteral("第%1部分 %2（%3-%4步）")
    .arg(section)
    .arg(name)
    .arg(beginStep)
    .arg(endStep);
}

QString stageSubtitle(const QString& stageKey)
{
  // `value` yields an empty string for a missing part, so a key without a dash does not index past
  // the list.
  const QStringList parts = stageKey.split(QLatin1Char('-'));
  return QStringLiteral("（第%1阶段：%2）").arg(parts.value(0), parts.value(1));
}

QString pageNumberText(int page, int count)
{
  return QStringLiteral("第%1页/共%2页").arg(page).arg(count);
}

const QStringList& infoLabels()
{
  static const QStringList labels = {
    QStringLiteral("患者姓名"),     QStringLiteral("患者年龄"),     QStringLiteral("患者性别"),
    QStringLiteral("医生姓名"),     QStringLiteral("医疗机构名称"), QStringLiteral("医疗机构地址"),
    QStringLiteral("过敏史"),       QStringLiteral("就诊原因"),     QStringLiteral("拟矫治牙弓"),
    QStringLiteral("不可移动牙齿"), QStringLiteral("面型"),         QStringLiteral("中线"),
    QStringLiteral("覆颌"),         QStringLiteral("覆盖"),         QStringLiteral("磨牙关系"),
    QStringLiteral("后牙缩颌"),     QStringLiteral("牙列间隙"),     QStringLiteral("牙列拥挤"),
    QStringLiteral("过矫治"),       QStringLiteral("特殊要求"),     QStringLiteral("备注"),
  };
  return labels;
}

InfoTable infoTable(const QMap<QString, QString>& caseInfo)
{
  InfoTable table;
  int y = tableTop;
  for (const QString& label : infoLabels()) {
    table.labels.append({ QRect(textIndent, y, labelWidth, rowHeight), label });
    const int rowTop = y;
    // Keys match by containing the label, so several entries can belong to one label; they stack
    // in the map's key order. Two values starting at y = 250 take rows 250 and 320, and the
    // label's row end is 390.
    for (auto it = caseInfo.begin(); it != caseInfo.end(); ++it) {
      if (!it.key().contains(label) || it.value().isEmpty())
        continue;
      table.values.append({ QRect(labelWidth + textIndent, y, valueWidth, rowHeight), it.value() });
      y += rowHeight;
    }
    // An unchanged `y` means no value was placed; without this step the next label would be drawn
    // over this one.
    if (y == rowTop)
      y += rowHeight;
    table.rowEnds.append(y);
  }
  table.bottom = y;
  return table;
}

QVector<PhotoCell> photoCells(const QMap<QString, QSize>& pictureSizes)
{
  QVector<PhotoCell> cells;
  // Counts run per kind across the whole loop and rise only when a picture is placed, so skipped
  // pictures leave no gaps.
  std::array<int, photoRows.size()> counts{};
  for (auto it = pictureSizes.begin(); it != pictureSizes.end(); ++it) {
    const QSize size = it.value();
    if (size.width() <= 0 || size.height() <= 0)
      continue;
    for (std::size_t kind = 0; kind < photoRows.size(); ++kind) {
      const PhotoRow& row = photoRows[kind];
      if (!it.key().contains(QLatin1String(row.keyText)) || counts[kind] >= cellsPerKind)
        continue;
      // Columns start at 500, 1000 and 1500, leaving the first 500 units of the row free. The
      // fourth "ximage" picture has count 3, so it returns to x = 500 and drops to the lower
      // sub-row at y = 650.
      const int x = cellWidth * (1 + counts[kind] % columnsPerRow);
      const int y = counts[kind] < columnsPerRow ? row.upperY : row.lowerY;
      cells.append({ it.key(), fitIntoCell(size, x, y) });
      ++counts[kind];
    }
  }
  return cells;
}

const std::array<ModelView, 5>& modelViews()
{
  // The order is tied to the cases of `modelViewCameraMatrix`: a view's position here is the index
  // to pass there, so reordering one requires reordering the other.
  static const std::array<ModelView, 5> views = { {
    { QStringLiteral("主视图"), ViewJaws::Both, QRect(550, 200, 1000, 750),
      QRect(0, 900, 2100, 50) },
    { QStringLiteral("左视图"), ViewJaws::Both, QRect(0, 1000, 1000, 750),
      QRect(0, 1700, 1050, 50) },
    { QStringLiteral("右视图"), ViewJaws::Both, QRect(1000, 1000, 1000, 750),
      QRect(1000, 1700, 1050, 50) },
    { QStringLiteral("上颌视图"), ViewJaws::Upper, QRect(0, 1800, 1000, 750),
      QRect(0, 2500, 1050, 50) },
    { QStringLiteral("下颌视图"), ViewJaws::Lower, QRect(1000, 1800, 1000, 750),
      QRect(1000, 2500, 1050, 50) },
  } };
  return views;
}

osg::Matrixd modelViewCameraMatrix(int index, double radius)
{
  const osg::Vec3d z(0.0, 0.0, 1.0);
  // An OSG camera looks along its own -Z. Each turn therefore carries +Z onto the direction from
  // the origin to the eye, which points the view back at the origin; case 0 needs no turn. For
  // radius 10, case 1 puts the eye at (-30, 0, 0).
  osg::Quat rotation;
  osg::Vec3d eye;
  switch (index) {
    case 0:
      eye.set(0.0, 0.0, 3.0 * radius);
      break;
    case 1:
      rotation.makeRotate(z, osg::Vec3d(-1.0, 0.0, 0.0));
      eye.set(-3.0 * radius, 0.0, 0.0);
      break;
    case 2:
      rotation.makeRotate(z, osg::Vec3d(1.0, 0.0, 0.0));
      eye.set(3.0 * radius, 0.0, 0.0);
      break;
    case 3:
      rotation.makeRotate(z, osg::Vec3d(0.0, -1.0, 0.0));
      eye.set(0.0, -3.5 * radius, 0.0);
      break;
    default:
      // The same turn as from -Z to -Y: looking down on the lower jaw with its front at the top.
      rotation.makeRotate(osg::Vec3d(0.0, 0.0, -1.0), osg::Vec3d(0.0, -1.0, 0.0));
      eye.set(0.0, 3.5 * radius, 0.0);
      break;
  }
  return osg::Matrixd::rotate(rotation) * osg::Matrixd::translate(eye);
}

QString attachmentTypeCaption(const QString& geometryName)
{
  static const std::array<QString, 4> captions = { QStringLiteral("固位附件"),
                                                   QStringLiteral("控根附件"),
                                                   QStringLiteral("扭转附件"),
                                                   QStringLiteral("十字附件") };
  // The position in `attachmentShapeNames` selects the caption, so both lists must keep the same
  // order and length. The first shape name found in the text wins.
  for (std::size_t code = 0; code < attachmentShapeNames.size(); ++code) {
    if (geometryName.contains(QLatin1String(attachmentShapeNames[code])))
      return captions[code];
  }
  return geometryName;
}

QString attachmentOrigin(const QString& tooth, const QString& attachment)
{
  // Keeping empty parts guarantees at least one field, so `last()` is valid even for an empty
  // name, and doubled underscores still count as field positions.
  const QStringList fields = attachment.split(QLatin1Char('_'), Qt::KeepEmptyParts);
  return tooth + QLatin1Char('_') + fields.value(2, fields.last());
}

QString removalText(const std::vector<int>& stages, int stageCount)
{
  if (stages.size() < 2)
    return {};
  // A last stage of 0 falls back to the bond stage. Removal is reported for the stage after it:
  // {2, 0} of 5 stages gives stage 3.
  const int stage = stages[1] != 0 ? stages[1] : stages[0];
  if (stage == stageCount)
    return QStringLiteral("治疗结束");
  return QStringLiteral("第%1阶段").arg(stage + 1);
}

QString strippingPairText(bool upper, int pair, int rightTeeth)
{
  const QString left = upper ? QStringLiteral("上左") : QStringLiteral("下左");
  const QString right = upper ? QStringLiteral("上右") : QStringLiteral("下右");
  const QString dash = QStringLiteral("——");
  // Pair numbers count down to the midline on one side and up again on the other. With
  // `rightTeeth` 7, pair 0 is left 6 and 7, pair 5 left 1 and 2, pair 6 spans the midline, and
  // pair 7 is right 1 and 2.
  if (pair < rightTeeth - 1)
    return left + QString::number(rightTeeth - pair - 1) + dash + left +
           QString::number(rightTeeth - pair);
  if (pair == rightTeeth - 1)
    return right + QStringLiteral("1") + dash + left + QStringLiteral("1");
  return right + QString::number(pair - rightTeeth + 1) + dash + right +
         QString::number(pair - rightTeeth + 2);
}

QString strippingAmountText(double value)
{
  return QString::number(value * 0.5, 'f', 1) + QStringLiteral("mm");
}

int printResolution(int printerDpi)
{
  // The lower bound turns a zero or negative printer value into 1.
  return std::clamp(printerDpi, 1, maximumPrintDpi);
}

} // namespace report
