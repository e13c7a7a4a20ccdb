#pragma once

#include <QString>

// The update notes and history arrive as HTML and are laid out as rich text on the GUI thread.
namespace online {

// Whether the page's tables nest at most a few levels deep. Laying out nested tables takes time
// growing exponentially with their depth (a page of 20 levels and a few hundred bytes takes half
// a minute), so a deeper page is refused like one that did not come.
bool hasShallowTables(const QString& html);

} // namespace online
