/*
 * Checks the case file format byte by byte, in round trips, against damaged input and on disk. A
 * file has three layers: a big-endian binary payload, its Base64 text, and a zlib stream behind a
 * four-byte length. The small helpers spell out payload pieces, and `wrap` and `unwrap` cross the
 * two outer layers, so a test can compare or damage one layer alone. The payload runs from header
 * to case information, pictures and scene; a normal save adds two stage maps after that, while a
 * fresh copy stops there.
 */
#include "app/CaseFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

// The expected bytes are spelled out here by hand, apart from QDataStream, so that a change in
// Qt's stream encoding or in the writer shows up as a difference.
namespace {

// The level the encoder is expected to use; the header test below pins it through the FLG byte
// 0x5E.
constexpr int zlibLevel = 5;

// Most significant byte first whatever the host's order: 201 becomes 00 00 00 C9.
QByteArray be32(quint32 value)
{
  QByteArray bytes(4, '\0');
  qToBigEndian(value, reinterpret_cast<uchar*>(bytes.data()));
  return bytes;
}

QByteArray be64(double value)
{
  quint64 bits = 0;
  // Copies the bit pattern, since reading a double through an integer pointer is undefined
  // behaviour. 1.0 becomes 3F F0 and six zero bytes.
  std::memcpy(&bits, &value, sizeof bits);
  QByteArray bytes(8, '\0');
  qToBigEndian(bits, reinterpret_cast<uchar*>(bytes.data()));
  return bytes;
}

// The length counts bytes, not characters: "1-P1" gives 8, then 00 31 00 2D 00 50 00 31. An empty
// text is a length of 0 alone.
QByteArray utf16(const QString& text)
{
  QByteArray bytes = be32(quint32(text.size() * 2));
  for (QChar c : text) {
    bytes.append(char(c.unicode() >> 8));
    bytes.append(char(c.unicode() & 0xFF));
  }
  return bytes;
}

QByteArray header(quint32 version = 201)
{
  return be32(0xA0B0C0D0) + be32(version);
}

// qCompress puts the text's length in front as four big-endian bytes, so a non-empty payload made
// by hand gets past the outer layers and meets the payload parser.
QByteArray wrap(const QByteArray& payload)
{
  return qCompress(payload.toBase64(), zlibLevel);
}

QByteArray unwrap(const QByteArray& file)
{
  // QByteArray::fromBase64 skips characters it does not know by default, so this proves nothing
  // about the alphabet; the header test compares the text itself for that.
  return QByteArray::fromBase64(qUncompress(file));
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
  // The length covers the data alone, not type or checksum. The checksum is always written as 0,
  // so images built from these chunks keep the chunk structure without matching checksums.
  return be32(quint32(data.size())) + QByteArray(type, 4) + data + be32(0);
}

QImage smallPicture(QImage::Format format)
{
  QImage image(3, 2, format);
  // Pixel (2, 1) gets red 80, green 100, blue 7; every position differs, so swapped rows or
  // columns would show. ARGB32 pictures are half transparent, which sets them apart from the
  // opaque ones.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgba(40 * x, 100 * y, 7, format == QImage::Format_ARGB32 ? 128 : 255));
  return image;
}

QVector<double> toothMatrix(double shift)
{
  QVector<double> values(16, 0.0);
  values[0] = values[5] = values[10] = values[15] = 1.0;
  // A translation in elements 12 to 14, after an identity rotation. 1/3 has no exact binary form,
  // so a loss of precision on the way would change it, while -0.125 is exact.
  values[12] = shift;
  values[13] = -0.125;
  values[14] = 1.0 / 3.0;
  return values;
}

// A stored case of two stages: stage 1 with its maps, stage 2 the placeholder of the last tab.
CaseFile sampleRecord()
{
  CaseFile record;
  // An empty value, and below it a null picture, a stage without teeth and a tooth without
  // attachments, take the empty cases through the round trip.
  record.caseInfo = { { "患者姓名", "张三" }, { "患者年龄", "26" }, { "备注", "" } };
  record.caseImages = { { "ximage", smallPicture(QImage::Format_RGB32) },
                        { "fimage", smallPicture(QImage::Format_ARGB32) },
                        { "himage", QImage() } };
  // The explicit length keeps the bytes after the embedded zero; a plain C string would stop at
  // 10.
  record.sceneData = QByteArray("ive scene \0 bytes", 17);
  record.stageMatrices = {
    { "1-P1", { { "teeth_UL1", toothMatrix(0.5) }, { "teeth_UR1", toothMatrix(-0.5) } } },
    { "2-P2", {} }
  };
  record.stageAttachments = { { "1-P1",
                                { { "teeth_UL1", { "teeth_UL1_attach1", "teeth_UL1_attach2" } },
                                  { "teeth_UR1", {} } } },
                              { "2-P2", {} } };
  return record;
}

// The sample record with a scene of a few megabytes of varied bytes, whose Base64 text spans
// many of the pieces a reader may decode apart.
CaseFile recordWithLargeScene()
{
  CaseFile record = sampleRecord();
  QByteArray scene(3 * 1024 * 1024 + 7, '\0');
  quint32 state = 20261217;
  for (char& byte : scene) {
    // A linear congruential generator with a fixed seed: the same bytes on every run, wrapping
    // modulo 2^32. The top byte is taken because the low bits of such a generator repeat after
    // short periods.
    state = state * 1664525u + 1013904223u;
    byte = char(state >> 24);
  }
  record.sceneData = scene;
  return record;
}

} // namespace

TEST(CaseFileBytes, FileStartsWithBase64LengthAndALevelFiveZlibHeader)
{
  const QByteArray file = sampleRecord().encode(CaseFile::Layout::Normal);
  ASSERT_GT(file.size(), 6);

  // Compared with the text length after inflating, so the prefix is known to count Base64
  // characters, not payload bytes.
  const quint32 declared = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(file.data()));
  const QByteArray text = qUncompress(file);
  EXPECT_EQ(declared, quint32(text.size()));
  EXPECT_EQ(text.size() % 4, 0);
  EXPECT_EQ(text, unwrap(file).toBase64()); // standard alphabet, padded, no line breaks
  // CMF 0x78 (deflate, 32 KiB window); FLG 0x5E: level 5 with the check bits of RFC 1950.
  EXPECT_EQ(quint8(file[4]), 0x78);
  EXPECT_EQ(quint8(file[5]), 0x5E);
  // zlib requires the two bytes, read as one number, to be a multiple of 31: 0x785E is 30814 = 31
  // * 994.
  EXPECT_EQ((quint8(file[4]) * 256 + quint8(file[5])) % 31, 0);
}

TEST(CaseFileBytes, FreshCopyHoldsGreatestKeyFirstEmptyPicturesAndEndsAfterTheScene)
{
  CaseFile record;
  record.caseInfo = { { "a", "1" }, { "b", "2" } };
  record.sceneData = "ive!";
  record.stageMatrices = sampleRecord().stageMatrices; // a fresh copy leaves them out

  // "b" comes before "a" although it sorts after it. The four zero bytes are the picture map's
  // count, then come the scene's length 4 and its bytes, and nothing of the stage maps set above.
  const QByteArray expected = header() + be32(2) + utf16("b") + utf16("2") + utf16("a") +
                              utf16("1") + QByteArray(4, '\0') + be32(4) + "ive!";
  EXPECT_EQ(unwrap(record.encode(CaseFile::Layout::FreshCopy)).toHex(' '), expected.toHex(' '));
}

TEST(CaseFileBytes, NormalSaveAppendsBothStageMapsAfterTheScene)
{
  CaseFile record;
  record.stageMatrices = { { "1-P1", { { "teeth_UL1", toothMatrix(0.5) } } }, { "2-P2", {} } };
  record.stageAttachments = { { "1-P1", { { "teeth_UL1", { "teeth_UL1_attach1" } } } },
                              { "2-P2", {} } };

  // A matrix is a count of 16 and then the doubles, 4 + 16 * 8 = 132 bytes.
  QByteArray matrix = be32(16);
  for (double value : toothMatrix(0.5))
    matrix += be64(value);
  // A null scene is the length 0xFFFFFFFF with no bytes, unlike a scene of length 0. In both maps
  // "2-P2" comes first with a count of 0, so an empty stage still takes its place.
  const QByteArray expected =
    header() + be32(0) + be32(0) + be32(0xFFFFFFFF) + // no pictures, null scene
    be32(2) + utf16("2-P2") + be32(0) + utf16("1-P1") + be32(1) + utf16("teeth_UL1") + matrix +
    be32(2) + utf16("2-P2") + be32(0) + utf16("1-P1") + be32(1) + utf16("teeth_UL1") + be32(1) +
    utf16("teeth_UL1_attach1");
  EXPECT_EQ(unwrap(record.encode(CaseFile::Layout::Normal)).toHex(' '), expected.toHex(' '));
}

TEST(CaseFileBytes, PicturesAreFlagOneAndACompletePngOrFlagZero)
{
  CaseFile record;
  const QImage picture = smallPicture(QImage::Format_ARGB32);
  record.caseImages = { { "fimage", QImage() }, { "ximage", picture } };
  const QByteArray payload = unwrap(record.encode(CaseFile::Layout::FreshCopy));

  // After the header and the empty caseInfo: the greater key with its PNG, then the null one.
  const int picturesAt = 12;
  const QByteArray ximage = be32(2) + utf16("ximage") + be32(1);
  ASSERT_EQ(payload.mid(picturesAt, ximage.size()), ximage);
  const int pngStart = picturesAt + ximage.size();
  EXPECT_TRUE(payload.mid(pngStart).startsWith("\x89PNG\r\n\x1a\n"));
  // A whole IEND chunk: length 0, the type and its checksum. The payload stores no picture length,
  // so this chunk is what marks the end.
  const QByteArray iend = QByteArray::fromHex("0000000049454e44ae426082");
  const int pngEnd = payload.indexOf(iend, pngStart) + iend.size();
  // Also catches a missing IEND: indexOf then gives -1, and pngEnd would be 11, before pngStart.
  ASSERT_GT(pngEnd, pngStart + iend.size());
  EXPECT_EQ(QImage::fromData(payload.mid(pngStart, pngEnd - pngStart), "PNG"), picture);
  // The null picture is its key and flag 0, followed by the null scene that ends a fresh copy.
  EXPECT_EQ(payload.mid(pngEnd), utf16("fimage") + be32(0) + be32(0xFFFFFFFF));
}

TEST(CaseFileRoundTrip, DecodeGivesBackEveryFieldAndReencodingEveryByte)
{
  for (const CaseFile& record : { sampleRecord(), recordWithLargeScene() })
    for (const auto layout : { CaseFile::Layout::Normal, CaseFile::Layout::FreshCopy }) {
      SCOPED_TRACE(layout == CaseFile::Layout::Normal ? "normal save" : "fresh copy");
      SCOPED_TRACE(record.sceneData.size());
      const QByteArray file = record.encode(layout);
      const CaseFile::DecodeResult result = CaseFile::decode(file);
      ASSERT_TRUE(result.ok()) << CaseFile::errorText(result.error);
      EXPECT_EQ(result.layout, layout);

      CaseFile expected = record;
      // This layout leaves the stage maps out, so they cannot come back.
      if (layout == CaseFile::Layout::FreshCopy) {
        expected.stageMatrices.clear();
        expected.stageAttachments.clear();
      }
      EXPECT_EQ(result.record, expected);
      EXPECT_TRUE(result.record.caseImages.value("himage").isNull());
      EXPECT_EQ(result.record.encode(result.layout), file);
    }
}

TEST(CaseFileRoundTrip, APictureIsKeptAsStoredAndEqualsItsImageHoweverEncoded)
{
  // Stored by another encoder: no compression, so the bytes differ from a default encoding.
  const QImage image = smallPicture(QImage::Format_RGB32);
  QByteArray stored;
  QBuffer buffer(&stored);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.setCompression(0);
  ASSERT_TRUE(writer.write(image));
  // Without this difference the test could not tell kept bytes from a fresh encoding.
  ASSERT_NE(stored, CasePicture(image).png());

  CaseFile record;
  record.caseImages = { { "ximage", CasePicture::fromPng(stored) } };
  const CaseFile::DecodeResult result = CaseFile::decode(record.encode(CaseFile::Layout::Normal));
  ASSERT_TRUE(result.ok()) << CaseFile::errorText(result.error);
  const CasePicture& picture = result.record.caseImages.value("ximage");
  EXPECT_EQ(picture.png(), stored);
  EXPECT_EQ(picture.image(), image);
  // Equality goes by the picture, not its bytes: the PNGs differ, the images match.
  EXPECT_EQ(picture, CasePicture(image));
  EXPECT_NE(picture, CasePicture(smallPicture(QImage::Format_ARGB32)));
}

TEST(CaseFileRoundTrip, EmptyRecordSurvivesInBothLayouts)
{
  // An empty fresh copy has 20 bytes of payload: header 8, two counts and a null scene length. A
  // normal save has 28, with two more counts for the stage maps, and those last eight bytes are
  // all that tells the layouts apart.
  for (const auto layout : { CaseFile::Layout::Normal, CaseFile::Layout::FreshCopy }) {
    const CaseFile::DecodeResult result = CaseFile::decode(CaseFile().encode(layout));
    ASSERT_TRUE(result.ok()) << CaseFile::errorText(result.error);
    EXPECT_EQ(result.layout, layout);
    EXPECT_EQ(result.record, CaseFile());
  }
}

TEST(CaseFileRefusal, DamagedOrForeignBytesGiveAnErrorNeverARecord)
{
  using Error = CaseFile::Error;
  const QByteArray file = sampleRecord().encode(CaseFile::Layout::Normal);
  const QByteArray payload = unwrap(file);
  // The same record's fresh copy is the front part of the normal payload, so its size marks where
  // the stage maps begin and where the cuts below must fall.
  const QByteArray freshPayload = unwrap(sampleRecord().encode(CaseFile::Layout::FreshCopy));
  const QByteArray text = qUncompress(file);
  const int pngStart = payload.indexOf("\x89PNG");
  ASSERT_GT(pngStart, 0);

  QByteArray lengthTooLarge = file;
  // Only the prefix changes in these three; the zlib stream behind it stays whole.
  lengthTooLarge.replace(0, 4, be32(0xFFFFFFFF));
  QByteArray lengthTooSmall = file;
  lengthTooSmall.replace(0, 4, be32(quint32(text.size() - 1)));
  QByteArray lengthBeyondData = file;
  lengthBeyondData.replace(0, 4, be32(quint32(text.size() + 1)));
  QByteArray foreignCharacter = text;
  // The damaged text is compressed again afterwards, so the stream itself is sound and the refusal
  // has to come from the Base64 check.
  foreignCharacter[10] = '*';
  QByteArray lineBreak = text;
  lineBreak[12] = '\n';
  QByteArray flippedDeflate = file;
  flippedDeflate[file.size() / 2] = char(flippedDeflate[file.size() / 2] ^ 0x5A);
  const QByteArray largeText = qUncompress(recordWithLargeScene().encode(CaseFile::Layout::Normal));
  QByteArray largeForeignCharacter = largeText;
  largeForeignCharacter[largeText.size() * 2 / 3] = '*';
  QByteArray largePaddingInside = largeText;
  // Padding belongs only at the end of Base64 text; here it stands a third of the way in.
  largePaddingInside[largeText.size() / 3] = '=';
  // Damage late in the stream, after whole pieces of the text have been decoded.
  QByteArray largeFlippedDeflate = qCompress(largeText, 1);
  largeFlippedDeflate[largeFlippedDeflate.size() * 9 / 10] =
    char(largeFlippedDeflate[largeFlippedDeflate.size() * 9 / 10] ^ 0x5A);
  // Thirty megabytes of zeros deflate to about thirty kilobytes; the prefix claims 100 bytes.
  QByteArray bomb = qCompress(QByteArray(30 * 1024 * 1024, 'A'), 9);
  bomb.replace(0, 4, be32(100));

  // No case information and no pictures: the place where a scene length comes next.
  const QByteArray noMaps = header() + be32(0) + be32(0);
  // Claims 100000 x 100000 pixels but carries no pixel data, so a refusal for size can only come
  // from the picture's header.
  const QByteArray hugePng =
    QByteArray("\x89PNG\r\n\x1a\n", 8) +
    pngChunk("IHDR", be32(100000) + be32(100000) + QByteArray::fromHex("0806000000")) +
    pngChunk("IEND", {});
  // Both sides are above 0x7FFFFFFF, the largest PNG allows, which makes this a corrupt picture
  // rather than an oversized one.
  const QByteArray hugerPng =
    QByteArray("\x89PNG\r\n\x1a\n", 8) +
    pngChunk("IHDR", be32(0xA3800000) + be32(0xD3500000) + QByteArray::fromHex("0806000000")) +
    pngChunk("IEND", {});
  const QByteArray badChecksumPng =
    QByteArray("\x89PNG\r\n\x1a\n", 8) +
    pngChunk("IHDR", be32(2) + be32(2) + QByteArray::fromHex("0806000000")) +
    pngChunk("IDAT", "not deflate data") + pngChunk("IEND", {});
  // Stops right before a tooth's matrix count, so a case can append a false one.
  const QByteArray stageStart =
    noMaps + be32(0xFFFFFFFF) + be32(1) + utf16("1-P1") + be32(1) + utf16("teeth_UL1");

  // Each row pairs its bytes with the one error they must give. Plain text is refused for its size
  // because its first four bytes, "Pati", read as a length of about 1.3 billion. Counts such as
  // 2^30 stand before almost no data and must be reported as Truncated.
  const struct
  {
    const char* name;
    QByteArray bytes;
    Error error;
  } cases[] = {
    { "empty file", {}, Error::NotCompressed },
    { "three bytes", QByteArray::fromHex("000001"), Error::NotCompressed },
    { "plain text", "Patient notes, not a case\n", Error::SizeOutOfRange },
    { "declared length 4 GiB", lengthTooLarge, Error::SizeOutOfRange },
    { "declared length one short", lengthTooSmall, Error::NotCompressed },
    { "declared length one long", lengthBeyondData, Error::NotCompressed },
    { "stream cut in half", file.left(file.size() / 2), Error::NotCompressed },
    { "bytes after the stream", file + "tail", Error::NotCompressed },
    { "flipped deflate byte", flippedDeflate, Error::NotCompressed },
    { "small prefix over a large stream", bomb, Error::NotCompressed },
    { "character outside Base64", qCompress(foreignCharacter, zlibLevel), Error::BadBase64 },
    { "line break in Base64", qCompress(lineBreak, zlibLevel), Error::BadBase64 },
    { "character outside Base64 far into a large text", qCompress(largeForeignCharacter, 1),
      Error::BadBase64 },
    { "padding inside a large text", qCompress(largePaddingInside, 1), Error::BadBase64 },
    { "flipped deflate byte far into a large file", largeFlippedDeflate, Error::NotCompressed },
    { "padding missing", qCompress(text.left(text.size() - 1), zlibLevel), Error::BadBase64 },
    { "wrong magic", wrap(be32(0xA0B0C0D1) + payload.mid(4)), Error::WrongMagic },
    { "version 200", wrap(header(200) + payload.mid(8)), Error::WrongVersion },
    { "empty payload", wrap({}), Error::NotCompressed },
    { "cut inside the header", wrap(payload.left(6)), Error::Truncated },
    { "cut after the header", wrap(payload.left(8)), Error::Truncated },
    { "cut inside caseInfo", wrap(payload.left(20)), Error::Truncated },
    { "cut inside a picture", wrap(payload.left(pngStart + 30)), Error::Truncated },
    { "cut inside the scene", wrap(freshPayload.left(freshPayload.size() - 3)), Error::Truncated },
    { "cut inside stageMatrices", wrap(payload.left(freshPayload.size() + 10)), Error::Truncated },
    { "cut inside stageAttachments", wrap(payload.left(payload.size() - 3)), Error::Truncated },
    { "map count 2^32-1", wrap(header() + be32(0xFFFFFFFF)), Error::Truncated },
    { "string length 2^32-2", wrap(header() + be32(1) + be32(0xFFFFFFFE)), Error::Truncated },
    { "odd string length", wrap(header() + be32(1) + be32(3) + "abc" + be32(0)), Error::Corrupt },
    { "scene length 2 GiB", wrap(noMaps + be32(0x7FFFFFFF) + "ive"), Error::Truncated },
    { "matrix count 2^30", wrap(stageStart + be32(0x40000000) + be64(1.0)), Error::Truncated },
    { "attachment count 2^30",
      wrap(noMaps + be32(0xFFFFFFFF) + be32(0) + be32(1) + utf16("1-P1") + be32(1) +
           utf16("teeth_UL1") + be32(0x40000000) + be32(0)),
      Error::Truncated },
    { "repeated key",
      wrap(header() + be32(2) + utf16("a") + utf16("1") + utf16("a") + utf16("2") + be32(0) +
           be32(0)),
      Error::Corrupt },
    { "bytes after stageAttachments", wrap(payload + be32(0)), Error::Corrupt },
    { "picture flag 2", wrap(header() + be32(0) + be32(1) + utf16("x") + be32(2)), Error::Corrupt },
    { "picture not PNG", wrap(header() + be32(0) + be32(1) + utf16("x") + be32(1) + "GIF89a......"),
      Error::Corrupt },
    { "PNG of 10^10 pixels",
      wrap(header() + be32(0) + be32(1) + utf16("x") + be32(1) + hugePng + be32(0)),
      Error::SizeOutOfRange },
    { "PNG beyond 31-bit dimensions",
      wrap(header() + be32(0) + be32(1) + utf16("x") + be32(1) + hugerPng + be32(0)),
      Error::Corrupt },
    { "PNG with bad checksums",
      wrap(header() + be32(0) + be32(1) + utf16("x") + be32(1) + badChecksumPng + be32(0)),
      Error::Corrupt },
    // The damaged picture comes first, so it is what the file is refused for.
    { "PNG with bad checksums, then a cut picture",
      wrap(header() + be32(0) + be32(2) + utf16("x") + be32(1) + badChecksumPng + utf16("y") +
           be32(1) + badChecksumPng.left(20)),
      Error::Corrupt },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CaseFile::DecodeResult result = CaseFile::decode(c.bytes);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(int(result.error), int(c.error)) << CaseFile::errorText(result.error);
  }
}

TEST(CaseFileRefusal, ForeignVersionStillShowsTheCaseInformationItHolds)
{
  const QByteArray payload = unwrap(sampleRecord().encode(CaseFile::Layout::Normal));
  const CaseFile::DecodeResult result = CaseFile::decode(wrap(header(200) + payload.mid(8)));
  EXPECT_EQ(result.error, CaseFile::Error::WrongVersion);
  EXPECT_EQ(result.record.caseInfo, sampleRecord().caseInfo);
}

TEST(CaseFileStorage, WritesThroughASaveFileAndReadsBack)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("case.ivex");
  const QByteArray file = sampleRecord().encode(CaseFile::Layout::Normal);

  ASSERT_EQ(CaseFile::writeFile(path, file), CaseFile::Error::None);
  const CaseFile::DecodeResult result = CaseFile::readFile(path);
  ASSERT_TRUE(result.ok()) << CaseFile::errorText(result.error);
  EXPECT_EQ(result.record, sampleRecord());

  // A failed encoding must not replace the case already on disk, nor leave a temporary behind.
  EXPECT_EQ(CaseFile::writeFile(path, {}), CaseFile::Error::CannotWrite);
  EXPECT_TRUE(CaseFile::readFile(path).ok());
  // Lists the directory's visible files, so a temporary left over would show up as a second name.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{ "case.ivex" });

  // A case the user keeps elsewhere through a link is saved where the link leads; the link stays.
  // A link that leads nowhere is no case of the user's and is refused.
  const QString kept = dir.filePath("kept.ivex");
  // Written as a fresh copy, so that finding the normal layout here later proves the save went
  // through the link.
  ASSERT_EQ(CaseFile::writeFile(kept, sampleRecord().encode(CaseFile::Layout::FreshCopy)),
            CaseFile::Error::None);
  const QString linked = dir.filePath("linked.ivex");
  ASSERT_TRUE(QFile::link(kept, linked));
  ASSERT_EQ(CaseFile::writeFile(linked, file), CaseFile::Error::None);
  EXPECT_TRUE(QFileInfo(linked).isSymLink());
  EXPECT_EQ(CaseFile::readFile(kept).layout, CaseFile::Layout::Normal);
  ASSERT_TRUE(QFile::link(dir.filePath("nowhere.ivex"), dir.filePath("dangling.ivex")));
  EXPECT_EQ(CaseFile::writeFile(dir.filePath("dangling.ivex"), file), CaseFile::Error::CannotWrite);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere.ivex")));

  EXPECT_EQ(CaseFile::writeFile(dir.filePath("missing/case.ivex"), file),
            CaseFile::Error::CannotWrite);
  EXPECT_EQ(CaseFile::readFile(dir.filePath("absent.ivex")).error, CaseFile::Error::CannotOpen);

  const QString textPath = dir.filePath("notes.ivex");
  QFile text(textPath);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("这不是病例文件\n");
  text.close();
  const CaseFile::Error textError = CaseFile::readFile(textPath).error;
  // Which check refuses the text is left open; the file must be opened and then refused for its
  // content.
  EXPECT_NE(textError, CaseFile::Error::None);
  EXPECT_NE(textError, CaseFile::Error::CannotOpen);
}

// Reads a written file with the reader kept apart from the program (Python, no Qt).
TEST(CaseFileStorage, IndependentReaderSeesTheFieldsWritten)
{
  const QString inspect = QStringLiteral(IVEX_INSPECT_PATH);
  const QString python = QStringLiteral(PYTHON3_PATH);
  if (inspect.isEmpty() || python.isEmpty())
    GTEST_SKIP() << "ivex-inspect or python3 not found";

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("case.ivex");
  ASSERT_EQ(CaseFile::writeFile(path, sampleRecord().encode(CaseFile::Layout::Normal)),
            CaseFile::Error::None);

  QProcess process;
  process.start(python, { inspect, path });
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QJsonObject json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();

  EXPECT_EQ(json["magic"].toString(), "0xa0b0c0d0");
  EXPECT_EQ(json["version"].toInt(), 201);
  EXPECT_EQ(json["info"].toObject()["患者姓名"].toString(), "张三");
  // QJsonObject sorts its keys, so the order in the file can be seen only in this array, where it
  // must descend.
  const QJsonArray keyOrder = json["infoKeysOrder"].toArray();
  ASSERT_EQ(keyOrder.size(), 3);
  EXPECT_GT(keyOrder[0].toString(), keyOrder[1].toString());
  EXPECT_GT(keyOrder[1].toString(), keyOrder[2].toString());
  const QJsonObject images = json["images"].toObject();
  EXPECT_EQ(images["ximage"].toArray(), (QJsonArray{ 3, 2 }));
  EXPECT_TRUE(images["himage"].isNull());
  EXPECT_EQ(json["sceneBytes"].toInt(), 17);
  // The reader reports a count here: the 16 values of the matrix.
  EXPECT_EQ(json["stages"].toObject()["1-P1"].toObject()["teeth_UR1"].toInt(), 16);
  EXPECT_TRUE(json["stages"].toObject()["2-P2"].toObject().isEmpty());
  EXPECT_EQ(json["attachments"].toObject()["1-P1"].toObject()["teeth_UL1"].toArray().size(), 2);
  EXPECT_EQ(json["trailing"].toInt(), 0);
}
