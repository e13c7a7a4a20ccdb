#include "sampleCaseFileBytes.h"

#include "buildSampleCase.h"
#include "drawSamplePictures.h"

#include <QtEndian>

namespace samplecase {
namespace {

// zlib level of the compressed layer, as the program writes it.
constexpr int compressionLevel = 5;
// Byte offset of the format version in the payload, after the magic number.
constexpr int versionOffset = 4;

const char* const plainText = "这不是病例文件。\nThis is a plain text file, not a case.\n";

} // namespace

QByteArray withFormatVersion(const QByteArray& fileBytes, quint32 version)
{
  QByteArray payload = QByteArray::fromBase64(qUncompress(fileBytes));
  if (payload.size() < versionOffset + 4)
    return {};
  qToBigEndian(version, reinterpret_cast<uchar*>(payload.data() + versionOffset));
  return qCompress(payload.toBase64(), compressionLevel);
}

QByteArray sampleCaseFileBytes(SampleVariant variant, QString* error)
{
  if (variant == SampleVariant::TextFile)
    return QByteArray(plainText);

  const SampleCase sample = buildSampleCase(variant, drawSamplePictures());
  QString failure = sample.error;
  QByteArray bytes;
  if (failure.isEmpty()) {
    bytes = sample.record.encode(sample.layout);
    if (bytes.isEmpty())
      failure = QStringLiteral("the case could not be encoded");
  }
  if (!bytes.isEmpty() && variant == SampleVariant::Version200)
    bytes = withFormatVersion(bytes, 200);
  if (error)
    *error = failure;
  return bytes;
}

} // namespace samplecase
