/*
 * Joins stage numbers and names into keys, splits keys at the first dash and sorts key lists
 * through that same split.
 */
#include "stages/stageKey.h"

#include <algorithm>

namespace stages {

QString stageKey(int number, const QString& name)
{
  return QString::number(number) + QLatin1Char('-') + name;
}

StageKeyParts parseStageKey(const QString& key)
{
  StageKeyParts parts;
  const int dash = key.indexOf(QLatin1Char('-'));
  bool ok = false;
  const int number = key.left(dash < 0 ? key.size() : dash).toInt(&ok);
  if (ok)
    parts.number = number;
  parts.name = dash < 0 ? key : key.mid(dash + 1);
  return parts;
}

QStringList stageKeysInOrder(QStringList keys)
{
  std::sort(keys.begin(), keys.end());
  // The text sort above is what lets equal numbers keep text order; this pass moves "10-a" from
  // before "9-a" to after it.
  std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
    return parseStageKey(a).number < parseStageKey(b).number;
  });
  return keys;
}

} // namespace stages
