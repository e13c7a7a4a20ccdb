/*
 * Unpacks a case file in a single pass and keeps only its scene, which goes to the "ive" reader;
 * the other fields are decoded just to move the stream along.
 */
#include "readBareCase.h"

#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <sstream>
#include <string>

osg::ref_ptr<osg::Node> readBareCase(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray payload = QByteArray::fromBase64(qUncompress(file.readAll()));
  QDataStream in(payload);
  in.setVersion(QDataStream::Qt_5_9);
  quint32 magic = 0;
  quint32 version = 0;
  QMap<QString, QString> caseInfo;
  QMap<QString, QImage> caseImages;
  QByteArray sceneData;
  QMap<QString, QMap<QString, QVector<double>>> stageMatrices;
  QMap<QString, QMap<QString, QStringList>> stageAttachments;
  in >> magic >> version >> caseInfo >> caseImages >> sceneData;
  // A payload may end after the scene; reading the stage maps then would set ReadPastEnd and turn
  // a readable case into a null result.
  if (!in.atEnd())
    in >> stageMatrices >> stageAttachments;
  osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension("ive");
  // The stream status is sticky, so this one check covers every read above, including an empty
  // payload after a failed inflate.
  if (!reader || in.status() != QDataStream::Ok)
    return {};
  std::istringstream stream(std::string(sceneData.constData(), std::size_t(sceneData.size())),
                            std::ios::in | std::ios::binary);
  return reader->readNode(stream).getNode();
}
