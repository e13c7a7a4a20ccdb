/*
 * Turns a fixture name into test data in stages: a path, the scene bytes, a scene graph and
 * finally a loaded design model. A failed read passes on as empty bytes, and a failed load as
 * null.
 */
#include "caseScene.h"

#include "app/CaseFile.h"
#include "design/readCaseScene.h"

namespace testcase {

QString casePath(const QString& variant)
{
  if (variant == QLatin1String("sample"))
    return QStringLiteral(SAMPLE_CASE_FILE);
  return qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/") + variant +
         QStringLiteral(".ivex");
}

QByteArray sceneBytes(const QString& variant)
{
  const CaseFile::DecodeResult read = CaseFile::readFile(casePath(variant));
  return read.ok() ? read.record.sceneData : QByteArray();
}

osg::ref_ptr<osg::Group> caseScene(const QString& variant)
{
  osg::ref_ptr<osg::Node> node = design::readCaseScene(sceneBytes(variant));
  return node ? node->asGroup() : nullptr;
}

osg::MatrixTransform* toothNamed(const OSGDesignModel& model, const std::string& name)
{
  // The pointer returned is borrowed and stays valid while the model keeps the tooth.
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model.teeth())
    if (tooth->getName() == name)
      return tooth.get();
  return nullptr;
}

osg::ref_ptr<OSGDesignModel> loadedModel(osg::Node* scene, bool realTime)
{
  // Static because the model is handed its address and outlives this call; models made here share
  // the flag.
  static bool modified = false;
  osg::ref_ptr<OSGDesignModel> model = new OSGDesignModel(nullptr, &modified);
  if (!model->loadDesign(scene, realTime, nullptr))
    return nullptr;
  return model;
}

} // namespace testcase
