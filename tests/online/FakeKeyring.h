#pragma once

#include "online/PasswordKeyring.h"

#include <memory>

// A keyring held by the test: what one dialog writes, the next one reads. `available` false
// plays a desktop without a keyring.
struct FakeKeyringStore
{
  std::optional<QString> password;
  bool available = true;
};

class FakeKeyring : public PasswordKeyring
{
public:
  explicit FakeKeyring(FakeKeyringStore* store)
    : m_store(store)
  {}

  std::optional<QString> readPassword() override
  {
    return m_store->available ? m_store->password : std::nullopt;
  }
  bool writePassword(const QString& password) override
  {
    if (m_store->available)
      m_store->password = password;
    return m_store->available;
  }
  void removePassword() override { m_store->password.reset(); }

  static std::unique_ptr<PasswordKeyring> on(FakeKeyringStore& store)
  {
    return std::make_unique<FakeKeyring>(&store);
  }

private:
  FakeKeyringStore* m_store;
};
