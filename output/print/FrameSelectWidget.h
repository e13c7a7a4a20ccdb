#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class PrintModelDialog;
class OperateTip;
class QtOSGScene;

// The transparent overlay over the 3D view while a label point is picked: draws a rubber band,
// passes every mouse event on to the view (picking, orbit and pan keep working) and hands the
// band's centre to the print panel on release. Esc closes it.
class FrameSelectWidget : public QWidget
{
  Q_OBJECT

public:
  FrameSelectWidget(PrintModelDialog* owner, QtOSGScene* scene);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void forward(QMouseEvent* event);

  PrintModelDialog* m_owner = nullptr;
  QtOSGScene* m_scene = nullptr;
  std::optional<QRect> m_selectRect;
  QPointer<OperateTip> m_tip;
};
