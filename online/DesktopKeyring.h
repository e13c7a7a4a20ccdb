#pragma once

#include "online/PasswordKeyring.h"

// The password in the desktop's Secret Service keyring (through QtKeychain), under the service
// "sorvane" and the key "passWord". Each call waits a few seconds at most for the keyring.
class DesktopKeyring : public PasswordKeyring
{
public:
  std::optional<QString> readPassword() override;
  bool writePassword(const QString& password) override;
  void removePassword() override;
};
