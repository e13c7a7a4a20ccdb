#pragma once

#include <osg/Node>
#include <osg/ref_ptr>

class QString;

// The least any reader of a case file must do: read the file, inflate, Base64, walk the fields
// and parse the scene with the "ive" reader. No checks beyond what the libraries make on their
// own: this is the floor an open is held to. Null when any step fails.
osg::ref_ptr<osg::Node> readBareCase(const QString& path);
