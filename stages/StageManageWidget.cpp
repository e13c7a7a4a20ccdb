#include "stages/StageManageWidget.h"

#include "design/WorkingStage.h"
#include "stages/DialogStagePrompts.h"
#include "stages/StageSwitchProgress.h"
#include "stages/applyStage.h"
#include "stages/stageAttachments.h"
#include "stages/stageKey.h"
#include "stages/storedPose.h"

#include "design/OSGDesignModel.h"
#include "geometry/maxAbsOfThree.h"
#include "geometry/pointDistance.h"
#include "geometry/quatToEuler.h"
#include "scene/QtOSGScene.h"

#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/Quat>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The strip keeps the height the window places it by; tabs and buttons fit inside it, and each
// tab is wide enough for a default stage name and a short Chinese one (longer names are elided
// in the middle, the tool tip holds them whole).
constexpr int stripHeightPx = 40;
constexpr int tabTextWidthPx = 72;
constexpr int tabHeightPx = 30;
constexpr int fontPointSize = 10;
constexpr int buttonSizePx = 24;
constexpr int buttonIconSizePx = 19;
constexpr int buttonSpacingPx = 4;

// Movement below these counts as none (model units and degrees).
constexpr double noMovement = 1e-6;
// One aligner step moves a tooth at most this far (model units, mm) or half a degree.
constexpr double translationPerStep = 0.133;
constexpr double stepsPerDegree = 0.5;
constexpr double radiansToDegrees = 180.0 / 3.14159265358979323846;

QString tabStyleSheet(int textWidth = tabTextWidthPx)
{
  return QStringLiteral("QTabWidget:pane {border:0px;background:transparent;}"
                        "QTabBar::tab{background:rgba(100%,100%,100%,60%);"
                        "border-top-left-radius:3ex;border-top-right-radius:3ex;"
                        "min-width:%1px;max-width:%1px;min-height:%2px;max-height:%2px;"
                        "padding:0px 4px;margin-left:1px;}"
                        "QTabBar::tab:hover{background:#ffffff;}"
                        "QTabBar::tab:selected{background:rgba(81%,64%,35%,100%);}"
                        "QPushButton{Padding:1px;Border-radius:3px;}"
                        "QPushButton:hover{background-color:#ffffff;}")
    .arg(textWidth)
    .arg(tabHeightPx);
}

QPushButton* cornerButton(QWidget* parent, const char* icon, const QString& tip)
{
  auto* button = new QPushButton(parent);
  button->setFlat(true);
  button->setFixedSize(buttonSizePx, buttonSizePx);
  button->setIcon(QIcon(QString::fromLatin1(icon)));
  button->setIconSize(QSize(buttonIconSizePx, buttonIconSizePx));
  button->setToolTip(tip);
  return button;
}

double ageFactor(const QMap<QString, QString>& info)
{
  const auto it = info.constFind(QStringLiteral("患者年龄"));
  if (it == info.constEnd())
    return 1.0;
  const int age = it->toInt();
  if (age <= 30)
    return 1.0;
  if (age <= 35)
    return 0.95;
  if (age <= 40)
    return 0.85;
  if (age <= 50)
    return 0.8;
  return 0.75;
}

double gumFactor(const QMap<QString, QString>& info)
{
  const auto it = info.constFind(QStringLiteral("牙龈状况等级"));
  if (it == info.constEnd())
    return 1.0;
  switch (it->toInt()) {
    case 0:
      return 0.75;
    case 1:
      return 0.8;
    case 2:
      return 0.85;
    case 3:
      return 0.9;
    case 4:
      return 0.95;
    default:
      return 1.0;
  }
}

double amountFactor(const QMap<QString, QString>& info)
{
  const QString amount = info.value(QStringLiteral("调整正畸量"));
  if (amount == QStringLiteral("增加"))
    return 1.2;
  if (amount == QStringLiteral("减少"))
    return 0.8;
  return 1.0;
}

// A movement that is not a number counts as none: a step count must stay a count.
double largestFinite(const QVector<double>& values)
{
  double largest = 0.0;
  for (double value : values) {
    if (std::isfinite(value))
      largest = std::max(largest, value);
  }
  return largest;
}

bool readMatrix(const StageMatrixMap& map, const QString& name, osg::Matrixd& matrix)
{
  const auto it = map.constFind(name);
  if (it == map.constEnd() || !stages::isUsablePose(*it))
    return false;
  matrix.set(it->constData());
  return true;
}

} // namespace

StageManageWidget::StageManageWidget(StageMatrices* stageMatrices,
                                     StageAttachments* stageAttachments,
                                     OSGDesignModel* designModel, QWidget* sceneWidget)
  : QTabWidget(sceneWidget)
  , m_stageMatrices(stageMatrices)
  , m_stageAttachments(stageAttachments)
  , m_designModel(designModel)
  , m_dialogPrompts(std::make_unique<DialogStagePrompts>())
  , m_prompts(m_dialogPrompts.get())
{
  m_working = std::make_unique<WorkingStage>(stageMatrices, stageAttachments,
                                             m_designModel ? &m_designModel->teeth() : nullptr);
  if (m_designModel) {
    m_designModel->setWorkingStage(m_working.get());
    connect(m_designModel, &OSGDesignModel::currentStageChanged, this,
            &StageManageWidget::recordDesignChange);
  }

  setTabPosition(QTabWidget::South);
  setElideMode(Qt::ElideMiddle);
  setFont(QFont(QStringLiteral("微软雅黑"), fontPointSize));
  appendTab(QStringLiteral("P1"));

  auto* corner = new QWidget(this);
  auto* layout = new QHBoxLayout(corner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(buttonSpacingPx);
  auto* addButton =
    cornerButton(corner, ":/Resources/rounded-add-button.svg", QStringLiteral("增加"));
  layout->addWidget(addButton);
  m_removeButton =
    cornerButton(corner, ":/Resources/rounded-remove-button.svg", QStringLiteral("减少"));
  m_removeButton->setEnabled(false);
  layout->addWidget(m_removeButton);
  auto* renameButton =
    cornerButton(corner, ":/Resources/rounded-edit-button.svg", QStringLiteral("重命名"));
  layout->addWidget(renameButton);
  m_editButton =
    cornerButton(corner, ":/Resources/rounded-unlock-button.svg", QStringLiteral("编辑"));
  m_editButton->setEnabled(false);
  layout->addWidget(m_editButton);
  setCornerWidget(corner, Qt::TopRightCorner);

  connect(addButton, &QPushButton::clicked, this, &StageManageWidget::addStep);
  connect(m_removeButton, &QPushButton::clicked, this, &StageManageWidget::removeStep);
  connect(renameButton, &QPushButton::clicked, this, &StageManageWidget::renameStep);
  connect(m_editButton, &QPushButton::clicked, this, &StageManageWidget::editStep);

  setStyleSheet(tabStyleSheet());
  m_tabTextWidth = tabTextWidthPx;
  // The strip holds one tab beside the buttons; each added tab widens it by one tab (the
  // window measures that width again once the strip is shown).
  ensurePolished();
  m_tabWidth = tabBar()->sizeHint().width();
  setFixedSize(m_tabWidth + corner->sizeHint().width(), stripHeightPx);
  if (sceneWidget)
    sceneWidget->installEventFilter(this);
}

StageManageWidget::~StageManageWidget()
{
  // The design model outlives the tabs; it must not record into a freed working copy.
  if (m_designModel && m_designModel->workingStage() == m_working.get())
    m_designModel->setWorkingStage(nullptr);
}

void StageManageWidget::setPrompts(StagePrompts* prompts)
{
  m_prompts = prompts ? prompts : m_dialogPrompts.get();
}

StagePrompts& StageManageWidget::prompts() const
{
  return *m_prompts;
}

void StageManageWidget::recordDesignChange()
{
  if (isLastTab(currentIndex()))
    captureCurrentStage();
}

void StageManageWidget::appendTab(const QString& name)
{
  nameTab(addTab(new QWidget(), name), name);
}

void StageManageWidget::nameTab(int index, const QString& name)
{
  setTabText(index, name);
  // A tool tip that looks like markup would be shown as markup, pictures of local files
  // included; a name from a case file is shown as the text it is.
  setTabToolTip(index, Qt::convertFromPlainText(name));
}

void StageManageWidget::fitWidth(int tabs)
{
  const int corner = cornerWidget() ? cornerWidget()->sizeHint().width() : 0;
  tabs = std::max(tabs, 1);
  // The strip keeps as much of the view free at its right as at its left.
  const QWidget* view = parentWidget();
  const int room = view ? view->width() - 2 * std::max(x(), 0) : m_tabWidth * tabs + corner;
  // Tabs that do not fit narrow down to half their width (names elided in the middle, whole in
  // the tool tip) before the bar has to scroll and hide the first stages.
  const int tabWidth =
    std::clamp((room - corner) / tabs, std::max(m_tabWidth / 2, 1), std::max(m_tabWidth, 1));
  const int textWidth = tabTextWidthPx - (m_tabWidth - tabWidth);
  if (textWidth != m_tabTextWidth) {
    m_tabTextWidth = textWidth;
    setStyleSheet(tabStyleSheet(textWidth));
  }
  setFixedSize(std::max(std::min(tabWidth * tabs + corner, room), tabWidth + corner),
               stripHeightPx);
}

bool StageManageWidget::eventFilter(QObject* watched, QEvent* event)
{
  // The strip stands on the view's bottom edge whatever the view's height: the window's layout
  // changes it in steps (menu and status bar, full screen, a restored window).
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    move(x(), parentWidget()->height() - height());
    fitWidth(count());
  }
  return QTabWidget::eventFilter(watched, event);
}

void StageManageWidget::moveEvent(QMoveEvent* event)
{
  QTabWidget::moveEvent(event);
  fitWidth(count());
}

void StageManageWidget::setSwitching(bool on)
{
  if (on && !m_switching)
    m_switching = connect(this, &QTabWidget::currentChanged, this, &StageManageWidget::tabChanged);
  else if (!on && m_switching)
    disconnect(std::exchange(m_switching, QMetaObject::Connection()));
}

void StageManageWidget::selectWithoutSwitching(int index)
{
  const bool switching = bool(m_switching);
  setSwitching(false);
  setCurrentIndex(index);
  setSwitching(switching);
}

void StageManageWidget::setEditState(bool lastShown)
{
  emit editEnabled(lastShown);
  m_editButton->setEnabled(!lastShown);
}

void StageManageWidget::loadStages()
{
  // Refused poses would be measured into every step count and written back by the next save.
  stages::dropUnusablePoses(*m_stageMatrices);
  // Only a case stored without any stage lists (a fresh copy) gives all its attachments to the
  // last stage; the placeholder of the last stage counts as a list here, so a saved one-stage
  // case keeps the visibility it stored.
  const bool storedWithoutLists = m_stageAttachments->isEmpty();
  if (!m_stageMatrices->isEmpty()) {
    const QStringList keys = stages::stageKeysInOrder(m_stageMatrices->keys());
    for (int i = 0; i < keys.size(); ++i) {
      const QString name = stages::parseStageKey(keys[i]).name;
      if (i == 0) {
        nameTab(0, name);
      } else {
        fitWidth(count() + 1);
        appendTab(name);
      }
    }
    setCurrentIndex(count() - 1);
    if (count() > 1)
      m_removeButton->setEnabled(true);
    // The file's last key is the placeholder even where its numbering has gaps and differs
    // from the last tab's key; kept, it would turn into an empty stored stage at the next save.
    m_stageMatrices->remove(keys.last());
    m_stageAttachments->remove(keys.last());
  }
  setSwitching(true);

  if (storedWithoutLists && m_designModel) {
    for (const auto& tooth : m_designModel->teeth()) {
      if (tooth->getNumChildren() <= 1)
        continue;
      for (unsigned int i = 0; i < tooth->getNumChildren(); ++i)
        tooth->getChild(i)->setNodeMask(1);
    }
  }

  commitEmptyStage(false);
  captureCurrentStage();
}

void StageManageWidget::tabChanged(int index)
{
  if (index < 0 || m_applyingStage)
    return;
  const QString key = stages::stageKey(index + 1, tabText(index));
  const bool last = isLastTab(index);
  // The refresh below records the teeth as the working copy; it must come back as it was.
  const StageMatrixMap workingMatrices = m_working->workingMatrices;
  const StageAttachmentMap workingAttachments = m_working->workingAttachments;
  const StageMatrixMap matrices = last ? workingMatrices : m_stageMatrices->value(key);
  const StageAttachmentMap attachments = last ? workingAttachments : m_stageAttachments->value(key);
  setEditState(last);
  if (matrices.isEmpty() || attachments.isEmpty() || !m_designModel)
    return;

  m_applyingStage = true;
  auto* scene = qobject_cast<QtOSGScene*>(parentWidget());
  StageSwitchProgress progress(parentWidget());
  progress.setValue(0);
  progress.show();
  QCoreApplication::processEvents();
  if (scene)
    scene->setContinuousUpdate(false);
  stages::applyStage(matrices, attachments, m_designModel->teeth(),
                     last ? stages::PosePrecision::Exact : stages::PosePrecision::Single);
  progress.setValue(1);
  m_designModel->refreshAfterStageChange(&progress);
  if (scene) {
    scene->setContinuousUpdate(true);
    scene->update();
  }
  m_working->workingMatrices = workingMatrices;
  m_working->workingAttachments = workingAttachments;
  m_applyingStage = false;
}

void StageManageWidget::addStep()
{
  while (m_designModel && !m_designModel->allAttachmentsOptimized()) {
    if (!prompts().question(parentWidget(), QStringLiteral("提示"),
                            QStringLiteral("检测到未优化附件，无法增加阶段，是否立即优化附件?")) ||
        !m_designModel->optimizeAttachments())
      return;
  }
  const QString name = inputStageName(QStringLiteral("P%1").arg(count() + 1));
  if (name.isEmpty())
    return;

  commitCurrentStage(true);
  // The strip makes room first, so the tab bar never has to scroll to the new tab.
  fitWidth(count() + 1);
  appendTab(name);
  // The new stage starts from the pose shown; selecting its tab applies nothing.
  setSwitching(true);
  selectWithoutSwitching(count() - 1);
  if (count() > 1)
    m_removeButton->setEnabled(true);
  // The new tab is the stage being edited, even when an earlier stage was shown before.
  setEditState(true);

  const auto& lists = m_working->workingAttachments;
  const bool anyAttachment = std::any_of(lists.cbegin(), lists.cend(),
                                         [](const QStringList& list) { return !list.isEmpty(); });
  if (anyAttachment && m_designModel) {
    if (prompts().question(parentWidget(), QStringLiteral("提示"),
                           QStringLiteral("是否保留已有附件?")))
      stages::keepShownAttachments(m_designModel->teeth());
    else
      stages::hideShownAttachments(m_designModel->teeth());
  }
  captureCurrentStage();
  emit stepModified(true);
}

QString StageManageWidget::inputStageName(const QString& defaultName)
{
  for (;;) {
    QString name = defaultName;
    if (!prompts().textInput(parentWidget(), QStringLiteral("提示"),
                             QStringLiteral("请输入阶段名称"), name))
      return {};
    if (name.isEmpty()) {
      prompts().warning(parentWidget(), QStringLiteral("警告"), QStringLiteral("请输入阶段名称"));
      continue;
    }
    bool taken = false;
    for (int i = 0; i < count() && !taken; ++i)
      taken = tabText(i) == name;
    if (!taken)
      return name;
    prompts().warning(parentWidget(), QStringLiteral("警告"),
                      QStringLiteral("阶段名称重复，请重新输入"));
  }
}

void StageManageWidget::removeStep()
{
  if (count() <= 1 ||
      !prompts().question(parentWidget(), QStringLiteral("警告"),
                          QStringLiteral("即将删除最后一个阶段，包括该阶段的附件，是否继续?")))
    return;
  removeLastStage();
  setEditState(true);
  emit stepModified(true);
}

void StageManageWidget::removeLastStage()
{
  if (count() <= 1)
    return;
  if (m_designModel)
    stages::removeStageAttachments(m_designModel->teeth(), m_working->workingAttachments,
                                   *m_stageAttachments);
  setCurrentIndex(count() - 2);
  captureCurrentStage();
  const int last = count() - 1;
  QWidget* page = widget(last);
  removeTab(last);
  delete page;
  const QString key = lastStageKey();
  m_stageMatrices->remove(key);
  m_stageAttachments->remove(key);
  fitWidth(count());
  if (count() == 1)
    m_removeButton->setEnabled(false);
}

void StageManageWidget::renameStep()
{
  const int index = currentIndex();
  if (index < 0)
    return;
  const QString oldName = tabText(index);
  const QString name = inputStageName(oldName);
  if (name.isEmpty())
    return;
  nameTab(index, name);
  if (!isLastTab(index)) {
    const QString oldKey = stages::stageKey(index + 1, oldName);
    const QString newKey = stages::stageKey(index + 1, name);
    if (m_stageMatrices->contains(oldKey))
      m_stageMatrices->insert(newKey, m_stageMatrices->take(oldKey));
    if (m_stageAttachments->contains(oldKey))
      m_stageAttachments->insert(newKey, m_stageAttachments->take(oldKey));
  }
  emit stepModified(false);
}

void StageManageWidget::editStep()
{
  const int index = currentIndex();
  if (index < 0 || isLastTab(index))
    return;
  if (!prompts().question(parentWidget(), QStringLiteral("警告"),
                          QStringLiteral("编辑本阶段将导致后续阶段丢失，请慎重操作，是否继续?")) ||
      !prompts().question(parentWidget(), QStringLiteral("警告"),
                          QStringLiteral("确认继续编辑本阶段?")))
    return;
  while (count() > index + 1)
    removeLastStage();
  setEditState(true);
  emit stepModified(true);
}

QString StageManageWidget::lastStageKey() const
{
  return stages::stageKey(count(), tabText(count() - 1));
}

void StageManageWidget::captureCurrentStage()
{
  m_working->captureCurrentStage();
}

void StageManageWidget::commitCurrentStage(bool add)
{
  m_working->commitCurrentStage(lastStageKey(), add);
}

void StageManageWidget::commitEmptyStage(bool add)
{
  m_working->commitEmptyStage(lastStageKey(), add);
}

QVector<double> StageManageWidget::stepCounts(bool allStages) const
{
  StageMatrixMap identity;
  if (m_designModel) {
    const osg::Matrixd unit;
    const QVector<double> values(unit.ptr(), unit.ptr() + 16);
    for (const auto& tooth : m_designModel->teeth())
      identity.insert(QString::fromStdString(tooth->getName()), values);
  }
  if (m_stageMatrices->isEmpty())
    return { measureStageMovement(identity, m_working->workingMatrices) };

  const QStringList keys = stages::stageKeysInOrder(m_stageMatrices->keys());
  const int selected = currentIndex();
  QVector<double> counts{ measureStageMovement(identity, m_stageMatrices->value(keys[0])) };
  if (!allStages && selected < count() - 1) {
    for (int j = 0; j < selected && j + 1 < keys.size(); ++j)
      counts.append(
        measureStageMovement(m_stageMatrices->value(keys[j]), m_stageMatrices->value(keys[j + 1])));
    return counts;
  }
  for (int j = 0; j + 1 < keys.size(); ++j)
    counts.append(
      measureStageMovement(m_stageMatrices->value(keys[j]), m_stageMatrices->value(keys[j + 1])));
  counts.append(
    measureStageMovement(m_stageMatrices->value(keys.last()), m_working->workingMatrices));
  if (allStages)
    std::replace(counts.begin(), counts.end(), 0.0, 1.0);
  return counts;
}

double StageManageWidget::measureStageMovement(const StageMatrixMap& from,
                                               const StageMatrixMap& to) const
{
  QVector<double> translations;
  QVector<double> rotations;
  if (m_designModel) {
    for (const auto& tooth : m_designModel->teeth()) {
      const QString name = QString::fromStdString(tooth->getName());
      osg::Matrixd a;
      osg::Matrixd b;
      if (tooth->getNumChildren() == 0 || !readMatrix(from, name, a) || !readMatrix(to, name, b))
        continue;
      const osg::Vec3d centre = tooth->getChild(0)->getBound().center();
      const osg::Vec3f p = centre * a;
      const osg::Vec3f q = centre * b;
      double translation = geometry::pointDistance(p.x(), p.y(), p.z(), q.x(), q.y(), q.z());
      if (translation <= noMovement)
        translation = 0.0;

      const osg::Quat turn = (b * osg::Matrixd::inverse(a)).getRotate();
      const osg::Vec3d angles = geometry::quatToEuler(turn.x(), turn.y(), turn.z(), turn.w());
      double rotation =
        geometry::maxAbsOfThree(angles.x(), angles.y(), angles.z()) * radiansToDegrees;
      if (rotation <= noMovement)
        rotation = 0.0;
      translations.append(translation);
      rotations.append(rotation);
    }
  }
  return stepCountForMovement(translations, rotations);
}

double StageManageWidget::stepCountForMovement(const QVector<double>& translations,
                                               const QVector<double>& rotations) const
{
  const double maxT = largestFinite(translations);
  const double maxR = largestFinite(rotations);
  const QMap<QString, QString> none;
  const QMap<QString, QString>& info = m_caseInfo ? *m_caseInfo : none;
  const double factor = gumFactor(info) * ageFactor(info) * amountFactor(info);
  const double t = std::ceil(maxT / translationPerStep / factor);
  const double r = std::ceil(maxR * stepsPerDegree / factor);
  return std::max(t, r);
}
