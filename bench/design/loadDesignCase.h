#pragma once

#include "design/OSGDesignModel.h"

#include <osg/ref_ptr>

#include <QString>

// The case file at `path` loaded into a fresh design model (gums recomputed when
// `realTimeGum`); null when the file or its scene cannot be read.
osg::ref_ptr<OSGDesignModel> loadDesignCase(const QString& path, bool realTimeGum = false);
