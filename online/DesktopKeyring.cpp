#include "online/DesktopKeyring.h"

#include <qt5keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace {

const QString service = QStringLiteral("sorvane");
const QString key = QStringLiteral("passWord");
// A keyring that is locked behind a prompt nobody answers must not hold the login up.
constexpr int keyringWaitMs = 5000;

// Runs `job` and waits for it; false when it failed or did not end in time. A read job's text
// goes to `text`. The job deletes itself when it ends, also after a time-out; the connection
// to the loop goes with the loop, so a late end touches nothing here.
bool runJob(QKeychain::Job* job, QString* text = nullptr)
{
  job->setKey(key);
  bool succeeded = false;
  bool ended = false;
  QEventLoop loop;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* finished) {
    succeeded = finished->error() == QKeychain::NoError;
    if (succeeded && text)
      *text = static_cast<QKeychain::ReadPasswordJob*>(finished)->textData();
    ended = true;
    loop.quit();
  });
  QTimer::singleShot(keyringWaitMs, &loop, &QEventLoop::quit);
  job->start();
  if (!ended)
    loop.exec();
  return succeeded;
}

} // namespace

std::optional<QString> DesktopKeyring::readPassword()
{
  QString password;
  if (!runJob(new QKeychain::ReadPasswordJob(service), &password))
    return std::nullopt;
  return password;
}

bool DesktopKeyring::writePassword(const QString& password)
{
  auto* job = new QKeychain::WritePasswordJob(service);
  job->setTextData(password);
  return runJob(job);
}

void DesktopKeyring::removePassword()
{
  runJob(new QKeychain::DeletePasswordJob(service));
}
