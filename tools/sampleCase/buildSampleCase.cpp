#include "buildSampleCase.h"

#include "buildGumPointGroups.h"
#include "createSampleAttachment.h"
#include "rootDescriptions.h"
#include "sampleCaseInfo.h"
#include "stagePose.h"
#include "writeIveBytes.h"

#include "geometry/gum/toothCode.h"
#include "tools/dentition/buildDentition.h"

#include <osg/CopyOp>
#include <osg/Matrixf>

#include <vector>

namespace samplecase {
namespace {

const char* const backupSuffix = "_BACKUP";

// An attachment of the staged variants and the stages (1-based, inclusive) that show it.
struct AttachmentPlan
{
  const char* tooth;
  const char* name;
  int firstStage;
  int lastStage; // 0: up to the last stage
};

// A kept attachment replaced by its "_unedit_attach" copy from stage 2 on, one shown from the
// first stage to the last, one hidden after stage 1, one added in stage 2.
const AttachmentPlan attachmentPlans[] = {
  { "teeth_UL3", "teeth_UL3_attach1", 1, 0 },
  { "teeth_UR4", "teeth_UR4_attach1", 1, 1 },
  { "teeth_LL6", "teeth_LL6_attach1", 2, 0 },
  { "teeth_LR5", "teeth_LR5_attach1", 1, 1 },
  { "teeth_LR5", "teeth_LR5_attach1_unedit_attach2", 2, 0 },
};

bool shownIn(const AttachmentPlan& plan, int stage, int stageCount)
{
  const int last = plan.lastStage == 0 ? stageCount : plan.lastStage;
  return stage >= plan.firstStage && stage <= last;
}

int stageCountOf(SampleVariant variant)
{
  switch (variant) {
    case SampleVariant::ThreeStages:
      return 3;
    case SampleVariant::ElevenStages:
      return 11;
    default:
      return 0;
  }
}

QVector<double> matrixValues(const osg::Matrixd& matrix)
{
  QVector<double> values(16);
  for (int i = 0; i < 16; ++i)
    values[i] = matrix.ptr()[i];
  return values;
}

osg::ref_ptr<osg::Group> renamedCopy(const osg::Group& group, const std::string& name)
{
  osg::ref_ptr<osg::Group> copy = static_cast<osg::Group*>(group.clone(osg::CopyOp::DEEP_COPY_ALL));
  copy->setName(name);
  return copy;
}

// Stage maps of every stored stage (all but the last, which keeps only its key), and the last
// stage's poses and attachment masks set on the scene's teeth.
void addStages(dentition::Dentition& teeth, int stageCount, CaseFile& record)
{
  for (const AttachmentPlan& plan : attachmentPlans) {
    for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth.teeth) {
      if (tooth->getName() == plan.tooth)
        tooth->addChild(
          createSampleAttachment(*tooth, plan.name, shownIn(plan, stageCount, stageCount)));
    }
  }

  for (int stage = 1; stage <= stageCount; ++stage) {
    const QString key = QString::number(stage) + QStringLiteral("-P") + QString::number(stage);
    QMap<QString, QVector<double>>& matrices = record.stageMatrices[key];
    QMap<QString, QStringList>& attachments = record.stageAttachments[key];
    if (stage == stageCount)
      break;
    const double fraction = double(stage) / stageCount;
    for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth.teeth) {
      const QString name = QString::fromStdString(tooth->getName());
      const auto perturbation =
        teeth.perturbations.find(geometry::toothCode(tooth.get()).toStdString());
      const osg::Matrixd pose = perturbation == teeth.perturbations.end()
                                  ? osg::Matrixd()
                                  : stagePose(perturbation->second, fraction);
      matrices.insert(name, matrixValues(pose));
      QStringList& shown = attachments[name];
      for (const AttachmentPlan& plan : attachmentPlans) {
        if (tooth->getName() == plan.tooth && shownIn(plan, stage, stageCount))
          shown << QString::fromLatin1(plan.name);
      }
    }
  }

  // The scene holds the last stage; a save stores its matrices in single precision.
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth.teeth) {
    const auto perturbation =
      teeth.perturbations.find(geometry::toothCode(tooth.get()).toStdString());
    if (perturbation != teeth.perturbations.end())
      tooth->setMatrix(osg::Matrixd(osg::Matrixf(stagePose(perturbation->second, 1.0))));
  }
}

} // namespace

SampleCase buildSampleCase(SampleVariant variant, const QMap<QString, QImage>& pictures)
{
  SampleCase sample;
  dentition::DentitionOptions options;
  if (variant == SampleVariant::MissingUR7)
    options.missingTeeth.push_back("UR7");
  dentition::Dentition teeth = dentition::buildDentition(options);

  sample.record.caseInfo =
    sampleCaseInfo(variant == SampleVariant::Age14 ? QStringLiteral("14") : QStringLiteral("26"));
  for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it)
    sample.record.caseImages.insert(it.key(), it.value());

  osg::ref_ptr<osg::Group> root = new osg::Group;
  for (const QString& text : rootDescriptions(teeth.teeth, samplePatientName(), sampleFilingDate()))
    root->addDescription(text.toStdString());

  // The gum of the untreated case, kept as the "BACKUP" groups.
  const std::vector<osg::ref_ptr<osg::Group>> untreatedGum = buildGumPointGroups(teeth);
  if (untreatedGum.empty()) {
    sample.error = QStringLiteral("the gum of the synthetic dentition could not be built");
    return sample;
  }
  std::vector<osg::ref_ptr<osg::Group>> backup;
  for (const osg::ref_ptr<osg::Group>& group : untreatedGum)
    backup.push_back(renamedCopy(*group, group->getName() + backupSuffix));

  std::vector<osg::ref_ptr<osg::Group>> activeGum;
  const int stageCount = stageCountOf(variant);
  if (stageCount > 0) {
    sample.layout = CaseFile::Layout::Normal;
    addStages(teeth, stageCount, sample.record);
    activeGum = buildGumPointGroups(teeth);
    if (activeGum.empty()) {
      sample.error = QStringLiteral("the gum of the last stage could not be built");
      return sample;
    }
  }

  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth.teeth)
    root->addChild(tooth.get());
  for (const osg::ref_ptr<osg::Group>& group : teeth.borderGroups)
    root->addChild(group.get());
  if (stageCount > 0) {
    // A normal save: the gum of the teeth as they stand, then the untreated gum.
    for (const osg::ref_ptr<osg::Group>& group : activeGum)
      root->addChild(group.get());
    for (const osg::ref_ptr<osg::Group>& group : backup)
      root->addChild(group.get());
  } else {
    // A fresh copy: the untreated gum twice, as "BACKUP" and as the active groups.
    for (const osg::ref_ptr<osg::Group>& group : backup)
      root->addChild(group.get());
    for (const osg::ref_ptr<osg::Group>& group : untreatedGum)
      root->addChild(group.get());
  }

  sample.record.sceneData = writeIveBytes(*root);
  if (sample.record.sceneData.isEmpty())
    sample.error = QStringLiteral("the scene could not be written in the \"ive\" format");
  return sample;
}

} // namespace samplecase
