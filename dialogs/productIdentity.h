#pragma once

#include <QString>

namespace dialogs {

// The product's name as the About box and the window title show it.
QString productName();
// The product's version, for example 2.8.0.
QString productVersion();

} // namespace dialogs
