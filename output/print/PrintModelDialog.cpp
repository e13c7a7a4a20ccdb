/*
 * Runs the print panel: it builds the form, places one text label per jaw on a picked tooth, and
 * hands the chosen settings to an output dialog for either a preview or an export. A label pick
 * starts in `startLabelPick`, which remembers the jaw, and ends in `addLabel`, which hangs the
 * label below the tooth's node. `readRange` then checks the form before `startOutput` touches the
 * disk. The view is captured before the panel first moves the case, and `closeEvent` removes the
 * labels, restores that view and, after a finished export, offers the folder.
 */
#include "output/print/PrintModelDialog.h"

#include "output/print/FrameSelectWidget.h"
#include "output/print/OutputModelDialog.h"
#include "output/print/PrintFolderPlan.h"
#include "output/print/PrintPreviewDialog.h"
#include "output/print/PrintStages.h"
#include "output/print/SurfaceText.h"
#include "output/print/printSteps.h"

#include "platform/openFolderInFileManager.h"
#include "scene/PickNode.h"
#include "scene/QtOSGScene.h"
#include "scene/SceneManipulator.h"
#include "scene/SceneViewer.h"
#include "scene/frameCaseBeside.h"

#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

namespace {

// This text is also the state: `removeLabel` and `readRange` compare the info labels with it to
// learn whether a jaw has its label. Setting any other wording on those labels would make a placed
// label count as absent.
const QString added = QStringLiteral("已添加");
// Files named in the question before a re-export; more are counted.
constexpr int maxNamedRemovals = 10;
const QString notAdded = QStringLiteral("未添加");

// The range is set before the value because a spin box clamps what it is given: with the default
// upper limit of 99.99 nothing here would be cut, but a later, larger limit would be.
QDoubleSpinBox* doubleBox(double low, double high, double step, double value)
{
  auto* box = new QDoubleSpinBox;
  box->setDecimals(1);
  box->setRange(low, high);
  box->setSingleStep(step);
  box->setValue(value);
  box->setMinimumWidth(80);
  return box;
}

// Values outside 0 to 999 are clamped, not refused, so a case with 1200 steps would show 999.
QSpinBox* stepBox(int value, bool enabled)
{
  auto* box = new QSpinBox;
  box->setRange(0, 999);
  box->setValue(value);
  box->setEnabled(enabled);
  box->setMinimumWidth(80);
  return box;
}

// The output folder lies below the case's folder, whatever that is called: its path is shown as
// written, never as markup.
QMessageBox::StandardButton showFolderMessage(
  QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton = QMessageBox::Ok,
  const QString& informativeText = QString())
{
  QMessageBox box(icon, title, text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(informativeText);
  box.setDefaultButton(defaultButton);
  // The box offers standard buttons only, so the result of `exec` is one of them and the cast
  // holds.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The tooth whose surface is nearest under widget point (x, y) of the view, and the point hit on
// it; null when the nearest surface there is no tooth. The camera is first given the view the
// manipulator holds now, so the answer is the same whether or not a frame was drawn since the
// view last turned.
osg::MatrixTransform* toothUnder(QtOSGScene& scene, int x, int y, osg::Vec3d& point)
{
  // The ray is cast through the camera in window coordinates, so it depends on the camera's
  // viewport as well as on its view matrix.
  osg::Camera* camera = scene.viewer()->getCamera();
  const osg::Viewport* viewport = camera->getViewport();
  // Without a viewport there is nothing to convert the point with, and a zero width would divide
  // by zero in the ratio below.
  if (!viewport || scene.width() <= 0)
    return nullptr;
  scene.manipulator()->updateCamera(*camera);
  // The viewport is in device pixels, the widget point in logical ones.
  const double ratio = viewport->width() / scene.width();
  // Widget y runs down from the top and window y up from the bottom, hence the flip before
  // scaling. With a viewport 1600 wide on a widget of 800 by 600, the ratio is 2 and the widget
  // point (50, 100) becomes (100, 1000).
  osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector = new osgUtil::LineSegmentIntersector(
    osgUtil::Intersector::WINDOW, x * ratio, (scene.height() - y) * ratio);
  osgUtil::IntersectionVisitor visitor(intersector.get());
  camera->accept(visitor);
  const osgUtil::LineSegmentIntersector::Intersections& hits = intersector->getIntersections();
  osg::MatrixTransform* tooth = PickNode::findPickedNode(hits, false);
  // The intersections are ordered from near to far along the ray, so the first one is the nearest
  // point. It is read only after a tooth was found, which means the set is not empty; `point`
  // stays untouched otherwise.
  if (tooth)
    point = hits.begin()->getWorldIntersectPoint();
  return tooth;
}

} // namespace

// The scene is both the parent widget and the view worked on, so it must not be null. The output
// path is only put together here; the folder is created when an export starts.
PrintModelDialog::PrintModelDialog(Owner owner, const QString& caseFolder, int printSteps,
                                   QtOSGScene* scene)
  : QDialog(scene)
  , m_owner(std::move(owner))
  , m_scene(scene)
  , m_outputDir(QDir(caseFolder).filePath(QStringLiteral("打印")))
{
  // These flags replace the dialog's own, including the one that makes it a window, so the panel
  // becomes a child widget inside the view. Its geometry is therefore in the view's coordinates,
  // which `frameCase` relies on.
  setWindowFlags(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  buildForm();
  // This comes after `buildForm` because the handler connected there passes the number on to the
  // start and end boxes.
  m_printStep->setValue(printSteps);
}

// Defined here, where `SurfaceText` is a complete type: the header only declares it, and releasing
// the label references needs the full class.
PrintModelDialog::~PrintModelDialog() = default;

void PrintModelDialog::buildForm()
{
  setObjectName(QStringLiteral("PrintModelDialog"));
  setStyleSheet(
    // Nearly opaque, and greyed texts dark enough, so that every text reads over the teeth too.
    QStringLiteral("QWidget#panel{background:rgba(100%,100%,100%,88%);border-radius: 5px;}"
                   "QWidget:disabled{color:#858585;}"
                   "QPushButton{Border-radius: 3px;Background:rgba(70%,70%,70%,80%);padding:4px;}"
                   "QPushButton:hover{background-color:rgba(80%,80%,80%,60%);}"
                   "QPushButton:disabled{background:rgba(86%,86%,86%,80%);}"
                   "QAbstractSpinBox{ border: 1px solid #555;}"
                   // A styled frame leaves the arrows to the sheet: drawn as solid arrows on
                   // buttons of their own, not as the faint native ones.
                   "QAbstractSpinBox::up-button,QAbstractSpinBox::down-button{"
                   "subcontrol-origin:border;width:16px;border-left:1px solid #555;}"
                   "QAbstractSpinBox::up-button{subcontrol-position:top right;}"
                   "QAbstractSpinBox::down-button{subcontrol-position:bottom right;}"
                   "QAbstractSpinBox::up-button:hover,QAbstractSpinBox::down-button:hover{"
                   "background-color:rgba(80%,80%,80%,60%);}"
                   "QAbstractSpinBox::up-arrow{image:url(:/Resources/button-arrow-up.svg);"
                   "width:10px;height:6px;}"
                   "QAbstractSpinBox::down-arrow{image:url(:/Resources/button-arrow-down.svg);"
                   "width:10px;height:6px;}"
                   "QAbstractSpinBox::up-arrow:disabled,QAbstractSpinBox::up-arrow:off{"
                   "image:url(:/Resources/button-arrow-up-gray.svg);}"
                   "QAbstractSpinBox::down-arrow:disabled,QAbstractSpinBox::down-arrow:off{"
                   "image:url(:/Resources/button-arrow-down-gray.svg);}"
                   "QGroupBox,QLabel{background:rgba(100%,100%,100%,0%);}"
                   "QGroupBox{font: bold 10pt \"微软雅黑\";}"
                   "QPushButton#close{background:rgba(100%,100%,100%,0%);}"));
  // The dialog itself is translucent, so the visible background is painted by this inner widget,
  // which the sheet finds by its name.
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("panel"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(panel);
  auto* layout = new QVBoxLayout(panel);

  auto* title = new QHBoxLayout;
  auto* titleText = new QLabel(QStringLiteral("三维打印"));
  QFont titleFont(QStringLiteral("微软雅黑"), 11);
  titleFont.setBold(true);
  titleText->setFont(titleFont);
  auto* closeButton = new QPushButton(QIcon(":/Resources/file-close-24px.svg"), QString());
  closeButton->setObjectName(QStringLiteral("close"));
  closeButton->setIconSize(QSize(14, 14));
  closeButton->setMaximumSize(18, 18);
  title->addWidget(titleText);
  title->addStretch();
  title->addWidget(closeButton);
  layout->addLayout(title);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

  auto* labelGroup = new QGroupBox(QStringLiteral("文字标签"));
  auto* form = new QFormLayout(labelGroup);
  form->setHorizontalSpacing(20);
  m_labelHeight = doubleBox(0.5, 1.0, 0.1, 0.5);
  m_labelSize = doubleBox(2.0, 4.0, 0.5, 3.0);
  form->addRow(QStringLiteral("标签高度"), m_labelHeight);
  form->addRow(QStringLiteral("标签大小"), m_labelSize);
  // Builds one row and hands its widgets back through the references, so the same code fills the
  // members of both jaws. `form` is captured by value: pointing the variable at the second group's
  // layout later does not move these rows.
  const auto labelRow = [this, form](const QString& text, QPushButton*& add, QPushButton*& remove,
                                     QLabel*& info) {
    auto* row = new QHBoxLayout;
    add = new QPushButton(QIcon(":/Resources/button-add.svg"), QStringLiteral("添加"));
    remove = new QPushButton(QIcon(":/Resources/button-delete.svg"), QStringLiteral("删除"));
    for (QPushButton* button : { add, remove })
      button->setIconSize(QSize(12, 12));
    remove->setEnabled(false);
    info = new QLabel(notAdded);
    row->addWidget(add);
    row->addWidget(remove);
    row->addWidget(info);
    form->addRow(text, row);
  };
  labelRow(QStringLiteral("上颌标签"), m_addUpperLabel, m_deleteUpperLabel, m_upperLabelInfo);
  labelRow(QStringLiteral("下颌标签"), m_addLowerLabel, m_deleteLowerLabel, m_lowerLabelInfo);
  layout->addWidget(labelGroup);
  auto* optionGroup = new QGroupBox(QStringLiteral("打印选项"));
  form = new QFormLayout(optionGroup);
  form->setHorizontalSpacing(20);
  m_modelHeight = doubleBox(3.0, 8.0, 0.5, 6.0);
  m_fixHeight = doubleBox(0.0, 5.0, 0.5, 2.0);
  form->addRow(QStringLiteral("底座高度"), m_modelHeight);
  form->addRow(QStringLiteral("倒凹高度"), m_fixHeight);
  auto* stepRow = new QHBoxLayout;
  m_printStep = stepBox(0, false);
  m_unlockStep = new QPushButton(QIcon(":/Resources/button-unlock.svg"), QStringLiteral("编辑"));
  stepRow->addWidget(m_printStep);
  stepRow->addWidget(m_unlockStep);
  form->addRow(QStringLiteral("输出步数"), stepRow);
  m_beginStep = stepBox(0, false);
  m_endStep = stepBox(0, false);
  form->addRow(QStringLiteral("起始步数"), m_beginStep);
  form->addRow(QStringLiteral("结束步数"), m_endStep);
  m_printUpper = new QCheckBox(QStringLiteral("输出上颌"));
  m_printLower = new QCheckBox(QStringLiteral("输出下颌"));
  // The disabled state matches the default mode chosen below. The two radio buttons switch it only
  // when clicked, so the starting state has to be set by hand.
  for (QCheckBox* box : { m_printUpper, m_printLower }) {
    box->setChecked(true);
    box->setEnabled(false);
  }
  auto* jawRow = new QHBoxLayout;
  jawRow->addWidget(m_printUpper);
  jawRow->addWidget(m_printLower);
  form->addRow(jawRow);
  m_defaultPrint = new QRadioButton(QStringLiteral("默认输出"));
  m_customPrint = new QRadioButton(QStringLiteral("自定义输出"));
  m_defaultPrint->setChecked(true);
  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(m_defaultPrint);
  modeRow->addWidget(m_customPrint);
  form->addRow(modeRow);
  layout->addWidget(optionGroup);

  // The form's inputs go by their names, for style sheets and tests alike.
  const std::pair<QWidget*, const char*> names[] = {
    { m_labelHeight, "labelheight" },
    { m_labelSize, "labelsize" },
    { m_addUpperLabel, "addupperlabel" },
    { m_deleteUpperLabel, "deleteupperlabel" },
    { m_upperLabelInfo, "upperlabelinfo" },
    { m_addLowerLabel, "addlowerlabel" },
    { m_deleteLowerLabel, "deletelowerlabel" },
    { m_lowerLabelInfo, "lowerlabelinfo" },
    { m_modelHeight, "modelheight" },
    { m_fixHeight, "fixheight" },
    { m_printStep, "printstep" },
    { m_unlockStep, "unlockstep" },
    { m_beginStep, "beginstep" },
    { m_endStep, "endstep" },
    { m_printUpper, "printupper" },
    { m_printLower, "printlower" },
    { m_defaultPrint, "defaultprint" },
    { m_customPrint, "customprint" },
  };
  // The table copied the pointers when it was built, so a widget has to be created above it to be
  // named here; a null entry would crash.
  for (const auto& [widget, name] : names)
    widget->setObjectName(QLatin1String(name));

  auto* buttons = new QHBoxLayout;
  auto* previewButton =
    new QPushButton(QIcon(":/Resources/button-preview.svg"), QStringLiteral("模型预览"));
  previewButton->setObjectName(QStringLiteral("preview"));
  previewButton->setFixedSize(100, 30);
  auto* finish = new QPushButton(QIcon(":/Resources/checked.svg"), QStringLiteral("开始输出"));
  finish->setObjectName(QStringLiteral("finish"));
  finish->setFixedSize(100, 30);
  buttons->addStretch();
  buttons->addWidget(previewButton);
  buttons->addWidget(finish);
  layout->addLayout(buttons);
  adjustSize();

  connect(m_addUpperLabel, &QPushButton::clicked, this, [this] { startLabelPick("U"); });
  connect(m_addLowerLabel, &QPushButton::clicked, this, [this] { startLabelPick("L"); });
  connect(m_deleteUpperLabel, &QPushButton::clicked, this, [this] { removeLabel("U"); });
  connect(m_deleteLowerLabel, &QPushButton::clicked, this, [this] { removeLabel("L"); });
  connect(finish, &QPushButton::clicked, this, &PrintModelDialog::startOutput);
  connect(previewButton, &QPushButton::clicked, this, &PrintModelDialog::preview);
  const auto setCustom = [this](bool custom) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{ m_beginStep, m_endStep, m_printUpper, m_printLower })
      w->setEnabled(custom);
  };
  connect(m_defaultPrint, &QRadioButton::clicked, this, [setCustom] { setCustom(false); });
  connect(m_customPrint, &QRadioButton::clicked, this, [setCustom] { setCustom(true); });
  // Unlocking is one way: once confirmed, the button stays disabled and the step count stays
  // editable for as long as this panel exists. No is the default, so a stray Enter changes
  // nothing.
  connect(m_unlockStep, &QPushButton::clicked, this, [this] {
    if (QMessageBox::question(
          this, QStringLiteral("警告"), QStringLiteral("修改输出数量将改变治疗时间，是否继续?"),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
    m_unlockStep->setEnabled(false);
    m_printStep->setEnabled(true);
  });
  // The maxima are raised before the end value is set, as the box would otherwise clamp it to the
  // old limit: going from 10 to 20 steps would leave the end at 10. Lowering the count to 10 pulls
  // a start of 12 down to 10, while the end always follows the new count, even if the user had
  // chosen another.
  connect(m_printStep, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
    m_beginStep->setMaximum(v);
    m_endStep->setMaximum(v);
    m_endStep->setValue(v);
  });
}

// Only opens the pick and returns; the label itself is placed by a later `addLabel` call. That
// call gets just a point, so the jaw is kept in `m_pickJaw`. The panel and the window's panels
// stay disabled until `setInputsEnabled(true)` is called.
void PrintModelDialog::startLabelPick(const QString& jaw)
{
  auto* overlay = new FrameSelectWidget(this, m_scene);
  overlay->resize(m_scene->size());
  overlay->move(0, 0);
  overlay->show();
  overlay->setFocus();
  setEnabled(false);
  if (m_owner.setPanelsEnabled)
    m_owner.setPanelsEnabled(false);
  m_pickJaw = jaw;
  if (jaw == "U")
    m_scene->showUpperJaw();
  else
    m_scene->showLowerJaw();
  // Each jaw has its own view number, 4 for "U" and 5 for "L", so the jaw shown and the side it is
  // seen from have to change together.
  m_scene->manipulator()->setView(jaw == "U" ? 4 : 5);
  frameCase();
}

void PrintModelDialog::setInputsEnabled(bool enable)
{
  setEnabled(enable);
  if (m_owner.setPanelsEnabled)
    m_owner.setPanelsEnabled(enable);
}

// Every check comes before the first change to the scene or the form, so a false return leaves
// both as they were and the pick can be tried again.
bool PrintModelDialog::addLabel(int x, int y)
{
  const bool upper = m_pickJaw == "U";
  // The label goes where the box is centred, on the tooth there, whichever tooth the box was
  // started on.
  osg::Vec3d point;
  osg::MatrixTransform* tooth = toothUnder(*m_scene, x, y, point);
  if (!tooth) {
    QMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("请先选择牙齿"));
    return false;
  }
  const QString name = QString::fromStdString(tooth->getName());
  // The seventh character of a tooth's name holds its jaw letter. During a pick for "U", a name
  // with "L" there is refused, and so is a name too short to have that character, since `mid` then
  // gives an empty string.
  if (name.mid(6, 1) != m_pickJaw) {
    QMessageBox::warning(this, QStringLiteral("警告"),
                         QStringLiteral("请选择") +
                           (upper ? QStringLiteral("上颌") : QStringLiteral("下颌")) +
                           QStringLiteral("牙齿添加标签"));
    return false;
  }
  osg::ref_ptr<SurfaceText> label = new SurfaceText;
  // The label takes its orientation from the current view, so how it is turned on the tooth
  // depends on how the user looks at it at this moment; only the position comes from the hit.
  osg::Matrixd frame = m_scene->viewRotation();
  frame.setTrans(point);
  if (!label->buildLabel(tooth, frame, m_labelSize->value(), m_labelSize->value(),
                         m_labelHeight->value())) {
    QMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("无法在该位置添加标签"));
    return false;
  }
  // The label was built in the frame of the view, but as a child it also gets the tooth's matrix.
  // Multiplying by the inverse cancels that, so the label stays where it was built and from then
  // on moves with the tooth.
  label->setMatrix(label->getMatrix() * osg::Matrixd::inverse(tooth->getMatrix()));
  label->setName(name.toStdString() + "_label");
  label->setNodeMask(1u);
  tooth->addChild(label.get());
  // The tooth picked is the tooth labelled, wherever the box was started.
  m_scene->pickNode()->selectSingle(tooth);
  (upper ? m_upperLabelTooth : m_lowerLabelTooth) = tooth;
  (upper ? m_upperLabel : m_lowerLabel) = label;
  (upper ? m_upperLabelInfo : m_lowerLabelInfo)->setText(added);
  (upper ? m_addUpperLabel : m_addLowerLabel)->setEnabled(false);
  (upper ? m_deleteUpperLabel : m_deleteLowerLabel)->setEnabled(true);
  return true;
}

// Does nothing for a jaw without a label, so `closeEvent` can call it for both jaws
// unconditionally.
void PrintModelDialog::removeLabel(const QString& jaw)
{
  const bool upper = jaw == "U";
  QLabel* info = upper ? m_upperLabelInfo : m_lowerLabelInfo;
  if (info->text() != added)
    return;
  // These are references to the members, so clearing them at the end clears the panel's own hold.
  // The child is detached first, while both nodes are still known.
  osg::ref_ptr<osg::MatrixTransform>& tooth = upper ? m_upperLabelTooth : m_lowerLabelTooth;
  osg::ref_ptr<SurfaceText>& label = upper ? m_upperLabel : m_lowerLabel;
  if (tooth && label)
    tooth->removeChild(label.get());
  info->setText(notAdded);
  (upper ? m_addUpperLabel : m_addLowerLabel)->setEnabled(true);
  (upper ? m_deleteUpperLabel : m_deleteLowerLabel)->setEnabled(false);
  tooth = nullptr;
  label = nullptr;
}

// The order goes from checks without side effects to the export: the form, foreign entries in the
// folder, creating the folder, and the question about existing files. Leaving at any of these
// steps keeps the panel open with its labels. The owner's design model must be set, as it is
// dereferenced for the file prefix.
void PrintModelDialog::startOutput()
{
  PrintRange range;
  if (!readRange(range))
    return;
  const PrintFolderPlan plan(m_outputDir, output::printFilePrefix(*m_owner.designModel), range);
  // Told before anything else happens: no answer to the question below would change it.
  const QString foreign = plan.foreignEntry();
  if (!foreign.isEmpty()) {
    showFolderMessage(this, QMessageBox::Critical, QStringLiteral("错误"),
                      output::foreignEntryText(foreign), QMessageBox::Ok);
    return;
  }
  if (!QDir().mkpath(m_outputDir)) {
    showFolderMessage(this, QMessageBox::Critical, QStringLiteral("错误"),
                      m_outputDir + QStringLiteral("保存失败，请检查磁盘状态"), QMessageBox::Ok);
    return;
  }
  // Only plain files raise the question; an empty or newly created folder goes straight on to the
  // export.
  if (!QDir(m_outputDir).entryList(QDir::Files).isEmpty() && !confirmReplacing(plan))
    return;

  OutputModelDialog progress(m_owner.designModel, m_upperLabel.get(), m_lowerLabel.get(),
                             m_outputDir, parentWidget() ? parentWidget()->window() : nullptr);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setLabelText(QStringLiteral("正在准备输出文件"));
  progress.show();
  // Continuous redrawing is paused for the length of the export and must be switched on again on
  // both outcomes, so this is done before the result is looked at.
  m_scene->setContinuousUpdate(false);
  progress.exportPrintFiles(m_owner.printStages(), range);
  m_scene->setContinuousUpdate(true);
  if (progress.finished) {
    // Set before `close`, because `closeEvent` runs inside that call and reads it to decide
    // whether to offer the folder. The progress dialog is accepted first so that it does not stand
    // in front of that question.
    m_exportDone = true;
    progress.accept();
    close();
  } else {
    // The labels stay for the next try.
    restoreView();
    frameCase();
  }
}

// In default mode both labels are required and only the end step is filled in, so the start step
// and the jaws keep the values `range` came with. In custom mode a label is needed just for the
// jaws chosen.
bool PrintModelDialog::readRange(PrintRange& range)
{
  range.printCount = m_printStep->value();
  range.modelHeight = m_modelHeight->value();
  range.fixHeight = m_fixHeight->value();
  const bool upperPlaced = m_upperLabelInfo->text() == added;
  const bool lowerPlaced = m_lowerLabelInfo->text() == added;
  if (m_defaultPrint->isChecked()) {
    if (!upperPlaced || !lowerPlaced) {
      QMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("请检查标签完整性"));
      return false;
    }
    range.endStep = range.printCount;
    return true;
  }
  range.upper = m_printUpper->isChecked();
  range.lower = m_printLower->isChecked();
  range.startStep = m_beginStep->value();
  range.endStep = m_endStep->value();
  if (!range.upper && !range.lower) {
    QMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("至少选择输出上颌或下颌"));
    return false;
  }
  // Equal values pass, so 5 to 5 is a valid range.
  if (range.startStep > range.endStep) {
    QMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("起始步数应小于结束步数"));
    return false;
  }
  if ((range.upper && !upperPlaced) || (range.lower && !lowerPlaced)) {
    QMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("请检查标签完整性"));
    return false;
  }
  return true;
}

bool PrintModelDialog::confirmReplacing(const PrintFolderPlan& plan)
{
  // The step files the export takes away, named by file below the question; a long earlier set
  // in part, so that the box stays on the screen. The names are the export's own (digits and
  // latin capitals), never markup.
  QString removed;
  const QStringList& removals = plan.removals();
  if (!removals.isEmpty()) {
    // Keeps the list within ten lines: 10 removals are all named, while 11 give nine names and a
    // last line with the total.
    const int named = removals.size() > maxNamedRemovals ? maxNamedRemovals - 1 : removals.size();
    removed = QStringLiteral("将删除上次输出的以下文件：");
    for (int i = 0; i < named; ++i)
      removed += QLatin1Char('\n') + QFileInfo(removals.at(i)).fileName();
    if (named < removals.size())
      removed += QStringLiteral("\n……共%1个文件").arg(removals.size());
  }
  // Only an explicit Yes continues; No is the default and also what closing the box gives.
  return showFolderMessage(
           this, QMessageBox::Question, QStringLiteral("警告"),
           m_outputDir + QStringLiteral(" 不是空文件夹，继续输出可能导致已有文件丢失，是否继续?"),
           QMessageBox::Yes | QMessageBox::No, QMessageBox::No, removed) == QMessageBox::Yes;
}

// The stored function is kept after use, so each unfinished export can restore the same view
// again; only `closeEvent` drops it.
void PrintModelDialog::restoreView()
{
  if (m_restoreView)
    m_restoreView();
}

void PrintModelDialog::frameCase()
{
  const int gap = 8;
  // `right()` is the last column inside the panel, hence the 1. A panel at x = 10 with a width of
  // 300 has its right edge at 309, so the case is framed from 318 on.
  frameCaseBeside(*m_scene, geometry().right() + 1 + gap);
}

void PrintModelDialog::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // The view is taken before `frameCase` changes it, or closing would bring back the shifted one.
  // A repeated show event keeps the first view taken.
  if (!m_restoreView && m_owner.keepView)
    m_restoreView = m_owner.keepView();
  frameCase();
}

// Redrawing of the main view stays paused when this returns; `PrintPreviewDialog` switches it on
// again in its close event. No labels are required here: a missing one is passed on as null.
void PrintModelDialog::preview()
{
  m_scene->setContinuousUpdate(false);
  osg::ref_ptr<osg::Group> models;
  {
    OutputModelDialog progress(m_owner.designModel, m_upperLabel.get(), m_lowerLabel.get(),
                               m_outputDir, parentWidget() ? parentWidget()->window() : nullptr);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    models = progress.buildPreview(m_modelHeight->value(), m_fixHeight->value());
    // Leaving this block destroys the progress dialog before the preview opens, while `models`
    // outside it keeps the built nodes alive.
    progress.accept();
  }
  auto* dialog = new PrintPreviewDialog(m_scene);
  const QRect desktop = m_scene->screen() ? m_scene->screen()->availableGeometry() : QRect();
  dialog->resize(int(desktop.width() * 0.8), int(desktop.height() * 0.8));
  // The first child goes to the upper side and the second to the lower. With fewer children the
  // missing side gets null, which leaves that pane empty. This comes before `show`, since the
  // models are framed in the show event.
  dialog->setModels(models->getNumChildren() > 0 ? models->getChild(0) : nullptr,
                    models->getNumChildren() > 1 ? models->getChild(1) : nullptr);
  dialog->show();
}

// The labels hang in the case's own scene, so they have to come off before the panel goes.
// Dropping the restore function lets the next showing capture a fresh view.
void PrintModelDialog::closeEvent(QCloseEvent* event)
{
  removeLabel("U");
  removeLabel("L");
  restoreView();
  m_restoreView = nullptr;
  if (m_exportDone)
    offerOutputFolder();
  event->accept();
}

void PrintModelDialog::offerOutputFolder()
{
  if (QMessageBox::question(
        this, QStringLiteral("提示"), QStringLiteral("文件输出完成，是否前往输出文件夹?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  if (!platform::openFolderInFileManager(m_outputDir))
    QMessageBox::warning(this, QStringLiteral("错误"), QStringLiteral("无法调用默认文件管理器"));
}
