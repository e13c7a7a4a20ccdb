/*
 * Exercises the attachment size panel by driving its spin boxes, sliders, check boxes and buttons,
 * found by object name. An edit goes from a field to its slider and to any field tied to it, then,
 * at once under preview or on Apply, to a rebuild that a recording subclass intercepts; a
 * successful rebuild is followed by the `attachEdited` signal, which a log copies. Because the
 * recorded rebuild leaves the attachment untouched, the stored parameters remain the reference for
 * ratios, cancelling and restoring. Lengths and widths are stored as halves of what the fields
 * show, while the height field shows half of the stored depth.
 */
#include "design/AttachmentWidget.h"
#include "design/AttachmentShape.h"
#include "design/OSGAttachmentModel.h"
#include "platform/appSettings.h"

#include <gtest/gtest.h>

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <string>
#include <vector>

namespace {

// A tooth node that carries only its size (description 10, mm).
osg::ref_ptr<osg::MatrixTransform> makeTooth(double size)
{
  osg::ref_ptr<osg::MatrixTransform> tooth = new osg::MatrixTransform;
  tooth->setName("teeth_UL3");
  // Placeholders fill entries 0 to 9 so that the size lands at index 10; changing their number
  // would move it.
  for (int entry = 0; entry < 10; ++entry)
    tooth->addDescription("0/0/0");
  tooth->addDescription(std::to_string(size));
  return tooth;
}

// An attachment as a loaded case holds it: stored parameters, no body.
osg::ref_ptr<OSGAttachmentModel> makeAttachment(osg::MatrixTransform* tooth, int shape,
                                                const AttachmentModelPar& par)
{
  // Field order matters: the shape's name, the six parameters in the order of
  // `AttachmentModelPar`, then a closing "0". The shape indexes the name table directly, so it
  // must be a valid entry.
  QStringList fields{ QString::fromLatin1(attachmentShapeNames[static_cast<std::size_t>(shape)]) };
  // Two decimals are kept, so a test value with more digits would not come back equal from the
  // attachment.
  for (double value :
       { par.halfLength, par.halfLength2, par.halfWidth, par.depth, par.horSplit, par.verSplit })
    fields << QString::number(value, 'f', 2);
  fields << QStringLiteral("0");
  osg::ref_ptr<OSGAttachmentModel> attachment = new OSGAttachmentModel(tooth, fields);
  // A matrix other than the identity lets a test tell that the edit signal carries this
  // attachment's placement.
  attachment->setMatrix(osg::Matrixd::translate(1.0, 2.0, 3.0));
  return attachment;
}

// Takes stored values, not field values: `sizes(1.0, 0.3, 1.5, 1.0)` shows as length 2.0, second
// length 0.6, width 3.0 and height 0.5.
AttachmentModelPar sizes(double halfLength, double halfLength2, double halfWidth, double depth,
                         double horSplit = 0.5, double verSplit = 0.5)
{
  return { halfLength, halfLength2, halfWidth, depth, horSplit, verSplit };
}

// A panel whose rebuilds only record what was asked and answer `succeed`.
class RecordingPanel : public AttachmentWidget
{
public:
  using AttachmentWidget::AttachmentWidget;

  // One entry for each rebuild asked for, including those answered with a failure, so its size
  // counts attempts.
  std::vector<AttachmentModelPar> requests;
  bool succeed = true;

protected:
  // Leaves the attachment as it is, so a success here does not change the stored sizes that later
  // edits start from.
  bool rebuildAttachment(OSGAttachmentModel&, const AttachmentModelPar& par,
                         const osg::Matrixd&) override
  {
    requests.push_back(par);
    return succeed;
  }
};

// Copies of what `attachEdited` carried.
struct EditLog
{
  // The connection captures `this`, so the log must stay at its address for as long as the panel
  // may emit.
  explicit EditLog(AttachmentWidget& panel)
  {
    QObject::connect(
      &panel, &AttachmentWidget::attachEdited,
      [this](OSGAttachmentModel* geode, osg::Matrixd& matrix, AttachmentModelPar& par) {
        // The matrix and parameters arrive as mutable references and are copied here; the
        // attachment is kept as a bare pointer, good for comparing but not for keeping it alive.
        geodes.push_back(geode);
        matrices.push_back(matrix);
        parameters.push_back(par);
      });
  }
  std::vector<OSGAttachmentModel*> geodes;
  std::vector<osg::Matrixd> matrices;
  std::vector<AttachmentModelPar> parameters;
};

// Gives null when the shape's panel has no such row, which a test uses to check that a row is
// absent; other callers must name a row the shape has.
QDoubleSpinBox* field(QWidget& panel, const QString& row)
{
  return panel.findChild<QDoubleSpinBox*>(row + QStringLiteral("_SpinBox"));
}

QSlider* slider(QWidget& panel, const QString& row)
{
  return panel.findChild<QSlider*>(row + QStringLiteral("_Slider"));
}

QCheckBox* box(QWidget& panel, const char* name)
{
  return panel.findChild<QCheckBox*>(QString::fromLatin1(name));
}

// A slider drag as the user makes it (only a pressed slider reports moves).
void dragSlider(QSlider* slider, int position)
{
  slider->setSliderDown(true);
  // Qt reports no move to the position the slider already holds, so a drag must name a different
  // one to have an effect.
  slider->setSliderPosition(position);
  slider->setSliderDown(false);
}

// Uses EXPECT rather than ASSERT so that one run reports every parameter that differs.
void expectSizes(const AttachmentModelPar& actual, const AttachmentModelPar& expected)
{
  EXPECT_DOUBLE_EQ(actual.halfLength, expected.halfLength);
  EXPECT_DOUBLE_EQ(actual.halfLength2, expected.halfLength2);
  EXPECT_DOUBLE_EQ(actual.halfWidth, expected.halfWidth);
  EXPECT_DOUBLE_EQ(actual.depth, expected.depth);
  EXPECT_DOUBLE_EQ(actual.horSplit, expected.horSplit);
  EXPECT_DOUBLE_EQ(actual.verSplit, expected.verSplit);
}

class AttachmentWidgetTest : public ::testing::Test
{
protected:
  // Ticking the boxes writes these two options to the application settings, which outlive the
  // panel. Removing them keeps one test's choices from deciding whether preview or the ratio is on
  // in the next.
  void SetUp() override
  {
    const auto settings = platform::appSettings();
    settings->remove(QStringLiteral("attachPreview"));
    settings->remove(QStringLiteral("attachKeepScale"));
  }

  osg::ref_ptr<osg::MatrixTransform> m_tooth = makeTooth(10.0); // fields up to 8 mm
};

TEST_F(AttachmentWidgetTest, KeepRatioTiesLengthAndWidthToTheStoredRatio)
{
  RecordingPanel panel(RectangleShape);
  EditLog log(panel);
  const AttachmentModelPar stored = sizes(1.0, 0.0, 0.5, 1.0);
  const auto attachment = makeAttachment(m_tooth, RectangleShape, stored);
  panel.setAttachment(attachment);
  box(panel, "preview")->setChecked(true);
  box(panel, "keepRatio")->setChecked(true);
  ASSERT_DOUBLE_EQ(field(panel, "length")->value(), 2.0);

  // The stored halves 1.0 and 0.5 give a ratio of 2 to 1, so length 3.0 brings width 1.5. Both
  // fields change, yet just one rebuild is asked for, with halves 1.5 and 0.75.
  field(panel, "length")->setValue(3.0);
  EXPECT_DOUBLE_EQ(field(panel, "width")->value(), 1.5);
  ASSERT_EQ(panel.requests.size(), 1u);
  expectSizes(panel.requests[0], sizes(1.5, 0.0, 0.75, 1.0));
  ASSERT_EQ(log.geodes.size(), 1u);
  EXPECT_EQ(log.geodes[0], attachment.get());
  EXPECT_EQ(log.matrices[0], osg::Matrixd::translate(1.0, 2.0, 3.0));
  // The signal hands over the stored parameters, not the ones requested from the rebuild.
  expectSizes(log.parameters[0], stored);

  // The other way round, still from the stored ratio (the recording rebuild stored nothing).
  field(panel, "width")->setValue(2.0);
  EXPECT_DOUBLE_EQ(field(panel, "length")->value(), 4.0);
  ASSERT_EQ(panel.requests.size(), 2u);
  expectSizes(panel.requests[1], sizes(2.0, 0.0, 1.0, 1.0));
  EXPECT_EQ(log.geodes.size(), 2u);
}

// With a tooth of size 10 the length reaches 0.8 × 10 = 8.0. Each case then lowers the length and
// checks which other limits move with it and whether values above a new limit are pulled down.
TEST_F(AttachmentWidgetTest, LimitsFollowTheToothSizeAndTheLength)
{
  const struct
  {
    int shape;
    AttachmentModelPar stored;
    double newLength;
    double widthMax, width;     // after the new length
    double length2Max, length2; // -1 where the shape has no such row
  } cases[] = {
    // The ellipse's width never exceeds its length; lowering the length drags the width along.
    { EllipseShape, sizes(1.5, 0.0, 1.0, 1.0), 1.5, 1.5, 1.5, -1, -1 },
    { RectangleShape, sizes(1.5, 0.0, 1.0, 1.0), 1.5, 8.0, 2.0, -1, -1 },
    // The trapezium's top stays within 0.8 of its bottom.
    { TrapeziumShape, sizes(1.0, 0.6, 0.5, 1.0), 1.0, 8.0, 1.0, 0.8, 0.8 },
    // The cross's bar thickness stays within 0.4 of the tooth size, whatever the length.
    { CrossShape, sizes(1.0, 0.3, 1.0, 1.0), 1.0, 8.0, 2.0, 4.0, 0.6 },
  };
  // In the trapezium case the length goes from 2.0 to 1.0, so the top's limit falls to 0.8 × 1.0
  // and its 1.2 is cut to 0.8. The cross keeps its 0.6, since its limit of 0.4 × 10 = 4.0 does not
  // depend on the length.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    RecordingPanel panel(c.shape);
    const auto attachment = makeAttachment(m_tooth, c.shape, c.stored);
    panel.setAttachment(attachment);
    EXPECT_DOUBLE_EQ(field(panel, "length")->maximum(), 8.0);
    // Sliders count in hundredths of the field's unit, so 8.0 becomes 800.
    EXPECT_EQ(slider(panel, "length")->maximum(), 800);

    field(panel, "length")->setValue(c.newLength);
    EXPECT_DOUBLE_EQ(field(panel, "width")->maximum(), c.widthMax);
    EXPECT_DOUBLE_EQ(field(panel, "width")->value(), c.width);
    EXPECT_EQ(slider(panel, "width")->value(), static_cast<int>(c.width * 100));
    if (c.length2Max >= 0) {
      EXPECT_DOUBLE_EQ(field(panel, "length2")->maximum(), c.length2Max);
      EXPECT_DOUBLE_EQ(field(panel, "length2")->value(), c.length2);
    } else {
      EXPECT_FALSE(field(panel, "length2"));
    }
    // 20.0 lies above every limit in the table, so the field must stop at its current maximum.
    field(panel, "width")->setValue(20.0);
    EXPECT_DOUBLE_EQ(field(panel, "width")->value(), c.widthMax);
    EXPECT_TRUE(panel.requests.empty()); // preview is off
  }

  // A tooth without a size allows no length at all.
  RecordingPanel panel(RectangleShape);
  const auto sizeless = makeTooth(0.0);
  panel.setAttachment(makeAttachment(sizeless, RectangleShape, sizes(1.0, 0.0, 0.5, 1.0)));
  // Stored length 2.0 and width 1.0 both drop to 0, which also means that the usual minimum of 0.5
  // has given way; binding the next tooth has to set it again.
  EXPECT_DOUBLE_EQ(field(panel, "length")->value(), 0.0);
  EXPECT_DOUBLE_EQ(field(panel, "width")->value(), 0.0);
  // The form minimum comes back with a tooth that has a size.
  panel.setAttachment(makeAttachment(m_tooth, RectangleShape, sizes(1.0, 0.0, 0.5, 1.0)));
  EXPECT_DOUBLE_EQ(field(panel, "length")->minimum(), 0.5);
  EXPECT_EQ(slider(panel, "length")->minimum(), 50);
}

// Lowering an ellipse's length below its width changes two fields, but it is one edit: one
// rebuild with both sizes, not a rebuild from inside the other.
TEST_F(AttachmentWidgetTest, LengthThatClampsTheWidthRebuildsOnceWithBoth)
{
  RecordingPanel panel(EllipseShape);
  EditLog log(panel);
  const auto attachment = makeAttachment(m_tooth, EllipseShape, sizes(1.5, 0.0, 1.0, 1.0));
  panel.setAttachment(attachment);
  box(panel, "preview")->setChecked(true);

  field(panel, "length")->setValue(1.5);
  ASSERT_EQ(panel.requests.size(), 1u);
  // Length 3.0 and width 2.0 both end at 1.5, hence the halves of 0.75. A rebuild started by the
  // width's own change would show up as a second request.
  expectSizes(panel.requests[0], sizes(0.75, 0.0, 0.75, 1.0));
  EXPECT_EQ(log.geodes.size(), 1u);
}

TEST_F(AttachmentWidgetTest, SlidersFollowFieldsTruncatedAndWithinTheirRange)
{
  RecordingPanel panel(CrossShape);
  const auto attachment = makeAttachment(m_tooth, CrossShape, sizes(1.0, 0.3, 1.0, 1.0));
  panel.setAttachment(attachment);
  const struct
  {
    const char* row;
    double value;
    int position;
  } cases[] = {
    { "height", 0.3, 30 },     { "height", 0.6, 60 },
    { "height", 1.2, 75 },     // the field reaches further than its slider
    { "hor_split", 0.29, 28 }, // 0.29 × 100 falls just below 29
    { "ver_split", 0.57, 56 }, { "length", 2.35, 235 },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.value));
    field(panel, c.row)->setValue(c.value);
    // The field must keep its exact value even where the slider cannot show it. If the slider's
    // new position were written back, 0.29 would turn into 0.28 and a height of 1.2 into 0.75.
    EXPECT_DOUBLE_EQ(field(panel, c.row)->value(), c.value);
    EXPECT_EQ(slider(panel, c.row)->value(), c.position);
  }
  EXPECT_EQ(slider(panel, "height")->maximum(), 75);

  const struct
  {
    const char* row;
    int position;
    double value;
  } drags[] = {
    { "height", 45, 0.45 }, { "length2", 120, 1.2 },   { "length", 300, 3.0 },
    { "width", 120, 1.2 },  { "hor_split", 45, 0.45 }, { "ver_split", 5, 0.05 },
  };
  for (const auto& d : drags) {
    SCOPED_TRACE(d.row);
    // In this direction the position is divided by 100 exactly: 45 gives 0.45.
    dragSlider(slider(panel, d.row), d.position);
    EXPECT_DOUBLE_EQ(field(panel, d.row)->value(), d.value);
  }
  EXPECT_TRUE(panel.requests.empty());
}

TEST_F(AttachmentWidgetTest, WithoutPreviewOnlyApplyRebuildsFromAllFieldsAndCancelDiscards)
{
  RecordingPanel panel(CrossShape);
  EditLog log(panel);
  const AttachmentModelPar stored = sizes(1.0, 0.3, 1.5, 1.0, 0.5, 0.5);
  const auto attachment = makeAttachment(m_tooth, CrossShape, stored);
  panel.setAttachment(attachment);
  ASSERT_TRUE(panel.findChild<QPushButton*>("applyEdit")->isEnabled());

  // Mixes drags and typed values to show that both only change the fields while preview is off.
  dragSlider(slider(panel, "length"), 300);
  dragSlider(slider(panel, "height"), 70);
  field(panel, "length2")->setValue(1.0);
  field(panel, "hor_split")->setValue(0.25);
  field(panel, "ver_split")->setValue(1.0);
  field(panel, "width")->setValue(2.0);
  EXPECT_TRUE(panel.requests.empty());
  EXPECT_TRUE(log.geodes.empty());

  panel.findChild<QPushButton*>("applyEdit")->click();
  ASSERT_EQ(panel.requests.size(), 1u);
  // Apply collects all six rows: length 3.0, second length 1.0 and width 2.0 are halved to 1.5,
  // 0.5 and 1.0, height 0.7 is doubled to a depth of 1.4, and the splits pass unchanged.
  expectSizes(panel.requests[0], sizes(1.5, 0.5, 1.0, 1.4, 0.25, 1.0));
  EXPECT_EQ(log.geodes.size(), 1u);

  // The rebuild here stored nothing, so cancelling shows the stored sizes again.
  panel.findChild<QPushButton*>("cancel")->click();
  EXPECT_DOUBLE_EQ(field(panel, "length")->value(), 2.0);
  EXPECT_DOUBLE_EQ(field(panel, "width")->value(), 3.0);
  EXPECT_DOUBLE_EQ(field(panel, "height")->value(), 0.5);
  EXPECT_DOUBLE_EQ(field(panel, "length2")->value(), 0.6);
  EXPECT_DOUBLE_EQ(field(panel, "hor_split")->value(), 0.5);
  EXPECT_DOUBLE_EQ(field(panel, "ver_split")->value(), 0.5);
  EXPECT_EQ(slider(panel, "length")->value(), 200);
  // The count is still the one from Apply: cancelling resets fields and sliders without a rebuild.
  EXPECT_EQ(panel.requests.size(), 1u);

  // A rectangle's apply keeps the sizes it has no field for.
  RecordingPanel rectangle(RectangleShape);
  const auto bar = makeAttachment(m_tooth, RectangleShape, sizes(1.0, 0.7, 0.5, 1.0, 0.2, 0.3));
  rectangle.setAttachment(bar);
  rectangle.findChild<QPushButton*>("applyEdit")->click();
  ASSERT_EQ(rectangle.requests.size(), 1u);
  // 0.7, 0.2 and 0.3 can only come from the stored parameters; filling absent rows with defaults
  // would lose them.
  expectSizes(rectangle.requests[0], sizes(1.0, 0.7, 0.5, 1.0, 0.2, 0.3));
}

TEST_F(AttachmentWidgetTest, OptionsAreReadAndWrittenAsTexts)
{
  const struct
  {
    const char* text;
    bool on;
  } cases[] = { { "", false }, { "0", false }, { "FALSE", false }, { "1", true }, { "yes", true } };
  RecordingPanel panel(EllipseShape);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    platform::appSettings()->setValue(QStringLiteral("attachPreview"), QString::fromLatin1(c.text));
    platform::appSettings()->setValue(QStringLiteral("attachKeepScale"),
                                      QString::fromLatin1(c.text));
    panel.loadOptions();
    EXPECT_EQ(box(panel, "preview")->isChecked(), c.on);
    EXPECT_EQ(box(panel, "keepRatio")->isChecked(), c.on);
    // Apply and Cancel are enabled only while preview is off, since under preview each edit is
    // already carried out.
    EXPECT_EQ(panel.findChild<QPushButton*>("applyEdit")->isEnabled(), !c.on);
    EXPECT_EQ(panel.findChild<QPushButton*>("cancel")->isEnabled(), !c.on);
    // Reading writes nothing back.
    EXPECT_EQ(platform::appSettings()->value(QStringLiteral("attachPreview")).toString(),
              QString::fromLatin1(c.text));
  }

  // The last case left both boxes ticked, so this is a real change. Setting a box to the state it
  // already has emits no toggle, and nothing would be written.
  box(panel, "preview")->setChecked(false);
  box(panel, "keepRatio")->setChecked(false);
  EXPECT_EQ(platform::appSettings()->value(QStringLiteral("attachPreview")).toString(), "0");
  EXPECT_EQ(platform::appSettings()->value(QStringLiteral("attachKeepScale")).toString(), "0");
  EXPECT_TRUE(panel.findChild<QPushButton*>("applyEdit")->isEnabled());
  box(panel, "preview")->setChecked(true);
  box(panel, "keepRatio")->setChecked(true);
  EXPECT_EQ(platform::appSettings()->value(QStringLiteral("attachPreview")).toString(), "1");
  EXPECT_EQ(platform::appSettings()->value(QStringLiteral("attachKeepScale")).toString(), "1");
  EXPECT_FALSE(panel.findChild<QPushButton*>("applyEdit")->isEnabled());
  EXPECT_FALSE(panel.findChild<QPushButton*>("cancel")->isEnabled());
}

TEST_F(AttachmentWidgetTest, FailedRebuildRestoresTheFieldsAndTurnsTheTipRed)
{
  RecordingPanel panel(TrapeziumShape);
  EditLog log(panel);
  const auto attachment = makeAttachment(m_tooth, TrapeziumShape, sizes(1.0, 0.6, 0.5, 1.0));
  panel.setAttachment(attachment);
  box(panel, "preview")->setChecked(true);
  auto* tips = panel.findChild<QLabel*>("tips");

  panel.succeed = false;
  field(panel, "length")->setValue(1.0); // also lowers the top to 0.8
  ASSERT_EQ(panel.requests.size(), 1u);
  // The new length 1.0 limits the top to 0.8, so the request holds halves 0.5 and 0.4, and a
  // failure has to undo both fields.
  expectSizes(panel.requests[0], sizes(0.5, 0.4, 0.5, 1.0));
  EXPECT_TRUE(log.geodes.empty());
  EXPECT_DOUBLE_EQ(field(panel, "length")->value(), 2.0);
  // The top's limit has to rise from 0.8 back to 0.8 × 2.0 = 1.6 before 1.2 is put back; in the
  // other order the field would clamp it to 0.8.
  EXPECT_DOUBLE_EQ(field(panel, "length2")->value(), 1.2);
  EXPECT_DOUBLE_EQ(field(panel, "length2")->maximum(), 1.6);
  EXPECT_EQ(slider(panel, "length")->value(), 200);
  EXPECT_EQ(tips->text(), QStringLiteral("参数错误，请重新设置尺寸和位置"));
  // A palette holds a separate colour for each group, so the red is checked in all three.
  for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
    EXPECT_EQ(tips->palette().color(group, QPalette::WindowText), QColor(170, 0, 0));
  EXPECT_EQ(panel.requests.size(), 1u); // restoring the fields rebuilt nothing

  panel.succeed = true;
  field(panel, "height")->setValue(0.6);
  // This is the first signal in the log, as the failed rebuild emitted none.
  EXPECT_EQ(log.geodes.size(), 1u);
  EXPECT_EQ(tips->text(), QStringLiteral("参数正常"));
  EXPECT_EQ(tips->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 85, 0));
}

TEST_F(AttachmentWidgetTest, UnboundPanelRebuildsAndEmitsNothing)
{
  RecordingPanel panel(CrossShape);
  EditLog log(panel);
  // Tries every way to start a rebuild, and is run for each unbound state: never bound, cleared,
  // and bound to a destroyed attachment.
  auto exercise = [&panel] {
    // Preview must be off first: it enables Apply and Cancel, and `click()` on a disabled button
    // does nothing.
    box(panel, "preview")->setChecked(false);
    panel.findChild<QPushButton*>("applyEdit")->click();
    panel.findChild<QPushButton*>("cancel")->click();
    // With preview on, the field steps below would each ask for a rebuild if an attachment were
    // bound.
    box(panel, "preview")->setChecked(true);
    box(panel, "keepRatio")->setChecked(true);
    for (const char* row : { "height", "length2", "length", "width", "hor_split", "ver_split" })
      field(panel, row)->setValue(field(panel, row)->value() + 0.1);
    // Calls the rebuild path directly, past the fields and buttons, which must also stop when
    // nothing is bound.
    panel.applyParameters(sizes(1.0, 0.3, 1.0, 1.0));
  };

  exercise();
  // One step of 0.1 from the minimum of 0.5. Neither the later width step with the ratio box
  // ticked nor the direct call with a half length of 1.0 moves the length again.
  EXPECT_DOUBLE_EQ(field(panel, "length")->value(), 0.6); // the fields still move
  EXPECT_EQ(slider(panel, "length")->value(), 60);

  // Cleared, and bound to an attachment that has been destroyed since.
  panel.setAttachment(makeAttachment(m_tooth, CrossShape, sizes(1.0, 0.3, 1.0, 1.0)));
  panel.clearAttachment();
  exercise();
  {
    osg::ref_ptr<OSGAttachmentModel> doomed =
      makeAttachment(m_tooth, CrossShape, sizes(1.0, 0.3, 1.0, 1.0));
    // The block's end drops the test's reference, so the panel must notice the destroyed
    // attachment and not use a stale pointer.
    panel.setAttachment(doomed);
  }
  exercise();
  // Called as a slot because `exercise` leaves preview on, and with it the Cancel button disabled
  // to clicks.
  panel.on_cancel_clicked();
  EXPECT_TRUE(panel.requests.empty());
  EXPECT_TRUE(log.geodes.empty());
}

} // namespace
