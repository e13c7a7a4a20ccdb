#pragma once

#include "design/AttachmentModelPar.h"
#include "design/AttachmentSnapshot.h"
#include "design/ContactRecord.h"
#include "design/JawDesign.h"
#include "design/QuadrantMap.h"

#include "design/DisPlayMode.h"
#include "geometry/BoundaryList.h"
#include "geometry/FindNodeVisitor.h"
#include "geometry/MatrixTransformList.h"

#include <osg/Geometry>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osgFX/SpecularHighlights>

#include <QMessageBox>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class DesignPrompts;
class OSGAttachmentModel;
class QProgressDialog;
class WorkingStage;

namespace geometry {
class SolidHelperPool;
}

// The treatment design of the open case: a Qt object that sends the design signals, and the
// scene group "DESIGNMODEL" that the 3D view hangs under its root while a case is designed.
// The open case creates exactly one and keeps it for its whole life; the 3D view shows it through
// its design port. A case fills it (`loadDesign`) and closing the case empties it
// (`clearDesign`). As a scene node it behaves as a plain group.
//
// While a case is loaded every tooth is in exactly one quadrant map and in `teeth`, and is a
// child of the specular effect; child 0 of a tooth is its geometry, the children after it its
// attachments. Positions are world coordinates in mm, matrices row-vector (p' = p · M).
class OSGDesignModel
  : public QObject
  , public osg::Group
{
  Q_OBJECT

public:
  // Tilt tables of the automatic arrangement (degrees), one entry per arch position.
  static constexpr std::array<double, 12> upperAngleTable = { 0,  -3, -2, -3, 9,  15,
                                                              15, 9,  -3, -2, -3, 0 };
  static constexpr std::array<double, 12> lowerAngleTable = { 0,  -4, -3, -6, -5, -5,
                                                              -5, -5, -6, -3, -4, 0 };

  // An empty design that asks its questions through `prompts` (see `setPrompts`; may be null).
  // Its own edits set `*modifiedFlag` (the view's unsaved-changes flag) to true; both must
  // outlive the model.
  OSGDesignModel(DesignPrompts* prompts, bool* modifiedFlag);

  // Empties the model so that the next case can be loaded: children, teeth, quadrants, gum
  // pieces and updaters, detectors, border sets, curves, values, the holding group of deleted
  // attachments and the stage pointer. The real-time gum switch stays.
  void clearDesign();

  // The working stage of the open case (owned by its stage tabs), or null.
  void setWorkingStage(WorkingStage* stage) { m_workingStage = stage; }
  WorkingStage* workingStage() const { return m_workingStage; }

  // Loads a case scene read from a case file: teeth by quadrant, attachments rebuilt from their
  // stored names, border sets, gum pieces from the stored gum points, case information, jaw
  // frames, reference heights, pair detectors with their stripping values, arch curves, and the
  // gum of every jaw with a tooth away from its scanned pose. The progress dialog (may be null)
  // is advanced as the steps go; it is the caller's, which sets its range to the root's
  // children + 20. The scene is checked first (`design::checkCaseScene`): a scene that cannot
  // be loaded leaves the model empty and gives false, and the caller reports "加载失败". Gum
  // pieces that the stored gum points cannot give are left out, and the user is told once.
  bool loadDesign(osg::Node* caseRoot, bool realTime, QProgressDialog* progress);

  // The parts of the load, in the order `loadDesign` runs them; public so that each can be
  // timed. They expect a checked scene on an empty model.
  // Returns the number of stored gum pieces, or gum-point groups, that could not be built.
  int buildFromScene(osg::Node* caseRoot, QProgressDialog* progress);
  // Teeth, attachments and case information.
  void buildTeethFromScene(osg::Node* caseRoot, QProgressDialog* progress);
  // Border sets, gum updaters, gum pieces from the stored gum points, "BACKUP" groups. Returns
  // the number of gum-point groups left out and of pieces the modelling kernel could not span.
  int buildGumFromScene(osg::Node* caseRoot, QProgressDialog* progress);
  // Reference heights, jaw frames, the incomplete flag, pair detectors and arch curves.
  void computeArchReferences(QProgressDialog* progress);
  // Rebuilds the gum (full design update) of each jaw with a tooth away from the identity.
  void updateMovedGums(QProgressDialog* progress);

  // Appends to `out` a border set for each tooth of the quadrant, by tooth number descending
  // (`reverse`) or ascending, from the first "borderpoints_" group of its code in `groups`.
  void collectBorderPointSets(const FindNodeVisitor::GroupList& groups, const QuadrantMap& map,
                              bool reverse, std::vector<std::unique_ptr<BorderPointSet>>& out,
                              QProgressDialog* progress);

  // The molars-to-incisors frame of a jaw from the teeth numbered alike on both sides: the
  // direction from the midpoint of the highest such pair to that of the lowest. Returns twice
  // the number of such pairs; `frame` is written only when there is one.
  static int computeJawFrame(const QuadrantMap& left, const QuadrantMap& right,
                             osg::Matrixd& frame);

  // Builds a pair detector for every two neighbouring teeth of a jaw in arch order (right n-1/n
  // … right 1/2, right 1 with left 1, left 1/2 … left n-1/n) and appends the stored reference
  // overlaps (`stored`, "/"-separated); each value is the pair's penetration depth beyond its
  // reference, floored at 0 (mm).
  static void buildArchPointArrays(
    const QuadrantMap& left, const QuadrantMap& right,
    std::vector<std::unique_ptr<OcclusionContactDetector>>& detectors, std::vector<double>& values,
    std::vector<double>& references, const QString& stored);

  // Arch points, the jaw's teeth appended to `teeth`, width sums and curves of one jaw; appends
  // the anterior width, the width length and the projected curve's length (mm) to
  // `archReferenceValues`.
  void buildArchCurves(const QuadrantMap& left, const QuadrantMap& right, JawDesign& jaw);

  // The case scene of a normal save: deep copies of the teeth posed and with the attachments
  // shown as the working stage records them (a tooth the working stage does not hold keeps its
  // current pose and attachments), their border sets, the gum points of the present gum, the
  // "BACKUP" groups and the case information. Nothing in the model changes, and the tree shares
  // nothing with it, so another thread may write it.
  osg::ref_ptr<osg::Node> buildSaveScene() const;

  // The case scene of a fresh copy: the untreated case (teeth at the identity without
  // attachments, the "BACKUP" gum points both as such and as the active gum points) with the
  // analysis values of the untreated teeth (Bolton ratios, crowding) and treatment time and
  // opinion reset in the case information. A ratio over a zero width sum is left empty.
  osg::ref_ptr<osg::Node> buildResetCopyScene() const;

  const MatrixTransformList& teeth() const { return m_teeth; }
  const QuadrantMap& quadrantUL() const { return m_quadrantUL; }
  const QuadrantMap& quadrantUR() const { return m_quadrantUR; }
  const QuadrantMap& quadrantLL() const { return m_quadrantLL; }
  const QuadrantMap& quadrantLR() const { return m_quadrantLR; }
  JawDesign& upperJaw() { return m_upper; }
  JawDesign& lowerJaw() { return m_lower; }
  const JawDesign& upperJaw() const { return m_upper; }
  const JawDesign& lowerJaw() const { return m_lower; }
  // Upper anterior width, width length, projected length, then the same for the lower jaw.
  const std::vector<double>& archReferenceValues() const { return m_archReferenceValues; }
  const geometry::PieceMap& gumPieceBoundaries() const { return m_gumPieceBoundaries; }
  const std::vector<osg::ref_ptr<osg::Group>>& backupGumGroups() const { return m_backupGumGroups; }
  osgFX::SpecularHighlights* specularEffect() const { return m_specularEffect.get(); }
  osg::Group* deletedAttachments() const { return m_deletedAttachments.get(); }
  bool incompleteDentition() const { return m_incompleteDentition; }
  bool realTimeGum() const { return m_realTimeGum; }
  // Which jaws are shown; both after construction.
  DisPlayMode displayMode() const { return m_displayMode; }

  // Switches real-time gum calculation. On: both gums are rebuilt in full from the present
  // tooth matrices (upper, then lower) and shown by the display mode. Off: both are hidden and
  // left as they are until it is switched on again.
  void setRealTimeSurface(bool on);

  // Refresh after the stage tabs applied another stage's matrices: an occlusal analysis of the
  // stage left is switched off (its colours belong to that pose), the gums in full (real-time
  // calculation on), the arch curves and overlaps through every tooth (which records the shown
  // stage as the working stage: the caller keeps its own copy of the working stage to put
  // back), one `updateCosine` per tooth in list order, measured on the new curves and overlaps,
  // then the view's selection is dropped (`setSelectionReset`). The dialog (may be null) gets
  // the values 2, 3 and 4 as the steps go, with pending events processed between them.
  void refreshAfterStageChange(QProgressDialog* progress);

  // How the 3D view drops its selection (picked teeth back to their colour, no dragger shown);
  // the view installs it, since the design model cannot reach the pickers itself.
  void setSelectionReset(std::function<void()> reset) { m_selectionReset = std::move(reset); }

  // ---- Arch-curve design, overlays, display modes and occlusal contacts ----

  // The standard curves ("U_stdcurve", "L_stdcurve", yellow) with a control box for every
  // projected arch point but the two ends, under the specular effect, shown by the display
  // mode. False when they exist already.
  bool createStandardCurves();
  // Takes them out again; true when the standard-curve group left the scene.
  bool removeStandardCurves();
  // A new group with the green curve through the untreated reference points (description 8)
  // of the jaw's teeth in arch order; empty when a quadrant of the jaw is empty or the points
  // cannot be interpolated.
  osg::ref_ptr<osg::Group> createOriginalCurve(bool upper) const;
  // Moves `tooth` with its control box `box`, displaced by (x, y, z), turned to the tangent of
  // the standard curve `samples` at the box. Nothing happens when the box is not within 0.1 of
  // a sample; a move past the movement limits is refused with a tip.
  void updateDesignFromCurve(const osg::Vec3Array& samples, osg::MatrixTransform* box,
                             osg::MatrixTransform* tooth, double x, double y, double z);

  // Overlays; each group is empty while off, or holds the upper then the lower jaw's part.
  // Showing twice builds once, hiding an empty overlay changes nothing.
  void showArchCurve();
  void hideArchCurve();
  void showToothNumbers();
  void hideToothNumbers();
  void showStripping();
  void hideStripping();
  osg::Group* archCurveGroup() const { return m_archCurveGroup.get(); }
  osg::Group* standardCurveGroup() const { return m_standardCurveGroup.get(); }
  osg::Group* strippingGroup() const { return m_strippingGroup.get(); }
  osg::Group* toothNumberGroup() const { return m_toothNumberGroup.get(); }

  // Which jaws are shown: teeth, overlays and (while real-time gum calculation is on) gums.
  void showBothJaws();
  void showLowerJawOnly();
  void showUpperJawOnly();
  // Translucent light-blue copies of one jaw's teeth at the identity, meshes only, named
  // "shadow"; a snapshot the caller holds.
  osg::ref_ptr<osg::Group> createComparisonModel(bool upper) const;

  // The occlusal analysis on (colours the meshes around every contact between the jaws; true
  // when contacts were found) or off (removes the colours; false). Asks first when an
  // attachment is not optimised, and says so when nothing is found. Either way ends with
  // `occlusalAnalysisShown`.
  bool detectOcclusalContacts(bool show);
  // Whether contact colours of an analysis are on the meshes.
  bool occlusalContactsShown() const { return m_contactsShown; }
  // The contacts of the analysis by node name (a tooth or an attachment), each list in the
  // order found; the progress dialog (may be null) advances per step and per contact point.
  std::map<QString, std::vector<ContactRecord>> findOcclusalContacts(QProgressDialog* progress);
  // Colours every vertex of `geometry` (placed in the world by `toWorld`) by its distance from
  // the contacts of `records` (see `ContactRecord`); a vertex keeps the first band closer than
  // the far one. Nothing happens for an empty list.
  static void colorByContactDistance(osg::Geometry* geometry, const osg::Matrixd& toWorld,
                                     const std::vector<ContactRecord>& records);
  // The first surface of `group` met from `start` towards `end` (world coordinates), or none.
  static std::optional<osg::Vec3f> firstSegmentHit(const osg::Vec3f& start, const osg::Vec3f& end,
                                                   osg::Group* group);

public slots:
  // Tooth `s` (node name; character 6 is the jaw) moved to matrix `m`: while real-time gum
  // calculation is on, its border set is placed by m and its jaw's gum is rebuilt in the
  // cheaper one-tooth mode. Otherwise, or for a name of no jaw, nothing happens.
  void updateNurbsSurface(QString s, osg::Matrixd m);
  // An arrangement was applied or undone: both gums in full while real-time calculation is on,
  // shown by the display mode; `updateDragMat` in every case.
  void updateAutoDesign();
  // A tooth moved: its arch point and its point on the standard curve follow its centre, both
  // curves of its jaw are refitted (keeping their sample counts), the standard curve's length
  // is recorded, its control box (in arch-curve design) follows, the two overlaps beside it
  // are measured again and the working stage is asked to record the teeth. A node that is no
  // tooth of a jaw changes nothing.
  void updateGeneralCurve(osg::MatrixTransform* movedGeode);
  // A control box (name "curve_U" or "curve_L" + arch index) stands at `point`: that point of
  // the standard curve moves there and the curve is refitted. An index the jaw does not have
  // changes nothing.
  void updateProjectCurve(QString s, osg::Vec3d point);
  // A control box was released after a drag from `movedFromMatrix`: beyond 2 mm it snaps back
  // with a tip; otherwise its tooth follows along the standard curve and the edit is reported.
  void updateDesign(osg::MatrixTransform* movedGeode, osg::Matrixd& movedFromMatrix);

signals:
  // A tooth (node name s) moved: distance m (mm) and largest rotation angle r (radians).
  void updateCosine(QString s, double m, double r);
  // An automatic arrangement moved the teeth; matGroup holds their matrices before it.
  void autoDesignFinished(MatrixTransformList* geodelist, std::vector<osg::Matrixd>& matGroup);
  // An arch-curve control point (box) and its tooth (geode) moved from the given matrices.
  void curveDesignFinished(osg::MatrixTransform* geode, osg::Matrixd& oldGeodeMat,
                           osg::MatrixTransform* box, osg::Matrixd& oldBoxMat);
  // A floating tip for the view: style "warning" or "success".
  void showOperateTip(QString style, QString text);
  // The draggers are to be placed on their targets again.
  void updateDragMat();
  // An attachment was moved or reset; its previous matrix and parameters.
  void attachEdited(OSGAttachmentModel* movedGeode, osg::Matrixd& movedFromMatrix,
                    AttachmentModelPar& editFromPar);
  // The attachment editor is to read the parameters of its attachment again.
  void updateParFromDrag();
  // The teeth changed in a way the working stage records (the stage tabs capture it).
  void currentStageChanged();
  // The occlusal analysis is now on or off (switched, refused, or dropped with its pose).
  void occlusalAnalysisShown(bool shown);
  // Attachments were added, deleted or edited as the working stage's own copy (`text` names the
  // operation); `before` holds every tooth's attachments from before, so one undo step can put
  // them back.
  void attachmentsChanged(const QString& text, const AttachmentSnapshot& before);

  // --- Automatic arrangement and attachments -------------------------------------------------
public:
  // Where questions, messages and progress dialogs go (not owned; null: nobody is asked).
  void setPrompts(DesignPrompts* prompts) { m_prompts = prompts; }

  // Lays the teeth of both jaws out along arches fitted through their centres, turned along the
  // arch and tilted by the angle tables, then refreshes the gums (real-time calculation on).
  // Ends with `autoDesignFinished` carrying the matrices from before, so one undo step restores
  // every tooth. Does nothing for an incomplete dentition. A jaw that cannot be arranged (fewer
  // than five arch points, no width, an arch the kernel cannot interpolate) keeps its teeth.
  void autoArrangeTeeth();
  // Appends one point per arch point: the degree-4 fit of z over x in the jaw frame, carried
  // back and put at the reference height. Nothing is appended when the fit cannot be made.
  static void fitArchPoints(const osg::Vec3dArray& archPoints, osg::Vec3dArray& fitted,
                            osg::Matrixd jawFrame, double referenceHeight);
  // Places the teeth of one jaw between its two end teeth along the sampled arch by their
  // widths (scaled to the arch length), each turned along the arch and tilted by its tooth
  // number's entry of `angleTable`, starting from the scan: every unlocked tooth of the jaw (the
  // end teeth too) first returns to its scanned pose, so a tooth whose target the arch does not
  // reach stays at its scan. A locked tooth keeps its pose; a jaw that cannot be arranged keeps
  // every pose.
  void placeTeethAlongCurve(const osg::Vec3Array& curve, double widthLength,
                            const std::vector<BorderPointSet*>& borderSets,
                            const std::array<double, 12>& angleTable, bool upper);

  // Adding, automatically adding, deleting and deleting all end with `attachmentsChanged` when
  // they changed anything, so each is one undo step.
  //
  // An earlier stage keeps what it lists: an attachment that a stored stage lists and the
  // working stage loses is only hidden there, an edit of one works on the working stage's own
  // copy (`editAttachment`), and a new attachment takes no name a stage lists.
  //
  // Adds an attachment of `shapeCode` with default sizes to `tooth` at `placement` (tooth
  // coordinates). A body that cannot be built is reported ("无法添加附件…") and nothing is added.
  bool addAttachment(int shapeCode, osg::MatrixTransform* tooth, osg::Matrixd placement);
  // Adds the automatic attachment of `shapeCode`, sized for `movementKind`, at the centre of the
  // tooth's face; false, silently, when it cannot be built.
  bool addAttachmentToTooth(osg::MatrixTransform* tooth, int shapeCode, int movementKind,
                            int toothNumber);
  // Replaces the attachments of the working stage by automatic ones on every tooth not excluded
  // ("alone"): crosses and ellipses (`crossOnly`), or shapes chosen from each tooth's planned
  // movement; then offers to optimise them.
  void autoAddAttachments(bool crossOnly);
  // Of two neighbouring ellipses on teeth 6 and 7, or 4 and 5, of the quadrant, the one on 7
  // (or 4) goes.
  void pruneNeighbourEllipses(const QuadrantMap& quadrant, QProgressDialog* progress);
  // Whether tooth `toothNumber` of the quadrant shows an attachment of `shapeCode`.
  bool hasAttachmentOfShape(int toothNumber, const QuadrantMap& quadrant, int shapeCode) const;
  // Fillets every attachment not yet optimised; one that fails turns red and is reported. True
  // when nothing failed (also when there was nothing to do). In the fillet helpers of `helpers`
  // when given (helpers already started), else in helpers of its own.
  bool optimizeAttachments(geometry::SolidHelperPool* helpers = nullptr);
  // Whether every attachment of every tooth is optimised (true without attachments).
  bool allAttachmentsOptimized() const;
  // The attachments shown.
  int countVisibleAttachments() const;
  // Back to the default sizes at the centre of the tooth's face, reported as an edit; an
  // attachment that cannot be built there stays as it is.
  void resetAttachment(OSGAttachmentModel* attachment);
  // Takes the attachment off its tooth; the holding group keeps the last one deleted. One an
  // earlier stage lists is hidden instead.
  void deleteAttachment(OSGAttachmentModel* attachment);
  // Takes every attachment of the working stage off the teeth; hidden ones stay.
  void deleteAllAttachments();
  // Takes the attachments of `tooth` off it: those the working stage shows
  // (`currentStageOnly`), or all; those an earlier stage lists are hidden instead.
  void removeToothAttachments(osg::MatrixTransform* tooth, bool currentStageOnly);

  // How an edit of an attachment went: not at all, on the attachment, or on the working stage's
  // own copy, which `attachmentsChanged` has already reported as one undo step.
  enum class AttachmentEdit
  {
    Failed,
    Edited,
    OwnCopyEdited
  };
  // Runs `change`, which rebuilds `attachment` (moved from `fromMatrix`, where its body was
  // built) and says whether it could. When an earlier stage lists the attachment, a copy of it
  // as it stood first takes its name and its place under the tooth, hidden in the working
  // stage, and stays what the earlier stages show, save and print; the attachment itself, which
  // the view and the editors hold, takes a free name and goes on as the working stage's own.
  // A change that fails leaves everything as it was. An `Edited` change is the caller's to
  // report.
  AttachmentEdit editAttachment(OSGAttachmentModel& attachment, const osg::Matrixd& fromMatrix,
                                const std::function<bool()>& change);

public slots:
  // An attachment was moved from `movedFromMatrix`: it is built at its new place and the move
  // reported as an edit, or put back with the tip "附件超出牙冠范围，无法调整到该位置" when its
  // body cannot be built there.
  void updateAttachment(osg::MatrixTransform* movedGeode, osg::Matrixd& movedFromMatrix);
  // Puts the teeth's attachments back as the snapshot holds them (an undo or redo of an added
  // or deleted attachment) and records the working stage.
  void restoreAttachments(const AttachmentSnapshot& snapshot);

private:
  QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& title, const QString& text,
                                  QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton defaultButton);
  std::unique_ptr<QProgressDialog> createProgress(const QString& label, const QString& title,
                                                  int maximum);
  // Names, places, colours and hangs a built attachment under its tooth; records the stage.
  void attachBuilt(OSGAttachmentModel* attachment, osg::MatrixTransform* tooth,
                   const osg::Matrixd& placement);
  // The names of the attachments that a stored stage lists for `tooth`, and those that any
  // stage, the working one included, lists for it. Without stage tabs there is no other stage.
  QSet<QString> earlierStageAttachments(const osg::MatrixTransform& tooth) const;
  QSet<QString> stageAttachments(const osg::MatrixTransform& tooth) const;
  // Takes `attachment` off `tooth`, or hides it when an earlier stage lists it.
  void takeOffWorkingStage(osg::MatrixTransform& tooth, osg::Node& attachment);
  // Announces `attachmentsChanged` when the teeth's attachments differ from `before`.
  void announceAttachmentChange(const QString& text, const AttachmentSnapshot& before);
  // The attachments to fillet in tooth order, and how many attachment children there are.
  std::vector<OSGAttachmentModel*> attachmentsToOptimize(int& attachmentCount) const;

  DesignPrompts* m_prompts = nullptr;
  // An arrangement or an attachment operation is running (they let events in between steps).
  bool m_designBusy = false;
  // -------------------------------------------------------------------------------------------

protected:
  ~OSGDesignModel() override;

private:
  QuadrantMap* quadrantOf(const QString& code);
  // Both gums rebuilt in the full design mode, upper first.
  void updateBothGums();
  // Gum groups shown (mask 1) or hidden (mask 0) by the display mode.
  void showGumsByDisplayMode();
  void rebuildAttachments(osg::MatrixTransform* tooth);
  // The jaw of a tooth or control-box name (letter at index 6), or null.
  JawDesign* jawOfName(const QString& name);
  // Where a tooth stands in its jaw's arch order (see `JawDesign`), or -1 for a name of none.
  int archOrderIndex(const QString& toothName) const;
  // Refits the jaw's standard curve through its projected points and records its length.
  void refitStandardCurve(JawDesign& jaw);
  // Moves a tooth's arch point, projected point and control box (in arch-curve design) to its
  // present centre and measures its two overlaps again; its jaw, with its arch index in
  // `index`, or null for a node that is no tooth of a jaw.
  JawDesign* placeOnArch(osg::MatrixTransform& tooth, std::size_t& index);
  // `updateGeneralCurve` for every tooth at once, each jaw's curves refitted once.
  void updateAllCurves();
  // Measures again the two pairs of a moved tooth: `first`, where it is object A, and
  // `second`, where it is object B, each placed by `matrix`; a pair the jaw lacks is skipped.
  static void updateInterproximalOverlap(JawDesign& jaw, std::size_t first, std::size_t second,
                                         const osg::Matrixd& matrix);

  // ---- Arch-curve design, overlays, display modes and occlusal contacts ----
  // Shows or hides the two children of a non-empty overlay group by the display mode.
  void applyDisplayMode(osg::Group* group) const;
  void showJaws(DisPlayMode mode);
  // The tooth a control box stands for, by its name; null when there is none.
  osg::MatrixTransform* toothOfControlBox(const QString& boxName) const;
  // Moves and re-texts the two stripping labels beside arch index `index` while they are shown.
  void updateStrippingLabels(JawDesign& jaw, std::size_t index);
  // The tooth meshes with a search tree each, built once per tooth for the segment hits.
  osg::Node* hitMesh(osg::MatrixTransform* tooth);
  void clearContactColours();
  std::map<osg::MatrixTransform*, osg::ref_ptr<osg::Node>> m_hitMeshes;
  // The meshes the shown analysis coloured, wherever they are now; empty while it is off.
  std::vector<osg::ref_ptr<osg::Geometry>> m_contactColoured;
  bool m_contactsShown = false;
  JawDesign m_upper;
  JawDesign m_lower;
  osg::ref_ptr<osgFX::SpecularHighlights> m_specularEffect;
  osg::ref_ptr<osg::Group> m_archCurveGroup;
  osg::ref_ptr<osg::Group> m_standardCurveGroup;
  osg::ref_ptr<osg::Group> m_strippingGroup;
  osg::ref_ptr<osg::Group> m_toothNumberGroup;
  osg::ref_ptr<osg::Group> m_deletedAttachments;
  QuadrantMap m_quadrantUL;
  QuadrantMap m_quadrantUR;
  QuadrantMap m_quadrantLL;
  QuadrantMap m_quadrantLR;
  std::vector<double> m_archReferenceValues;
  MatrixTransformList m_teeth;
  geometry::PieceMap m_gumPieceBoundaries;
  std::vector<osg::ref_ptr<osg::Group>> m_backupGumGroups;
  bool m_incompleteDentition = false;
  DisPlayMode m_displayMode = BothJaws;
  bool m_realTimeGum = false;
  WorkingStage* m_workingStage = nullptr;
  bool* m_modifiedFlag = nullptr;
  std::function<void()> m_selectionReset;
};
