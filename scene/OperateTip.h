#pragma once

#include <QTimer>
#include <QWidget>

class QBoxLayout;
class QGraphicsDropShadowEffect;
class QLabel;
class QPropertyAnimation;

// The small coloured banner that confirms (green) or warns about (orange) an operation on top of
// its parent, usually the 3D view: 250 pixels wide, or as wide as a longer text needs. It shows
// at the parent's top centre, stays 1.5 s, slides up in 0.2 s and deletes itself. A keep-open
// tip stays until its owner closes or deletes it.
class OperateTip : public QWidget
{
  Q_OBJECT

public:
  // A hidden, empty tip; showSuccess and showWarning fill and show one.
  OperateTip(int keepOpen, QWidget* parent);
  ~OperateTip() override;

  // Create, fill and show a tip with `text` over `parent`. The tip owns itself from then on; the
  // pointer is for a keep-open tip's owner, which closes it when done.
  static OperateTip* showSuccess(QWidget* parent, const QString& text, int keepOpen);
  static OperateTip* showWarning(QWidget* parent, const QString& text, int keepOpen);

protected:
  // Places the tip and starts its timer when shown; every other event gets the widget's default
  // handling (so the deferred delete after closing does happen).
  bool event(QEvent* e) override;

  // Creates the icon and text labels in `layout`.
  virtual void createLabels(QBoxLayout* layout);

private:
  static OperateTip* showTip(QWidget* parent, const QString& text, int keepOpen,
                             const QPixmap& icon, const QString& background, const QString& border);
  void slideOut();

  int m_slideDuration = 200; // ms
  int m_hideDelay = 1500;    // ms
  QTimer m_hideTimer;
  QLabel* m_iconLabel = nullptr;
  QLabel* m_textLabel = nullptr;
  QWidget* m_frame = nullptr;
  QPropertyAnimation* m_slideAnimation = nullptr;
  QGraphicsDropShadowEffect* m_shadow = nullptr;
  bool m_keepOpen = false;
};
