#pragma once

#include <QString>

#include <optional>

// Where the remembered login password is kept: the desktop keyring, never the settings file.
class PasswordKeyring
{
public:
  virtual ~PasswordKeyring() = default;

  // The remembered password; nothing when none is stored or no keyring answers.
  virtual std::optional<QString> readPassword() = 0;
  // False when no keyring took it: the password is then not remembered.
  virtual bool writePassword(const QString& password) = 0;
  virtual void removePassword() = 0;
};
