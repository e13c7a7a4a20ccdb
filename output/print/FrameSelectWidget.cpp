/*
 * Turns a left-button drag into a label point while the scene below still receives the same mouse
 * events. `m_selectRect` holds a value only while a band exists: the press sets it, moves stretch
 * it, and the release passes its centre to the owner. An accepted label closes the overlay, a
 * refused one clears the band for another try. Both Esc and an accepted label end in `closeEvent`,
 * which gives the owner its inputs back.
 */
#include "output/print/FrameSelectWidget.h"

#include "output/print/PrintModelDialog.h"

#include "scene/OperateTip.h"
#include "scene/QtOSGScene.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

FrameSelectWidget::FrameSelectWidget(PrintModelDialog* owner, QtOSGScene* scene)
  : QWidget(scene)
  , m_owner(owner)
  , m_scene(scene)
{
  setAttribute(Qt::WA_TranslucentBackground);
  // Closing deletes the widget later, from the event loop, so `update()` after `close()` in the
  // release handler still has a live object.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::FramelessWindowHint);
  setFocusPolicy(Qt::StrongFocus);
  // Moves without a button held are delivered too, and so reach the scene.
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
  m_tip = OperateTip::showWarning(scene, QStringLiteral("请按Esc键退出框选模式"), 1);
}

void FrameSelectWidget::forward(QMouseEvent* event)
{
  // The local position is passed on unchanged, so it fits the scene only while the overlay's
  // origin coincides with the scene's.
  QMouseEvent copy(event->type(), event->localPos(), event->windowPos(), event->screenPos(),
                   event->button(), event->buttons(), event->modifiers());
  QCoreApplication::sendEvent(m_scene, &copy);
}

void FrameSelectWidget::mousePressEvent(QMouseEvent* event)
{
  // Compares the whole button set: a left press with another button already down starts no band.
  if (event->buttons() == Qt::LeftButton)
    m_selectRect = QRect(event->pos(), event->pos());
  forward(event);
}

void FrameSelectWidget::mouseMoveEvent(QMouseEvent* event)
{
  if (event->buttons() == Qt::LeftButton && m_selectRect) {
    m_selectRect->setBottomRight(event->pos());
    update();
  } else if (event->buttons() == Qt::RightButton) {
    setCursor(QCursor(QPixmap(":/Resources/scene-orbit-24px.svg"), 0, 0));
  } else if (event->buttons() == Qt::MiddleButton) {
    setCursor(QCursor(QPixmap(":/Resources/scene-pan-24px.svg"), 0, 0));
  }
  forward(event);
}

void FrameSelectWidget::mouseReleaseEvent(QMouseEvent* event)
{
  setCursor(Qt::CrossCursor);
  forward(event);
  // The view takes the press's pick in its next frame; drawn now, that pick comes before the
  // label's, which leaves the labelled tooth picked.
  m_scene->repaint();
  if (!m_selectRect)
    return;
  // `QRect::right()` is left + width - 1, hence the + 1. A drag from x 10 to 20 gives 15, a plain
  // click at 10 gives 10, and the direction of the drag makes no difference.
  const QPoint centre((m_selectRect->left() + m_selectRect->right() + 1) / 2,
                      (m_selectRect->top() + m_selectRect->bottom() + 1) / 2);
  if (m_owner->addLabel(centre.x(), centre.y()))
    close();
  else
    m_selectRect.reset();
  update();
}

void FrameSelectWidget::paintEvent(QPaintEvent*)
{
  if (!m_selectRect)
    return;
  QPainter painter(this);
  // Normalized because a drag up or left gives negative sizes; one pixel less because the outline
  // is drawn one pixel beyond the rectangle's size.
  painter.drawRect(m_selectRect->normalized().adjusted(0, 0, -1, -1));
}

void FrameSelectWidget::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Escape)
    close();
}

void FrameSelectWidget::closeEvent(QCloseEvent* event)
{
  // The tip may already be gone; the `QPointer` is null then.
  if (m_tip)
    m_tip->close();
  m_owner->setInputsEnabled(true);
  event->accept();
}
