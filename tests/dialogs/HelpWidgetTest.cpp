/*
 * Checks the quick guide at two levels. The first test walks the sheet's nested layouts, group box
 * to row to item, and counts what it finds against a table; the others check the size calculation
 * and the life of the window that holds the sheet. The walk relies on the order of layout items,
 * so rearranging an item's widgets breaks it.
 */
#include "dialogs/HelpWidget.h"
#include "dialogs/quickGuideDialog.h"
#include "resources/registerResources.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopWidget>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

namespace {

// The push button and the two labels of each item, in sheet order (rows top to bottom, places
// left to right), read back through the layouts.
struct GuideItemWidgets
{
  QPushButton* button;
  QLabel* title;
  QLabel* description;
};

// Adds to both counters without resetting them, so the caller must start them at 0. The walk
// expects each entry of the box to be a row layout and each entry of a row to be an item layout.
std::vector<GuideItemWidgets> itemsOf(QGroupBox* box, int* rowsWithFourItems, int* rows)
{
  std::vector<GuideItemWidgets> items;
  QLayout* groupLayout = box->layout();
  for (int row = 0; row < groupLayout->count(); ++row) {
    QLayout* rowLayout = groupLayout->itemAt(row)->layout();
    ++*rows;
    if (rowLayout->count() == 4)
      ++*rowsWithFourItems;
    for (int place = 0; place < rowLayout->count(); ++place) {
      QLayout* item = rowLayout->itemAt(place)->layout();
      // A widget of another type becomes null here and is caught by the caller's check.
      items.push_back({ qobject_cast<QPushButton*>(item->itemAt(0)->widget()),
                        qobject_cast<QLabel*>(item->itemAt(1)->widget()),
                        qobject_cast<QLabel*>(item->itemAt(2)->widget()) });
    }
  }
  return items;
}

} // namespace

TEST(HelpWidget, SheetHoldsFourGroupsOfFourItemRows)
{
  resources::registerResources();
  const HelpWidget guide;
  EXPECT_EQ(guide.maximumHeight(), 2000);

  // Each row takes 180 of height, so 4 rows give 720 and 3 give 540. A row has four places:
  // "design" has 3 x 4 = 12 places for 9 commands, leaving 3 fillers.
  const struct
  {
    const char* box;
    const char* title;
    int height;
    int rows;
    int commands;
  } groups[] = {
    { "Basic", "基本功能", 720, 4, 16 },
    { "View", "视图管理", 360, 2, 8 },
    { "design", "设计工具", 540, 3, 9 },
    { "Assit", "辅助工具", 360, 2, 6 },
  };
  QLayout* root = guide.layout();
  ASSERT_EQ(root->count(), 4);
  int buttons = 0;
  int titled = 0;
  int fillers = 0;
  for (int index = 0; index < 4; ++index) {
    const auto& expected = groups[index];
    auto* box = qobject_cast<QGroupBox*>(root->itemAt(index)->widget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), expected.box);
    EXPECT_EQ(box->title(), QString::fromUtf8(expected.title));
    // Equal minimum and maximum fix the height of the box.
    EXPECT_EQ(box->minimumHeight(), expected.height);
    EXPECT_EQ(box->maximumHeight(), expected.height);

    int rows = 0;
    int fullRows = 0;
    int commands = 0;
    for (const GuideItemWidgets& item : itemsOf(box, &fullRows, &rows)) {
      // Must stop the test, since the lines below dereference all three.
      ASSERT_TRUE(item.button && item.title && item.description) << expected.box;
      ++buttons;
      EXPECT_TRUE(item.button->text().isEmpty());
      EXPECT_TRUE(item.button->isFlat());
      EXPECT_EQ(item.button->iconSize(), QSize(48, 48));
      // An empty title marks a filler that pads a row to four places; it must carry no icon or
      // description either.
      if (item.title->text().isEmpty()) {
        ++fillers;
        EXPECT_TRUE(item.button->icon().isNull()) << item.button->objectName().toStdString();
        EXPECT_TRUE(item.description->text().isEmpty());
        continue;
      }
      ++commands;
      ++titled;
      EXPECT_FALSE(item.description->text().isEmpty());
      EXPECT_TRUE(item.description->wordWrap());
      // Every named icon must be in the resource bundle.
      EXPECT_FALSE(item.button->icon().pixmap(48, 48).isNull())
        << item.button->objectName().toStdString();
    }
    EXPECT_EQ(rows, expected.rows) << expected.box;
    EXPECT_EQ(fullRows, expected.rows) << expected.box;
    EXPECT_EQ(commands, expected.commands) << expected.box;
  }
  // 11 rows of four make 44 places: 39 commands and 5 fillers, 3 in "design" and 2 in "Assit".
  EXPECT_EQ(buttons, 44);
  EXPECT_EQ(titled, 39);
  EXPECT_EQ(fillers, 5);
  // Searching the whole sheet shows that no button or label lies outside the items: 44 buttons and
  // 2 x 44 labels.
  EXPECT_EQ(guide.findChildren<QPushButton*>().size(), 44);
  EXPECT_EQ(guide.findChildren<QLabel*>().size(), 88);

  QStringList texts;
  for (const QLabel* label : guide.findChildren<QLabel*>())
    texts << label->text();
  for (const char* text : { "视角切换（组合）", "微调（组合）", "进行账户，文档，性能等设置" })
    EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
}

TEST(QuickGuideDialog, SizeIsAShareOfTheDesktopWithFractionsDropped)
{
  EXPECT_EQ(dialogs::quickGuideSize(QSize(1920, 1080)), QSize(1152, 864));
  // The shares are 60% of the width and 80% of the height: 819.6 becomes 819 and 614.4 becomes
  // 614.
  EXPECT_EQ(dialogs::quickGuideSize(QSize(1366, 768)), QSize(819, 614));
  EXPECT_EQ(dialogs::quickGuideSize(QSize(0, 0)), QSize(0, 0));
}

TEST(QuickGuideDialog, WindowIsModalScrollsTheGuideAndGoesWhenClosed)
{
  QWidget mainWindow;
  // QPointer turns null when the dialog is destroyed, which the last check depends on.
  QPointer<QDialog> dialog = dialogs::createQuickGuideDialog(&mainWindow);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->parent(), &mainWindow);
  EXPECT_EQ(dialog->windowTitle(), "快速指南");
  EXPECT_TRUE(dialog->testAttribute(Qt::WA_ShowModal));
  EXPECT_EQ(dialog->size(), dialogs::quickGuideSize(QApplication::desktop()->size()));
  const auto* scrollArea = dialog->findChild<QScrollArea*>();
  ASSERT_NE(scrollArea, nullptr);
  EXPECT_TRUE(scrollArea->widgetResizable());
  EXPECT_NE(scrollArea->widget()->findChild<HelpWidget*>(), nullptr);

  dialog->show();
  EXPECT_EQ(QApplication::activeModalWidget(), dialog.data());
  dialog->close();
  // Deferred deletion waits for an event loop, and none runs here, so the pending delete is
  // delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}
