#pragma once

namespace platform {

// Maps the Chinese faces that forms and style sheets name to the installed CJK face, so their
// texts show in one consistent font. Call once after the application object exists.
void installFontSubstitutions();

} // namespace platform
