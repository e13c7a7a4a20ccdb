#include "stages/AnimationWidget.h"

#include "scene/styles/setSliderStyle.h"

#include "ui_AnimationWidget.h"

#include <QAction>
#include <QMenu>

namespace {

// The slider counts milliseconds of the default (middle) play length of 10 s.
constexpr int defaultPlayLengthMs = 10000;

} // namespace

AnimationWidget::AnimationWidget(QWidget* parent)
  : QWidget(parent)
  , m_ui(std::make_unique<Ui::AnimationWidget>())
{
  m_ui->setupUi(this);
  m_ui->playSlider->setMaximum(defaultPlayLengthMs);
  scene::setSliderStyle(m_ui->playSlider, QStringLiteral("#E8EDF2"), QStringLiteral("#393"),
                        QStringLiteral("#393"));

  m_speedMenu = new QMenu(this);
  for (const char* text : { "慢速", "中速", "快速" })
    m_speedMenu->addAction(QString::fromUtf8(text))->setCheckable(true);
  m_ui->playtime->setMenu(m_speedMenu);
}

AnimationWidget::~AnimationWidget() = default;

void AnimationWidget::setSpeedText(const QString& text)
{
  for (QAction* action : m_speedMenu->actions())
    action->setChecked(action->text() == text);
}
