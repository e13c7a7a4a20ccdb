/*
 * Checks the menu that shows one size panel at a time for the picked attachment, and how edits
 * travel between panel, menu and attachment. Attachments are built from the fields of a stored
 * name on a flat test tooth, so the sizes are known numbers; the panels show lengths in full,
 * twice the stored halves. An edit goes from a panel's attachEdited signal to the menu's signal of
 * the same name, while updateParFromDrag goes the other way and reloads the fields. The
 * attachPreview setting has to be written before setAttachment, and each test that sets it removes
 * it at the end.
 */
#include "design/AttachmentMenu.h"
#include "design/AttachmentShape.h"
#include "design/AttachmentWidget.h"
#include "design/OSGAttachmentModel.h"
#include "platform/appSettings.h"
#include "resources/registerResources.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QWidgetAction>

#include <string>
#include <vector>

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
  // ASSERT, because the loop below indexes the list up to 3.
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
    // Spin boxes come in the order the panel holds them, so the order of rows is compared too;
    // height_SpinBox less the 8 characters of _SpinBox leaves height.
    for (auto* spin : panel->findChildren<QDoubleSpinBox*>())
      rows << spin->objectName().chopped(QStringLiteral("_SpinBox").size());
    EXPECT_EQ(rows, expected[code].rows);
  }
}

namespace {

osg::ref_ptr<OSGAttachmentModel> makeAttachment(osg::MatrixTransform* tooth, int shape,
                                                const char* sizes)
{
  // For the trapezium this gives RECTANGLE_1.00_0.60_0.50_1.00_0.50_0.50_0, which splits into
  // eight fields: the name, six sizes and a closing 0.
  const QStringList fields =
    QString::fromLatin1("%1_%2_0").arg(attachmentShapeNames[shape], sizes).split('_');
  return new OSGAttachmentModel(tooth, fields);
}

// A tooth of size 10 mm whose crown is the flat plate |x| <= 5, |y| <= 6 at z = 0.
osg::ref_ptr<osg::MatrixTransform> plateTooth()
{
  osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
  for (const osg::Vec3& c :
       { osg::Vec3(-5, -6, 0), osg::Vec3(5, -6, 0), osg::Vec3(5, 6, 0), osg::Vec3(-5, 6, 0) })
    corners->push_back(c);
  osg::ref_ptr<osg::Geometry> mesh = new osg::Geometry;
  mesh->setVertexArray(corners);
  // One quad, its corners running counter-clockwise seen from +z, so the crown's front faces +z.
  mesh->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
  osg::ref_ptr<osg::Geode> crown = new osg::Geode;
  crown->addDrawable(mesh);
  osg::ref_ptr<osg::MatrixTransform> tooth = new osg::MatrixTransform;
  tooth->setName("teeth_UR1");
  // Ten filler entries put the size text at index 10.
  for (int entry = 0; entry < 10; ++entry)
    tooth->addDescription("0/0/0");
  tooth->addDescription("10");
  tooth->addChild(crown);
  return tooth;
}

// Null unless exactly one action is shown and it holds an attachment panel.
AttachmentWidget* shownPanel(const AttachmentMenu& menu)
{
  if (menu.actions().size() != 1)
    return nullptr;
  auto* action = qobject_cast<QWidgetAction*>(menu.actions().first());
  return action ? qobject_cast<AttachmentWidget*>(action->defaultWidget()) : nullptr;
}

// Null when the panel of that shape has no such row.
QDoubleSpinBox* field(AttachmentWidget* panel, const char* row)
{
  return panel->findChild<QDoubleSpinBox*>(QString::fromLatin1(row) + "_SpinBox");
}

} // namespace

TEST(AttachmentMenuTest, ShowsOnlyThePanelOfThePickedShapeAndRefreshesIt)
{
  // With the preview off, a changed field stays in the panel and does not rebuild the attachment.
  platform::appSettings()->setValue(QStringLiteral("attachPreview"), QStringLiteral("0"));
  AttachmentMenu menu;
  const osg::ref_ptr<osg::MatrixTransform> tooth = plateTooth();
  // Stored as "RECTANGLE", the crossed name of the trapezium.
  const auto trapezium = makeAttachment(tooth, TrapeziumShape, "1.00_0.60_0.50_1.00_0.50_0.50");
  const auto ellipse = makeAttachment(tooth, EllipseShape, "1.50_0.00_1.00_1.00_0.50_0.50");

  menu.setAttachment(trapezium);
  ASSERT_EQ(menu.actions(), QList<QAction*>{ menu.panelActions()[TrapeziumShape] });
  AttachmentWidget* panel = shownPanel(menu);
  ASSERT_TRUE(panel);
  // Twice the stored half length of 0.60.
  EXPECT_DOUBLE_EQ(field(panel, "length2")->value(), 1.2);

  // A drag or an undo changed the attachment: the shown panel drops its unapplied fields.
  field(panel, "length")->setValue(3.0);
  menu.updateParFromDrag();
  // The typed 3.0 gives way to 2 * 1.00 from the attachment.
  EXPECT_DOUBLE_EQ(field(panel, "length")->value(), 2.0);

  // The options are read afresh each time a panel is shown.
  platform::appSettings()->setValue(QStringLiteral("attachPreview"), QStringLiteral("1"));
  menu.setAttachment(ellipse);
  ASSERT_EQ(menu.actions(), QList<QAction*>{ menu.panelActions()[EllipseShape] });
  AttachmentWidget* ellipsePanel = shownPanel(menu);
  ASSERT_TRUE(ellipsePanel);
  EXPECT_TRUE(ellipsePanel->findChild<QCheckBox*>("preview")->isChecked());
  EXPECT_DOUBLE_EQ(field(ellipsePanel, "length")->value(), 3.0);

  // An ellipse wider than long cannot be built: the panel reports it and no edit reaches the menu.
  int relayed = 0;
  OSGAttachmentModel* relayedGeode = nullptr;
  osg::Matrixd* relayedMatrix = nullptr;
  QObject::connect(&menu, &AttachmentMenu::attachEdited,
                   [&](OSGAttachmentModel* geode, osg::Matrixd& matrix, AttachmentModelPar&) {
                     ++relayed;
                     relayedGeode = geode;
                     relayedMatrix = &matrix;
                   });
  AttachmentModelPar tooWide = ellipse->parameters();
  // Half width 2.0 * 1.5 = 3.0 against a half length of 1.5.
  tooWide.halfWidth = 2.0 * tooWide.halfLength;
  ellipsePanel->applyParameters(tooWide);
  EXPECT_EQ(relayed, 0);
  EXPECT_EQ(ellipsePanel->findChild<QLabel*>("tips")->text(),
            QStringLiteral("参数错误，请重新设置尺寸和位置"));

  // Relayed as it is emitted, with the panel's own references.
  osg::Matrixd matrix;
  AttachmentModelPar par;
  // Emitted by hand, so the menu's relay is tested without a rebuild.
  emit ellipsePanel->attachEdited(ellipse.get(), matrix, par);
  EXPECT_EQ(relayed, 1);
  EXPECT_EQ(relayedGeode, ellipse.get());
  // Comparing addresses proves that the menu passes the reference on instead of a copy.
  EXPECT_EQ(relayedMatrix, &matrix);

  // Unbound panels ignore the refresh; an unknown attachment shows nothing.
  menu.clearAttachments();
  field(ellipsePanel, "length")->setValue(2.5);
  menu.updateParFromDrag();
  // A refresh still bound to the ellipse would have put 3.0 back.
  EXPECT_DOUBLE_EQ(field(ellipsePanel, "length")->value(), 2.5);
  menu.setAttachment(nullptr);
  EXPECT_TRUE(menu.actions().isEmpty());
  menu.updateParFromDrag();
  platform::appSettings()->remove(QStringLiteral("attachPreview"));
}

TEST(AttachmentMenuTest, PreviewRebuildsThePickedAttachmentAndReportsWhatItWas)
{
  platform::appSettings()->setValue(QStringLiteral("attachPreview"), QStringLiteral("1"));
  AttachmentMenu menu;
  const osg::ref_ptr<osg::MatrixTransform> tooth = plateTooth();
  const auto rectangle = makeAttachment(tooth, RectangleShape, "1.00_0.00_0.50_1.00_0.50_0.50");
  std::vector<AttachmentModelPar> before;
  std::vector<OSGAttachmentModel*> edited;
  QObject::connect(&menu, &AttachmentMenu::attachEdited,
                   [&](OSGAttachmentModel* geode, osg::Matrixd&, AttachmentModelPar& par) {
                     edited.push_back(geode);
                     // Copied, since the signal hands over a reference.
                     before.push_back(par);
                   });
  menu.setAttachment(rectangle);
  AttachmentWidget* panel = shownPanel(menu);
  ASSERT_TRUE(panel);

  // With the preview on, changing the field rebuilds at once: height 0.6 is stored as depth 2 *
  // 0.6 = 1.2, and the signal carries the earlier depth of 1.0.
  field(panel, "height")->setValue(0.6);
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_EQ(edited[0], rectangle.get());
  EXPECT_DOUBLE_EQ(before[0].depth, 1.0);
  EXPECT_DOUBLE_EQ(rectangle->parameters().depth, 1.2);
  // The new body replaces the old one as the only child.
  EXPECT_EQ(rectangle->getNumChildren(), 1u);
  EXPECT_EQ(panel->findChild<QLabel*>("tips")->text(), QStringLiteral("参数正常"));
  platform::appSettings()->remove(QStringLiteral("attachPreview"));
}
