/*
 * Turns a case file into a design model by decoding the record, then building its scene, then
 * loading that.
 */
#include "loadDesignCase.h"

#include "app/CaseFile.h"
#include "design/readCaseScene.h"

osg::ref_ptr<OSGDesignModel> loadDesignCase(const QString& path, bool realTimeGum)
{
  const CaseFile::DecodeResult file = CaseFile::readFile(path);
  if (!file.ok())
    return nullptr;
  osg::ref_ptr<osg::Node> scene = design::readCaseScene(file.record.sceneData);
  // Static so the pointer handed to the model outlives this call; every model loaded here shares
  // the one flag.
  static bool modified = false;
  osg::ref_ptr<OSGDesignModel> model = new OSGDesignModel(nullptr, &modified);
  if (!scene || !model->loadDesign(scene.get(), realTimeGum, nullptr))
    return nullptr;
  return model;
}
