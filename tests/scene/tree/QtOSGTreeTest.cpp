/*
 * Tests the tooth table against small scenes built in memory. Each test hangs made-up teeth under
 * a group, lets the tree build its rows from that group, and reads back the cell texts, check
 * boxes and row model count. Signals are collected through lambdas connected before the action
 * under test, so that unwanted ones show up too. Rows are addressed by position, which follows the
 * order of the accepted children and shifts when a row is removed.
 */
#include "scene/QtOSGTree.h"

#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>

#include <QCheckBox>
#include <QPointer>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double oneDegree = M_PI / 180.0;

// A tooth as case files hold it: a matrix transform over a small box at `centre`, with the
// reference point (description 8) at the unmoved centre and the crown width in description 9.
osg::ref_ptr<osg::MatrixTransform> tooth(const std::string& name, const osg::Vec3& centre,
                                         const osg::Matrixd& matrix = osg::Matrixd::identity(),
                                         const std::string& width = "8.25")
{
  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  geode->addDrawable(new osg::ShapeDrawable(new osg::Box(centre, 2.0f)));
  auto transform = osg::ref_ptr<osg::MatrixTransform>(new osg::MatrixTransform(matrix));
  transform->setName(name);
  transform->addChild(geode);
  // All 19 descriptions start as a zero point, so each index a reader may ask for exists.
  std::vector<std::string> descriptions(19, "0.000000/0.000000/0.000000");
  // std::to_string writes six decimals, the same form as the default points: 4 becomes 4.000000.
  descriptions[8] = std::to_string(centre.x()) + "/" + std::to_string(centre.y()) + "/" +
                    std::to_string(centre.z());
  descriptions[9] = width;
  transform->setDescriptions(descriptions);
  return transform;
}

// With row vectors the leftmost matrix applies first: the centre goes to the origin, the turn
// happens there, and the centre goes back. The centre itself stays put, so only the angle changes.
osg::Matrixd rotationAbout(const osg::Vec3& centre, double radians)
{
  return osg::Matrixd::translate(-centre) * osg::Matrixd::rotate(radians, osg::Z_AXIS) *
         osg::Matrixd::translate(centre);
}

QStringList rowTexts(const QtOSGTree& tree, int column)
{
  QStringList texts;
  for (int row = 0; row < tree.topLevelItemCount(); ++row)
    texts << tree.topLevelItem(row)->text(column);
  return texts;
}

QCheckBox* box(QtOSGTree& tree, int row, int column)
{
  return qobject_cast<QCheckBox*>(tree.itemWidget(tree.topLevelItem(row), column));
}

// The row signals as they arrive (their pointer types are not known to Qt's meta types, so a
// QSignalSpy cannot hold them).
struct CheckChange
{
  QTreeWidgetItem* item;
  int column;
  bool f;
};

// The lambda shares ownership of the list. In the tests the tree is declared first and destroyed
// last, so a signal sent during its destruction still has a list to write to.
std::shared_ptr<std::vector<CheckChange>> recordChanges(QtOSGTree& tree)
{
  auto changes = std::make_shared<std::vector<CheckChange>>();
  QObject::connect(&tree, &QtOSGTree::checkStateChanged,
                   [changes](QTreeWidgetItem* item, int column, bool f) {
                     changes->push_back({ item, column, f });
                   });
  return changes;
}

} // namespace

TEST(QtOSGTreeTest, ListsUsableTeethOnlyAndSkipsWhatFailsItsChecks)
{
  auto root = osg::ref_ptr<osg::Group>(new osg::Group);
  root->addChild(tooth("teeth_UR1", { 1, 0, 0 }));
  // A width that is no number does not drop the tooth; its row shows 0.00mm.
  root->addChild(tooth("teeth_UL2", { -5, 0, 0 }, osg::Matrixd::identity(), "not a number"));
  root->addChild(tooth("teeth_UR1_attach1", { 1, 0, 0 }));
  auto gumPoints = osg::ref_ptr<osg::Group>(new osg::Group);
  gumPoints->setName("gumpoints_UL1_UR1");
  root->addChild(gumPoints);
  auto borderPoints = osg::ref_ptr<osg::Group>(new osg::Group);
  borderPoints->setName("borderpoints_UR1");
  root->addChild(borderPoints);
  // Hostile or damaged content: nothing under the transform, a plain group, a broken matrix.
  auto empty = osg::ref_ptr<osg::MatrixTransform>(new osg::MatrixTransform);
  empty->setName("teeth_LL3");
  root->addChild(empty);
  auto plain = osg::ref_ptr<osg::Group>(new osg::Group);
  plain->setName("teeth_LL4");
  root->addChild(plain);
  osg::Matrixd broken;
  // Row 3 of an OSG matrix holds the translation, so this tooth has an x offset that is not a
  // number.
  broken(3, 0) = std::numeric_limits<double>::quiet_NaN();
  root->addChild(tooth("teeth_LL5", { 3, 0, 0 }, broken));
  root->addChild(tooth("teeth_LR6", { 9, 0, -10 }));

  QtOSGTree tree;
  std::vector<osg::Object*> property;
  QObject::connect(&tree, &QtOSGTree::updateProperty,
                   [&property](osg::Object* object) { property.push_back(object); });
  EXPECT_TRUE(tree.buildTree(root.get()));
  // Three of the nine children remain. R in the name appears as 左 and L as 右, while the leading U
  // and L become 上 and 下.
  EXPECT_EQ(rowTexts(tree, 0), QStringList({ "上左1", "上右2", "下左6" }));
  EXPECT_EQ(rowTexts(tree, 6), QStringList({ "8.25mm", "0.00mm", "8.25mm" }));
  EXPECT_EQ(tree.topLevelItem(0)->background(3).color(), QColor(250, 250, 240));
  EXPECT_EQ(tree.topLevelItem(2)->background(0).color(), QColor(250, 240, 250));
  // The root is reported exactly once, not once per row.
  EXPECT_EQ(property, std::vector<osg::Object*>{ root.get() });
  EXPECT_EQ(tree.rowModelCount(), 3u);
}

TEST(QtOSGTreeTest, EmptyOrMissingRootGivesNoRows)
{
  QtOSGTree tree;
  auto root = osg::ref_ptr<osg::Group>(new osg::Group);
  EXPECT_FALSE(tree.buildTree(root.get()));
  EXPECT_FALSE(tree.buildTree(nullptr));
  // osg::MatrixTransform derives from osg::Group, so a check for a group alone would accept this
  // root.
  auto single = tooth("teeth_UR1", { 0, 0, 0 });
  EXPECT_FALSE(tree.buildTree(single.get())) << "a transform is no group of teeth";
  EXPECT_EQ(tree.topLevelItemCount(), 0);
}

// On opening, either movement above 0.01 writes both columns; an update tests each on its own.
TEST(QtOSGTreeTest, MovementColumnsOnOpeningAndOnUpdate)
{
  const osg::Vec3 centre(4, 2, 0);
  auto root = osg::ref_ptr<osg::Group>(new osg::Group);
  // Turned about its own reference point, this tooth moves 0 mm, but 0.01745 radians is above
  // 0.01, so both columns are written.
  root->addChild(tooth("teeth_UR3", centre, rotationAbout(centre, oneDegree)));
  // A shift of 0.005 with no turn stays under the limit on both counts, so the cells remain blank.
  root->addChild(tooth("teeth_UR4", { 8, 0, 0 }, osg::Matrixd::translate(0, 0.005, 0)));
  // The offset (3, 4, 0) has length 5, shown beside an angle of zero.
  root->addChild(tooth("teeth_UR5", { 12, 0, 0 }, osg::Matrixd::translate(3, 4, 0)));

  QtOSGTree tree;
  ASSERT_TRUE(tree.buildTree(root.get()));
  EXPECT_EQ(rowTexts(tree, 4), QStringList({ "0.00mm", "", "5.00mm" }));
  EXPECT_EQ(rowTexts(tree, 5), QStringList({ "1.00°", "", "0.00°" }));

  // The updates run in turn on row 0. Angles are radians, and the limit applies to them before
  // conversion: 0.005 would be 0.29° but leaves the cell empty. The `_locked` suffix must still
  // lead to the same row.
  const struct
  {
    const char* name;
    double distance, angle;
    const char* distanceText;
    const char* angleText;
  } updates[] = {
    { "teeth_UR3", 0.0, oneDegree, "", "1.00°" },
    { "teeth_UR3", 0.5, 0.005, "0.50mm", "" },
    { "teeth_UR3_locked", 2.0, 0.0, "2.00mm", "" },
  };
  for (const auto& update : updates) {
    tree.updateCosine(QString::fromLatin1(update.name), update.distance, update.angle);
    EXPECT_EQ(tree.topLevelItem(0)->text(4), QString::fromUtf8(update.distanceText));
    EXPECT_EQ(tree.topLevelItem(0)->text(5), QString::fromUtf8(update.angleText));
  }
  // An attachment's name begins like the tooth's but must not write into its row.
  tree.updateCosine(QStringLiteral("teeth_UR3_attach1"), 7.0, 1.0);
  EXPECT_EQ(tree.topLevelItem(0)->text(4), QStringLiteral("2.00mm"));

  tree.clearCosine(QStringLiteral("teeth_UR5"));
  EXPECT_EQ(tree.topLevelItem(2)->text(4), QString());
  EXPECT_EQ(tree.topLevelItem(2)->text(5), QString());
  EXPECT_EQ(tree.topLevelItem(0)->text(4), QStringLiteral("2.00mm"));
}

TEST(QtOSGTreeTest, StoredLockAndExcludeAreCheckedWithoutEchoAndBoxesReportTheirColumn)
{
  auto root = osg::ref_ptr<osg::Group>(new osg::Group);
  root->addChild(tooth("teeth_LL1_locked", { 0, 0, 0 }));
  root->addChild(tooth("teeth_LL2_alone", { 3, 0, 0 }));

  QtOSGTree tree;
  // Connected before the build so that checking the stored states would be caught if it sent
  // signals.
  const auto changesHeld = recordChanges(tree);
  const std::vector<CheckChange>& changes = *changesHeld;
  ASSERT_TRUE(tree.buildTree(root.get()));
  EXPECT_TRUE(changes.empty());
  // `_locked` checks column 2 and `_alone` column 3; column 1 starts unchecked.
  EXPECT_FALSE(box(tree, 0, 1)->isChecked());
  EXPECT_TRUE(box(tree, 0, 2)->isChecked());
  EXPECT_FALSE(box(tree, 0, 3)->isChecked());
  EXPECT_FALSE(box(tree, 1, 2)->isChecked());
  EXPECT_TRUE(box(tree, 1, 3)->isChecked());

  // Each call flips the box's present state, since setChecked with an unchanged value sends
  // nothing.
  box(tree, 1, 1)->setChecked(true);
  box(tree, 0, 2)->setChecked(false);
  box(tree, 0, 3)->setChecked(true);
  // Fatal on a mismatch, because the loop below indexes three entries.
  ASSERT_EQ(changes.size(), 3u);
  const struct
  {
    int row, column;
    bool checked;
  } expected[] = { { 1, 1, true }, { 0, 2, false }, { 0, 3, true } };
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(changes[i].item, tree.topLevelItem(expected[i].row));
    EXPECT_EQ(changes[i].column, expected[i].column);
    EXPECT_EQ(changes[i].f, expected[i].checked);
  }
}

TEST(QtOSGTreeTest, RowModelsGoWithTheirRows)
{
  auto root = osg::ref_ptr<osg::Group>(new osg::Group);
  for (const char* name : { "teeth_UR1", "teeth_UR2", "teeth_UR3" })
    root->addChild(tooth(name, { 0, 0, 0 }));

  QtOSGTree tree;
  const auto changesHeld = recordChanges(tree);
  const std::vector<CheckChange>& changes = *changesHeld;
  ASSERT_TRUE(tree.buildTree(root.get()));
  ASSERT_EQ(tree.rowModelCount(), 3u);

  // The box belongs to the last row, which must survive the removal of the row above it. QPointer
  // turns null if the box is deleted.
  QPointer<QCheckBox> lastLock = box(tree, 2, 2);
  // takeTopLevelItem hands ownership to the caller, so the delete is what destroys the row and
  // should take its model along.
  delete tree.takeTopLevelItem(1);
  EXPECT_EQ(tree.rowModelCount(), 2u);
  lastLock->setChecked(true);
  ASSERT_EQ(changes.size(), 1u) << "the remaining rows still report";
  // The former row 2 is now row 1, and the signal must carry that item.
  EXPECT_EQ(changes[0].item, tree.topLevelItem(1));

  tree.clear();
  EXPECT_EQ(tree.rowModelCount(), 0u);
  EXPECT_EQ(tree.topLevelItemCount(), 0);

  // A case opened after closing the previous one starts from fresh rows.
  ASSERT_TRUE(tree.buildTree(root.get()));
  EXPECT_EQ(tree.rowModelCount(), 3u);
}
