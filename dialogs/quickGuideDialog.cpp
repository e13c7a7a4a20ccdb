#include "dialogs/quickGuideDialog.h"

#include "dialogs/HelpWidget.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QScrollArea>

namespace dialogs {
namespace {

constexpr int widthPercent = 60;
constexpr int heightPercent = 80;
constexpr int guideMargin = 6;

} // namespace

QSize quickGuideSize(const QSize& desktop)
{
  // Whole-number percentages keep the truncation exact: 0.6 * 1366 must give 819, not 820.
  return { desktop.width() * widthPercent / 100, desktop.height() * heightPercent / 100 };
}

QDialog* createQuickGuideDialog(QWidget* parent)
{
  auto* dialog = new QDialog(parent);
  // Each activation builds a new window; without this every closed one would stay alive under
  // its parent until the program ends.
  dialog->setAttribute(Qt::WA_DeleteOnClose);

  auto* scrollArea = new QScrollArea(dialog);
  auto* container = new QWidget;
  auto* containerLayout = new QHBoxLayout(container);
  containerLayout->setContentsMargins(guideMargin, guideMargin, guideMargin, guideMargin);
  containerLayout->setAlignment(Qt::AlignCenter);
  containerLayout->addWidget(new HelpWidget);
  scrollArea->setWidget(container);
  scrollArea->setWidgetResizable(true);
  scrollArea->setFrameShape(QFrame::NoFrame);
  scrollArea->setBackgroundRole(QPalette::Light);

  auto* dialogLayout = new QHBoxLayout(dialog);
  dialogLayout->setContentsMargins(0, 0, 0, 0);
  dialogLayout->setAlignment(Qt::AlignCenter);
  dialogLayout->addWidget(scrollArea);

  dialog->setAttribute(Qt::WA_ShowModal);
  dialog->resize(quickGuideSize(QApplication::desktop()->size()));
  dialog->setWindowTitle(QStringLiteral("快速指南"));
  return dialog;
}

} // namespace dialogs
