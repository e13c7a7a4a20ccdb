#pragma once

#include <QString>
#include <QStringList>

namespace stages {

// The key of a stage in the stage maps: its number (1-based tab position, no leading zeros), a
// "-", then its name, e.g. "1-P1".
QString stageKey(int number, const QString& name);

// A stage key taken apart.
struct StageKeyParts
{
  // The text before the first "-" read as a decimal number; -1 when it is none, so that such a
  // key sorts before every stage.
  int number = -1;
  // The text after the first "-" (it may hold further "-"); the whole key when it has none.
  QString name;
};

// The number and the name of a stage key ("2-a-b" gives 2 and "a-b").
StageKeyParts parseStageKey(const QString& key);

// The keys in stage order: ascending by stage number (stage 10 after stage 9); keys with the
// same number keep their text order.
QStringList stageKeysInOrder(QStringList keys);

} // namespace stages
