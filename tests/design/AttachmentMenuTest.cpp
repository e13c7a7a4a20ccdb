#include "design/AttachmentMenu.h"
#include "design/AttachmentWidget.h"
#include "resources/registerResources.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QWidgetAction>

TEST(AttachmentMenuTest, OnePanelPerShapeNamedByTheStoredTypeNames)
{
  resources::registerResources();
  AttachmentMenu menu;
  EXPECT_TRUE(menu.actions().isEmpty()); // nothing shows until an attachment is picked

  // The stored names of codes 1 and 2 are crossed; each action still holds its code's panel.
  const struct
  {
    const char* actionName;
    const char* title;
    QStringList rows; // the size rows the panel keeps, by spin box
  } expected[] = {
    { "ELLIPSOID", "固位附件", { "height", "length", "width" } },
    { "TRAPEZIUM", "控根附件", { "height", "length", "width" } },
    { "RECTANGLE", "扭转附件", { "height", "length2", "length", "width" } },
    { "CROSSSHAPE",
      "十字附件",
      { "height", "length2", "length", "width", "hor_split", "ver_split" } },
  };
  ASSERT_EQ(menu.panelActions().size(), 4);
  for (int code = 0; code < 4; ++code) {
    SCOPED_TRACE(code);
    QWidgetAction* action = menu.panelActions()[code];
    EXPECT_EQ(action->objectName(), QString::fromLatin1(expected[code].actionName));
    auto* panel = qobject_cast<AttachmentWidget*>(action->defaultWidget());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->shape(), code);
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("style_label"))->text(),
              QString::fromUtf8(expected[code].title));
    QStringList rows;
    for (auto* spin : panel->findChildren<QDoubleSpinBox*>())
      rows << spin->objectName().chopped(QStringLiteral("_SpinBox").size());
    EXPECT_EQ(rows, expected[code].rows);
  }
}
