#pragma once

#include <QString>

namespace geometry {

// The older stored form of a remembered password: a reversible byte shift in Base64. It hides
// nothing, so the program only reads such values (to move them to the keyring); it never writes
// new ones. Characters beyond U+00FF do not survive the round trip.
QString scrambleCredential(const QString& password);
QString unscrambleCredential(const QString& stored);

} // namespace geometry
