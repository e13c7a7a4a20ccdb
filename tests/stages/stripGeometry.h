#pragma once

#include <QStringList>

class StageManageWidget;

namespace stagetest {

// What the shown strip fails to show: each tab whose title is cut (elided or outside the
// strip's visible rectangle) and each of the four corner buttons not wholly inside it, as
// readable lines; empty when everything can be seen.
QStringList stripFaults(const StageManageWidget& strip);

} // namespace stagetest
