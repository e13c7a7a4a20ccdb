/*
 * Checks the report's calculations and wording apart from any drawing: step ranges, stripping
 * amounts, page counts, titles, table and photo geometry, camera placement and captions. Inputs
 * are small literals and expected values are exact page units or strings, so a change to the
 * layout constants or the wording shows up here. The stripping case is the one that carries state,
 * feeding each stage's result into the history used by the next.
 */
#include "output/reportTables.h"

#include <osg/Vec3d>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "QtPrinters.h"

using namespace report;

TEST(ReportTables, stepTableRunsOnFromZero)
{
  // One entry more than there are stages: each start is the sum of the counts before it, and the
  // last is the total, 2 + 3 + 1 = 6.
  EXPECT_EQ(stageStartSteps({ 2, 3, 1 }), (std::vector<double>{ 0, 2, 5, 6 }));
  EXPECT_EQ(stageStartSteps({}), (std::vector<double>{ 0 }));
}

TEST(ReportTables, strippingIsWhatEarlierStagesHaveNotTaken)
{
  std::vector<std::vector<double>> history;
  const std::vector<double> first = strippingIncrement({ 0.5, 0.4 }, history);
  EXPECT_EQ(first, (std::vector<double>{ 0.5, 0.4 }));
  // The history takes the increments, not the measured overlaps, because earlier entries are
  // summed. The third stage is thus 0.9 - (0.5 + 0.2) = 0.2; storing overlaps would subtract 1.2
  // and leave nothing.
  history.push_back(first);
  const std::vector<double> second = strippingIncrement({ 0.7, 0.3 }, history);
  EXPECT_NEAR(second[0], 0.2, 1e-12);
  EXPECT_EQ(second[1], 0.0); // a shrinking overlap strips nothing, never a negative amount
  history.push_back(second);
  const std::vector<double> third = strippingIncrement({ 0.9, 0.4 }, history);
  EXPECT_NEAR(third[0], 0.2, 1e-12);
  EXPECT_NEAR(third[1], 0.0, 1e-12);
  // A pair an earlier stage did not measure keeps its whole overlap.
  EXPECT_EQ(strippingIncrement({ 0.5, 0.5, 0.6 }, { { 0.1 } }),
            (std::vector<double>{ 0.4, 0.5, 0.6 }));
}

TEST(ReportTables, pageCountFollowsTheChosenSections)
{
  // Basic information and photos take one page each, model views one per stage. Attachments and
  // stripping share a page per stage, so choosing both still gives 3, and the full report has 1 +
  // 1 + 3 + 3 = 8. A section set to false counts like an absent one.
  const struct
  {
    ReportOptions options;
    int stages;
    int pages;
  } cases[] = {
    { { { basicInfoKey, true } }, 3, 1 },
    { { { basicInfoKey, true }, { modelViewsKey, true } }, 3, 4 },
    { { { strippingKey, true } }, 3, 3 },
    { { { attachmentsKey, true }, { strippingKey, true } }, 3, 3 },
    { { { basicInfoKey, true },
        { photosKey, true },
        { modelViewsKey, true },
        { attachmentsKey, true },
        { strippingKey, true } },
      3,
      8 },
    { { { basicInfoKey, false }, { photosKey, true } }, 5, 1 },
    { {}, 4, 0 },
  };
  for (const auto& c : cases)
    EXPECT_EQ(pageCount(c.options, c.stages), c.pages);
}

TEST(ReportTables, titlesSubtitlesAndPageNumbers)
{
  EXPECT_EQ(sectionTitle(1, basicInfoKey), QStringLiteral("第1部分 基本信息"));
  // The step range appears only when it is passed in.
  EXPECT_EQ(sectionTitle(3, modelViewsKey, 10, 14), QStringLiteral("第3部分 模型视图（10-14步）"));
  EXPECT_EQ(stageSubtitle(QStringLiteral("3-P3")), QStringLiteral("（第3阶段：P3）"));
  // The key is split at its hyphens: the first piece is the stage number, the second the name, and
  // further pieces are dropped. Without a hyphen the name stays empty.
  EXPECT_EQ(stageSubtitle(QStringLiteral("2-a-b")), QStringLiteral("（第2阶段：a）"));
  EXPECT_EQ(stageSubtitle(QStringLiteral("7")), QStringLiteral("（第7阶段：）"));
  EXPECT_EQ(pageNumberText(3, 5), QStringLiteral("第3页/共5页"));
}

TEST(ReportTables, infoRowsOnePerValueWithTheLabelBesideTheFirst)
{
  QMap<QString, QString> info;
  for (const QString& label : infoLabels())
    info.insert(label, QStringLiteral("v"));
  InfoTable full = infoTable(info);
  ASSERT_EQ(full.labels.size(), 21);
  EXPECT_EQ(full.values.size(), 21);
  // 21 rows of 70 units below a top edge at 250: 250 + 21 * 70 = 1720.
  EXPECT_EQ(full.bottom, 1720);
  EXPECT_EQ(full.rowEnds.first(), 320);
  EXPECT_EQ(full.rowEnds.last(), 1720);
  EXPECT_EQ(full.labels.first().rect, QRect(10, 250, 500, 70));
  EXPECT_EQ(full.values.first().rect, QRect(510, 250, 1500, 70));

  // Two keys holding "中线" take two rows; an empty value takes none; a label without values
  // keeps an empty row of its own.
  QMap<QString, QString> some;
  some.insert(QStringLiteral("上中线"), QStringLiteral("居中"));
  some.insert(QStringLiteral("下中线"), QStringLiteral("偏左"));
  some.insert(QStringLiteral("过敏史"), QString());
  const InfoTable table = infoTable(some);
  EXPECT_EQ(table.values.size(), 2);
  // One label has two values and the other 20 keep one row each, which makes 22 rows.
  EXPECT_EQ(table.bottom, 250 + 22 * 70);
  const int midline = infoLabels().indexOf(QStringLiteral("中线"));
  // Row ends are indexed by label rather than by value, so the difference between neighbours is
  // the height of a label's whole block, here 2 * 70.
  EXPECT_EQ(table.rowEnds.at(midline) - table.rowEnds.at(midline - 1), 140);
  EXPECT_EQ(table.values.at(1).rect.top(), table.values.at(0).rect.top() + 70);
}

TEST(ReportTables, photosFitTheirCellsAndNeverOverprint)
{
  // Grid cells measure 500 by 400 and leave a picture 480 by 380. A square is limited by height to
  // 380 and centred on 750; the 2:1 picture below is limited by width to 480 by 240 and centred on
  // row 1250.
  const QVector<PhotoCell> square =
    photoCells({ { QStringLiteral("ximage1"), QSize(1000, 1000) } });
  ASSERT_EQ(square.size(), 1);
  EXPECT_EQ(square[0].rect, QRect(560, 260, 380, 380));
  const QVector<PhotoCell> wide = photoCells({ { QStringLiteral("fimage1"), QSize(2000, 1000) } });
  ASSERT_EQ(wide.size(), 1);
  EXPECT_EQ(wide[0].rect, QRect(510, 1130, 480, 240));

  QMap<QString, QSize> many;
  // Scaling 500 by 400 to a height of 380 gives a width of 475, which puts the left edge at 512 in
  // the first column.
  for (int i = 0; i < 8; ++i)
    many.insert(QStringLiteral("ximage%1").arg(i), QSize(500, 400));
  many.insert(QStringLiteral("himage-empty"), QSize(0, 300));
  many.insert(QStringLiteral("ximage+fimage"), QSize(500, 400));
  const QVector<PhotoCell> cells = photoCells(many);
  QVector<QPoint> corners;
  QVector<QPoint> xrayCorners;
  std::set<std::pair<int, int>> distinct;
  for (const PhotoCell& cell : cells) {
    corners.append(cell.rect.topLeft());
    // Rows above 1050 belong to the X-ray section, which has two sub-rows of three cells.
    if (cell.rect.top() < 1050)
      xrayCorners.append(cell.rect.topLeft());
    distinct.insert({ cell.rect.left(), cell.rect.top() });
  }
  // Six X-ray cells, the fourth in the lower sub-row; the picture keyed for both rows also
  // lands in the face row; nothing for the zero-size picture or beyond six.
  EXPECT_EQ(cells.size(), 7);
  EXPECT_EQ(xrayCorners.mid(0, 4),
            (QVector<QPoint>{ { 512, 260 }, { 1012, 260 }, { 1512, 260 }, { 512, 660 } }));
  EXPECT_EQ(std::count(corners.begin(), corners.end(), QPoint(512, 1060)), 1);
  // Equal sizes make the corners enough to detect overprinting: as many distinct corners as cells
  // means that no two coincide.
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(corners.size()));

  // The page's grid lines run between the cells; a picture that reached one would hide it.
  const int columnLines[] = { 500, 1000, 1500, 2000 };
  const int rowLines[] = { 250, 650, 1050, 1450, 1850, 2250, 2650 };
  for (const PhotoCell& cell : cells) {
    for (int x : columnLines)
      EXPECT_FALSE(cell.rect.left() <= x && x <= cell.rect.right()) << cell.key.toStdString();
    for (int y : rowLines)
      EXPECT_FALSE(cell.rect.top() <= y && y <= cell.rect.bottom()) << cell.key.toStdString();
  }
}

TEST(ReportTables, modelViewsLookAlongTheAxesFromTheirDistance)
{
  const double r = 10.0;
  // With a radius of 10 the first three views stand 3 radii away and the two jaw views 3.5, hence
  // 30 and 35.
  const struct
  {
    osg::Vec3d eye;
    osg::Vec3d sight;
    osg::Vec3d up;
  } expected[] = {
    { { 0, 0, 30 }, { 0, 0, -1 }, { 0, 1, 0 } },  { { -30, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } },
    { { 30, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 } },  { { 0, -35, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },
    { { 0, 35, 0 }, { 0, -1, 0 }, { 0, 0, -1 } },
  };
  for (int i = 0; i < 5; ++i) {
    const osg::Matrixd world = modelViewCameraMatrix(i, r);
    const osg::Vec3d eye = world.getTrans();
    // A camera looks along its local -Z with +Y up. Only the rotation is applied, as a direction
    // must not pick up the translation.
    const osg::Vec3d sight = osg::Vec3d(0, 0, -1) * osg::Matrixd(world.getRotate());
    const osg::Vec3d up = osg::Vec3d(0, 1, 0) * osg::Matrixd(world.getRotate());
    EXPECT_LT((eye - expected[i].eye).length(), 1e-9) << i;
    EXPECT_LT((sight - expected[i].sight).length(), 1e-9) << i;
    EXPECT_LT((up - expected[i].up).length(), 1e-9) << i;
  }
  EXPECT_EQ(modelViews()[3].jaws, ViewJaws::Upper);
  EXPECT_EQ(modelViews()[4].caption, QStringLiteral("下颌视图"));
}

TEST(ReportTables, attachmentCaptionsRemovalTimesPairsAndAmounts)
{
  EXPECT_EQ(attachmentTypeCaption(QStringLiteral("TRAPEZIUM_1.00_")), QStringLiteral("控根附件"));
  EXPECT_EQ(attachmentTypeCaption(QStringLiteral("RECTANGLE_1.00_")), QStringLiteral("扭转附件"));
  EXPECT_EQ(attachmentTypeCaption(QStringLiteral("ELLIPSOID_1")), QStringLiteral("固位附件"));
  EXPECT_EQ(attachmentTypeCaption(QStringLiteral("CROSSSHAPE_1")), QStringLiteral("十字附件"));
  EXPECT_EQ(attachmentTypeCaption(QStringLiteral("unknown")), QStringLiteral("unknown"));

  // With 4 stages, a highest number of 2 means removal at stage 3, one later. A list that reaches
  // the stage total gives the end of treatment instead, and an empty list gives no text.
  EXPECT_EQ(removalText({ 2, 0 }, 4), QStringLiteral("第3阶段"));
  EXPECT_EQ(removalText({ 1, 4 }, 4), QStringLiteral("治疗结束"));
  EXPECT_EQ(removalText({ 3, 0 }, 3), QStringLiteral("治疗结束"));
  EXPECT_EQ(removalText({}, 3), QString());
  EXPECT_EQ(attachmentOrigin(QStringLiteral("teeth_UL3"), QStringLiteral("teeth_UL3_attach1")),
            QStringLiteral("teeth_UL3_attach1"));
  // Only the part up to the first attachment number identifies the origin, so a re-edited copy
  // maps to the same name as its source. A bare name gets the tooth's name in front.
  EXPECT_EQ(attachmentOrigin(QStringLiteral("teeth_UL3"),
                             QStringLiteral("teeth_UL3_attach1_unedit_attach2")),
            QStringLiteral("teeth_UL3_attach1"));
  EXPECT_EQ(attachmentOrigin(QStringLiteral("teeth_UL3"), QStringLiteral("attach5")),
            QStringLiteral("teeth_UL3_attach5"));

  // Pairs are numbered from the far left tooth towards the right, and the last argument matches
  // the number of left teeth. With 7 of them, index 0 joins left 6 and 7, index 6 crosses the
  // midline and index 7 is the first pair wholly on the right.
  EXPECT_EQ(strippingPairText(true, 6, 7), QStringLiteral("上右1——上左1"));
  EXPECT_EQ(strippingPairText(true, 0, 7), QStringLiteral("上左6——上左7"));
  EXPECT_EQ(strippingPairText(true, 7, 7), QStringLiteral("上右1——上右2"));
  EXPECT_EQ(strippingPairText(false, 6, 7), QStringLiteral("下右1——下左1"));

  // The two checks enclose the threshold: 0.3 reaches it and 0.29 does not.
  EXPECT_LT(0.29, minimumStripping);
  EXPECT_GE(0.3, minimumStripping);
  // The text shows half of the overlap.
  EXPECT_EQ(strippingAmountText(0.8), QStringLiteral("0.4mm"));
  EXPECT_EQ(strippingAmountText(1.0), QStringLiteral("0.5mm"));

  // Resolutions are capped at 600; lower ones pass unchanged.
  EXPECT_EQ(printResolution(1200), 600);
  EXPECT_EQ(printResolution(300), 300);
}
