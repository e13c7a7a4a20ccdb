#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

// Where the spokes of a spinner of a given size go, in whole pixels.
struct SpinnerGeometry
{
  int outerRadius = 0;
  int innerRadius = 0;
  int spokeLength = 0;
  int spokeWidth = 0;
  int cornerRadius = 0;
  QPoint centre;
  // Left edge of a spoke drawn pointing up from the centre.
  int spokeLeft = 0;
};

SpinnerGeometry spinnerGeometry(int width, int height);

// A busy spinner: a ring of twelve rounded spokes that turns one spoke per tick while running
// and shows nothing while stopped. Drawn entirely in code.
class ProgressIndicator : public QWidget
{
  Q_OBJECT

public:
  explicit ProgressIndicator(QWidget* parent = nullptr);
  ~ProgressIndicator() override;

  // Starts turning from the top; a second call while running only goes back to the top.
  void start();
  // Stops and blanks the ring.
  void stop();
  // Tick interval in milliseconds; a running spinner restarts its timer with it.
  void setDelay(int milliseconds);
  // Fill colour of the spokes (its alpha is replaced by each spoke's own fade).
  void setColor(const QColor& color);

  bool isRunning() const { return m_timerId != -1; }
  int delay() const { return m_delay; }
  unsigned angle() const { return m_angle; }
  const QColor& color() const { return m_color; }

  QSize sizeHint() const override;

protected:
  void timerEvent(QTimerEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  unsigned m_angle = 0;
  int m_timerId = -1;
  int m_delay = 20;
  bool m_drawWhenStopped = false;
  QColor m_color = QColor(0, 255, 0);
  QPixmap m_stoppedPixmap;
};
