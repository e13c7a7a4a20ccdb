// The main window's ties to the desktop: the file association, the settings reset and the
// restart into a recovery copy after a crash.
#include "app/MainWindow.h"

#include "app/UserPrompts.h"
#include "app/dataFolder.h"
#include "app/restartProgram.h"
#include "online/DesktopKeyring.h"
#include "platform/FileAssociation.h"
#include "platform/appSettings.h"
#include "platform/processInstances.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// The settings values a reset removes, in the order removed.
const char* const resetValueNames[] = {
  "animRealTimeCal",     "autoLogin",       "designRealTimeCal", "passWord",
  "saveString",          "userDirPath",     "userName",          "userPickPoint",
  "recentlyOpenedFiles", "attachKeepScale", "attachPreview",
};

// Pending action of a save that restarts the program on the file it wrote.
constexpr int restartInRecoveryAfterSave = 3;

QByteArray programIcon()
{
  QFile icon(QStringLiteral(":/Resources/sorvane-logo-gray.png"));
  return icon.open(QIODevice::ReadOnly) ? icon.readAll() : QByteArray();
}

} // namespace

bool MainWindow::isModified() const
{
  return caseModified();
}

void MainWindow::saveRecoveryCopy()
{
  m_pendingAction = restartInRecoveryAfterSave;
  const QString copy = m_currentPath + QStringLiteral(".bak");
  // The case writer replaces only a file of the case's folder, never what a link there leads to;
  // a refusal is a failed save, retried like one.
  saveFile(copy, SaveKind::CaseFile);
}

void MainWindow::restartInRecovery(const QString& path)
{
  QCoreApplication::quit();
  app::restartProgram({ QStringLiteral("recovery"), path });
}

void MainWindow::registerFileAssociation()
{
  FileAssociation(app::programPath(), programIcon()).registerAssociation();
}

void MainWindow::setPasswordKeyring(std::unique_ptr<PasswordKeyring> keyring)
{
  m_keyring = std::move(keyring);
}

void MainWindow::resetSettings()
{
  const auto settings = platform::appSettings();
  for (const char* name : resetValueNames)
    settings->remove(QLatin1String(name));
  if (!m_keyring)
    m_keyring = std::make_unique<DesktopKeyring>();
  m_keyring->removePassword();
  m_recentFiles.clear();
  app::removeDataFolder();
}

void MainWindow::on_actionReset_triggered()
{
  if (platform::checkMultipleInstances())
    return;
  if (caseModified()) {
    m_prompts->warning(this, QStringLiteral("警告"),
                       QStringLiteral("文件更改未保存，重置软件将导致数据丢失，请先保存文件"));
    return;
  }
  const QString text = QStringLiteral("<div><b>重置软件将执行下面的操作，请谨慎操作，是否继续？"
                                      "</b><br/><br/>") +
                       QStringLiteral("* 退出当前账号<br/>* 恢复软件到默认设置<br/>"
                                      "* 删除所有操作记录<br/></div>");
  // A box of its own: the prompts show plain text, this one is formatted.
  if (QMessageBox::warning(this, QStringLiteral("警告：即将重置软件"), text,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  resetSettings();
  if (app::restartProgram({ QStringLiteral("reset") }))
    QCoreApplication::quit();
}
