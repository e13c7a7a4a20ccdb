#include "stages/stageKey.h"

#include <algorithm>

namespace stages {

QString stageKey(int number, const QString& name)
{
  return QString::number(number) + QLatin1Char('-') + name;
}

int stageNumber(const QString& key)
{
  bool ok = false;
  const int number = key.section(QLatin1Char('-'), 0, 0).toInt(&ok);
  return ok ? number : -1;
}

QStringList stageKeysInOrder(QStringList keys)
{
  std::sort(keys.begin(), keys.end());
  std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
    return stageNumber(a) < stageNumber(b);
  });
  return keys;
}

} // namespace stages
