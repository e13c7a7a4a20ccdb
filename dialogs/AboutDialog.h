#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class AboutDialog;
}

// The "关于" box: product name and version, the maker's notices, a link to the vendor's web site
// and a table of host facts (system, processor, memory, OpenGL, screen). Filled once, at
// construction; it has no buttons and is closed with the window's close button.
class AboutDialog : public QDialog
{
  Q_OBJECT

public:
  explicit AboutDialog(QWidget* parent = nullptr);
  ~AboutDialog() override;

private:
  std::unique_ptr<Ui::AboutDialog> m_ui;
};
