#pragma once

#include "app/CasePicture.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The ".ivex" case record: the case information, the case pictures, the case scene as "ive"
// bytes and the two stage maps. The file nests three layers: a qCompress block (4-byte
// big-endian length of the content, then a zlib stream at level 5) holding Base64 text of a
// QDataStream payload (stream version 17, big-endian): magic, version, then the fields in the
// order declared below. A fresh copy ends after the scene bytes.
//
// Encoding and decoding work on bytes only and touch no widget, so they may run on any thread.
// Decoding treats the bytes as hostile: every declared size is checked against the data that is
// really there before memory is taken for it, and a file that does not follow the layout exactly
// is refused with an error instead of being half loaded.
class CaseFile
{
public:
  // Whether the stage maps are written: a normal save writes them, a fresh copy ends after the
  // scene bytes.
  enum class Layout
  {
    Normal,
    FreshCopy
  };

  // Why a file could not be read or written. Every error but CannotOpen is a damaged or foreign
  // file; the main window shows its load-failure warning for those.
  enum class Error
  {
    None,
    CannotOpen,     // the file could not be opened or read
    CannotWrite,    // the file could not be written; an earlier file at the path is unchanged
    NotCompressed,  // layer 1 is not a complete zlib block of the declared length
    SizeOutOfRange, // a declared or actual size is beyond what a case file may hold
    BadBase64,      // layer 2 holds characters outside the Base64 alphabet or bad padding
    WrongMagic,     // the payload does not start with the magic number
    WrongVersion,   // the magic is right, the format version is not ours
    Truncated,      // the payload ends inside a field, or a count exceeds the data left
    Corrupt         // a field holds impossible content (bad picture, repeated key, extra bytes)
  };

  struct DecodeResult;

  static constexpr quint32 magicNumber = 0xA0B0C0D0;
  static constexpr quint32 formatVersion = 201;

  // Largest Base64 content (layer 2) a case file may declare, in bytes. Files beyond it are
  // refused before anything is inflated; the encoder refuses to produce them as well.
  static constexpr qint64 maxContentBytes = 256LL * 1024 * 1024;

  // Largest picture, in pixels, and largest sum over all pictures of one case. A PNG header
  // declaring more is refused before the decoder allocates the image.
  static constexpr qint64 maxImagePixels = 64LL * 1000 * 1000;
  static constexpr qint64 maxTotalImagePixels = 256LL * 1000 * 1000;

  // The file bytes of this record in the given layout. Pictures are stored as PNG. Empty when
  // the content would exceed maxContentBytes.
  QByteArray encode(Layout layout) const;

  // Reads a record from file bytes. On success the result holds the record, the layout found
  // and Error::None; a fresh copy gives two empty stage maps. On failure the error says why and
  // the record holds what was read before the failure (for a wrong version: the fields as far
  // as they could be read); callers must not use it as a case.
  static DecodeResult decode(const QByteArray& fileBytes);

  // Reads and decodes the file at the path; Error::CannotOpen when it cannot be opened or read.
  static DecodeResult readFile(const QString& path);

  // Writes file bytes to the path as a regular file of its folder (platform::OwnFileWriter): the
  // earlier file is replaced only once every byte is on disk, and a link or other entry that is
  // no file at the path is refused. Empty bytes (a failed encoding) are refused. Error::None or
  // Error::CannotWrite; on failure an earlier file at the path is left as it was.
  static Error writeFile(const QString& path, const QByteArray& fileBytes);

  // A short English description of the error for the diagnostic log.
  static const char* errorText(Error error);

  bool operator==(const CaseFile& other) const;
  bool operator!=(const CaseFile& other) const { return !(*this == other); }

  // Case and patient information, text keys to text values.
  QMap<QString, QString> caseInfo;
  // The case pictures by name; a null picture is stored as such.
  QMap<QString, CasePicture> caseImages;
  // The case scene in the scene-graph library's "ive" format, not interpreted here.
  QByteArray sceneData;
  // Per stage key, each tooth node name to its 16 matrix values.
  QMap<QString, QMap<QString, QVector<double>>> stageMatrices;
  // Per stage key, each tooth node name to the names of the attachments shown in that stage.
  QMap<QString, QMap<QString, QStringList>> stageAttachments;
};

// What decoding gives: the record, the layout it was stored in, and the error (None on success).
struct CaseFile::DecodeResult
{
  CaseFile record;
  Layout layout = Layout::Normal;
  Error error = Error::None;

  bool ok() const { return error == Error::None; }
};
