#include "app/CaseFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The payload only becomes reachable when the outer layers check out, which random mutation of
// a compressed block rarely achieves; so an odd first byte makes the rest the payload itself,
// wrapped into the two outer layers here.
constexpr uint8_t payloadModeBit = 1;
constexpr int zlibLevel = 5;

void require(bool condition)
{
  if (!condition)
    std::abort();
}

// A record that decoded must encode again and decode to the same fields. Pictures are compared
// by size and format only: a PNG from outside may carry gamma or colour data that the decoder
// applies once.
void checkRoundTrip(const CaseFile::DecodeResult& first)
{
  const QByteArray again = first.record.encode(first.layout);
  require(!again.isEmpty());
  const CaseFile::DecodeResult second = CaseFile::decode(again);
  require(second.ok() && second.layout == first.layout);

  const CaseFile& a = first.record;
  const CaseFile& b = second.record;
  require(a.caseInfo == b.caseInfo && a.sceneData == b.sceneData);
  require(a.stageAttachments == b.stageAttachments);
  require(a.stageMatrices.keys() == b.stageMatrices.keys());
  require(a.caseImages.keys() == b.caseImages.keys());
  for (auto it = a.caseImages.constBegin(); it != a.caseImages.constEnd(); ++it) {
    const QImage image = b.caseImages.value(it.key()).image();
    const QImage original = it.value().image();
    require(image.size() == original.size() && image.isNull() == original.isNull());
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  const QByteArray rest(reinterpret_cast<const char*>(data + 1), int(size - 1));
  const QByteArray file = (data[0] & payloadModeBit) ? qCompress(rest.toBase64(), zlibLevel) : rest;

  const CaseFile::DecodeResult result = CaseFile::decode(file);
  if (result.ok())
    checkRoundTrip(result);
  return 0;
}
