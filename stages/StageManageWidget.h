#pragma once

#include "design/StageMaps.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <QVector>

#include <memory>

class OSGDesignModel;
class QPushButton;
class StagePrompts;
class WorkingStage;

// The strip of stage tabs floating at the lower left of the 3D view while a case is open: one
// tab per stage, titled with the stage name, the last one the stage being edited. It owns the
// working copy of the last stage and registers it with the case's design model; the stored
// stages stay in the main window's maps, which must outlive the widget.
class StageManageWidget : public QTabWidget
{
  Q_OBJECT

public:
  // Builds the tab strip as a child of `sceneWidget` (the 3D view) with one tab "P1", and hands
  // the working copy to the open case's design model. Without a design model the widget works
  // on the maps alone and every capture records nothing.
  StageManageWidget(StageMatrices* stageMatrices, StageAttachments* stageAttachments,
                    OSGDesignModel* designModel, QWidget* sceneWidget);
  // Takes the working copy back from the design model and discards it; the maps stay.
  ~StageManageWidget() override;

  // Rebuilds the tabs from the stage maps of a case just opened: one tab per stored key in stage
  // order (the title the key after its first "-"), the last selected; only then does selecting
  // a tab show its stage. A case stored without attachment lists (a fresh copy) shows every
  // child of its teeth, so all attachments belong to the last stage; a case with lists keeps
  // the visibility its scene stored. The placeholder of the last stage leaves the maps and the
  // working copy is captured from the design model. Tooth poses that `stages::isUsablePose`
  // refuses leave the maps first. Meant to be called once, right after construction.
  void loadStages();

  // Where the questions and the name input go; null restores Qt's dialogs. Not owned; it must
  // outlive its use.
  void setPrompts(StagePrompts* prompts);

  // Removes the last stage without asking: its own attachments leave the teeth, the stage
  // before it is shown and becomes the working copy (leaving the maps), and its tab goes.
  // Nothing happens while only one stage is left.
  void removeLastStage();
  // Asks for a stage name, starting with `defaultName`, until the user gives one that is not
  // empty and no tab's title (the selected tab's included) or cancels; empty when cancelled.
  QString inputStageName(const QString& defaultName);

  // The case information that the step counts read ("患者年龄", "牙龈状况等级", "调整正畸量");
  // owned by the main window. Null reads as no information.
  void setCaseInfo(const QMap<QString, QString>* caseInfo) { m_caseInfo = caseInfo; }
  // The widget's y position in the view in the normal window layout, in pixels.
  void setHomeY(int y) { m_homeY = y; }
  int homeY() const { return m_homeY; }
  // Width in pixels of the tab bar with the first tab alone: the width each further tab adds.
  void setTabWidth(int w) { m_tabWidth = w; }
  int tabWidth() const { return m_tabWidth; }

  // The key of the last tab in the stage maps, e.g. "3-P3".
  QString lastStageKey() const;
  // Copies the design model's teeth into the working copy.
  void captureCurrentStage();
  // With `add` puts the working copy under the last tab's key into both maps, without takes
  // that key out again.
  void commitCurrentStage(bool add);
  // The same with two empty maps: a saved case names its last stage only.
  void commitEmptyStage(bool add);
  // The working copy of the last stage.
  WorkingStage& workingStage() { return *m_working; }
  // Whether the tab shown is the last one, whose stage the design model's teeth then stand in.
  bool workingStageShown() const { return isLastTab(currentIndex()); }

  // The number of aligner steps of each stage, from stage 1 on: the largest tooth movement
  // between one stage's poses and the next (the first from the scanned pose), scaled by the
  // patient factors. With `allStages` every stage is counted up to the last and a stage without
  // movement counts 1; without, the counts end at the selected tab and keep their zeros. A case
  // without stored stages gives one count, also when it is 0.
  QVector<double> stepCounts(bool allStages) const;
  // The step count for going from pose `from` to pose `to` of the design model's teeth. A tooth
  // missing from either map or without a usable pose there adds no movement.
  double measureStageMovement(const StageMatrixMap& from, const StageMatrixMap& to) const;
  // The step count for the largest of the translations (model units, mm) and of the rotations
  // (degrees) under the patient factors of the case information. 0 for no movement; a value
  // that is not finite counts as none.
  double stepCountForMovement(const QVector<double>& translations,
                              const QVector<double>& rotations) const;

  // The corner buttons, for the window and its tests.
  QPushButton* removeButton() const { return m_removeButton; }
  QPushButton* editButton() const { return m_editButton; }

public slots:
  // A new stage after the last one, starting from the pose shown (attachments kept as copies
  // or not, as the user answers); it becomes the stage being edited.
  void addStep();
  // Removes the last stage after the user confirmed it.
  void removeStep();
  // Gives the selected stage the name the user enters.
  void renameStep();
  // Makes the selected earlier stage the last one after two confirmations, dropping the stages
  // after it.
  void editStep();
  // Shows the stage of tab `index`: a stored stage locked against editing, or the working copy
  // of the last stage, which the switch leaves exactly as it was.
  void tabChanged(int index);

protected:
  // The view's width changes (full screen, side bar, window size): the strip follows it.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

signals:
  // The stage set or a stage changed; with `clearUndo` the undo history no longer applies.
  void stepModified(bool clearUndo);
  // False while an earlier stage is shown: the design tools must not edit it.
  void editEnabled(bool enable);

private:
  // The design model records a change of its teeth: the working copy follows while the stage
  // being edited is shown, never from an earlier stage.
  void recordDesignChange();
  // Appends a tab with an empty page titled and tipped `name`.
  void appendTab(const QString& name);
  // Titles tab `index` with a stage name and gives it the name as its tool tip.
  void nameTab(int index, const QString& name);
  // Selecting a tab shows its stage from now on (true) or changes nothing else (false).
  void setSwitching(bool on);
  // Selects tab `index` without showing its stage.
  void selectWithoutSwitching(int index);
  // Editing is allowed on the last tab only; the edit button serves the earlier ones.
  void setEditState(bool lastShown);
  // Whether the tab of `index` is the last one.
  bool isLastTab(int index) const { return index == count() - 1; }
  StagePrompts& prompts() const;
  // Makes the strip wide enough for `tabs` tabs and the buttons, as far as the view leaves room,
  // so that the tabs never scroll while they fit in the view.
  void fitWidth(int tabs);

  int m_tabWidth = 0;
  // The width of a tab's title that the style sheet gives now.
  int m_tabTextWidth = 0;
  int m_homeY = 0;
  std::unique_ptr<WorkingStage> m_working;
  StageMatrices* m_stageMatrices = nullptr;
  StageAttachments* m_stageAttachments = nullptr;
  // Guarded: as a child of the view the tabs may be deleted after the open case let go of its
  // model.
  QPointer<OSGDesignModel> m_designModel;
  QPushButton* m_removeButton = nullptr;
  QPushButton* m_editButton = nullptr;
  const QMap<QString, QString>* m_caseInfo = nullptr;
  std::unique_ptr<StagePrompts> m_dialogPrompts;
  StagePrompts* m_prompts = nullptr;
  QMetaObject::Connection m_switching;
  // Set while a tab switch applies a stage and refreshes the design.
  bool m_applyingStage = false;
};
