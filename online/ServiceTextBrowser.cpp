#include "online/ServiceTextBrowser.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>

namespace {

// The document falls back to reading a named file itself when an answer does not decode to a
// picture, and it keeps answers by address alone, whatever kind was asked first: one encoded
// empty picture serves every kind (as a style sheet it holds no rule).
QByteArray standIn()
{
  QImage nothing(1, 1, QImage::Format_ARGB32);
  nothing.fill(Qt::transparent);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  nothing.save(&buffer, "PNG");
  return png;
}

} // namespace

namespace online {

void openWebLink(const QUrl& url)
{
  if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
    QDesktopServices::openUrl(url);
}

} // namespace online

ServiceTextBrowser::ServiceTextBrowser(QWidget* parent)
  : QTextBrowser(parent)
{
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, &online::openWebLink);
}

QVariant ServiceTextBrowser::loadResource(int type, const QUrl& name)
{
  if (name.scheme() == QLatin1String("qrc")) {
    const QVariant own = QTextBrowser::loadResource(type, name);
    if (!own.isNull())
      return own;
  }
  return standIn();
}

bool ServiceTextBrowser::viewportEvent(QEvent* event)
{
  // A tool tip that looks like markup is shown as markup, images and all: the page's titles are
  // shown as the text they are.
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = cursorForPosition(help->pos()).charFormat().toolTip();
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip), viewport());
    return true;
  }
  return QTextBrowser::viewportEvent(event);
}
