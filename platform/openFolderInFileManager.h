#pragma once

#include <QString>

class QWidget;

namespace platform {

// Shows `folder` in the desktop's file manager. Where the desktop has none registered for folders
// nothing would open at all: the user gets the warning "无法调用默认文件管理器" on `parent`
// instead of waiting for a window. True when the desktop took the folder.
bool openFolderInFileManager(QWidget* parent, const QString& folder);

} // namespace platform
