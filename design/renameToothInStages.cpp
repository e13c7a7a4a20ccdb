/*
 * Moves a tooth's entries to a new key, map by map through one shared helper, for a single stage
 * or for all of them.
 */
#include "design/renameToothInStages.h"

namespace stages {
namespace {

template<typename Map>
void renameKey(const QString& from, const QString& to, Map& map)
{
  const auto entry = map.find(from);
  if (entry == map.end() || from == to)
    return;
  // Copied before the erase, which invalidates the iterator.
  auto value = entry.value();
  map.erase(entry);
  map.insert(to, value);
}

} // namespace

void renameToothInStage(const QString& from, const QString& to, StageMatrixMap& matrices,
                        StageAttachmentMap& attachments)
{
  renameKey(from, to, matrices);
  renameKey(from, to, attachments);
}

void renameToothInStages(const QString& from, const QString& to, StageMatrices& matrices,
                         StageAttachments& attachments)
{
  // The two lists are walked separately, so nothing here depends on them having the same length.
  for (StageMatrixMap& stage : matrices)
    renameKey(from, to, stage);
  for (StageAttachmentMap& stage : attachments)
    renameKey(from, to, stage);
}

} // namespace stages
