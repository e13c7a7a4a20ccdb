// The main window's dialogs: design-mode chooser, treatment opinion, settings, quick guide, help
// manual and About.
#include "app/MainWindow.h"

#include "app/OpenCase.h"
#include "app/UserPrompts.h"
#include "design/OSGDesignModel.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/DescriptionsDialog.h"
#include "dialogs/SettingDialog.h"
#include "dialogs/SwapModeDialog.h"
#include "dialogs/quickGuideDialog.h"
#include "output/PDFDocDialog.h"
#include "scene/QtOSGScene.h"

#include "ui_MainWindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

// The treatment opinion is this entry of the design model's descriptions.
constexpr unsigned int opinionEntry = 8;

// A dialog made for one showing: modal, gone once closed, shown without waiting.
void showOnce(QDialog* dialog)
{
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setModal(true);
  // Returns at once, so a caller can still fill and connect the dialog afterwards. The dialog must
  // come from new, since closing deletes it.
  dialog->show();
}

} // namespace

void MainWindow::on_actionSwapDesignMode_triggered()
{
  QtOSGScene* view = m_ui->sceneView;
  SwapModeDialog dialog(view->designMode(), this);
  dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowMinMaxButtonsHint);
  // Starts at the current mode, and must outlive exec(), because the dialog is given its address.
  // A cancelled dialog never reaches setDesignMode().
  int mode = view->designMode();
  dialog.setModeTarget(&mode);
  if (dialog.exec() == QDialog::Accepted)
    setDesignMode(mode);
}

void MainWindow::on_actionEditDescription_triggered()
{
  auto* dialog = new DescriptionsDialog(this);
  showOnce(dialog);
  const OSGDesignModel* model = m_openCase->designModel();
  const auto& descriptions = model->getDescriptions();
  // The list may be shorter than the entry needs: with 8 descriptions or fewer there is no index
  // 8, and the dialog opens empty.
  dialog->setDescriptions(opinionEntry < descriptions.size()
                            ? QString::fromStdString(descriptions[opinionEntry])
                            : QString());
  connect(dialog, &DescriptionsDialog::editFinished, this, &MainWindow::addDescriptions);
}

void MainWindow::addDescriptions(QString s)
{
  // The opinion goes to the view and to the property table, so that both hold the same text.
  m_ui->sceneView->setTreatmentOpinion(s);
  m_ui->propertyTable->setItemValue(QStringLiteral("治疗意见"), s);
}

void MainWindow::on_actionSettings_triggered()
{
  auto* dialog = new SettingDialog(&m_userInfo, this);
  // Each opening makes a fresh dialog; closed ones must not pile up under the window.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAttribute(Qt::WA_ShowModal);
  // While an animation is present, the design surface option cannot be changed.
  if (m_ui->sceneView->hasModel("ANIMATIONMODEL"))
    dialog->disableOption(QStringLiteral("calDesignSurface"));
  dialog->show();
  // The dialog reports a changed surface option through this signal; realCalSurface() stores it
  // and applies it to the model on show.
  connect(dialog, &SettingDialog::realCalSurface, this, &MainWindow::realCalSurface);
}

void MainWindow::on_actionQuickHelp_triggered()
{
  dialogs::createQuickGuideDialog(this)->show();
}

void MainWindow::on_actionHelpDocument_triggered()
{
  // The manual is looked for beside the executable, whatever the working directory is.
  const QString manual = QCoreApplication::applicationDirPath() + QDir::separator() +
                         QStringLiteral("sorvanesystem_manual.pdf");
  // Checked before the dialog is made, so a missing manual ends in a warning and not in an empty
  // window.
  if (!QFileInfo::exists(manual)) {
    m_prompts->warning(this, QStringLiteral("警告"),
                       QStringLiteral("帮助文档缺失，请重新安装或修复安装后再次尝试"));
    return;
  }
  auto* dialog = new PDFDocDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->fitToDesktop();
  dialog->showManual(manual);
  dialog->show();
}

void MainWindow::on_actionAbout_triggered()
{
  showOnce(new AboutDialog(this));
  qDebug().noquote() << "查看软件状态";
}
