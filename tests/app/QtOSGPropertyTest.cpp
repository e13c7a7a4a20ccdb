/*
 * Drives QtOSGProperty directly, with no window around it, and reads the result back through its
 * cells. A group's description list supplies the values by position, while the table supplies the
 * row names. Rows are hidden, not deleted, when an update does not cover them, so a row's index
 * stays stable until resetTable() drops them all. Each test sets two columns before the first
 * write, since names go in column 0 and values in column 1.
 */
#include "app/QtOSGProperty.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <osg/Geometry>
#include <osg/Group>

namespace {

osg::ref_ptr<osg::Group> caseRoot()
{
  osg::ref_ptr<osg::Group> root = new osg::Group;
  // Order matters: the text at index 7, "12周", is the one row 7 must show.
  for (const char* text : { "张三", "2026-01-02", "28", "0.78", "0.91", "3.5", "2.0", "12周",
                            "治疗时间" }) // an opinion that reads like a row name
    root->addDescription(text);
  return root;
}

// Joins name and value of each row not hidden; both cells are dereferenced unchecked, so a visible
// row needs both items.
QStringList visibleRows(const QtOSGProperty& table)
{
  QStringList rows;
  for (int row = 0; row < table.rowCount(); ++row) {
    if (!table.isRowHidden(row))
      rows << table.item(row, 0)->text() + QLatin1Char('=') + table.item(row, 1)->text();
  }
  return rows;
}

} // namespace

TEST(QtOSGPropertyTest, ShowsTheNineCaseRowsOnceAndReadOnly)
{
  QtOSGProperty table;
  table.setColumnCount(2);
  table.updateProperty(caseRoot());
  table.updateProperty(caseRoot()); // a second update rewrites in place

  ASSERT_EQ(table.rowCount(), 9);
  EXPECT_EQ(visibleRows(table).first(), QStringLiteral("患者姓名=张三"));
  EXPECT_EQ(visibleRows(table).last(), QStringLiteral("治疗意见=治疗时间"));
  EXPECT_EQ(table.item(7, 1)->text(), QStringLiteral("12周"));
  for (int row = 0; row < table.rowCount(); ++row) {
    EXPECT_FALSE(table.item(row, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(table.item(row, 1)->flags() & Qt::ItemIsEditable);
  }
}

TEST(QtOSGPropertyTest, NullOrNonGroupHidesEverythingAndAddsNothing)
{
  QtOSGProperty table;
  table.setColumnCount(2);
  // This row exists first, so a count of 1 afterwards shows that the updates hid it without adding
  // any.
  table.setItemValue(QStringLiteral("上颌拥挤度"), QStringLiteral("1.0"));
  table.updateProperty(nullptr);
  table.updateProperty(new osg::Geometry); // a drawable, not a group
  EXPECT_EQ(table.rowCount(), 1);
  EXPECT_TRUE(visibleRows(table).isEmpty());
}

TEST(QtOSGPropertyTest, WritesFindRowsByNameIgnoringCaseAndAppendOtherwise)
{
  QtOSGProperty table;
  table.setColumnCount(2);
  table.updateProperty(caseRoot());
  table.setItemValue(QStringLiteral("自定义"), QStringLiteral("x"));
  table.updateProperty(caseRoot()); // hides the extra row again

  // Differs from the row's name only in case: row 3 goes from "0.78" to "0.80" and keeps its own
  // spelling.
  table.setItemValue(QStringLiteral("前牙BOLTON比"), QStringLiteral("0.80"));
  table.setItemValue(QStringLiteral("新行"), QStringLiteral("y"));
  EXPECT_EQ(table.item(3, 1)->text(), QStringLiteral("0.80"));
  EXPECT_EQ(table.item(3, 0)->text(), QStringLiteral("前牙Bolton比"));
  ASSERT_EQ(table.rowCount(), 11);
  EXPECT_EQ(table.item(10, 0)->text(), QStringLiteral("新行"));
  EXPECT_FALSE(table.isRowHidden(10));
  EXPECT_TRUE(table.isRowHidden(9)); // the other caller's row stays hidden
}

TEST(QtOSGPropertyTest, ResetEmptiesTheTableAndKeepsTheHeaders)
{
  QtOSGProperty table;
  table.setColumnCount(2);
  table.updateProperty(caseRoot());
  table.resetTable();
  EXPECT_EQ(table.rowCount(), 0);
  // This name sat at row 8 or earlier before the reset; finding it at row 0 shows it was appended
  // afresh.
  table.setItemValue(QStringLiteral("治疗时间"), QStringLiteral("8周"));
  EXPECT_EQ(table.item(0, 0)->text(), QStringLiteral("治疗时间"));
  EXPECT_EQ(table.horizontalHeaderItem(0)->text(), QStringLiteral("项目"));
  EXPECT_EQ(table.horizontalHeaderItem(1)->text(), QStringLiteral("属性"));
}
