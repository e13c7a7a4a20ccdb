// The main window's design commands: automatic arrangement and the attachment tools.
#include "app/MainWindow.h"

#include "design/AttachmentShape.h"
#include "scene/QtOSGScene.h"

#include "ui_MainWindow.h"

// Passes the arrangement and attachment commands straight to the scene view, which does the work;
// the window keeps no state for them. The two automatic attachment commands differ only in the
// number they pass, 0 or 1, and the manual ones only in the shape. Fillet alone first asks whether
// the view has a design, and does nothing without one.
void MainWindow::on_actionAutoDesign_triggered()
{
  m_ui->sceneView->autoDesign();
}

void MainWindow::on_actionAutoAttachments_triggered()
{
  m_ui->sceneView->autoAddAttachments(0);
}

void MainWindow::on_actionAutoAttachments2_triggered()
{
  m_ui->sceneView->autoAddAttachments(1);
}

void MainWindow::on_actionEllipsoid_triggered()
{
  m_ui->sceneView->addAttachment(EllipseShape);
}

void MainWindow::on_actionRectangle_triggered()
{
  m_ui->sceneView->addAttachment(RectangleShape);
}

void MainWindow::on_actionTrapezium_triggered()
{
  m_ui->sceneView->addAttachment(TrapeziumShape);
}

void MainWindow::on_actionCrossShape_triggered()
{
  m_ui->sceneView->addAttachment(CrossShape);
}

void MainWindow::on_actionDelete_Attachment_triggered()
{
  m_ui->sceneView->deleteAttachment();
}

void MainWindow::on_actionDeleteAllAttachments_triggered()
{
  m_ui->sceneView->deleteAllAttachments();
}

void MainWindow::on_actionFillet_triggered()
{
  if (m_ui->sceneView->hasModel("DESIGNMODEL"))
    m_ui->sceneView->optimizeAttachments();
}
