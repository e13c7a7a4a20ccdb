#include "online/ProgressIndicator.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int spokeCount = 12;
constexpr unsigned degreesPerSpoke = 360 / spokeCount;
constexpr int preferredSide = 25; // pixels
// Small spinners get relatively thicker spokes so they stay visible.
constexpr int smallSpinnerSide = 32; // pixels

} // namespace

ProgressIndicator::ProgressIndicator(QWidget* parent)
  : QWidget(parent)
{
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
}

ProgressIndicator::~ProgressIndicator() = default;

void ProgressIndicator::start()
{
  m_angle = 0;
  if (m_timerId == -1)
    m_timerId = startTimer(m_delay);
}

void ProgressIndicator::stop()
{
  if (m_timerId != -1)
    killTimer(m_timerId);
  m_timerId = -1;
  update();
}

void ProgressIndicator::setDelay(int milliseconds)
{
  if (m_timerId != -1) {
    killTimer(m_timerId);
    m_timerId = startTimer(milliseconds);
  }
  m_delay = milliseconds;
}

void ProgressIndicator::setColor(const QColor& color)
{
  m_color = color;
  update();
}

QSize ProgressIndicator::sizeHint() const
{
  return { preferredSide, preferredSide };
}

void ProgressIndicator::timerEvent(QTimerEvent* /*event*/)
{
  m_angle = (m_angle + degreesPerSpoke) % 360;
  update();
}

void ProgressIndicator::paintEvent(QPaintEvent* /*event*/)
{
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (m_timerId == -1 && !m_drawWhenStopped) {
    painter.drawPixmap(rect(), m_stoppedPixmap);
    return;
  }

  const int side = std::min(width(), height());
  const int outerRadius = (side - 1) / 2;
  const int innerRadius = static_cast<int>(outerRadius * 0.38);
  const int spokeLength = outerRadius - innerRadius;
  const int spokeWidth =
    static_cast<int>(side > smallSpinnerSide ? spokeLength * 0.23 : spokeLength * 0.35);
  const int cornerRadius = spokeWidth / 2;
  const int left = static_cast<int>(std::floor(-spokeWidth / 2.0));

  painter.setPen(Qt::NoPen);
  for (int i = 0; i < spokeCount; ++i) {
    QColor fill = m_color;
    fill.setAlphaF(1.0 - static_cast<double>(i) / spokeCount);
    painter.setBrush(fill);
    painter.save();
    painter.translate((width() - 1) / 2, (height() - 1) / 2);
    painter.rotate(static_cast<double>(m_angle) - static_cast<double>(degreesPerSpoke) * i);
    painter.drawRoundedRect(left, -outerRadius, spokeWidth, spokeLength, cornerRadius,
                            cornerRadius);
    painter.restore();
  }
}
