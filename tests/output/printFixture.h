#pragma once

#include "design/OSGDesignModel.h"
#include "output/print/PrintStages.h"

#include <osg/ref_ptr>

#include <QString>
#include <QVector>

#include <functional>

// Kept out of this header: the kernel's headers must follow the mesh library's where both meet.
class SurfaceText;

// A case loaded for printing, as the window hands it to the export: the design model and its
// stages in stage order, the working copy of the last stage last.
struct PrintCase
{
  osg::ref_ptr<OSGDesignModel> model;
  PrintStages stages;
};

// Changes a case's scene before the design is built from it, to craft a case from a fixture.
using SceneEdit = std::function<void(osg::Group& root)>;

// The case file at `path` with the given step count per stage; a case without stored stages
// gets one stage of unmoved teeth. No model when the file cannot be read.
PrintCase loadPrintCase(const QString& path, const QVector<double>& stepCounts,
                        const SceneEdit& edit = {});

// A label placed on the tooth where a ray from outside meets it, as a pick does; null when no
// side takes one.
osg::ref_ptr<SurfaceText> placeLabel(osg::MatrixTransform* tooth);

// The first central incisor-like tooth (a name holding "1") of a jaw; null when none.
osg::MatrixTransform* firstTooth(const OSGDesignModel& model, bool lower);
