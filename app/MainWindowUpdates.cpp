// The main window's update commands: the silent check after start-up, the menu check and the
// repair install.
#include "app/MainWindow.h"

#include "app/UserPrompts.h"
#include "online/FixInstallDialog.h"
#include "online/UpdateDialog.h"

void MainWindow::setUpdateHooks(UpdateHooks hooks)
{
  m_updateHooks = std::move(hooks);
}

UpdateHooks MainWindow::updateHooks() const
{
  UpdateHooks hooks = m_updateHooks ? *m_updateHooks : UpdateHooks::standard();
  // An update or reinstall ends the program without asking; a dialog shown by the silent check
  // must not lose changes made before it came up.
  hooks.unsavedChanges = [this] { return caseModified(); };
  return hooks;
}

void MainWindow::createUpdateChecker()
{
  m_updateDialog = new UpdateDialog(CheckingPage, this);
  m_updateDialog->setHooks(updateHooks());
  // Connected first, so that a result the check gives at once is not lost.
  connect(m_updateDialog, &UpdateDialog::checkUpdateFinished, this,
          &MainWindow::checkUpdateFinished);
  m_updateDialog->checkUpdate();
}

void MainWindow::checkUpdateFinished(bool u)
{
  if (!m_updateDialog)
    return;
  if (u) {
    m_updateDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_updateDialog->setModal(true);
    m_updateDialog->show();
    return;
  }
  disconnect(m_updateDialog, &UpdateDialog::checkUpdateFinished, this,
             &MainWindow::checkUpdateFinished);
  m_updateDialog->accept();
  m_updateDialog = nullptr;
}

void MainWindow::on_actionCheckUpdate_triggered()
{
  if (caseModified()) {
    m_prompts->warning(this, QStringLiteral("警告"),
                       QStringLiteral("文件更改未保存，升级程序将导致数据丢失，请先保存文件"));
    return;
  }
  auto* dialog = new UpdateDialog(CheckingPage, this);
  dialog->setHooks(updateHooks());
  dialog->show();
  dialog->checkUpdate();
}

void MainWindow::on_actionFixInstall_triggered()
{
  const UpdateHooks hooks = updateHooks();
  if (hooks.otherInstanceRunning())
    return;
  if (caseModified()) {
    m_prompts->warning(this, QStringLiteral("警告"),
                       QStringLiteral("文件更改未保存，修复安装将导致数据丢失，请先保存文件"));
    return;
  }
  auto* dialog = new FixInstallDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose); // one dialog per use, not one more child each time
  dialog->setHooks(hooks);
  dialog->show();
  dialog->downloadFullPackage();
}
