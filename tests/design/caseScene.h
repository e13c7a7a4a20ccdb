#pragma once

#include "design/OSGDesignModel.h"

#include <osg/Group>
#include <osg/ref_ptr>

#include <QByteArray>
#include <QString>

#include <string>

// Case files made by the build, read as the program reads them.
namespace testcase {

// Path of a case-file fixture ("three-stages", "missing-ur7", ...) or of the shipped sample
// ("sample").
QString casePath(const QString& variant);

// The "ive" scene bytes of a case file; empty when it cannot be read.
QByteArray sceneBytes(const QString& variant);

// The case scene of a case file, read through the loader's reader; null on failure.
osg::ref_ptr<osg::Group> caseScene(const QString& variant);

// The tooth of the model with this node name, or null.
osg::MatrixTransform* toothNamed(const OSGDesignModel& model, const std::string& name);

// A new design model (without a view) holding the case scene; null when the load is refused.
osg::ref_ptr<OSGDesignModel> loadedModel(osg::Node* scene, bool realTime = true);

} // namespace testcase
