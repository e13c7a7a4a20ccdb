#pragma once

#include <QString>
#include <QStringList>

namespace stages {

// The key of a stage in the stage maps: its number (1-based tab position, no leading zeros), a
// "-", then its name, e.g. "1-P1".
QString stageKey(int number, const QString& name);

// The stage number that begins a key: the text before the first "-" read as a decimal number.
// A key whose beginning is not a number gives -1, so it sorts before every stage.
int stageNumber(const QString& key);

// The keys in stage order: ascending by stage number (stage 10 after stage 9); keys with the
// same number keep their text order.
QStringList stageKeysInOrder(QStringList keys);

} // namespace stages
