#pragma once

#include "output/ReportOptions.h"

#include <osg/Matrixd>

#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <vector>

// The tables and texts of the case report, apart from any painter. Boxes are (x, y, width,
// height) in page units: 300 per inch, origin at the top left inside the margins.
namespace report {

// The section keys of `ReportOptions`.
inline const QString basicInfoKey = QStringLiteral("基本信息");
inline const QString photosKey = QStringLiteral("面部及颌部照片");
inline const QString modelViewsKey = QStringLiteral("模型视图");
inline const QString attachmentsKey = QStringLiteral("附件粘结图示");
inline const QString strippingKey = QStringLiteral("邻面去釉图示");

// 0, then the running totals of the step counts: n + 1 values for n stages.
std::vector<double> stageStartSteps(const QVector<double>& stepCounts);

// What is left to strip in a stage: each overlap minus what the earlier stages' increments
// (`history`, oldest first) already took, newest first, floored at 0 after each step. A pair an
// earlier stage did not measure takes nothing off.
std::vector<double> strippingIncrement(std::vector<double> overlaps,
                                       const std::vector<std::vector<double>>& history);

// The numbered pages of a report of `stages` stages.
int pageCount(const ReportOptions& options, int stages);

// "第3部分 基本信息"; with steps "第3部分 模型视图（10-14步）".
QString sectionTitle(int section, const QString& name);
QString sectionTitle(int section, const QString& name, int beginStep, int endStep);
// "（第3阶段：P3）" from the stage key "3-P3"; a key without "-" is all stage number.
QString stageSubtitle(const QString& stageKey);
// "第2页/共5页".
QString pageNumberText(int page, int count);

// The 21 row labels of the basic-information table, in drawing order.
const QStringList& infoLabels();

struct TextBox
{
  QRect rect;
  QString text;
};

// The basic-information table: one row per non-empty value of a key holding the label, the
// label beside its first value; a label without values keeps one empty row, so no two labels
// share a cell.
struct InfoTable
{
  QVector<TextBox> labels;
  QVector<TextBox> values;
  QVector<int> rowEnds;
  int bottom = 0;
};
InfoTable infoTable(const QMap<QString, QString>& caseInfo);

// Where each picture of the photo page goes, by key: rows by the key texts "ximage", "fimage"
// and "himage" (a key holding two is drawn in both), three columns and two sub-rows a row, each
// picture fitted into its 500 × 400 cell clear of the cell's lines. Pictures of zero size are skipped, and so is every
// picture of a kind beyond the six cells of its row.
struct PhotoCell
{
  QString key;
  QRect rect;
};
QVector<PhotoCell> photoCells(const QMap<QString, QSize>& pictureSizes);

// The five model views of a stage page.
enum class ViewJaws
{
  Both,
  Upper,
  Lower,
};
struct ModelView
{
  QString caption;
  ViewJaws jaws;
  QRect picture;
  QRect captionBox;
};
const std::array<ModelView, 5>& modelViews();
// The eye's world matrix of view `index` for models of bounding radius `radius` (row vectors:
// rotation, then the translation to the eye); the view matrix is its inverse.
osg::Matrixd modelViewCameraMatrix(int index, double radius);

// The caption of an attachment type from the name of its geometry node ("TRAPEZIUM_…" is
// "控根附件"); a name holding no type word is shown as it is.
QString attachmentTypeCaption(const QString& geometryName);
// The attachment that `attachment` on tooth `tooth` stands for through its kept copies: the
// tooth name, "_" and the third field of the name split at "_" (its last when it has fewer).
// A copy kept into a later stage carries its origin in that field, so
// "teeth_UL3_attach1_unedit_attach2" on "teeth_UL3" stands for "teeth_UL3_attach1".
QString attachmentOrigin(const QString& tooth, const QString& attachment);
// The removal time of an attachment from its [bond stage, last stage] (1-based, 0 for none):
// "第k阶段", or "治疗结束" for the last stage. Empty for an entry without two values.
QString removalText(const std::vector<int>& stages, int stageCount);
// Where pair `pair` of a jaw lies, with `rightTeeth` teeth on the right side: "上左6——上左7",
// "上右1——上左1", "上右1——上右2" (lower: "下…").
QString strippingPairText(bool upper, int pair, int rightTeeth);
// Amounts below this are not stripped.
constexpr double minimumStripping = 0.3;
// Half the overlap from each side of the gap: "0.4mm" for 0.8.
QString strippingAmountText(double value);

// Print resolution, never above 600 dpi: a 1200 dpi A4 page would need half a gigabyte.
constexpr int maximumPrintDpi = 600;
int printResolution(int printerDpi);

} // namespace report
