#pragma once

#include <QMap>
#include <QString>

class QIODevice;

// The update manifest: an XML "filelist" of "file" elements, each naming an installed file and
// its version. The program carries its own as ":/Version.xml"; the web service offers the
// current one as "version.xml".
namespace online {

using VersionList = QMap<QString, QString>;

// File name to version text, read from a manifest; empty when the document does not parse, its
// root is not "filelist", an element lies deeper than the "file" elements or it is longer than
// a manifest can be. The device is closed afterwards.
VersionList readVersionList(QIODevice* device);
// The manifest compiled into the program.
VersionList installedVersions();

struct VersionComparison
{
  // A file listed on both sides is newer on the server.
  bool update = false;
  // The jump is too large for an incremental update: the full installer is needed.
  bool fullUpdate = false;
};

// Compares the files both lists name. Newer means a greater version number, part by part; only a
// newer file can ask for the full installer, which it does when its dotted number, read with the
// dots left out and the last digit dropped, exceeds the installed one's by more than 1.
VersionComparison compareVersionLists(const VersionList& installed, const VersionList& server);

} // namespace online
