/*
 * Writes starting inputs for a fuzzer: three records are encoded, and each is stored twice in the
 * given folder, as a whole file and as the payload unwrapped from it. The lowest bit of the byte
 * put in front tells the fuzzer which of the two follows.
 */
#include "app/CaseFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Writes one seed in each of the fuzzer's two modes: the file itself (first byte even) and the
// bare payload (first byte odd).
bool writeSeeds(const QDir& dir, const QString& name, const QByteArray& file)
{
  // Undoes the two outer layers from the outside in; the fuzzer puts them back with toBase64 and
  // then qCompress.
  const QByteArray payload = QByteArray::fromBase64(qUncompress(file));
  // Built from a count and a character, because a zero byte given as a C string would end it at
  // once.
  const QByteArray seeds[] = { QByteArray(1, '\0') + file, QByteArray(1, '\1') + payload };
  for (int mode = 0; mode < 2; ++mode) {
    QFile out(dir.filePath(QString("%1-%2").arg(name).arg(mode)));
    if (!out.open(QIODevice::WriteOnly) || out.write(seeds[mode]) != seeds[mode].size())
      return false;
  }
  return true;
}

} // namespace

// Usage: caseFileFuzzSeeds FOLDER
int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  if (argc != 2 || !QDir().mkpath(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "usage: caseFileFuzzSeeds FOLDER\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));

  CaseFile record;
  record.caseInfo = { { "患者姓名", "张三" }, { "患者年龄", "14" } };
  QImage picture(4, 3, QImage::Format_ARGB32);
  picture.fill(qRgba(10, 20, 30, 40));
  // One partly transparent picture and one null picture, so the seeds hold both cases.
  record.caseImages = { { "ximage", picture }, { "fimage", QImage() } };
  record.sceneData = "ive";
  QVector<double> identity(16, 0.0);
  // In a 4×4 matrix stored as 16 numbers, the diagonal sits at 0, 5, 10 and 15.
  identity[0] = identity[5] = identity[10] = identity[15] = 1.0;
  record.stageMatrices = { { "1-P1", { { "teeth_UL1", identity } } }, { "2-P2", {} } };
  record.stageAttachments = { { "1-P1", { { "teeth_UL1", { "teeth_UL1_attach1" } } } },
                              { "2-P2", {} } };

  // The first failed write ends the chain, so later seeds are not written and the exit code is 1.
  const bool ok = writeSeeds(dir, "normal", record.encode(CaseFile::Layout::Normal)) &&
                  writeSeeds(dir, "fresh", record.encode(CaseFile::Layout::FreshCopy)) &&
                  writeSeeds(dir, "empty", CaseFile().encode(CaseFile::Layout::Normal));
  return ok ? 0 : 1;
}
