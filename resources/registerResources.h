#pragma once

namespace resources {

// Makes sure the compiled-in bundle is registered: icons, cursors, splash screen and logo under
// ":/Resources/", and the translations ":/sorvane_system_zh.qm" and ":/qt_zh_CN.qm". The bundle
// lives in a static library, so code that shows its pictures calls this: the call both registers
// the bundle and keeps the linker from dropping it. Cheap and safe to call any number of times.
void registerResources();

} // namespace resources
