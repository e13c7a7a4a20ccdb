/*
 * Shows the current design mode and passes on the user's pick. The constructor styles the form for
 * a known mode; later a button's slot calls choose, which writes the number and closes the dialog.
 * The mode numbers double as array indexes, so the captions, the buttons and the enumeration must
 * keep one order.
 */
#include "dialogs/SwapModeDialog.h"

#include "scene/DesignMode.h"
#include "styles/widgetStyles.h"

#include "ui_SwapModeDialog.h"

#include <QColor>
#include <QPalette>
#include <QPushButton>

#include <array>

namespace {

struct ModePresentation
{
  const char* caption;
  QColor colour;
};

// Indexed by mode number: entry 1 is the arch curve mode.
const std::array<ModePresentation, 3> modePresentations{ {
  { "当前处于常规模式", QColor(74, 188, 150) },
  { "当前处于牙弓曲线模式", QColor(250, 192, 144) },
  { "当前处于附件模式", QColor(149, 179, 215) },
} };

} // namespace

SwapModeDialog::SwapModeDialog(int currentMode, QWidget* parent)
  : QDialog(parent)
  , m_ui(std::make_unique<Ui::SwapModeDialog>())
{
  m_ui->setupUi(this);
  // Any other number leaves every button usable and unstyled.
  if (currentMode >= GeneralDesignMode && currentMode <= AttachmentDesignMode)
    showCurrentMode(currentMode);
}

SwapModeDialog::~SwapModeDialog() = default;

void SwapModeDialog::setModeTarget(int* target)
{
  m_target = target;
}

// `mode` must be 0 to 2, which the constructor checks before calling; it indexes the table
// directly.
void SwapModeDialog::showCurrentMode(int mode)
{
  const ModePresentation& presentation = modePresentations[static_cast<std::size_t>(mode)];
  QPalette palette;
  palette.setColor(QPalette::WindowText, presentation.colour);
  m_ui->currentMode->setText(QString::fromUtf8(presentation.caption));
  m_ui->currentMode->setPalette(palette);

  // Same order as the mode numbers, since the loops compare index with mode.
  const std::array<QPushButton*, 3> buttons{ m_ui->generalMode, m_ui->curveMode,
                                             m_ui->attachmentMode };
  for (std::size_t index = 0; index < buttons.size(); ++index)
    buttons[index]->setEnabled(static_cast<int>(index) != mode);
  for (std::size_t index = 0; index < buttons.size(); ++index) {
    if (static_cast<int>(index) == mode)
      styles::setCurrentModeButtonStyle(buttons[index]);
    else
      styles::setModeButtonStyle(buttons[index]);
  }
}

// Writes before accepting, so the value is in place when the caller resumes. Without a target the
// dialog still accepts.
void SwapModeDialog::choose(int mode)
{
  if (m_target)
    *m_target = mode;
  accept();
}

void SwapModeDialog::on_generalMode_clicked()
{
  choose(GeneralDesignMode);
}

void SwapModeDialog::on_curveMode_clicked()
{
  choose(CurveDesignMode);
}

void SwapModeDialog::on_attachmentMode_clicked()
{
  choose(AttachmentDesignMode);
}
