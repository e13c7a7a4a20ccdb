/*
 * Turns edits of an attachment's size fields into rebuilds of its body and keeps fields, sliders
 * and limits in step. A dragged slider writes its spin box; the spin box's change slot moves the
 * slider, adjusts dependent fields and, with preview on, hands a full parameter set to
 * applyParameters. Without preview the apply button gathers the fields instead. Parameter sets
 * start from the attachment's stored values, so sizes the shape has no field for stay as they
 * were. While the panel fills its fields from an attachment, m_updating is raised and the change
 * slots stop before rebuilding.
 */
#include "design/AttachmentWidget.h"

#include "design/AttachmentShape.h"
#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"
#include "design/descriptionNumber.h"
#include "platform/appSettings.h"
#include "styles/widgetStyles.h"

#include "ui_AttachmentWidget.h"

#include <QColor>
#include <QCoreApplication>
#include <QIcon>
#include <QPalette>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStringList>

#include <algorithm>

namespace {

// A length or width field shows the full size of a stored half size (mm).
constexpr double sizeDisplayFactor = 2.0;
// The height field shows half the stored depth (mm).
constexpr double heightDisplayFactor = 0.5;
// Slider positions per field unit.
constexpr double sliderStepsPerUnit = 100.0;
// Lowest length or width of the form (mm); a lower maximum takes its place.
constexpr double sizeFieldMinimumMm = 0.5;
// Length and width may reach this share of the owner tooth's size.
constexpr double sizeLimitPerToothSize = 0.8;
// A trapezium's top may reach this share of its bottom.
constexpr double trapeziumTopShare = 0.8;
// A cross's bar thickness may reach this share of the length limit (0.4 of the tooth size).
constexpr double crossThicknessShare = 0.5;
constexpr unsigned int toothSizeEntry = 10;

const QColor tipOkColour(0, 85, 0);
const QColor tipErrorColour(170, 0, 0);

const QString previewKey = QStringLiteral("attachPreview");
const QString keepRatioKey = QStringLiteral("attachKeepScale");

// Slider position for a field value: truncated toward zero, as the slider reads it back / 100.
int sliderPosition(double fieldValue)
{
  return static_cast<int>(fieldValue * sliderStepsPerUnit);
}

// Moving the slider from code does not loop back into the spin box: the panel listens to
// sliderMoved, which Qt emits only while the slider is held down. A removed row passes null here
// and is skipped.
void followField(QSlider* slider, double fieldValue)
{
  if (slider)
    slider->setValue(sliderPosition(fieldValue));
}

// Setting a value that differs from the current one runs the field's change slot at once, so
// callers that must not start a rebuild raise m_updating first. The spin box clamps the value to
// its range, so set the range before the value.
void setField(QDoubleSpinBox* spin, double value)
{
  if (spin)
    spin->setValue(value);
}

// Sets a size field's maximum and its slider's range. The field's own signal is blocked: a value
// lowered to the new maximum must not start a rebuild of its own in the middle of another change,
// so the caller learns of it from the result (true when the value was lowered) instead. The form
// minimum returns once the maximum allows it again.
bool setSizeMaximum(QDoubleSpinBox* spin, QSlider* slider, double maximum)
{
  if (!spin)
    return false;
  const double before = spin->value();
  {
    const QSignalBlocker blocker(spin);
    // With a maximum of 8.0 the range is 0.5 to 8.0; with 0.3 it is 0.3 to 0.3, since the minimum
    // may not exceed the maximum.
    spin->setRange(std::min(sizeFieldMinimumMm, maximum), maximum);
  }
  // The blocked signal also keeps the change slot from moving the slider, so its range and
  // position are set by hand.
  if (slider) {
    slider->setRange(sliderPosition(spin->minimum()), sliderPosition(spin->maximum()));
    followField(slider, spin->value());
  }
  // The comparison also catches a value raised because the minimum went back up, so the caller
  // picks up a change in either direction.
  return spin->value() != before;
}

// Takes a parameter row out of the panel and destroys its widgets and its layout.
void removeRow(QBoxLayout* column, QLayout* row)
{
  // Removing the row from the column only detaches it; the row, its items and their widgets still
  // have to be deleted here. In the loop the widget is declared last and so is destroyed before
  // the layout item that refers to it. A spacer item has no widget and leaves that pointer null.
  column->removeItem(row);
  while (QLayoutItem* taken = row->takeAt(0)) {
    const std::unique_ptr<QLayoutItem> item(taken);
    const std::unique_ptr<QWidget> widget(item->widget());
  }
  const std::unique_ptr<QLayout> owned(row);
}

QIcon resourceIcon(const char* name)
{
  return QIcon(QStringLiteral(":/Resources/") + QString::fromUtf8(name));
}

} // namespace

AttachmentWidget::AttachmentWidget(int shape, QWidget* parent)
  : QWidget(parent)
  , m_ui(std::make_unique<Ui::AttachmentWidget>())
  , m_shape(shape)
{
  Ui::AttachmentWidget& ui = *m_ui;
  // setupUi also connects the on_<object>_<signal> slots by name. Renaming a form widget or a slot
  // on one side only still compiles but leaves the control without effect.
  ui.setupUi(this);

  for (QSlider* slider : { ui.height_Slider, ui.length2_Slider, ui.length_Slider, ui.width_Slider,
                           ui.hor_split_Slider, ui.ver_split_Slider })
    styles::setSliderStyle(slider, QStringLiteral("#E8EDF2"), QStringLiteral("#393"),
                           QStringLiteral("#393"));

  loadOptions();

  // The pointers of removed rows are cleared so that nothing reaches a destroyed widget.
  auto removeLength2 = [&ui] {
    removeRow(ui.verticalLayout, ui.length2);
    ui.length2 = nullptr;
    ui.length2_icon = nullptr;
    ui.length2_label = nullptr;
    ui.length2_Slider = nullptr;
    ui.length2_SpinBox = nullptr;
  };
  auto removeSplits = [&ui] {
    removeRow(ui.verticalLayout, ui.hor_split);
    removeRow(ui.verticalLayout, ui.ver_split);
    ui.hor_split = nullptr;
    ui.hor_split_icon = nullptr;
    ui.hor_split_label = nullptr;
    ui.hor_split_Slider = nullptr;
    ui.hor_split_SpinBox = nullptr;
    ui.ver_split = nullptr;
    ui.ver_split_icon = nullptr;
    ui.ver_split_label = nullptr;
    ui.ver_split_Slider = nullptr;
    ui.ver_split_SpinBox = nullptr;
  };

  // The second length row survives only where halfLength2 has a meaning: the trapezium's top edge
  // and the cross's bar thickness. Only the cross keeps the split rows, so it removes nothing.
  switch (shape) {
    case EllipseShape:
      ui.style_label->setText(QStringLiteral("固位附件"));
      ui.length_label->setText(QStringLiteral("椭圆长轴"));
      ui.width_label->setText(QStringLiteral("椭圆短轴"));
      ui.length_icon->setIcon(resourceIcon("label-ellipsoid-width.svg"));
      ui.width_icon->setIcon(resourceIcon("label-ellipsoid-height.svg"));
      removeLength2();
      removeSplits();
      break;
    case RectangleShape:
      ui.style_label->setText(QStringLiteral("控根附件"));
      ui.length_label->setText(QStringLiteral("矩形长度"));
      ui.width_label->setText(QStringLiteral("矩形宽度"));
      ui.length_icon->setIcon(resourceIcon("label-rectangle-width.svg"));
      ui.width_icon->setIcon(resourceIcon("label-rectangle-height.svg"));
      removeLength2();
      removeSplits();
      break;
    case TrapeziumShape:
      ui.style_label->setText(QStringLiteral("扭转附件"));
      ui.length2_label->setText(QStringLiteral("梯形上底"));
      ui.length_label->setText(QStringLiteral("梯形下底"));
      ui.width_label->setText(QStringLiteral("梯形高度"));
      ui.length_icon->setIcon(resourceIcon("label-trapezium-bottomwidth.svg"));
      ui.length2_icon->setIcon(resourceIcon("label-trapezium-topwidth.svg"));
      ui.width_icon->setIcon(resourceIcon("label-trapezium-height.svg"));
      removeSplits();
      break;
    case CrossShape:
      ui.style_label->setText(QStringLiteral("十字附件"));
      ui.length_label->setText(QStringLiteral("十字长轴"));
      ui.width_label->setText(QStringLiteral("十字短轴"));
      ui.length2_label->setText(QStringLiteral("十字宽度"));
      break;
    default:
      break;
  }
  update();
}

AttachmentWidget::~AttachmentWidget() = default;

void AttachmentWidget::setAttachment(OSGAttachmentModel* attachment)
{
  m_attachment = attachment;
  if (!attachment)
    return;
  Ui::AttachmentWidget& ui = *m_ui;
  // Filling the fields below runs their change slots. With the flag up they still move sliders and
  // adjust dependent maxima, but rebuild nothing.
  const QScopedValueRollback<bool> updating(m_updating, true);
  m_shape = attachment->shapeCode();

  // A negative size from a damaged case counts as no size at all.
  const double toothSize =
    std::max(0.0, design::descriptionNumber(attachment->ownerTooth(), toothSizeEntry));
  // A tooth size of 10 gives a limit of 8.0. A size of 0 closes both fields to the single value 0.
  const double limit = sizeLimitPerToothSize * toothSize;
  // The limits go in before the values; otherwise the new sizes would be clamped to the range left
  // by the attachment shown before. A stored size above the limit is shown lowered, while the
  // attachment itself keeps it until an edit writes that field.
  setSizeMaximum(ui.length_SpinBox, ui.length_Slider, limit);
  setSizeMaximum(ui.width_SpinBox, ui.width_Slider, limit);

  const AttachmentModelPar& par = attachment->parameters();
  // A stored halfLength of 1.5 shows as 3.0, and a depth of 1.0 shows as a height of 0.5.
  setField(ui.length_SpinBox, sizeDisplayFactor * par.halfLength);
  setField(ui.width_SpinBox, sizeDisplayFactor * par.halfWidth);
  setField(ui.height_SpinBox, heightDisplayFactor * par.depth);

  switch (m_shape) {
    case EllipseShape:
      // The length slot sets this maximum too, but it does not run when the new length equals the
      // one already shown, and the width would then keep the wider tooth limit set above.
      setSizeMaximum(ui.width_SpinBox, ui.width_Slider, ui.length_SpinBox->value());
      break;
    case TrapeziumShape:
      // The maximum must precede the value here as well: a bottom of 3.0 allows a top of up to
      // 2.4.
      setSizeMaximum(ui.length2_SpinBox, ui.length2_Slider,
                     trapeziumTopShare * ui.length_SpinBox->value());
      setField(ui.length2_SpinBox, sizeDisplayFactor * par.halfLength2);
      break;
    case CrossShape:
      // This limit hangs on the length field's maximum, not its value, so it stays fixed while the
      // length is edited: with a tooth size of 10, 0.5 * 8.0 = 4.0.
      setSizeMaximum(ui.length2_SpinBox, ui.length2_Slider,
                     crossThicknessShare * ui.length_SpinBox->maximum());
      setField(ui.length2_SpinBox, sizeDisplayFactor * par.halfLength2);
      setField(ui.hor_split_SpinBox, par.horSplit);
      setField(ui.ver_split_SpinBox, par.verSplit);
      break;
    default:
      break;
  }
}

void AttachmentWidget::loadOptions()
{
  const auto settings = platform::appSettings();
  // A text value reads as off when empty, "0" or "false" in any letter case.
  const bool preview = settings->value(previewKey).toBool();
  const bool keepRatio = settings->value(keepRatioKey).toBool();

  Ui::AttachmentWidget& ui = *m_ui;
  // The toggled signal is blocked below, so on_preview_toggled will not set the buttons; they are
  // set here.
  ui.applyEdit->setEnabled(!preview);
  ui.cancel->setEnabled(!preview);
  {
    // Loading is no choice of the user's: nothing is written back.
    const QSignalBlocker previewBlocker(ui.preview);
    const QSignalBlocker keepRatioBlocker(ui.keepRatio);
    ui.preview->setChecked(preview);
    ui.keepRatio->setChecked(keepRatio);
  }
  setTip(tipOkColour, QStringLiteral("参数正常"));
}

void AttachmentWidget::setDesignModel(OSGDesignModel* design)
{
  // The guarded pointer turns null when the design is destroyed, after which applyParameters
  // rebuilds the attachment directly.
  m_design = design;
}

void AttachmentWidget::clearAttachment()
{
  // Field changes still move the sliders and dependent limits after this, but find no attachment
  // to rebuild.
  m_attachment = nullptr;
}

void AttachmentWidget::applyParameters(AttachmentModelPar par)
{
  // The counted reference keeps the attachment alive through the rebuild and the signal, even if
  // one of them takes it off its tooth.
  osg::ref_ptr<OSGAttachmentModel> attachment;
  if (!m_attachment.lock(attachment))
    return;

  // Both values are copied before the rebuild replaces them, because they are what an undo needs
  // to go back to.
  osg::Matrixd movedFromMatrix = attachment->getMatrix();
  AttachmentModelPar editFromPar = attachment->parameters();
  // The lambda refers to this function's locals, so it must be run before applyParameters returns
  // and not be stored.
  const auto rebuild = [&] {
    return rebuildAttachment(*attachment, par, osg::Matrixd(movedFromMatrix));
  };
  // The design decides whether the edit is the working stage's own copy's.
  using Edit = OSGDesignModel::AttachmentEdit;
  const Edit edit = m_design ? m_design->editAttachment(*attachment, movedFromMatrix, rebuild)
                             : (rebuild() ? Edit::Edited : Edit::Failed);
  if (edit != Edit::Failed) {
    setTip(tipOkColour, QStringLiteral("参数正常"));
    // Any other successful result means the design has reported the edit itself; emitting here too
    // would report the same edit twice.
    if (edit == Edit::Edited)
      emit attachEdited(attachment.get(), movedFromMatrix, editFromPar);
    return;
  }

  {
    // Pending events are handled first, with the flag up: field changes still waiting in the queue
    // rebuild nothing, and the stored values written afterwards replace whatever they left in the
    // fields. In the opposite order a late change could overwrite the restored values.
    const QScopedValueRollback<bool> updating(m_updating, true);
    QCoreApplication::processEvents();
    showStoredParameters(*attachment);
  }
  setTip(tipErrorColour, QStringLiteral("参数错误，请重新设置尺寸和位置"));
}

void AttachmentWidget::on_cancel_clicked()
{
  osg::ref_ptr<OSGAttachmentModel> attachment;
  if (!m_attachment.lock(attachment))
    return;
  // The same order as after a failed rebuild: waiting input is drained before the stored values
  // are written. The status line is left as it is.
  const QScopedValueRollback<bool> updating(m_updating, true);
  QCoreApplication::processEvents();
  showStoredParameters(*attachment);
}

bool AttachmentWidget::rebuildAttachment(OSGAttachmentModel& attachment,
                                         const AttachmentModelPar& par, const osg::Matrixd& matrix)
{
  return attachment.rebuild(par, matrix, false, false);
}

void AttachmentWidget::on_height_SpinBox_valueChanged(double value)
{
  followField(m_ui->height_Slider, value);
  if (const osg::ref_ptr<OSGAttachmentModel> attachment = previewTarget()) {
    AttachmentModelPar par = attachment->parameters();
    // The field holds half the depth, so a height of 0.5 stores a depth of 1.0.
    par.depth = value / heightDisplayFactor;
    applyParameters(par);
  }
}

void AttachmentWidget::on_length_SpinBox_valueChanged(double value)
{
  Ui::AttachmentWidget& ui = *m_ui;
  followField(ui.length_Slider, value);
  // This runs before the m_updating check because the dependent maxima must follow the length even
  // when the panel itself writes it. The dependent fields change with their signals blocked, so
  // the result is the only notice that their values moved.
  const DependentClamps clamps = limitLengthDependents();
  osg::ref_ptr<OSGAttachmentModel> attachment;
  if (m_updating || !m_attachment.lock(attachment))
    return;

  const AttachmentModelPar& stored = attachment->parameters();
  AttachmentModelPar par = stored;
  par.halfLength = value / sizeDisplayFactor;
  // A stored length of 0 gives no ratio to keep.
  if (keepRatioOn() && stored.halfLength > 0.0) {
    // The ratio comes from the stored sizes, not the fields. With stored halves of 2.0 and 1.0, a
    // length of 5.0 gives a halfLength of 2.5, a halfWidth of 1.25 and a width field of 2.5.
    par.halfWidth = par.halfLength * stored.halfWidth / stored.halfLength;
    // Without the flag the width slot would scale the length in turn and start a rebuild of its
    // own.
    const QScopedValueRollback<bool> updating(m_updating, true);
    setField(ui.width_SpinBox, sizeDisplayFactor * par.halfWidth);
  } else if (clamps.width) {
    // An ellipse 4.0 long and 3.5 wide that is shortened to 3.0 has its width field lowered to
    // 3.0, so halfWidth becomes 1.5.
    par.halfWidth = ui.width_SpinBox->value() / sizeDisplayFactor;
  }
  // Keeping the ratio does not scale a trapezium's top; it changes only when the new maximum
  // forces it. With the length at 4.0, a top of 4.0 drops to 3.2 and halfLength2 becomes 1.6.
  if (clamps.length2)
    par.halfLength2 = ui.length2_SpinBox->value() / sizeDisplayFactor;
  // Without preview the ratio and the limits have still moved the fields, and the values wait
  // there for the apply button.
  if (ui.preview->isChecked())
    applyParameters(par);
}

void AttachmentWidget::on_width_SpinBox_valueChanged(double value)
{
  Ui::AttachmentWidget& ui = *m_ui;
  followField(ui.width_Slider, value);
  osg::ref_ptr<OSGAttachmentModel> attachment;
  if (m_updating || !m_attachment.lock(attachment))
    return;

  const AttachmentModelPar& stored = attachment->parameters();
  AttachmentModelPar par = stored;
  par.halfWidth = value / sizeDisplayFactor;
  if (keepRatioOn() && stored.halfWidth > 0.0) {
    par.halfLength = par.halfWidth * stored.halfLength / stored.halfWidth;
    // The length slot discards its clamp result while m_updating is set, so the top's value is
    // remembered here and compared afterwards.
    const double length2Before = ui.length2_SpinBox ? ui.length2_SpinBox->value() : 0.0;
    {
      // The length slot still runs, for its slider and dependent limits, but returns before
      // scaling the width back or rebuilding.
      const QScopedValueRollback<bool> updating(m_updating, true);
      setField(ui.length_SpinBox, sizeDisplayFactor * par.halfLength);
    }
    // The new length may have lowered a trapezium's top with it.
    if (ui.length2_SpinBox && ui.length2_SpinBox->value() != length2Before)
      par.halfLength2 = ui.length2_SpinBox->value() / sizeDisplayFactor;
  }
  if (ui.preview->isChecked())
    applyParameters(par);
}

void AttachmentWidget::on_length2_SpinBox_valueChanged(double value)
{
  followField(m_ui->length2_Slider, value);
  if (const osg::ref_ptr<OSGAttachmentModel> attachment = previewTarget()) {
    AttachmentModelPar par = attachment->parameters();
    // A top lowered by a shorter length does not come through here, since its signal is blocked
    // then; the length and width slots add it to their own parameter set.
    par.halfLength2 = value / sizeDisplayFactor;
    applyParameters(par);
  }
}

void AttachmentWidget::on_hor_split_SpinBox_valueChanged(double value)
{
  followField(m_ui->hor_split_Slider, value);
  if (const osg::ref_ptr<OSGAttachmentModel> attachment = previewTarget()) {
    AttachmentModelPar par = attachment->parameters();
    par.horSplit = value;
    applyParameters(par);
  }
}

void AttachmentWidget::on_ver_split_SpinBox_valueChanged(double value)
{
  followField(m_ui->ver_split_Slider, value);
  if (const osg::ref_ptr<OSGAttachmentModel> attachment = previewTarget()) {
    AttachmentModelPar par = attachment->parameters();
    par.verSplit = value;
    applyParameters(par);
  }
}

void AttachmentWidget::on_applyEdit_clicked()
{
  osg::ref_ptr<OSGAttachmentModel> attachment;
  if (!m_attachment.lock(attachment))
    return;
  const Ui::AttachmentWidget& ui = *m_ui;
  // Starting from the stored set preserves halfLength2 and the splits for shapes that have no such
  // fields.
  AttachmentModelPar par = attachment->parameters();
  par.halfLength = ui.length_SpinBox->value() / sizeDisplayFactor;
  par.halfWidth = ui.width_SpinBox->value() / sizeDisplayFactor;
  par.depth = ui.height_SpinBox->value() / heightDisplayFactor;
  // Both checks are needed: m_shape follows the bound attachment, while the rows present were
  // decided by the shape given to the constructor.
  if ((m_shape == TrapeziumShape || m_shape == CrossShape) && ui.length2_SpinBox)
    par.halfLength2 = ui.length2_SpinBox->value() / sizeDisplayFactor;
  if (m_shape == CrossShape && ui.hor_split_SpinBox && ui.ver_split_SpinBox) {
    par.horSplit = ui.hor_split_SpinBox->value();
    par.verSplit = ui.ver_split_SpinBox->value();
  }
  applyParameters(par);
}

void AttachmentWidget::on_preview_toggled(bool checked)
{
  // With preview on, each edit is applied as it is made, so there is nothing to apply or discard.
  // Ticking the box rebuilds nothing by itself.
  m_ui->applyEdit->setEnabled(!checked);
  m_ui->cancel->setEnabled(!checked);
  platform::appSettings()->setValue(previewKey,
                                    checked ? QStringLiteral("1") : QStringLiteral("0"));
}

void AttachmentWidget::on_keepRatio_toggled(bool checked)
{
  // Only the choice is stored; the ratio itself is worked out from the stored sizes at each length
  // or width edit.
  platform::appSettings()->setValue(keepRatioKey,
                                    checked ? QStringLiteral("1") : QStringLiteral("0"));
}

void AttachmentWidget::on_height_Slider_sliderMoved(int position)
{
  // Position 250 becomes 2.5. The spin box's change slot does the rest, so dragging and typing
  // follow the same path; the other slider slots work alike.
  setField(m_ui->height_SpinBox, position / sliderStepsPerUnit);
}

void AttachmentWidget::on_length2_Slider_sliderMoved(int position)
{
  setField(m_ui->length2_SpinBox, position / sliderStepsPerUnit);
}

void AttachmentWidget::on_length_Slider_sliderMoved(int position)
{
  setField(m_ui->length_SpinBox, position / sliderStepsPerUnit);
}

void AttachmentWidget::on_width_Slider_sliderMoved(int position)
{
  setField(m_ui->width_SpinBox, position / sliderStepsPerUnit);
}

void AttachmentWidget::on_hor_split_Slider_sliderMoved(int position)
{
  setField(m_ui->hor_split_SpinBox, position / sliderStepsPerUnit);
}

void AttachmentWidget::on_ver_split_Slider_sliderMoved(int position)
{
  setField(m_ui->ver_split_SpinBox, position / sliderStepsPerUnit);
}

AttachmentWidget::DependentClamps AttachmentWidget::limitLengthDependents()
{
  Ui::AttachmentWidget& ui = *m_ui;
  DependentClamps clamps;
  const double length = ui.length_SpinBox->value();
  // An ellipse 4.0 long may be up to 4.0 wide, and a trapezium with a 4.0 bottom may have a top of
  // up to 3.2. The rectangle and the cross have no field limited by the current length.
  if (m_shape == EllipseShape)
    clamps.width = setSizeMaximum(ui.width_SpinBox, ui.width_Slider, length);
  else if (m_shape == TrapeziumShape)
    clamps.length2 =
      setSizeMaximum(ui.length2_SpinBox, ui.length2_Slider, trapeziumTopShare * length);
  return clamps;
}

osg::ref_ptr<OSGAttachmentModel> AttachmentWidget::previewTarget() const
{
  osg::ref_ptr<OSGAttachmentModel> attachment;
  // The length and width slots do not use this helper, because they must adjust other fields even
  // when preview is off.
  if (m_updating || !m_ui->preview->isChecked() || !m_attachment.lock(attachment))
    return nullptr;
  return attachment;
}

void AttachmentWidget::showStoredParameters(const OSGAttachmentModel& attachment)
{
  // Callers raise m_updating first; otherwise, with preview on, each field written here would
  // start a rebuild from a half-restored panel.
  Ui::AttachmentWidget& ui = *m_ui;
  const AttachmentModelPar& par = attachment.parameters();
  // Length first: it sets the maxima of the fields that depend on it.
  setField(ui.length_SpinBox, sizeDisplayFactor * par.halfLength);
  setField(ui.width_SpinBox, sizeDisplayFactor * par.halfWidth);
  setField(ui.height_SpinBox, heightDisplayFactor * par.depth);
  if (m_shape == TrapeziumShape || m_shape == CrossShape)
    setField(ui.length2_SpinBox, sizeDisplayFactor * par.halfLength2);
  if (m_shape == CrossShape) {
    setField(ui.hor_split_SpinBox, par.horSplit);
    setField(ui.ver_split_SpinBox, par.verSplit);
  }
}

void AttachmentWidget::setTip(const QColor& colour, const QString& text)
{
  // The palette is changed on a copy and set back, so the label's other colours stay as they are.
  QPalette palette = m_ui->tips->palette();
  palette.setColor(QPalette::WindowText, colour);
  m_ui->tips->setPalette(palette);
  m_ui->tips->setText(text);
}

bool AttachmentWidget::keepRatioOn() const
{
  return m_ui->keepRatio->isChecked();
}
