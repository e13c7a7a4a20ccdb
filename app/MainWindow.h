#pragma once

#include "online/UserInfo.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class AttachmentMenu;
class QMenu;
class QToolBar;
class QToolButton;
class QUndoStack;
class QWidgetAction;

namespace Ui {
class MainWindow;
}

// The application's only main window: the 3D view with its three floating tool strips, the
// animation player, the side bar with the scene tree and the case property table, the menus and
// the undo stack. After construction no case is open and only the commands that need no case
// are enabled.
class MainWindow : public QMainWindow
{
  Q_OBJECT

public:
  // `userInfo` is the login's record, empty after an offline start.
  explicit MainWindow(UserInfo userInfo, QWidget* parent = nullptr);
  // Stores the recent-file list and clears the program's scratch data folder.
  ~MainWindow() override;

  // Enables or disables the commands that need an open case; the File and Help entries that
  // never need one, the recent-files submenu, 偏好设置 and 病历管理 keep their state.
  void setActionsEnabled(bool enable);
  // The design-mode tool switch: 0 general (move icons, page "general"), 1 arch curve (the
  // centre strip hidden), 2 attachment (attachment icons, page "attachment"). Other values do
  // nothing.
  void setDesignMode(int mode);

  // Waits (a few seconds at most) for the 3D view's own OpenGL context and tells whether it
  // exists with major version 2 or higher. Call after the window is shown.
  bool hasUsableOpenGL();
  // When the 3D view has no usable context, starts the program again with "openglfail" and ends
  // this process with exit code 0; when that start fails, returns and the program goes on.
  void checkOpenGL();

  static QString appTitle();
  static QString appVersion();
  const UserInfo& userInfo() const { return m_userInfo; }
  // Default folder for the user's files: the setting "userDirPath", or the program's folder.
  const QString& userDir() const { return m_userDir; }
  const QStringList& recentFiles() const { return m_recentFiles; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private slots:
  void on_actionSideBar_triggered(bool checked);

private:
  void setupToolButtons();
  void setupToolBars();
  void setTrimIcons(const char* const (&names)[6]);

  std::unique_ptr<Ui::MainWindow> m_ui;
  QUndoStack* m_undoStack = nullptr;
  QAction* m_undoAction = nullptr;
  QAction* m_redoAction = nullptr;
  QToolBar* m_topToolBar = nullptr;
  QToolBar* m_topToolBar2 = nullptr;
  QToolBar* m_leftToolBar = nullptr;
  QToolBar* m_leftToolBar2 = nullptr;
  QWidgetAction* m_attachAddAction = nullptr;
  QWidgetAction* m_attachEditAction = nullptr;
  QWidgetAction* m_compareAction = nullptr;
  QWidgetAction* m_autoDesignAction = nullptr;
  AttachmentMenu* m_attachmentMenu = nullptr;
  UserInfo m_userInfo;
  QString m_userDir;
  QToolButton* m_attachAddButton = nullptr;
  QToolButton* m_compareButton = nullptr;
  QToolButton* m_autoDesignButton = nullptr;
  QMenu* m_recentMenu = nullptr;
  QStringList m_recentFiles;
};
