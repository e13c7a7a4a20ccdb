#pragma once

#include <QTextBrowser>

class QUrl;

// Shows a page of the web service (update notes, update history): its markup is the point, but
// nothing it names is fetched except the program's own resources ("qrc:"), its tool tips show as
// written, and a click leaves the program only for a web address.
class ServiceTextBrowser : public QTextBrowser
{
  Q_OBJECT

public:
  explicit ServiceTextBrowser(QWidget* parent = nullptr);

  // Resources outside the program come back as an empty picture: a null answer would let the
  // document read a local file itself.
  QVariant loadResource(int type, const QUrl& name) override;

protected:
  bool viewportEvent(QEvent* event) override;
};

namespace online {

// Opens a link of the service's pages in the browser when it is a web address.
void openWebLink(const QUrl& url);

} // namespace online
