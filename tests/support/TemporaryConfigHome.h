#pragma once

#include <QTemporaryDir>

// Points XDG_CONFIG_HOME and XDG_DATA_HOME at a private temporary folder for the life of the
// object, so tests never read or write the user's real settings.
class TemporaryConfigHome
{
public:
  TemporaryConfigHome();
  ~TemporaryConfigHome();
  TemporaryConfigHome(const TemporaryConfigHome&) = delete;
  TemporaryConfigHome& operator=(const TemporaryConfigHome&) = delete;

  QString path() const { return m_dir.path(); }

private:
  QTemporaryDir m_dir;
  QByteArray m_oldConfigHome;
  QByteArray m_oldDataHome;
};
