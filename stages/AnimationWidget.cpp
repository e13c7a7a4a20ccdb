/*
 * Runs the player bar of the stage animation. The slider counts milliseconds while the model takes
 * seconds, so positions are converted at each crossing. During play the manager's progress signal
 * moves the slider, the gum morph and the step dots; in the other direction, a drag or a click on
 * a dot pauses or seeks the model. setAnimationModel ties the widget to one model and
 * clearAnimation undoes that, so the handlers check for a null model.
 */
#include "stages/AnimationWidget.h"

#include "stages/AnimationManager.h"
#include "stages/OSGAnimationModel.h"
#include "stages/stepDots.h"

#include "styles/widgetStyles.h"

#include "ui_AnimationWidget.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

constexpr int slowLengthMs = 15000;
constexpr int defaultPlayLengthMs = 10000;
constexpr int fastLengthMs = 5000;
constexpr int msPerSecond = 1000;
constexpr int plainDotSize = 10;
// The radius of 12px in the two ball styles is half this size and makes the label a circle; change
// them together.
constexpr int ballSize = 24;

const char* const firstBallStyle = "QLabel{color:#fff;background:#393;border-radius:12px;}";
const char* const secondBallStyle = "QLabel{color:#fff;background: #1E90FF;border-radius:12px;}";

} // namespace

AnimationWidget::AnimationWidget(QWidget* parent)
  : QWidget(parent)
  , m_ui(std::make_unique<Ui::AnimationWidget>())
{
  m_ui->setupUi(this);
  m_ui->playSlider->setMaximum(defaultPlayLengthMs);
  styles::setSliderStyle(m_ui->playSlider, QStringLiteral("#E8EDF2"), QStringLiteral("#393"),
                         QStringLiteral("#393"));

  m_speedMenu = new QMenu(this);
  // These texts also identify the entries: setSpeedText finds the one to check by its text, so
  // they must equal the texts passed by the three speed slots.
  const std::pair<const char*, void (AnimationWidget::*)()> speeds[] = {
    { "慢速", &AnimationWidget::slowtime },
    { "中速", &AnimationWidget::middletime },
    { "快速", &AnimationWidget::fasttime },
  };
  for (const auto& [text, slot] : speeds) {
    QAction* action = m_speedMenu->addAction(QString::fromUtf8(text));
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, slot);
  }
  m_ui->playtime->setMenu(m_speedMenu);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
AnimationWidget::~AnimationWidget() = default;

// Checks the matching entry and unchecks the others. This also restores the mark when the current
// speed is chosen again, since a click toggles a checkable action.
void AnimationWidget::setSpeedText(const QString& text)
{
  for (QAction* action : m_speedMenu->actions())
    action->setChecked(action->text() == text);
}

void AnimationWidget::setAnimationModel(OSGAnimationModel* model)
{
  // Removes the dots and connections of the former model first; otherwise a drag would be handled
  // once more for every model set.
  clearAnimation();
  if (!model)
    return;
  m_animationModel = model;
  // Running totals of the stages' step counts: counts 5 and 7 give 0, 5, 12.
  m_stepBoundaries = { 0 };
  int total = 0;
  for (double count : model->stepCounts()) {
    total += static_cast<int>(count);
    m_stepBoundaries.append(total);
  }
  m_totalSteps = total;
  m_shownStage = 0;
  m_ui->stepSum->setText(QString::number(total));
  m_ui->playSlider->setMaximum(defaultPlayLengthMs);
  setSpeedText(QStringLiteral("中速"));

  if (total > 0) {
    const double step = double(m_ui->playSlider->width()) / total;
    const int y = (m_ui->playSlider->height() - plainDotSize) / 2;
    // Dots stand between steps, so there is one fewer than steps. With a slider 300 wide and 30
    // steps, dot 3 is centred at 30 and its left edge lies at 25.
    for (int i = 1; i < total; ++i) {
      auto* dot = new QLabel(m_ui->playSlider);
      setDotState(dot, QString(), false);
      dot->move(int(std::lround(i * step)) - plainDotSize / 2, y);
      dot->setCursor(Qt::PointingHandCursor);
      dot->installEventFilter(this);
      dot->show();
      m_stepDots.push_back(dot);
    }
  }

  AnimationManager* manager = model->manager();
  m_managerObject = manager;
  // Kept so that clearAnimation can cut exactly these. The direct connections update the bar
  // within the frame that emits the signal.
  m_connections = {
    connect(manager, &AnimationManager::animationFinished, this, &AnimationWidget::updatePlayerIcon,
            Qt::DirectConnection),
    connect(manager, &AnimationManager::updateProgress, this, &AnimationWidget::updateSliderValue,
            Qt::DirectConnection),
    connect(m_ui->playSlider, &QSlider::sliderMoved, this, &AnimationWidget::updateAnimation),
  };
}

// Puts the bar back into its empty state. Setting the slider by code does not emit sliderMoved, so
// no seek reaches the model here.
void AnimationWidget::clearAnimation()
{
  setPlayIcon(false);
  m_ui->play->setChecked(false);
  m_ui->playSlider->setValue(0);
  for (QLabel* dot : m_stepDots)
    delete dot;
  m_stepDots.clear();
  m_stepBoundaries.clear();
  m_totalSteps = 0;
  for (const QMetaObject::Connection& connection : m_connections)
    disconnect(connection);
  m_connections.clear();
  m_animationModel = nullptr;
  m_managerObject = nullptr;
}

void AnimationWidget::setPlayIcon(bool playing)
{
  m_ui->play->setIcon(QIcon(playing ? QStringLiteral(":/Resources/animation-stop-24px.svg")
                                    : QStringLiteral(":/Resources/animation-play-24px.svg")));
}

void AnimationWidget::clearOverlays()
{
  const std::pair<const char*, DisplayTools> overlays[] = { { "SHOWCURVE", SHOWCURVE },
                                                            { "SHOWCOLL", SHOWCOLL },
                                                            { "SHOWNUM", SHOWNUM } };
  // Only overlays present in the model are reported, so receivers get no request for a tool that
  // is not shown.
  for (const auto& [name, tool] : overlays) {
    if (m_animationModel && m_animationModel->hasChild(name))
      emit clearDisplayTools(tool);
  }
}

// setupUi connects this slot by its name, as it does the home and end slots; renaming one or its
// button breaks the link without a compile error.
void AnimationWidget::on_play_clicked(bool checked)
{
  if (!m_animationModel) {
    m_ui->play->setChecked(false);
    return;
  }
  if (checked) {
    clearOverlays();
    setPlayIcon(true);
    m_animationModel->play();
  } else {
    setPlayIcon(false);
    // A slider at 2500 pauses the model at 2.5 seconds.
    m_animationModel->pause(double(m_ui->playSlider->value()) / msPerSecond);
  }
}

// setChecked() does not emit clicked(), so the handler is called directly. The button is set
// afterwards and stays unchecked without a model.
void AnimationWidget::setPlaying(bool playing)
{
  on_play_clicked(playing);
  m_ui->play->setChecked(playing && m_animationModel);
}

// Runs for each progress report; the model needs no check here because clearAnimation cuts the
// connection before it clears the pointer.
void AnimationWidget::updateSliderValue(double time)
{
  const int value = static_cast<int>(time * msPerSecond);
  m_ui->playSlider->setValue(value);
  m_animationModel->updateGumMorph(time);
  updateStepDots(value);
}

// Reached by dragging the slider and from goToStep. Overlays are cleared before the seek because
// they belong to the pose being left.
void AnimationWidget::updateAnimation(int pos)
{
  if (!m_animationModel)
    return;
  clearOverlays();
  m_animationModel->seek(double(pos) / msPerSecond);
  updateStepDots(pos);
}

// Leaves the bar at its right end even if the last progress report fell short of it, and resets
// the paused time to 0.
void AnimationWidget::updatePlayerIcon()
{
  setPlayIcon(false);
  m_ui->play->setChecked(false);
  m_ui->playSlider->setValue(m_ui->playSlider->maximum());
  updateStepDots(m_ui->playSlider->maximum());
  if (m_animationModel)
    m_animationModel->setPausedTime(0);
}

// Steps count from 1 to the number of dots, so at least two steps exist here and the division
// below is never by zero.
void AnimationWidget::goToStep(int step)
{
  if (!m_animationModel || step < 1 || step > int(m_stepDots.size()))
    return;
  // The first position at which the step counts as played, as the dots count steps.
  const int pos = step * (m_ui->playSlider->maximum() / m_totalSteps);
  // With a maximum of 10000 and 30 steps, the whole-number quotient is 333 and step 4 lands at
  // 1332; dividing last would give 1333.
  setPlayIcon(false);
  m_ui->play->setChecked(false);
  // Pausing comes before the seek, so that a running animation does not carry the pose on from the
  // chosen step.
  m_animationModel->pause(double(pos) / msPerSecond);
  m_ui->playSlider->setValue(pos);
  updateAnimation(pos);
}

bool AnimationWidget::eventFilter(QObject* watched, QEvent* event)
{
  // Qt delivers the second press of a quick pair as a double click, so both types must count for
  // fast clicks on dots.
  const bool press =
    event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  if (press && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const auto dot = std::find(m_stepDots.begin(), m_stepDots.end(), watched);
    if (dot != m_stepDots.end()) {
      goToStep(int(dot - m_stepDots.begin()) + 1);
      // Returning true keeps the press from going on to the slider beneath the dot.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void AnimationWidget::on_home_clicked()
{
  if (!m_animationModel)
    return;
  // Like a seek, the jump would leave overlays of the pose left standing wrong.
  clearOverlays();
  updateStepDots(0);
  setPlayIcon(false);
  m_ui->play->setChecked(false);
  m_ui->playSlider->setValue(0);
  m_animationModel->setPausedTime(0);
  m_animationModel->seekStart();
  m_animationModel->updateGumMorph(0);
}

// Mirrors the home slot at the other end, but the paused time still goes to 0, just as when the
// animation runs out by itself.
void AnimationWidget::on_end_clicked()
{
  if (!m_animationModel)
    return;
  clearOverlays();
  const int maximum = m_ui->playSlider->maximum();
  updateStepDots(maximum);
  setPlayIcon(false);
  m_ui->play->setChecked(false);
  m_ui->playSlider->setValue(maximum);
  m_animationModel->setPausedTime(0);
  m_animationModel->seekEnd();
  m_animationModel->updateGumMorph(double(maximum) / msPerSecond);
}

// Goes home first, so the slider is at 0 when its range changes and no position of the old length
// is left over. The slider's maximum and the model's total time must describe the same length, as
// the step positions are worked out from the maximum.
void AnimationWidget::changeSpeed(int seconds, const QString& text)
{
  on_home_clicked();
  m_ui->playSlider->setMaximum(seconds * msPerSecond);
  if (m_animationModel)
    m_animationModel->setTotalTime(seconds);
  setSpeedText(text);
}

void AnimationWidget::slowtime()
{
  changeSpeed(slowLengthMs / msPerSecond, QStringLiteral("慢速"));
}

void AnimationWidget::middletime()
{
  changeSpeed(defaultPlayLengthMs / msPerSecond, QStringLiteral("中速"));
}

void AnimationWidget::fasttime()
{
  changeSpeed(fastLengthMs / msPerSecond, QStringLiteral("快速"));
}

// Changing the surface also returns the player to the start, which brings the gum morph to time 0.
void AnimationWidget::setGumSurfaceVisible(bool visible)
{
  if (!m_animationModel)
    return;
  m_animationModel->setGumSurfaceVisible(visible);
  on_home_clicked();
}

// Runs on every played frame, so it restyles only dots whose text or colour changed and highlights
// a stage only when it differs from the last one shown.
void AnimationWidget::updateStepDots(int pos)
{
  if (!m_animationModel || m_totalSteps <= 0)
    return;
  const stages::StepDotStates states =
    stages::stepDotStates(pos, m_ui->playSlider->maximum(), m_stepBoundaries);
  for (std::size_t i = 0; i < m_stepDots.size() && int(i) < states.dots.size(); ++i) {
    const stages::StepDot& wanted = states.dots.at(int(i));
    QLabel* dot = m_stepDots[i];
    if (dot->text() != wanted.text || dot->property("secondColour").toBool() != wanted.secondColour)
      setDotState(dot, wanted.text, wanted.secondColour);
  }
  if (states.stage != m_shownStage) {
    m_animationModel->highlightStage(states.stage);
    m_shownStage = states.stage;
  }
}

// Switches a dot between the small picture and the numbered ball while keeping its centre: a 10 px
// dot at x 95 has the doubled centre 200, the 24 px ball goes to (200 - 24) / 2 = 88, and
// switching back gives 95 again.
void AnimationWidget::setDotState(QLabel* dot, const QString& text, bool secondColour)
{
  // Doubled, the centre stays a whole number: QRect::center() rounds down and would walk the
  // dot a pixel up and left on every change of size.
  const QPoint doubledCentre = 2 * dot->pos() + QPoint(dot->width(), dot->height());
  if (text.isEmpty()) {
    dot->setText(QString());
    dot->setStyleSheet(QString());
    dot->setFixedSize(plainDotSize, plainDotSize);
    dot->setPixmap(
      QIcon(QStringLiteral(":/Resources/label-circle.svg")).pixmap(plainDotSize, plainDotSize));
    dot->setAlignment(Qt::AlignCenter);
    dot->setFont(QFont(QStringLiteral("微软雅黑")));
  } else {
    dot->setFixedSize(ballSize, ballSize);
    dot->setStyleSheet(QString::fromUtf8(secondColour ? secondBallStyle : firstBallStyle));
    dot->setText(text);
    dot->setAlignment(Qt::AlignCenter);
  }
  // Stored on the label so that updateStepDots can compare it with the wanted state; a plain dot
  // always stores false.
  dot->setProperty("secondColour", secondColour && !text.isEmpty());
  dot->move((doubledCentre - QPoint(dot->width(), dot->height())) / 2);
}
