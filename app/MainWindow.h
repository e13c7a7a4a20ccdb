#pragma once

#include "app/CaseFile.h"
#include "design/DisPlayMode.h"
#include "design/StageMaps.h"
#include "geometry/MatrixTransformList.h"
#include "online/PasswordKeyring.h"
#include "online/RecoverableCase.h"
#include "online/UpdateHooks.h"
#include "online/UserInfo.h"
#include "scene/DisplayTools.h"

#include <osg/Matrixd>
#include <osg/ref_ptr>

#include <QByteArray>
#include <QFutureWatcher>
#include <QImage>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AttachmentMenu;
class OSGAttachmentModel;
struct AttachmentModelPar;
class CaseSceneSink;
class OpenCase;
class QCloseEvent;
class QTreeWidgetItem;
class UserPrompts;
class QMenu;
class QToolBar;
class QToolButton;
class StartedSceneCheck;
class QUndoStack;
class AttachmentSnapshot;
class QUrl;
class QWidgetAction;
class PrintModelDialog;
class StageManageWidget;
class OSGAnimationModelPort;
class UpdateDialog;

namespace Ui {
class MainWindow;
}

namespace osg {
class MatrixTransform;
class Node;
} // namespace osg

// The application's only main window: the 3D view with its three floating tool strips, the
// animation player, the side bar with the scene tree and the case property table, the menus and
// the undo stack. After construction no case is open and only the commands that need no case
// are enabled.
class MainWindow
  : public QMainWindow
  , public RecoverableCase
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

  // Adds the screenshot caption in a white strip below `image`, at its left: the grey logo, the
  // patient's name and filing date (entries 0 and 1 of `descriptions`), today's date and the
  // program version.
  static void paintCaption(QImage& image, const std::vector<std::string>& descriptions);

  static QString appTitle();
  static QString appVersion();
  // The window title: program and version, then " - " and `caseName` when there is one.
  static QString windowTitleFor(const QString& caseName);
  const UserInfo& userInfo() const { return m_userInfo; }
  // Where the file dialogs start: the folder of the setting "userDirPath"; without one the
  // program's folder where the user may write there, otherwise the open case's folder, otherwise
  // the documents folder.
  QString userDir() const;
  const QStringList& recentFiles() const { return m_recentFiles; }

  // Replace how the window reaches the 3D view and asks the user (tests pass fakes). The window
  // starts with the real view and Qt's message boxes.
  void setCaseSceneSink(std::unique_ptr<CaseSceneSink> sink);
  void setUserPrompts(std::unique_ptr<UserPrompts> prompts);
  // The open case: the design and animation models that the view shows.
  OpenCase& openCase() const { return *m_openCase; }

  // The file of the case that is open, written by a plain save.
  const QString& currentPath() const { return m_currentPath; }
  // What the next successful save carries out: 0 nothing, 1 close the window, 2 close the case,
  // 3 restart in recovery, 4 open the waiting file.
  int pendingAction() const { return m_pendingAction; }
  const QMap<QString, QString>& caseInfo() const { return m_caseInfo; }
  const StageMatrices& stageMatrices() const { return m_stageMatrices; }
  const StageAttachments& stageAttachments() const { return m_stageAttachments; }

  // Opens the case at `path`. When a case is shown, asks whether to replace it and, when it is
  // modified, whether to save it first (取消 keeps it open and modified); saving first opens the
  // new file only once that save has succeeded.
  void openFile(const QString& path);
  // What a save writes: the case's own file (its changes are then saved and a waiting action may
  // go ahead), a whole copy elsewhere (另存为: the case stays modified with respect to its own
  // file), or a fresh copy (no stage maps, the design reset).
  enum class SaveKind
  {
    CaseFile,
    Copy,
    FreshCopy
  };
  // Starts writing the case to `path`. Nothing happens when the view gives no scene to store.
  void saveFile(const QString& path, SaveKind kind);
  // Empties the window of the case: view, stage tabs, tree, property table, checked view
  // commands, undo history and case information; back to general design mode. The title keeps
  // the last case's name.
  void closeCase();
  // Reads the case file at `path` into the case information, pictures and stage maps and starts
  // reading its scene. A file that is missing or cannot be read, a damaged or foreign file, or a
  // read or save still running, is refused with a warning and changes nothing.
  void loadCaseFile(const QString& path);
  // Puts the absolute form of `path` at the front of `list` (at most 10 entries, the oldest
  // dropped) and stores the list in the settings; a path already listed keeps its place and
  // nothing is stored.
  void addRecentFile(const QString& path, QStringList& list);

  // Start turning the scene bytes of `path` into a scene, or the scene `node` into bytes for
  // `path`, on the global thread pool. While either runs, both are refused with a warning.
  // `sceneCheck` is the checker started for these bytes when their file began to be decoded.
  void startReadNodes(const QString& path, const QByteArray& sceneBytes,
                      std::unique_ptr<StartedSceneCheck> sceneCheck);
  void startWriteNodes(const QString& path, osg::ref_ptr<osg::Node> node, SaveKind kind);
  // The worker tasks, callable from any thread: the scene root read from "ive" bytes (null when
  // the bytes give none, also when the reader runs out of memory), and the "ive" bytes of a
  // scene (empty when it cannot be written).
  // `checker` is a scene checker started for these bytes; without one, one is started here.
  static osg::ref_ptr<osg::Node> readNodes(QByteArray sceneBytes,
                                           std::shared_ptr<StartedSceneCheck> checker = nullptr);
  static QByteArray writeNodes(osg::ref_ptr<osg::Node> node);

public slots:
  // Rebuilds the recent-files submenu, one entry per listed path; disabled when none.
  void setupRecentFilesMenu();
  // Opens the recent file of `action`; a file that is gone is reported and stays listed.
  void recentFileActivated(QAction* action);
  // A box of the scene tree row `item` changed: column 1 hides the tooth, 2 locks it, 3
  // excludes it from automatic attachments (2 and 3 mark the case modified: a save stores
  // them); other columns do nothing.
  void checkStateChanged(QTreeWidgetItem* item, int column, bool f);

  // An edit in the 3D view has already happened; these record it as one undo step (the push
  // itself moves nothing), wire the step's refresh signals and mark the case modified. A drag or
  // fine step of `movedGeode` from `movedFromMatrix`; an automatic arrangement of `geodelist`
  // from `matGroup` (one matrix per listed tooth, in list order); a control-box move of `box`
  // from `oldBoxMat` that carried `geode` (may be null) from `oldGeodeMat`.
  void dragUndoStack(osg::MatrixTransform* movedGeode, osg::Matrixd& movedFromMatrix);
  void autoDesignUndoStack(MatrixTransformList* geodelist, std::vector<osg::Matrixd>& matGroup);
  void curveDesignUndoStack(osg::MatrixTransform* geode, osg::Matrixd& oldGeodeMat,
                            osg::MatrixTransform* box, osg::Matrixd& oldBoxMat);
  // An attachment was moved, reset or resized from `movedFromMatrix` and `editFromPar`.
  void attachEditedUndoStack(OSGAttachmentModel* movedGeode, osg::Matrixd& movedFromMatrix,
                             AttachmentModelPar& editFromPar);
  // Attachments were added or deleted (`text` names it); `before` holds them from before.
  void attachmentsChangedUndoStack(const QString& text, const AttachmentSnapshot& before);
  // An undo or redo put attachments on or off the teeth: the selection may hold one gone.
  void attachmentsRestored();
  // The stage tabs changed the stage state: drops the undo history when `clear_undo`, marks the
  // case modified and takes every dragger off its tooth.
  void stepModified(bool clear_undo);
  // The stage tabs allow or forbid editing: the fine-step tools, print, the design mode switch,
  // attachment fitting and automatic design follow `enable`, undo and redo too where the undo
  // history has a step for them; the arch-curve mode is left for the general one either way.
  void editEnabled(bool enable);

  // Tooth (node name `s`) moved `m` mm from its start and turned at most `r` radians: its tree
  // row, the case analysis of its jaw and the treatment time are refreshed.
  void updateCosine(QString s, double m, double r);
  // Tooth `s` went back to its start: its tree row is emptied, analysis and time refreshed.
  void clearCosine(QString s);
  // The 3D view picked `list` (never empty; the first node decides): the draggers take the list,
  // a tooth's tree row becomes current, a curve point gets the plane dragger, an attachment sets
  // up the attachment tools.
  void handlePick(MatrixTransformList* list);
  // A row of the scene tree was clicked: its tooth is picked in the 3D view.
  void ItemWasClicked(QTreeWidgetItem* current);
  // The attachment tool bar follows `e`; an attachment that may not be edited (false) can still
  // be deleted, one by one or all together.
  void setAttachEditable(bool e);
  // Stores the real-time gum setting: style 0 the design's ("designRealTimeCal"), applied to the
  // design model when a case is shown; style 1 the animation's ("animRealTimeCal"). Other styles
  // store nothing.
  void realCalSurface(bool f, int style);
  // The view asks for another jaw display: 0 lower, 1 upper, 2 both; other values do nothing.
  void changeDisplayMode(DisPlayMode mode);
  // The view shows the jaws of `mode`: the tree's hide boxes follow.
  void jawsShown(DisPlayMode mode);
  // The player started: the curve, stripping or number display it names is switched off.
  void clearDisplayTools(DisplayTools tool);
  // Stores `s` as the case's treatment opinion and shows it in the property table.
  void addDescriptions(QString s);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private slots:
  void on_actionSideBar_triggered(bool checked);
  void on_actionFullScreen_triggered(bool checked);
  void on_actionMove_triggered();
  void on_actionRotate_triggered();
  void on_actionXTrimUp_triggered();
  void on_actionXTrimDown_triggered();
  void on_actionYTrimUp_triggered();
  void on_actionYTrimDown_triggered();
  void on_actionZTrimUp_triggered();
  void on_actionZTrimDown_triggered();
  void on_actionClearMatrix_triggered();
  void on_actionLeftView_triggered();
  void on_actionRightView_triggered();
  void on_actionTopView_triggered();
  void on_actionBottomView_triggered();
  void on_actionFrontView_triggered();
  void on_actionBackView_triggered();
  void on_actionHomeView_triggered();
  void on_actionLowerModle_triggered();
  void on_actionUpperModle_triggered();
  void on_actionAllModle_triggered();
  void on_actionActiveCompare_triggered(bool checked);
  void on_actionOrignalCurve_triggered(bool checked);
  void on_actionMeasure_triggered(bool checked);
  void on_actionShowCurve_triggered(bool checked);
  void on_actionShowNumber_triggered(bool checked);
  void on_actionShowStripping_triggered(bool checked);
  void on_actionOcclusion_triggered(bool checked);
  void on_actionSwapDesignMode_triggered();
  void on_actionEditDescription_triggered();
  void on_actionSettings_triggered();
  void on_actionQuickHelp_triggered();
  void on_actionHelpDocument_triggered();
  void on_actionAbout_triggered();
  void on_actionScreenshot_triggered();
  void on_actionOpen_triggered();
  void on_actionOpenSample_triggered();
  void on_actionSave_triggered();
  void on_actionSave_as_triggered();
  void on_actionSaveReset_triggered();
  void on_actionClose_triggered();
  void on_actionQuit_triggered();
  void readNodesFinished();
  void writeNodesFinished();
  // Design commands: automatic arrangement and attachments, carried out by the 3D view.
  void on_actionAutoDesign_triggered();
  void on_actionAutoAttachments_triggered();
  void on_actionAutoAttachments2_triggered();
  void on_actionEllipsoid_triggered();
  void on_actionRectangle_triggered();
  void on_actionTrapezium_triggered();
  void on_actionCrossShape_triggered();
  void on_actionDelete_Attachment_triggered();
  void on_actionDeleteAllAttachments_triggered();
  void on_actionFillet_triggered();

  // Case report: the option dialog, then the report composed and shown in its own dialog; the
  // 3D view's continuous redraw is off while the dialog is open.
  void on_actionViewReport_triggered();

private:
  void setupToolButtons();
  // While a case is open the design model's attachment drags and resets reach the undo history
  // and the size editor.
  void connectAttachmentEdits(bool connected);
  void setupToolBars();
  void setViewPreset(int view);
  // Ticks the tree's hide box of every tooth that `hidden` names by its position text.
  void setJawRowsHidden(const std::function<bool(const QString&)>& hidden);
  // Switches a display (curve, stripping, numbers) on or off; switching one on pauses playback.
  void setDisplayTool(DisplayTools tool, bool on);
  // The stage tabs of the open case; null while none are shown.
  StageManageWidget* stageWidget() const;
  // Puts the stage tabs near the desktop's left, at the bottom of the screen in full screen and
  // at their home height otherwise.
  void placeStageWidget(bool fullScreen);
  // A read or a save is under way, its finishing slot included: the slots let events in while
  // they work, and what they hand over must not change under them.
  bool ioRunning() const;
  bool saveRunning() const;
  // Whether the case has changes not on disk, those a running save is writing included.
  bool caseModified() const;
  // Reads and checks the case file at `path`, reporting a busy window, a file that is missing or
  // cannot be read, or a refused file. The result is ok only for a usable case file; then
  // `sceneCheck` holds the scene checker started while the file was decoded.
  CaseFile::DecodeResult readCaseFile(const QString& path,
                                      std::unique_ptr<StartedSceneCheck>& sceneCheck);
  // Takes the maps of `record` as the case's and starts reading its scene.
  void startCase(const QString& path, CaseFile record,
                 std::unique_ptr<StartedSceneCheck> sceneCheck);
  // Closes the shown case and opens `path` in its place, once `path` has proved readable.
  void replaceCase(const QString& path);
  // Composes the record of a finished save and writes it, behind a progress dialog; reports a
  // failure. True when the file was written.
  bool writeCaseFile(const QString& filename, CaseFile::Layout layout, const QByteArray& sceneBytes,
                     CaseFile record);
  void carryOutPendingAction();
  // The window holds no case once one was closed: the case commands are off and the title
  // names none.
  void showNoCase();
  // Crowding of the jaw of node `s` and both Bolton ratios of the pose shown, into the property
  // table, and into the case descriptions while the stage being edited is shown.
  void updateAnalysis(const QString& s);
  // The four analysis figures of the property table become the case's, unless an earlier stage
  // is shown.
  void storeShownAnalysis();
  // Treatment time from the stage tabs' step counts: the table shows the planned steps, the
  // case stores the time with every stage counted.
  void updateTreatmentTime();

  // --- Animation mode: the stage animation played in place of the design ------------------
private slots:
  // Enters the animation mode (checked) or leaves it, putting the design view back.
  void on_actionCreateAnimation_triggered(bool checked);

private:
  // Gives the view the door to the animation, which loads from the stage tabs of the open case.
  void installAnimationPort();
  // The design tools, side bar and full-screen switches off while the animation is shown.
  void setDesignToolsForAnimation(bool animation);
  // Switches the curve, stripping and number displays off and unticks them.
  void hideDisplayToolsForAnimation();
  // The occlusion and side bar buttons show what the animation draws: neither. Leaving it gives
  // back the ticks it took.
  void untickHiddenForAnimation();
  void retickHiddenForAnimation();
  std::unique_ptr<OSGAnimationModelPort> m_animationPort;
  QList<QAction*> m_hiddenForAnimation;
  // -------------------------------------------------------------------------------------------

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
  // The folder of the setting "userDirPath", or, when none is set, the program's folder where
  // writable and otherwise the documents folder; m_userDirChosen tells which.
  QString m_userDir;
  bool m_userDirChosen = false;
  QToolButton* m_attachAddButton = nullptr;
  QToolButton* m_compareButton = nullptr;
  QToolButton* m_autoDesignButton = nullptr;
  QMenu* m_recentMenu = nullptr;
  QStringList m_recentFiles;

  std::unique_ptr<OpenCase> m_openCase;
  std::unique_ptr<CaseSceneSink> m_sceneSink;
  std::unique_ptr<UserPrompts> m_prompts;
  QString m_currentPath;
  // The file that waits for the save before it (pending action 4); kept apart from
  // m_currentPath so a failed save never lets a later save write the shown case there.
  QString m_pendingOpenPath;
  int m_pendingAction = 0;
  int m_screenshotNumber = 1;
  QMap<QString, QString> m_caseInfo;
  QMap<QString, CasePicture> m_caseImages;
  StageMatrices m_stageMatrices;
  StageAttachments m_stageAttachments;
  // The stored poses refused while the case being opened was read, by stage key; told to the
  // user once the case is shown.
  QMap<QString, QStringList> m_droppedPoses;
  // The record being saved, taken when the save starts, so whatever happens to the case while
  // the scene is written on the worker (even closing it) cannot change what reaches the file.
  CaseFile m_saveSnapshot;
  // A normal save clears the modified flag when it starts, so edits made while it writes set it
  // again; this keeps the changes being written, which a failed save puts back.
  bool m_savingChanges = false;
  // A close of the window that came while a save ran; it is repeated once the save has ended.
  bool m_closeAfterSave = false;
  bool m_finishingRead = false;
  bool m_finishingSave = false;
  QFutureWatcher<osg::ref_ptr<osg::Node>>* m_readWatcher = nullptr;
  QFutureWatcher<QByteArray>* m_writeWatcher = nullptr;

  // 3D printing: the print panel over the view, and the panels it switches off while a label
  // is picked.
public:
  // Enables or disables the side tool strips, the centre strip, the side bar, the menu bar and
  // the stage tabs.
  void setPanelsEnabled(bool enable);

private slots:
  void on_actionPrint_triggered();

private:
  // Closes the print panel, if one is shown (it takes its labels off the teeth).
  void closePrintDialog();
  QPointer<PrintModelDialog> m_printDialog;

  // Online services: the login record, the account web page and the feedback form.
public:
  // Sends the login record once after start-up; neither waits nor reports a failure.
  void reportLogin();
  // Replaces how the account page reaches the browser (tests pass a recorder).
  void setUrlOpener(std::function<bool(const QUrl&)> opener);

private slots:
  void on_actionDataBase_triggered();
  void on_actionFeedBack_triggered();

private:
  std::function<bool(const QUrl&)> m_urlOpener;
  bool m_openingAccountPage = false;

  // Desktop integration: the file association, the settings reset and the restart into a
  // recovery copy after a crash.
public:
  // Whether the case has changes that are not on disk.
  bool isModified() const override;
  // Saves the open case to its recovery copy ("x.ivex.bak" next to "x.ivex") and, once the copy
  // is written, starts the program again on it and quits. The case's own path stays as it is,
  // so a retry after a failed save writes the same copy.
  void saveRecoveryCopy() override;
  // Quits and starts the program again with "recovery" and `path`.
  void restartInRecovery(const QString& path);
  // Links ".ivex" files to this program on the desktop, writing only what differs.
  void registerFileAssociation();
  // Removes the program's settings values, the remembered password and the data folder, and
  // empties the recent-file list.
  void resetSettings();
  // Replaces where the remembered password is kept (tests pass a fake).
  void setPasswordKeyring(std::unique_ptr<PasswordKeyring> keyring);

private slots:
  void on_actionReset_triggered();

private:
  std::unique_ptr<PasswordKeyring> m_keyring;
  // Updates: the silent check after start-up, the menu check and the repair install.
public:
  // Starts the silent update check; its dialog shows only when an update is available.
  void createUpdateChecker();
  // Replaces what the update and reinstall dialogs do outside the program (tests pass
  // recorders); the window's unsaved-changes check is always added.
  void setUpdateHooks(UpdateHooks hooks);

public slots:
  // The silent check's result: true shows its dialog, false closes it.
  void checkUpdateFinished(bool u);

private slots:
  void on_actionCheckUpdate_triggered();
  void on_actionFixInstall_triggered();

private:
  UpdateHooks updateHooks() const;

  QPointer<UpdateDialog> m_updateDialog;
  std::optional<UpdateHooks> m_updateHooks;
};
