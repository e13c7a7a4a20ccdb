#pragma once

#include <osg/Node>
#include <osg/ref_ptr>

#include <QByteArray>

namespace design {

// The case scene stored in a case file's "ive" bytes, read through the scene-graph library's
// "ive" plugin. The bytes come from outside: a cut-off scene makes the plugin report success
// without a node, damaged bytes can make it throw or run out of memory. Every such outcome, an
// empty input and a missing plugin give null; nothing escapes as an exception. The scene
// returned is not checked yet (`checkCaseScene`).
osg::ref_ptr<osg::Node> readCaseScene(const QByteArray& iveBytes);

} // namespace design
