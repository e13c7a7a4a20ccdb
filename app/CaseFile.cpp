#include "app/CaseFile.h"

#include "platform/OwnFileWriter.h"
#include "platform/ownFolderEntry.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFuture>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The stream version the format was defined with; Qt 5.15 would default to a newer one.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_5_9;
constexpr int zlibLevel = 5;
constexpr int lengthPrefixBytes = 4;
constexpr int countBytes = 4;
constexpr int doubleBytes = 8;
constexpr quint32 nullMarker = 0xFFFFFFFF;

// Deflate cannot expand data by more than about 1032 to 1, so a declared length beyond that
// multiple of the compressed bytes is a lie and is refused before memory is taken for it.
constexpr qint64 maxDeflateRatio = 1032;
// A zlib stream is at most a little larger than its content; anything far beyond the largest
// content is not a case file.
constexpr qint64 maxFileBytes = CaseFile::maxContentBytes + CaseFile::maxContentBytes / 64;

constexpr char pngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int pngSignatureBytes = 8;
constexpr int pngChunkFrameBytes = 12; // length, type, CRC
constexpr int pngHeaderDataBytes = 13;
// PNG lengths and dimensions are 31-bit numbers; larger ones are damage, not big pictures.
constexpr quint32 pngMaxNumber = 0x7FFFFFFF;

quint32 bigEndian32(const char* bytes)
{
  return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes));
}

// Characters of Base64 text decoded as one piece; a multiple of four, so every piece but the
// last holds whole groups.
constexpr int base64PieceChars = 1 << 20;
// Bytes inflated between two looks for Base64 pieces that have become whole.
constexpr uInt inflateChunkBytes = base64PieceChars;

// Undoes layer 2, refusing anything outside the alphabet and any padding but at the end, as one
// strict QByteArray::fromBase64Encoding over the whole text does. The text is decoded in pieces
// side by side, each as soon as it has been inflated: a piece of whole groups without padding
// decodes to exactly three quarters of its length, and a character the alphabet lacks fails its
// piece as it fails the whole. Padding before the last piece is damage; the whole text then goes
// to Qt at once.
class Base64Pieces
{
public:
  static constexpr auto options =
    QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors;

  // For a text of `size` characters that is being written into `text` from the front.
  Base64Pieces(const QByteArray& text, int size)
    : m_text(text)
    , m_lastPiece(size > 0 ? (size - 1) / base64PieceChars * base64PieceChars : 0)
    , m_inPieces(size > base64PieceChars)
  {
    if (m_inPieces)
      m_payload = QByteArray(m_lastPiece / 4 * 3 + (size - m_lastPiece) / 4 * 3, Qt::Uninitialized);
  }
  // The pieces read the text until they end.
  ~Base64Pieces() { waitForPieces(); }
  Base64Pieces(const Base64Pieces&) = delete;
  Base64Pieces& operator=(const Base64Pieces&) = delete;

  // Starts the pieces before the last one that lie within the first `ready` characters.
  void textReady(int ready)
  {
    if (!m_inPieces)
      return;
    for (; m_started + base64PieceChars <= std::min(ready, m_lastPiece);
         m_started += base64PieceChars) {
      const int at = m_started;
      char* const decodedAt = m_payload.data() + at / 4 * 3;
      const char* const piece = m_text.constData() + at;
      m_pieces.push_back(QtConcurrent::run([piece, decodedAt] {
        const auto decoded =
          QByteArray::fromBase64Encoding(QByteArray::fromRawData(piece, base64PieceChars), options);
        if (decoded)
          std::memcpy(decodedAt, decoded.decoded.constData(), std::size_t(decoded.decoded.size()));
        return bool(decoded);
      }));
    }
  }

  // Decodes what is left once the whole text is there; false when it is not valid Base64.
  bool finish(QByteArray& payload)
  {
    const int firstPadding = m_text.indexOf('=');
    if (!m_inPieces || (firstPadding >= 0 && firstPadding < m_lastPiece)) {
      waitForPieces();
      auto whole = QByteArray::fromBase64Encoding(m_text, options);
      payload = std::move(whole.decoded);
      return bool(whole);
    }
    textReady(m_text.size());
    const QByteArray tail =
      QByteArray::fromRawData(m_text.constData() + m_lastPiece, m_text.size() - m_lastPiece);
    auto decodedTail = QByteArray::fromBase64Encoding(tail, options);
    const bool piecesDecoded = waitForPieces();
    if (!decodedTail)
      return false;
    const int headBytes = m_lastPiece / 4 * 3;
    std::memcpy(m_payload.data() + headBytes, decodedTail.decoded.constData(),
                std::size_t(decodedTail.decoded.size()));
    m_payload.resize(headBytes + decodedTail.decoded.size());
    payload = std::move(m_payload);
    return piecesDecoded;
  }

private:
  bool waitForPieces()
  {
    bool decoded = true;
    for (QFuture<bool>& piece : m_pieces)
      decoded = piece.result() && decoded;
    m_pieces.clear();
    return decoded;
  }

  const QByteArray& m_text;
  const int m_lastPiece;
  const bool m_inPieces;
  QByteArray m_payload;
  int m_started = 0;
  std::vector<QFuture<bool>> m_pieces;
};

// Undoes layers 1 and 2 into `payload`. The inflated text is exactly the declared length, and
// the stream must end exactly there: a stream that would inflate further is refused rather than
// followed, so a small file cannot make the reader grow a buffer towards gigabytes the way
// qUncompress does. The Base64 pieces are decoded while the rest is inflated.
CaseFile::Error inflateAndDecode(const QByteArray& file, QByteArray& payload)
{
  using Error = CaseFile::Error;
  if (file.size() <= lengthPrefixBytes)
    return Error::NotCompressed;
  if (file.size() > maxFileBytes)
    return Error::SizeOutOfRange;

  const quint32 declared = bigEndian32(file.constData());
  const qint64 compressedBytes = file.size() - lengthPrefixBytes;
  if (declared == 0)
    return Error::NotCompressed;
  if (declared > CaseFile::maxContentBytes || declared > compressedBytes * maxDeflateRatio)
    return Error::SizeOutOfRange;

  QByteArray content(int(declared), Qt::Uninitialized);
  char* const text = content.data();
  // The writer never breaks lines or leaves out padding; a text of another length is damage,
  // and is only inflated to tell which damage it is.
  const bool base64Length = declared % 4 == 0;
  Base64Pieces pieces(content, base64Length ? int(declared) : 0);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK)
    return Error::NotCompressed;
  stream.next_in =
    reinterpret_cast<Bytef*>(const_cast<char*>(file.constData() + lengthPrefixBytes));
  stream.avail_in = uInt(compressedBytes);
  uInt inflated = 0;
  int status = Z_OK;
  do {
    const uInt room = std::min(inflateChunkBytes, declared - inflated);
    stream.next_out = reinterpret_cast<Bytef*>(text + inflated);
    stream.avail_out = room;
    status = inflate(&stream, room == declared - inflated ? Z_FINISH : Z_NO_FLUSH);
    inflated += room - stream.avail_out;
    if (base64Length)
      pieces.textReady(int(inflated));
  } while (status == Z_OK && inflated < declared);
  const bool complete = status == Z_STREAM_END && inflated == declared && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!complete)
    return Error::NotCompressed;
  if (!base64Length || !pieces.finish(payload))
    return Error::BadBase64;
  return Error::None;
}

// Reads the payload fields with every count checked against the bytes left before anything is
// allocated for it. Qt's own container operators reserve the declared count up front, so the
// containers are read here item by item; strings and byte arrays are handed to Qt only after
// their declared length has been checked. The first failure is kept; later reads fail at once.
class PayloadReader
{
public:
  explicit PayloadReader(const QByteArray& payload)
    : m_data(payload)
    , m_in(payload)
  {
    m_in.setVersion(streamVersion);
    m_in.setByteOrder(QDataStream::BigEndian);
  }

  CaseFile::Error error() const { return m_error; }
  bool atEnd() const { return remaining() == 0; }

  bool readUInt32(quint32& value)
  {
    if (!ok())
      return false;
    if (remaining() < countBytes)
      return fail(CaseFile::Error::Truncated);
    m_in >> value;
    return checkStream();
  }

  bool readString(QString& text)
  {
    quint32 byteCount = 0;
    if (!peekCount(byteCount))
      return false;
    if (byteCount != nullMarker) {
      if (byteCount % 2 != 0)
        return fail(CaseFile::Error::Corrupt);
      if (qint64(byteCount) > remaining() - countBytes)
        return fail(CaseFile::Error::Truncated);
    }
    m_in >> text;
    return checkStream();
  }

  bool readByteArray(QByteArray& bytes)
  {
    quint32 byteCount = 0;
    if (!peekCount(byteCount))
      return false;
    if (byteCount != nullMarker && qint64(byteCount) > remaining() - countBytes)
      return fail(CaseFile::Error::Truncated);
    m_in >> bytes;
    return checkStream();
  }

  bool readDoubles(QVector<double>& values)
  {
    quint32 count = 0;
    if (!readCount(count, doubleBytes))
      return false;
    values.resize(int(count));
    for (double& value : values)
      m_in >> value;
    return checkStream();
  }

  bool readStringList(QStringList& texts)
  {
    quint32 count = 0;
    if (!readCount(count, countBytes))
      return false;
    texts.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
      QString text;
      if (!readString(text))
        return false;
      texts.append(text);
    }
    return true;
  }

  // The pictures map. Each picture is decoded once to refuse a damaged one; the decodings run
  // side by side while the map is read, and a picture that does not decode fails the map with
  // Error::Corrupt, whatever failed after it, as if it had been decoded where it was read.
  bool readPictures(QMap<QString, CasePicture>& pictures)
  {
    std::vector<QFuture<bool>> decodable;
    m_pictureChecks = &decodable;
    const bool read =
      readMap(pictures, countBytes, [this](CasePicture& picture) { return readImage(picture); });
    m_pictureChecks = nullptr;
    bool allDecode = true;
    for (QFuture<bool>& check : decodable)
      allDecode = check.result() && allDecode;
    if (allDecode)
      return read;
    pictures.clear();
    m_error = CaseFile::Error::Corrupt;
    return false;
  }

  // A picture: qint32 0 for a null image, or qint32 1 and one complete PNG stream, kept as
  // the stream.
  bool readImage(CasePicture& picture)
  {
    quint32 flag = 0;
    if (!readUInt32(flag))
      return false;
    if (flag == 0) {
      picture = CasePicture();
      return true;
    }
    if (flag != 1)
      return fail(CaseFile::Error::Corrupt);
    QByteArray png;
    if (!readPngStream(png))
      return false;
    m_pictureChecks->push_back(
      QtConcurrent::run([png] { return !QImage::fromData(png, "PNG").isNull(); }));
    picture = CasePicture::fromPng(std::move(png));
    return true;
  }

  // A map with text keys. Every entry takes at least a key count and `minValueBytes`, which
  // bounds the entry count by the bytes left. A repeated key is refused: Qt's reader would
  // keep both entries and every later lookup would see only one of them.
  template<typename Value, typename ReadValue>
  bool readMap(QMap<QString, Value>& map, qint64 minValueBytes, ReadValue readValue)
  {
    map.clear();
    quint32 count = 0;
    if (!readCount(count, countBytes + minValueBytes))
      return false;
    for (quint32 i = 0; i < count; ++i) {
      QString key;
      Value value;
      if (!readString(key) || !readValue(value)) {
        map.clear();
        return false;
      }
      if (map.contains(key)) {
        map.clear();
        return fail(CaseFile::Error::Corrupt);
      }
      map.insert(key, value);
    }
    return true;
  }

private:
  bool ok() const { return m_error == CaseFile::Error::None; }
  qint64 remaining() const { return m_data.size() - m_in.device()->pos(); }

  bool fail(CaseFile::Error error)
  {
    if (ok())
      m_error = error;
    return false;
  }

  bool checkStream()
  {
    switch (m_in.status()) {
      case QDataStream::Ok:
        return true;
      case QDataStream::ReadPastEnd:
        return fail(CaseFile::Error::Truncated);
      default:
        return fail(CaseFile::Error::Corrupt);
    }
  }

  bool peekCount(quint32& count)
  {
    if (!ok())
      return false;
    if (remaining() < countBytes)
      return fail(CaseFile::Error::Truncated);
    count = bigEndian32(m_data.constData() + m_in.device()->pos());
    return true;
  }

  bool readCount(quint32& count, qint64 minItemBytes)
  {
    if (!readUInt32(count))
      return false;
    if (qint64(count) * minItemBytes > remaining())
      return fail(CaseFile::Error::Truncated);
    return true;
  }

  // Takes the PNG stream's bytes by walking its chunk frames up to IEND, so the stream position
  // after the picture does not depend on how much a decoder reads ahead, and checks the size in
  // the header before the decoder allocates the image.
  bool readPngStream(QByteArray& png)
  {
    const qint64 start = m_in.device()->pos();
    const qint64 size = m_data.size();
    if (size - start < pngSignatureBytes)
      return fail(CaseFile::Error::Truncated);
    if (std::memcmp(m_data.constData() + start, pngSignature, pngSignatureBytes) != 0)
      return fail(CaseFile::Error::Corrupt);

    qint64 at = start + pngSignatureBytes;
    bool headerSeen = false;
    for (;;) {
      if (size - at < pngChunkFrameBytes)
        return fail(CaseFile::Error::Truncated);
      const char* chunk = m_data.constData() + at;
      const quint32 length = bigEndian32(chunk);
      const QByteArray type(chunk + 4, 4);
      if (length > pngMaxNumber)
        return fail(CaseFile::Error::Corrupt);
      if (qint64(length) > size - at - pngChunkFrameBytes)
        return fail(CaseFile::Error::Truncated);
      if (!headerSeen) {
        if (type != "IHDR" || length != pngHeaderDataBytes)
          return fail(CaseFile::Error::Corrupt);
        if (!checkImageSize(bigEndian32(chunk + 8), bigEndian32(chunk + 12)))
          return false;
        headerSeen = true;
      }
      at += pngChunkFrameBytes + length;
      if (type == "IEND")
        break;
    }
    png = m_data.mid(int(start), int(at - start));
    m_in.device()->seek(at);
    return true;
  }

  bool checkImageSize(quint32 width, quint32 height)
  {
    if (width == 0 || height == 0 || width > pngMaxNumber || height > pngMaxNumber)
      return fail(CaseFile::Error::Corrupt);
    const qint64 pixels = qint64(width) * qint64(height);
    m_imagePixels += pixels;
    if (pixels > CaseFile::maxImagePixels || m_imagePixels > CaseFile::maxTotalImagePixels)
      return fail(CaseFile::Error::SizeOutOfRange);
    return true;
  }

  const QByteArray& m_data;
  QDataStream m_in;
  CaseFile::Error m_error = CaseFile::Error::None;
  qint64 m_imagePixels = 0;
  // Where readImage leaves the decoding of each picture it reads; set by readPictures.
  std::vector<QFuture<bool>>* m_pictureChecks = nullptr;
};

void readPayload(const QByteArray& payload, CaseFile::DecodeResult& result)
{
  using Error = CaseFile::Error;
  CaseFile& record = result.record;
  PayloadReader in(payload);

  quint32 magic = 0;
  quint32 version = 0;
  if (!in.readUInt32(magic) || !in.readUInt32(version)) {
    result.error = in.error();
    return;
  }
  if (magic != CaseFile::magicNumber) {
    result.error = Error::WrongMagic;
    return;
  }

  const auto readString = [&in](QString& text) { return in.readString(text); };
  const auto readMatrices = [&in](QMap<QString, QVector<double>>& matrices) {
    return in.readMap(matrices, countBytes,
                      [&in](QVector<double>& values) { return in.readDoubles(values); });
  };
  const auto readAttachments = [&in](QMap<QString, QStringList>& attachments) {
    return in.readMap(attachments, countBytes,
                      [&in](QStringList& names) { return in.readStringList(names); });
  };

  // Read as far as the fields go even for a foreign version, so the caller sees what the file
  // claims to hold; the version decides the result below.
  if (in.readMap(record.caseInfo, countBytes, readString) && in.readPictures(record.caseImages) &&
      in.readByteArray(record.sceneData)) {
    if (in.atEnd()) {
      result.layout = CaseFile::Layout::FreshCopy;
    } else if (in.readMap(record.stageMatrices, countBytes, readMatrices) &&
               in.readMap(record.stageAttachments, countBytes, readAttachments) && !in.atEnd()) {
      result.error = Error::Corrupt;
    }
  }

  if (version != CaseFile::formatVersion)
    result.error = Error::WrongVersion;
  else if (result.error == Error::None)
    result.error = in.error();
}

void writeImages(QDataStream& out, const QMap<QString, CasePicture>& images, bool& ok)
{
  out << quint32(images.size());
  // Greatest key first, as Qt writes every other map of the record.
  for (auto it = images.constEnd(); it != images.constBegin();) {
    --it;
    out << it.key();
    if (it.value().isNull()) {
      out << qint32(0);
      continue;
    }
    out << qint32(1);
    const QByteArray& png = it.value().png();
    ok = ok && out.writeRawData(png.constData(), png.size()) == png.size();
  }
}

} // namespace

QByteArray CaseFile::encode(Layout layout) const
{
  QByteArray payload;
  bool ok = true;
  {
    QBuffer buffer(&payload);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(streamVersion);
    out.setByteOrder(QDataStream::BigEndian);
    out << magicNumber << formatVersion << caseInfo;
    writeImages(out, caseImages, ok);
    out << sceneData;
    if (layout == Layout::Normal)
      out << stageMatrices << stageAttachments;
    ok = ok && out.status() == QDataStream::Ok;
  }
  // Base64 grows the payload by a third; refuse what our own reader would refuse.
  const qint64 contentBytes = (qint64(payload.size()) + 2) / 3 * 4;
  if (!ok || contentBytes > maxContentBytes)
    return {};
  return qCompress(payload.toBase64(), zlibLevel);
}

CaseFile::DecodeResult CaseFile::decode(const QByteArray& fileBytes)
{
  DecodeResult result;
  QByteArray payload;
  result.error = inflateAndDecode(fileBytes, payload);
  if (result.ok())
    readPayload(payload, result);
  return result;
}

CaseFile::DecodeResult CaseFile::readFile(const QString& path)
{
  DecodeResult result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = Error::CannotOpen;
    return result;
  }
  if (file.size() > maxFileBytes) {
    result.error = Error::SizeOutOfRange;
    return result;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    result.error = Error::CannotOpen;
    return result;
  }
  return decode(bytes);
}

CaseFile::Error CaseFile::writeFile(const QString& path, const QByteArray& fileBytes)
{
  if (fileBytes.isEmpty())
    return Error::CannotWrite;
  return platform::OwnFileWriter::write(platform::followedUserFile(path), fileBytes)
           ? Error::None
           : Error::CannotWrite;
}

const char* CaseFile::errorText(Error error)
{
  switch (error) {
    case Error::None:
      return "no error";
    case Error::CannotOpen:
      return "the file cannot be opened or read";
    case Error::CannotWrite:
      return "the file cannot be written";
    case Error::NotCompressed:
      return "the file is not a complete compressed block of its declared length";
    case Error::SizeOutOfRange:
      return "a declared size is beyond what a case file may hold";
    case Error::BadBase64:
      return "the content is not valid Base64 text";
    case Error::WrongMagic:
      return "the content does not start with the case file magic number";
    case Error::WrongVersion:
      return "the case file version is not supported";
    case Error::Truncated:
      return "the case record ends inside a field";
    case Error::Corrupt:
      return "the case record holds damaged content";
  }
  return "unknown error";
}

bool CaseFile::operator==(const CaseFile& other) const
{
  return caseInfo == other.caseInfo && caseImages == other.caseImages &&
         sceneData == other.sceneData && stageMatrices == other.stageMatrices &&
         stageAttachments == other.stageAttachments;
}
