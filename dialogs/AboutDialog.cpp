/*
 * Fills the box's labels in the constructor and keeps no facts of its own, so later changes such
 * as a new memory load show only in a newly built box.
 */
#include "dialogs/AboutDialog.h"

#include "dialogs/productIdentity.h"
#include "dialogs/systemInfo.h"
#include "dialogs/vendorWebsite.h"

#include "ui_AboutDialog.h"

#include <QSysInfo>

namespace {

// The build's own word size, so a 64-bit build never claims to be a 32-bit one.
QString wordSizeSuffix()
{
  // WordSize is an enumerator; the cast makes it a plain number for arg, so a 64-bit build gives
  // （64位）.
  return QStringLiteral("（%1位）").arg(static_cast<int>(QSysInfo::WordSize));
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
  : QDialog(parent)
  , m_ui(std::make_unique<Ui::AboutDialog>())
{
  // Creates the labels, so it must run before any of them is filled.
  m_ui->setupUi(this);
  m_ui->name->setText(dialogs::productName());
  m_ui->version->setText(dialogs::productVersion() + wordSizeSuffix());
  m_ui->url->setText(dialogs::websiteLink(dialogs::vendorWebsite()));

  m_ui->sysver->setText(QSysInfo::prettyProductName());
  m_ui->syskernal->setText(QSysInfo::kernelVersion());
  m_ui->cpuinfo->setText(dialogs::getCpuInfo());
  m_ui->memoryper->setText(dialogs::getMemoryLoad());
  m_ui->totalmemory->setText(dialogs::getMemoryInfo());
  // Fetched once for three labels, as a call may have to set up a temporary OpenGL context.
  const dialogs::OpenGlStrings gl = dialogs::getOpenGlStrings();
  m_ui->glinfo->setText(gl.renderer);
  m_ui->glversion->setText(gl.version);
  m_ui->glcorp->setText(gl.vendor);
  m_ui->screeninf->setText(dialogs::getScreenInfo());
}

AboutDialog::~AboutDialog() = default;
