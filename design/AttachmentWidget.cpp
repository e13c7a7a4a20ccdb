#include "design/AttachmentWidget.h"

#include "design/AttachmentShape.h"

#include "ui_AttachmentWidget.h"

#include <QIcon>

namespace {

// Takes a parameter row out of the panel and destroys its widgets and its layout.
void removeRow(QBoxLayout* column, QLayout* row)
{
  column->removeItem(row);
  while (QLayoutItem* taken = row->takeAt(0)) {
    const std::unique_ptr<QLayoutItem> item(taken);
    const std::unique_ptr<QWidget> widget(item->widget());
  }
  const std::unique_ptr<QLayout> owned(row);
}

QIcon resourceIcon(const char* name)
{
  return QIcon(QStringLiteral(":/Resources/") + QString::fromUtf8(name));
}

} // namespace

AttachmentWidget::AttachmentWidget(int shape, QWidget* parent)
  : QWidget(parent)
  , m_ui(std::make_unique<Ui::AttachmentWidget>())
  , m_shape(shape)
{
  Ui::AttachmentWidget& ui = *m_ui;
  ui.setupUi(this);

  // The pointers of removed rows are cleared so that nothing reaches a destroyed widget.
  auto removeLength2 = [&ui] {
    removeRow(ui.verticalLayout, ui.length2);
    ui.length2 = nullptr;
    ui.length2_icon = nullptr;
    ui.length2_label = nullptr;
    ui.length2_Slider = nullptr;
    ui.length2_SpinBox = nullptr;
  };
  auto removeSplits = [&ui] {
    removeRow(ui.verticalLayout, ui.hor_split);
    removeRow(ui.verticalLayout, ui.ver_split);
    ui.hor_split = nullptr;
    ui.hor_split_icon = nullptr;
    ui.hor_split_label = nullptr;
    ui.hor_split_Slider = nullptr;
    ui.hor_split_SpinBox = nullptr;
    ui.ver_split = nullptr;
    ui.ver_split_icon = nullptr;
    ui.ver_split_label = nullptr;
    ui.ver_split_Slider = nullptr;
    ui.ver_split_SpinBox = nullptr;
  };

  switch (shape) {
    case EllipseShape:
      ui.style_label->setText(QStringLiteral("固位附件"));
      ui.length_label->setText(QStringLiteral("椭圆长轴"));
      ui.width_label->setText(QStringLiteral("椭圆短轴"));
      ui.length_icon->setIcon(resourceIcon("label-ellipsoid-width.svg"));
      ui.width_icon->setIcon(resourceIcon("label-ellipsoid-height.svg"));
      removeLength2();
      removeSplits();
      break;
    case RectangleShape:
      ui.style_label->setText(QStringLiteral("控根附件"));
      ui.length_label->setText(QStringLiteral("矩形长度"));
      ui.width_label->setText(QStringLiteral("矩形宽度"));
      ui.length_icon->setIcon(resourceIcon("label-rectangle-width.svg"));
      ui.width_icon->setIcon(resourceIcon("label-rectangle-height.svg"));
      removeLength2();
      removeSplits();
      break;
    case TrapeziumShape:
      ui.style_label->setText(QStringLiteral("扭转附件"));
      ui.length2_label->setText(QStringLiteral("梯形上底"));
      ui.length_label->setText(QStringLiteral("梯形下底"));
      ui.width_label->setText(QStringLiteral("梯形高度"));
      ui.length_icon->setIcon(resourceIcon("label-trapezium-bottomwidth.svg"));
      ui.length2_icon->setIcon(resourceIcon("label-trapezium-topwidth.svg"));
      ui.width_icon->setIcon(resourceIcon("label-trapezium-height.svg"));
      removeSplits();
      break;
    case CrossShape:
      ui.style_label->setText(QStringLiteral("十字附件"));
      ui.length_label->setText(QStringLiteral("十字长轴"));
      ui.width_label->setText(QStringLiteral("十字短轴"));
      ui.length2_label->setText(QStringLiteral("十字宽度"));
      break;
    default:
      break;
  }
}

AttachmentWidget::~AttachmentWidget() = default;
