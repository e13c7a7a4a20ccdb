// The main window's edits of the design: undo history, selection, tree switches and analysis.
#include "app/MainWindow.h"

#include "stages/AnimationWidget.h"

#include "app/OpenCase.h"
#include "app/QtOSGSceneSink.h"
#include "design/AttachEditCommand.h"
#include "design/AttachmentMenu.h"
#include "design/AttachmentSetCommand.h"
#include "design/AutoDesignCommand.h"
#include "design/CurveDesignCommand.h"
#include "design/DragCommand.h"
#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"
#include "design/caseAnalysis.h"
#include "platform/appSettings.h"
#include "scene/DraggerManager.h"
#include "scene/PickNode.h"
#include "scene/PickTriangle.h"
#include "scene/QtOSGScene.h"
#include "stages/StageManageWidget.h"

#include "ui_MainWindow.h"

#include <QToolBar>
#include <QUndoStack>
#include <QWidgetAction>

#include <iterator>

namespace {

// The analysis figures: their case descriptions and property table rows.
struct AnalysisRow
{
  // Index into the design model's description list.
  unsigned int entry;
  // UTF-8 text that serves as the key of the property table row, so it must match the row's name
  // exactly.
  const char* name;
};
// updateAnalysis() pairs these rows with its values by position, so both lists must keep the same
// order.
constexpr AnalysisRow analysisRows[] = {
  { 3, "前牙Bolton比" },
  { 4, "全牙Bolton比" },
  { 5, "上颌拥挤度" },
  { 6, "下颌拥挤度" },
};

// An earlier stage's figures are shown for its tab alone: the case keeps those of the stage
// being edited, which the way back to its tab computes again.
bool figuresStored(const StageManageWidget* stages)
{
  // With no stage tabs there is no earlier stage to show, so the figures count as those of the
  // case.
  return !stages || stages->workingStageShown();
}

void setDescription(osg::Node* node, unsigned int entry, const QString& text)
{
  osg::Node::DescriptionList& descriptions = node->getDescriptions();
  // Grows the list just far enough: writing entry 6 into a list of 4 makes it 7 long, with entries
  // 4 and 5 left empty. Longer lists keep their other entries.
  if (descriptions.size() <= entry)
    descriptions.resize(entry + 1);
  descriptions[entry] = text.toUtf8().toStdString();
}

// Step counts are whole numbers of aligners held in doubles.
QVector<int> wholeSteps(const QVector<double>& counts)
{
  QVector<int> steps;
  steps.reserve(counts.size());
  for (double count : counts)
    steps.append(qRound(count));
  return steps;
}

} // namespace

void MainWindow::checkStateChanged(QTreeWidgetItem* item, int column, bool f)
{
  // The text in column 0 identifies the tooth for the sink; the column of the box selects what
  // happens to it. Hiding is the one switch here that does not mark the case modified.
  const QString text = item->text(0);
  switch (column) {
    case 1:
      m_sceneSink->setToothHidden(text, f);
      break;
    // Locking and excluding rename the tooth nodes, which a save stores.
    case 2:
      m_sceneSink->setToothLocked(text, f);
      m_sceneSink->setModified(true);
      break;
    case 3:
      m_sceneSink->setToothAlone(text, f);
      m_sceneSink->setModified(true);
      break;
    default:
      break;
  }
}

void MainWindow::dragUndoStack(osg::MatrixTransform* movedGeode, osg::Matrixd& movedFromMatrix)
{
  auto* command = new DragCommand(movedGeode, movedFromMatrix, nullptr);
  m_undoStack->push(command); // the stack owns it from here
  // push() calls redo() at once, while the skip flag is still as the constructor left it. Clearing
  // it only now lets later redos take effect.
  command->setSkipFirstRedo(false);
  QtOSGScene* view = m_ui->sceneView;
  OSGDesignModel* model = m_openCase->designModel();
  // Connected after the push, so the redo() that push() makes reaches none of these slots; they
  // follow later undos and redos.
  connect(command, &DragCommand::updateGeneralCurve, model, &OSGDesignModel::updateGeneralCurve);
  connect(command, &DragCommand::updateNurbsSurface, model, &OSGDesignModel::updateNurbsSurface);
  connect(command, &DragCommand::updateCosine, this, &MainWindow::updateCosine);
  connect(command, &DragCommand::updateDragMat, view, &QtOSGScene::updateDragMat);
  view->setModified(true);
}

void MainWindow::autoDesignUndoStack(MatrixTransformList* geodelist,
                                     std::vector<osg::Matrixd>& matGroup)
{
  // One command holds the whole group, so a single undo takes back the arrangement of all its
  // teeth. The push, flag and connect order is the same as for a drag.
  auto* command = new AutoDesignCommand(geodelist, matGroup, nullptr);
  m_undoStack->push(command);
  command->setSkipFirstRedo(false);
  QtOSGScene* view = m_ui->sceneView;
  OSGDesignModel* model = m_openCase->designModel();
  connect(command, &AutoDesignCommand::updateAutoDesign, model, &OSGDesignModel::updateAutoDesign);
  connect(command, &AutoDesignCommand::updateGeneralCurve, model,
          &OSGDesignModel::updateGeneralCurve);
  connect(command, &AutoDesignCommand::updateCosine, this, &MainWindow::updateCosine);
  view->setModified(true);
}

void MainWindow::curveDesignUndoStack(osg::MatrixTransform* geode, osg::Matrixd& oldGeodeMat,
                                      osg::MatrixTransform* box, osg::Matrixd& oldBoxMat)
{
  // The curve's node and its box go into one command with both old matrices, so an undo cannot
  // bring back one without the other.
  auto* command = new CurveDesignCommand(geode, oldGeodeMat, box, oldBoxMat, nullptr);
  m_undoStack->push(command);
  command->setSkipFirstRedo(false);
  QtOSGScene* view = m_ui->sceneView;
  OSGDesignModel* model = m_openCase->designModel();
  connect(command, &CurveDesignCommand::updateGeneralCurve, model,
          &OSGDesignModel::updateGeneralCurve);
  connect(command, &CurveDesignCommand::updateProjectCurve, model,
          &OSGDesignModel::updateProjectCurve);
  connect(command, &CurveDesignCommand::updateNurbsSurface, model,
          &OSGDesignModel::updateNurbsSurface);
  connect(command, &CurveDesignCommand::updateCosine, this, &MainWindow::updateCosine);
  connect(command, &CurveDesignCommand::updateDragMat, view, &QtOSGScene::updateDragMat);
  view->setModified(true);
}

void MainWindow::connectAttachmentEdits(bool connected)
{
  // Connecting may be repeated for the same model: a unique connection is refused the second time,
  // so one edit still gives one undo entry. The disconnects have to name the same four pairs as
  // the connects below.
  OSGDesignModel* model = m_openCase->designModel();
  if (!connected) {
    disconnect(model, &OSGDesignModel::attachmentsChanged, this,
               &MainWindow::attachmentsChangedUndoStack);
    disconnect(model, &OSGDesignModel::attachEdited, this, &MainWindow::attachEditedUndoStack);
    disconnect(model, &OSGDesignModel::updateParFromDrag, m_attachmentMenu,
               &AttachmentMenu::updateParFromDrag);
    disconnect(model, &OSGDesignModel::occlusalAnalysisShown, m_ui->actionOcclusion,
               &QAction::setChecked);
    return;
  }
  // Direct: the model's arguments live only while it emits, and the change is undone as a whole.
  connect(model, &OSGDesignModel::attachmentsChanged, this,
          &MainWindow::attachmentsChangedUndoStack,
          static_cast<Qt::ConnectionType>(Qt::UniqueConnection | Qt::DirectConnection));
  connect(model, &OSGDesignModel::attachEdited, this, &MainWindow::attachEditedUndoStack,
          static_cast<Qt::ConnectionType>(Qt::UniqueConnection | Qt::DirectConnection));
  connect(model, &OSGDesignModel::updateParFromDrag, m_attachmentMenu,
          &AttachmentMenu::updateParFromDrag, Qt::UniqueConnection);
  // The occlusion button shows whether the analysis is on, also after the model dropped it with
  // the pose it was computed on.
  connect(model, &OSGDesignModel::occlusalAnalysisShown, m_ui->actionOcclusion,
          &QAction::setChecked, Qt::UniqueConnection);
}

void MainWindow::attachEditedUndoStack(OSGAttachmentModel* movedGeode,
                                       osg::Matrixd& movedFromMatrix,
                                       AttachmentModelPar& editFromPar)
{
  // Takes the matrix and the parameters from before the edit, so that an undo can bring back both
  // the placing and the shape values.
  auto* command = new AttachEditCommand(movedGeode, movedFromMatrix, editFromPar, nullptr);
  m_undoStack->push(command);
  command->setSkipFirstRedo(false);
  QtOSGScene* view = m_ui->sceneView;
  connect(command, &AttachEditCommand::updateDragMat, view, &QtOSGScene::updateDragMat);
  connect(command, &AttachEditCommand::updateParFromDrag, m_attachmentMenu,
          &AttachmentMenu::updateParFromDrag);
  view->setModified(true);
}

void MainWindow::attachmentsChangedUndoStack(const QString& text, const AttachmentSnapshot& before)
{
  OSGDesignModel* model = m_openCase->designModel();
  // The state after the change is read from the teeth here, so this must run while the model is
  // still emitting; a later call could record a newer state as the result of this edit.
  auto* command =
    new AttachmentSetCommand(text, before, AttachmentSnapshot(model->teeth()), nullptr);
  m_undoStack->push(command);
  command->setSkipFirstRedo(false);
  // Slots run in the order they were connected: the model puts the attachments back first, then
  // attachmentsRestored() resets the picks.
  connect(command, &AttachmentSetCommand::restoreAttachments, model,
          &OSGDesignModel::restoreAttachments);
  connect(command, &AttachmentSetCommand::restoreAttachments, this,
          &MainWindow::attachmentsRestored);
  m_ui->sceneView->setModified(true);
}

void MainWindow::attachmentsRestored()
{
  QtOSGScene* view = m_ui->sceneView;
  PickNode* picks = view->pickNode();
  // Kept across the clearing and set again, so that an undo does not change the pick mode the user
  // is working in.
  const int mode = picks->pickMode();
  picks->clearPicked();
  picks->setPickMode(mode);
  // After a restore neither the picks nor the dragger may stay on attachments from before it.
  view->draggerManager()->clearSelection();
  view->setModified(true);
  view->update();
}

void MainWindow::stepModified(bool clear_undo)
{
  // For changes after which the recorded commands no longer apply; they are dropped before
  // anything else is updated.
  if (clear_undo)
    m_undoStack->clear();
  QtOSGScene* view = m_ui->sceneView;
  view->setModified(true);
  view->draggerManager()->selectDragger("");
  // A stage added, removed or dropped changes the step counts without moving a tooth, and may
  // make the stage shown the one being edited, whose figures the case then keeps.
  updateTreatmentTime();
  storeShownAnalysis();
}

void MainWindow::editEnabled(bool enable)
{
  Ui::MainWindow& ui = *m_ui;
  ui.centerTool->setEnabled(enable);
  // Enabling alone is not enough: with an empty history undo and redo stay off.
  m_undoAction->setEnabled(enable && m_undoStack->canUndo());
  m_redoAction->setEnabled(enable && m_undoStack->canRedo());
  for (QAction* action : { ui.actionPrint, ui.actionSwapDesignMode, ui.actionFillet,
                           static_cast<QAction*>(m_autoDesignAction) })
    action->setEnabled(enable);
  // Curve mode is left whether editing is being enabled or disabled. The window follows with
  // setDesignMode(0) only if the view really reached general mode, so the two do not drift apart.
  if (ui.sceneView->designMode() == CurveDesignMode) {
    ui.sceneView->enterGeneralMode();
    if (ui.sceneView->designMode() == GeneralDesignMode)
      setDesignMode(0);
  }
}

void MainWindow::updateCosine(QString s, double m, double r)
{
  // The undo commands for drags, arrangement and curve edits report here. The tree row is updated
  // first, then the figures and the treatment time that depend on the teeth.
  m_ui->treeView->updateCosine(s, m, r);
  updateAnalysis(s);
  updateTreatmentTime();
}

void MainWindow::clearCosine(QString s)
{
  // Follows the same path as updateCosine(), but empties the tooth's row instead of filling it.
  m_ui->treeView->clearCosine(s);
  updateAnalysis(s);
  updateTreatmentTime();
}

void MainWindow::updateAnalysis(const QString& s)
{
  OSGDesignModel* model = m_openCase->designModel();
  // The tooth's text tells the analysis which jaw moved; the arch references and the stripping
  // values of both jaws come from the model as it stands now.
  const design::CaseAnalysis analysis =
    design::caseAnalysis(s, model->archReferenceValues(), model->upperJaw().strippingValues,
                         model->lowerJaw().strippingValues);
  // Same order as analysisRows: both Bolton ratios, then upper and lower crowding.
  const QString values[] = { analysis.anteriorBolton, analysis.overallBolton,
                             analysis.upperCrowding, analysis.lowerCrowding };
  // Asked once before the loop, so that all figures of one update are treated alike. The property
  // table shows them in either case; the case descriptions take them only when this is true.
  const bool stored = figuresStored(stageWidget());
  for (std::size_t i = 0; i < std::size(analysisRows); ++i) {
    // Only the moved tooth's jaw is recomputed; the other jaw's crowding keeps its text.
    if (values[i].isEmpty())
      continue;
    m_ui->propertyTable->setItemValue(QString::fromUtf8(analysisRows[i].name), values[i]);
    if (stored)
      setDescription(model, analysisRows[i].entry, values[i]);
  }
}

void MainWindow::storeShownAnalysis()
{
  // On an earlier stage's tab the table holds that stage's figures, which must not overwrite those
  // of the case.
  if (!figuresStored(stageWidget()))
    return;
  OSGDesignModel* model = m_openCase->designModel();
  // Copies the texts already in the table without computing anything, so the table has to be up to
  // date when this is called.
  for (const AnalysisRow& row : analysisRows)
    setDescription(model, row.entry,
                   m_ui->propertyTable->valueItem(QString::fromUtf8(row.name))->text());
}

void MainWindow::updateTreatmentTime()
{
  // The stage tabs count the steps; while none are shown the case has no steps.
  auto* sink = dynamic_cast<QtOSGSceneSink*>(m_sceneSink.get());
  const StageManageWidget* stages = sink ? sink->stageWidget() : nullptr;
  // The tabs give two counts: the one asked for with false is shown in the property table, the one
  // with true goes to the view as the case's treatment time. Without tabs both lists are empty.
  const QVector<int> plannedSteps = stages ? wholeSteps(stages->stepCounts(false)) : QVector<int>();
  const QVector<int> storedSteps = stages ? wholeSteps(stages->stepCounts(true)) : QVector<int>();
  m_ui->propertyTable->setItemValue(QStringLiteral("治疗时间"),
                                    design::treatmentTimeText(plannedSteps));
  m_ui->sceneView->setTreatmentTime(design::treatmentTimeText(storedSteps));
}

void MainWindow::handlePick(MatrixTransformList* list)
{
  if (!list || list->empty())
    return;
  QtOSGScene* view = m_ui->sceneView;
  // The dragger takes the whole list, while the tree and the attachment menu below follow its
  // first node alone.
  view->draggerManager()->setTargets(*list);
  osg::MatrixTransform* first = list->front().get();
  const QString name = QString::fromStdString(first ? first->getName() : std::string());
  // The node's name decides what kind of pick this is; a name with neither word in it is treated
  // as a tooth.
  const bool attachment = name.contains(QLatin1String("attach"));
  const bool curve = name.contains(QLatin1String("curve"));
  // The name alone does not prove the type. If the cast fails, the pointer is null, the edit
  // action is switched off and the menu keeps its earlier attachment.
  auto* model = attachment ? dynamic_cast<OSGAttachmentModel*>(first) : nullptr;
  // The tree shows the tooth the pick is about: the tooth, or the one an attachment sits on
  // (whose name an attachment's name begins with).
  QString toothName = curve ? QString() : name;
  // Without an owner the attachment's own name is used, which still begins with the tooth's name.
  if (model && model->ownerTooth())
    toothName = QString::fromStdString(model->ownerTooth()->getName());
  m_ui->treeView->showTooth(toothName);
  if (curve)
    view->draggerManager()->selectDragger("plane");
  if (attachment) {
    // Has to be set before setAttachEditable(), which reads this action's state and puts it back
    // after its loop.
    m_attachEditAction->setEnabled(model != nullptr);
    if (model)
      m_attachmentMenu->setAttachment(model);
    setAttachEditable(!name.contains(QLatin1String("unedit")));
  }
}

void MainWindow::ItemWasClicked(QTreeWidgetItem* current)
{
  // The selection follows the tree's current item; the clicked item only has to exist.
  const QTreeWidgetItem* item = m_ui->treeView->currentItem();
  if (current && item)
    m_ui->sceneView->selectToothByText(item->text(0));
}

void MainWindow::setAttachEditable(bool e)
{
  // The loop sets every action of the tool bar alike, so the edit action's state is saved first;
  // otherwise it could be enabled with no attachment to edit.
  const bool editEnabled = m_attachEditAction->isEnabled();
  for (QAction* action : m_leftToolBar2->actions())
    action->setEnabled(e);
  m_attachEditAction->setEnabled(editEnabled);
  if (!e) {
    // A locked attachment can still be deleted, so both delete actions are enabled again after the
    // loop, while editing is switched off.
    m_ui->actionDelete_Attachment->setEnabled(true);
    m_ui->actionDeleteAllAttachments->setEnabled(true);
    m_attachEditAction->setEnabled(false);
  }
}

void MainWindow::realCalSurface(bool f, int style)
{
  // The setting is stored as the text 1 or 0, even when there is no model to apply it to yet.
  const QString value = f ? QStringLiteral("1") : QStringLiteral("0");
  QtOSGScene* view = m_ui->sceneView;
  switch (style) {
    case 0:
      platform::appSettings()->setValue(QStringLiteral("designRealTimeCal"), value);
      // Style 0 is the design and style 1 the animation. The stored choice takes effect at once
      // only if that model is in the view; other styles change nothing.
      if (view->hasModel("DESIGNMODEL"))
        m_openCase->designModel()->setRealTimeSurface(f);
      break;
    case 1:
      platform::appSettings()->setValue(QStringLiteral("animRealTimeCal"), value);
      if (view->hasModel("ANIMATIONMODEL"))
        m_ui->player->setGumSurfaceVisible(f);
      break;
    default:
      break;
  }
}
