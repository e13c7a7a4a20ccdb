/*
 * Draws a ring of fading spokes and turns it with a widget timer. The timer id doubles as the
 * running state, with -1 meaning stopped, so starting, stopping and changing the delay all go
 * through it. A tick only advances the angle and asks for a repaint; the geometry is worked out
 * from the current size in the paint itself, so a resize needs no extra handling.
 */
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

// The casts cut fractions off. A 25 by 25 widget gives outer radius 12, inner radius 4 (from
// 4.56), spoke length 8, spoke width 2 (from 2.8), corner radius 1, centre (12, 12) and left edge
// -1.
SpinnerGeometry spinnerGeometry(int width, int height)
{
  SpinnerGeometry g;
  const int side = std::min(width, height);
  g.outerRadius = (side - 1) / 2;
  g.innerRadius = static_cast<int>(g.outerRadius * 0.38);
  g.spokeLength = g.outerRadius - g.innerRadius;
  g.spokeWidth =
    static_cast<int>(side > smallSpinnerSide ? g.spokeLength * 0.23 : g.spokeLength * 0.35);
  g.cornerRadius = g.spokeWidth / 2;
  g.centre = QPoint((width - 1) / 2, (height - 1) / 2);
  // Rounds down, not towards zero: an odd width of 3 starts at -2.
  g.spokeLeft = static_cast<int>(std::floor(-g.spokeWidth / 2.0));
  return g;
}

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

  const SpinnerGeometry g = spinnerGeometry(width(), height());

  painter.setPen(Qt::NoPen);
  for (int i = 0; i < spokeCount; ++i) {
    QColor fill = m_color;
    fill.setAlphaF(1.0 - static_cast<double>(i) / spokeCount);
    painter.setBrush(fill);
    painter.save();
    painter.translate(g.centre);
    // Spoke 0 is opaque and leads the turn; the others trail behind it. At angle 90, spoke 3
    // points straight up with alpha 0.75.
    painter.rotate(static_cast<double>(m_angle) - static_cast<double>(degreesPerSpoke) * i);
    painter.drawRoundedRect(g.spokeLeft, -g.outerRadius, g.spokeWidth, g.spokeLength,
                            g.cornerRadius, g.cornerRadius);
    painter.restore();
  }
}
