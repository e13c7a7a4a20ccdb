#include "platform/openFolderInFileManager.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace platform {

bool openFolderInFileManager(QWidget* parent, const QString& folder)
{
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
    return true;
  qWarning("no file manager opened %s", qUtf8Printable(folder));
  QMessageBox::warning(parent, QStringLiteral("错误"), QStringLiteral("无法调用默认文件管理器"));
  return false;
}

} // namespace platform
