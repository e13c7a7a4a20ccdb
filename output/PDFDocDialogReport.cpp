// Composing the case report: cover and sections in their fixed order, on one painter over an
// in-memory PDF, the 3D pages drawn from deep copies of the teeth so the design is never moved.
#include "output/PDFDocDialog.h"

#include "output/OffScreenRender.h"
#include "output/PDFView.h"
#include "output/ReportStateGuard.h"
#include "output/reportTables.h"

#include "design/OSGDesignModel.h"
#include "design/clearVertexColours.h"
#include "geometry/materials.h"
#include "geometry/toothNameLayout.h"
#include "stages/StageManageWidget.h"
#include "stages/applyStage.h"
#include "stages/gumMorph.h"
#include "stages/stageGumSurfaces.h"
#include "stages/stageKey.h"

#include "ui_PDFDocDialog.h"

#include <osg/CopyOp>
#include <osg/MatrixTransform>

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <array>

namespace {

constexpr int reportDpi = 300;
// 60 points are 250 dots at 300 dpi. A4 is 595 points wide, which leaves 475 points, or about 1980
// dots, the length of the rules in the page frame. Changing either constant shifts the fit of all
// the fixed page coordinates.
constexpr double marginPoints = 60.0;

// Thrown out of the composition when the user asks to stop; the state guard puts the case back.
struct CompositionStopped
{};

bool nameHas(const osg::Node* node, const char* text)
{
  return node->getName().find(text) != std::string::npos;
}

// Deep copies of the design's teeth, coloured for print, each with its attachments. The copies
// carry no analysis colours: the pictures show each stage, and an analysis belongs to the pose
// it was computed on.
struct ModelCopies
{
  osg::ref_ptr<osg::Group> teethGroup = new osg::Group;
  MatrixTransformList teeth;
  MatrixTransformList attachments;
  std::array<QuadrantMap, 4> quadrants; // UL, UR, LL, LR
};

ModelCopies copyModels(const MatrixTransformList& designTeeth)
{
  static const std::array<const char*, 4> quadrantCodes = { "UL", "UR", "LL", "LR" };
  ModelCopies copies;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : designTeeth) {
    // Null teeth are dropped here, which is why the code working on the copies can use each entry
    // unchecked.
    if (!tooth)
      continue;
    // A shallow copy would share geometry and state sets with the design, and the recolouring
    // below would then show in the 3D view.
    osg::ref_ptr<osg::MatrixTransform> copy =
      static_cast<osg::MatrixTransform*>(tooth->clone(osg::CopyOp::DEEP_COPY_ALL));
    design::clearVertexColours(copy.get());
    copy->setNodeMask(1);
    // The first child is taken as the tooth's own body and gets the tooth colour; attachments are
    // recognised by name.
    if (copy->getNumChildren() > 0)
      geometry::setMaterialColor(copy->getChild(0)->getOrCreateStateSet(), 0.94, 0.91, 0.82, 1.0);
    for (unsigned int i = 0; i < copy->getNumChildren(); ++i) {
      // asTransform() is null for a plain node or geode, so it has to be tested before going on to
      // asMatrixTransform().
      osg::MatrixTransform* child = copy->getChild(i)->asTransform()
                                      ? copy->getChild(i)->asTransform()->asMatrixTransform()
                                      : nullptr;
      if (!child || !nameHas(child, "attach"))
        continue;
      if (child->getNumChildren() > 0)
        geometry::setMaterialColor(child->getChild(0)->getOrCreateStateSet(), 0.6, 0.8, 0.8, 1.0);
      copies.attachments.push_back(child);
    }
    const QString name = QString::fromStdString(copy->getName());
    const QString quadrant = name.mid(geometry::toothJawIndex, 2);
    // toInt() gives 0 for anything but a number, so a tooth without a digit stays out of the
    // quadrant maps yet is still posed and drawn. A name with UL and digit 3 goes to
    // quadrants[0][3].
    const int digit = name.mid(geometry::toothDigitIndex, 1).toInt();
    for (std::size_t q = 0; q < quadrantCodes.size(); ++q) {
      if (quadrant == QLatin1String(quadrantCodes[q]) && digit > 0)
        copies.quadrants[q][digit] = copy.get();
    }
    copies.teeth.push_back(copy);
    copies.teethGroup->addChild(copy.get());
  }
  return copies;
}

const osg::MatrixTransform* copyNamed(const MatrixTransformList& teeth, const std::string& name)
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    if (tooth->getName() == name)
      return tooth.get();
  }
  return nullptr;
}

// The gum of one jaw for the stage the copies stand in: the border sets placed by the copies'
// matrices, a stage update into a new group, and of its pieces the front, back, end and top
// ones with the fixed pieces beside them. The caller's guard puts the updater and sets back.
osg::ref_ptr<osg::Group> stageGum(SurfaceArrayUpdate* updater, const MatrixTransformList& copies,
                                  osg::Group* fixedPieces)
{
  osg::ref_ptr<osg::Group> stage = new osg::Group;
  if (updater && updater->isValid()) {
    osg::ref_ptr<osg::Group> generated = new osg::Group;
    updater->setSurfaceGroup(generated.get());
    // The border sets point at the design's teeth, so the matching copy has to be found by name. A
    // set whose tooth has no copy is not transformed here.
    for (BorderPointSet* set : updater->borderSets()) {
      if (!set || !set->toothNode)
        continue;
      if (const osg::MatrixTransform* copy = copyNamed(copies, set->toothNode->getName()))
        set->transform(copy->getMatrix());
    }
    updater->update();
    stages::splitGumSurfaces(generated.get(), nullptr, stage.get(), nullptr, stage.get(), nullptr);
  }
  // A node may have several parents, so the fixed pieces are shared by the groups of all stages
  // and not copied again. Without a valid updater they are the whole gum.
  for (unsigned int i = 0; i < fixedPieces->getNumChildren(); ++i)
    stage->addChild(fixedPieces->getChild(i));
  return stage;
}

// Measures the teeth in the pose they have now, so the stage must be applied first. An entry
// beyond the end of the descriptions is passed as a null string; the detectors and references
// serve the call only and are dropped on return.
std::vector<double> measureOverlaps(const QuadrantMap& left, const QuadrantMap& right,
                                    const std::vector<std::string>& descriptions, std::size_t entry)
{
  std::vector<std::unique_ptr<OcclusionContactDetector>> detectors;
  std::vector<double> values;
  std::vector<double> references;
  const QString stored =
    entry < descriptions.size() ? QString::fromStdString(descriptions[entry]) : QString();
  OSGDesignModel::buildArchPointArrays(left, right, detectors, values, references, stored);
  return values;
}

// Indexes past the end give the last start, so the final stage can ask for the start of the one
// after it. With starts 0, 12 and 20, index 1 gives 12 and index 3 gives 20.
int stepAt(const std::vector<double>& starts, std::size_t index)
{
  if (starts.empty())
    return 0;
  return static_cast<int>(starts[std::min(index, starts.size() - 1)]);
}

} // namespace

bool PDFDocDialog::createReport(ReportOptions options, const ReportCase& reportCase)
{
  // Raised before any event is processed, so that a close during composing becomes a stop request.
  m_composing = true;
  m_stopRequested = false;
  bool stopped = false;
  try {
    composeReport(options, reportCase);
  } catch (const CompositionStopped&) {
    stopped = true;
    // False stands for a stop by the user alone: any other exception is logged below and the
    // result stays true. CompositionStopped does not derive from std::exception, so it needs this
    // handler of its own.
    qInfo("Report composition stopped by the user");
  } catch (const std::exception& failure) {
    qWarning() << "Report not composed:" << failure.what();
  }
  // The painter, writer and renderer lived in the composition only.
  m_painter = nullptr;
  m_writer = nullptr;
  m_renderer = nullptr;
  m_composing = false;
  // A stopped report has nothing to save.
  m_skipSavePrompt = m_skipSavePrompt || stopped;
  return !stopped;
}

void PDFDocDialog::progressStep(int steps)
{
  m_ui->progressBar->setValue(m_ui->progressBar->value() + steps);
  // The stop is thrown only after this call has returned, because an exception must not travel
  // through Qt's event handling. A stop therefore takes effect between steps, never halfway
  // through a page.
  QCoreApplication::processEvents();
  if (m_stopRequested)
    throw CompositionStopped();
}

void PDFDocDialog::composeReport(const ReportOptions& options, const ReportCase& reportCase)
{
  OSGDesignModel* model = reportCase.designModel;
  // Declared before the painter, renderer and copies, so it is destroyed after them, whether the
  // function returns or throws. It must exist before the maps or the gum updaters are touched.
  ReportStateGuard guard(model, reportCase.stageMatrices, reportCase.stageAttachments);
  m_timings.clear();
  QElapsedTimer clock;
  clock.start();
  const auto lap = [&](const QString& section) {
    // Adds up, since the stage loops report under the same name once per stage. The restart makes
    // each interval begin where the last one ended.
    m_timings[section] += static_cast<double>(clock.nsecsElapsed()) / 1e9;
    clock.restart();
  };

  // Step table and the working stage in the maps for the report's duration.
  if (reportCase.stageWidget) {
    m_stageStartSteps = report::stageStartSteps(reportCase.stageWidget->stepCounts(true));
    reportCase.stageWidget->commitCurrentStage(true);
  } else {
    m_stageStartSteps = { 0.0 };
  }
  // The keys are read after the commit above, so that the working stage is among them.
  const QStringList stageKeys = stages::stageKeysInOrder(reportCase.stageMatrices->keys());
  const int stageCount = stageKeys.size();

  const std::vector<std::string> descriptions =
    model ? model->getDescriptions() : std::vector<std::string>();
  m_patientName = descriptions.empty() ? QString() : QString::fromStdString(descriptions[0]);
  // The title also supplies the file name offered for saving.
  setWindowTitle(QStringLiteral("治疗报告-") + m_patientName);

  // Each of buffer, writer and painter uses the one before it. Destruction runs in reverse, so
  // when a stop unwinds the function the painter ends while its writer and buffer still exist.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(reportDpi);
  writer.setPageMargins(QMarginsF(marginPoints, marginPoints, marginPoints, marginPoints));
  writer.setCreator(QStringLiteral("Sorvane System"));
  // Starting the painter opens the first page, so size, resolution and margins have to be set by
  // now. The cover goes on that page without a newPage().
  QPainter painter(&writer);
  m_painter = &painter;
  m_writer = &writer;
  // One step each for cover, basic information and pictures, and one per stage for each of the two
  // 3D sections: 5 stages make 13. A section left out still takes its steps, so the bar always
  // ends full.
  m_ui->progressBar->setMaximum(2 * stageCount + 3);
  m_ui->progressBar->setValue(0);

  drawCoverPage(descriptions);
  lap(QStringLiteral("cover"));
  progressStep(1);

  const bool modelViews = report::wants(options, report::modelViewsKey);
  const bool diagrams =
    report::wants(options, report::attachmentsKey) || report::wants(options, report::strippingKey);
  ModelCopies copies;
  std::unique_ptr<OffScreenRender> renderer;
  // Copying the teeth and creating an OpenGL context are costly, so both wait until a 3D page is
  // wanted.
  if (model && (modelViews || diagrams)) {
    copies = copyModels(model->teeth());
    renderer = std::make_unique<OffScreenRender>();
    m_renderer = renderer.get();
  }
  m_pageCount = report::pageCount(options, stageCount);

  if (report::wants(options, report::basicInfoKey) && reportCase.caseInfo) {
    writer.newPage();
    drawBasicInfoPage(*reportCase.caseInfo);
    // Section and page number rise only after a page was drawn, so a section left out leaves no
    // gap in the numbering.
    ++m_sectionNumber;
    ++m_pageNumber;
  }
  lap(QStringLiteral("basic information"));
  progressStep(1);
  if (report::wants(options, report::photosKey) && reportCase.caseImages) {
    writer.newPage();
    drawPhotoPage(*reportCase.caseImages);
    ++m_sectionNumber;
    ++m_pageNumber;
  }
  lap(QStringLiteral("pictures"));
  progressStep(1);

  const StageMatrices& matrices = *reportCase.stageMatrices;
  const StageAttachments& attachments = *reportCase.stageAttachments;
  if (modelViews && model) {
    // The fixed pieces do not change with the stage, so they are copied once, before the loop.
    const osg::ref_ptr<osg::Group> upperFixed = new osg::Group;
    stages::copyFixedGumPieces(model->upperJaw().surface.get(), upperFixed.get());
    const osg::ref_ptr<osg::Group> lowerFixed = new osg::Group;
    stages::copyFixedGumPieces(model->lowerJaw().surface.get(), lowerFixed.get());
    SurfaceArrayUpdate* upperUpdater = model->upperJaw().gumUpdater.get();
    SurfaceArrayUpdate* lowerUpdater = model->lowerJaw().gumUpdater.get();
    for (SurfaceArrayUpdate* updater : { upperUpdater, lowerUpdater }) {
      if (updater)
        updater->setUpdateMode(SurfaceArrayUpdate::Stage);
    }
    for (int s = 0; s < stageCount; ++s) {
      const QString& key = stageKeys.at(s);
      // The copies must stand in the stage before stageGum() reads their matrices; the other way
      // round, each page would show the gum of the stage before.
      stages::applyStage(matrices.value(key), attachments.value(key), copies.teeth);
      const osg::ref_ptr<osg::Group> upperGum = stageGum(upperUpdater, copies.teeth, upperFixed);
      const osg::ref_ptr<osg::Group> lowerGum = stageGum(lowerUpdater, copies.teeth, lowerFixed);
      lap(QStringLiteral("model views: stage gums"));
      writer.newPage();
      drawModelViewPage(copies.teethGroup.get(), upperGum.get(), lowerGum.get(), key,
                        stepAt(m_stageStartSteps, s), stepAt(m_stageStartSteps, s + 1));
      lap(QStringLiteral("model views: pictures"));
      ++m_pageNumber;
      progressStep(1);
    }
    // Once for the whole section, while the page number rises with each stage.
    ++m_sectionNumber;
  } else {
    progressStep(stageCount);
  }

  if (diagrams && model) {
    composeAttachmentSection(options, copies.teeth, copies.teethGroup.get(), copies.attachments,
                             copies.quadrants, stageKeys, matrices, attachments, model,
                             descriptions, lap);
  } else {
    progressStep(stageCount);
  }

  // Ending the painter is what completes the PDF; before that, bytes holds only part of a document
  // and cannot be loaded. A stop never gets this far, so the progress page stays up.
  painter.end();
  buffer.close();
  m_ui->frame->loadData(bytes);
  m_ui->stackedWidget->setCurrentIndex(1);
  if (reportCase.stageWidget)
    reportCase.stageWidget->commitCurrentStage(false);
  lap(QStringLiteral("finish"));
}

void PDFDocDialog::composeAttachmentSection(
  const ReportOptions& options, const MatrixTransformList& teeth, osg::Group* teethGroup,
  const MatrixTransformList& attachmentCopies, const std::array<QuadrantMap, 4>& quadrants,
  const QStringList& stageKeys, const StageMatrices& matrices, const StageAttachments& attachments,
  OSGDesignModel* model, const std::vector<std::string>& descriptions,
  const std::function<void(const QString&)>& lap)
{
  // Each attachment by its origin, so its kept copies count for it: the last stage that bonds
  // it and the last that keeps it.
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    const QString toothName = QString::fromStdString(tooth->getName());
    for (unsigned int i = 0; i < tooth->getNumChildren(); ++i) {
      const QString name = QString::fromStdString(tooth->getChild(i)->getName());
      // insert() leaves an existing entry alone, so an attachment and its kept copies, which have
      // one origin, share a single pair.
      if (name.contains(QLatin1String("attach")))
        m_attachmentStages.insert({ report::attachmentOrigin(toothName, name), { 0, 0 } });
    }
  }
  for (int s = 0; s < stageKeys.size(); ++s) {
    const StageAttachmentMap stageLists = attachments.value(stageKeys.at(s));
    for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
      const QString toothName = QString::fromStdString(tooth->getName());
      const QStringList listed = stageLists.value(toothName);
      // Starts at 1 to pass over the tooth's own body.
      for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
        const QString name = QString::fromStdString(tooth->getChild(i)->getName());
        const auto entry = m_attachmentStages.find(report::attachmentOrigin(toothName, name));
        if (!listed.contains(name) || entry == m_attachmentStages.end())
          continue;
        // Later stages overwrite earlier ones, so the last stage remains. An attachment bonded in
        // stage 1 and kept through its unedit copies in stages 2 and 3 ends as [1, 3]. Adding 1
        // keeps 0 free for none.
        entry->second[name.contains(QLatin1String("unedit")) ? 1 : 0] = s + 1;
      }
    }
  }

  std::vector<std::vector<double>> upperHistory;
  std::vector<std::vector<double>> lowerHistory;
  for (int s = 0; s < stageKeys.size(); ++s) {
    const QString& key = stageKeys.at(s);
    // The model views leave the copies in the last stage, so every stage is applied afresh before
    // its overlaps are measured.
    stages::applyStage(matrices.value(key), attachments.value(key), teeth);
    std::vector<double> upperStripping = report::strippingIncrement(
      measureOverlaps(quadrants[0], quadrants[1], descriptions, 9), upperHistory);
    std::vector<double> lowerStripping = report::strippingIncrement(
      measureOverlaps(quadrants[2], quadrants[3], descriptions, 10), lowerHistory);
    // Pushed only after both increments are computed, so a stage is compared with the stages
    // before it and never with itself.
    upperHistory.push_back(upperStripping);
    lowerHistory.push_back(lowerStripping);
    lap(QStringLiteral("attachments and stripping: overlaps"));

    MatrixTransformList visible;
    for (const osg::ref_ptr<osg::MatrixTransform>& attachment : attachmentCopies) {
      if (attachment->getNodeMask() != 1)
        continue;
      // An unedit copy stands for an attachment bonded earlier: it is hidden, and only the others
      // are handed to the page.
      if (attachment->getName().find("unedit") != std::string::npos)
        attachment->setNodeMask(0);
      else
        visible.push_back(attachment);
    }
    // With stripping alone wanted, the pictures must show bare teeth. The visible list is already
    // filled and stays as it is, and the page gets the options as well.
    if (!report::wants(options, report::attachmentsKey)) {
      for (const osg::ref_ptr<osg::MatrixTransform>& attachment : attachmentCopies)
        attachment->setNodeMask(0);
    }
    // Page painters never start a page themselves, so without this the stage would be drawn over
    // the page before it.
    m_writer->newPage();
    drawAttachmentStrippingPage(teethGroup, visible, model, upperStripping, lowerStripping, options,
                                key, stepAt(m_stageStartSteps, s),
                                stepAt(m_stageStartSteps, s + 1));
    lap(QStringLiteral("attachments and stripping: pictures"));
    progressStep(1);
    ++m_pageNumber;
  }
  ++m_sectionNumber;
}
