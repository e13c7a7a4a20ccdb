/*
 * Saves the two variables, creates "config" and "data" inside the temporary folder and points the
 * variables at them, then writes the saved values back on destruction.
 */
#include "TemporaryConfigHome.h"

#include <QDir>

TemporaryConfigHome::TemporaryConfigHome()
  : m_oldConfigHome(qgetenv("XDG_CONFIG_HOME"))
  , m_oldDataHome(qgetenv("XDG_DATA_HOME"))
{
  QDir(m_dir.path()).mkpath("config");
  QDir(m_dir.path()).mkpath("data");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + "/config"));
  qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + "/data"));
}

TemporaryConfigHome::~TemporaryConfigHome()
{
  qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
  qputenv("XDG_DATA_HOME", m_oldDataHome);
}
