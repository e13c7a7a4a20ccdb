#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class AttachmentWidget;
}

// The size editor panel of one attachment shape: a title and one row (icon, label, slider, spin
// box) per size parameter of that shape. Rows the shape has no use for are removed.
class AttachmentWidget : public QWidget
{
  Q_OBJECT

public:
  // `shape` is an AttachmentShape code; an unknown code keeps the form's rows and texts.
  explicit AttachmentWidget(int shape, QWidget* parent = nullptr);
  ~AttachmentWidget() override;

  int shape() const { return m_shape; }

private:
  std::unique_ptr<Ui::AttachmentWidget> m_ui;
  int m_shape = 0;
};
