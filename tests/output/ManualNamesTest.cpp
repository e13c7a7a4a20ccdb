// Every name the manual puts in quotes is a text the program itself shows, so a renamed command
// or a name the program never had shows up here instead of in a user's hands.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString sourceDir = QStringLiteral(SORVANE_SOURCE_DIR);

QString readText(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList captures(const QString& text, const QRegularExpression& pattern)
{
  QStringList found;
  for (auto it = pattern.globalMatch(text); it.hasNext();)
    found << it.next().captured(1);
  return found;
}

// The texts of the forms, the translated texts and the string literals of the program's code.
QSet<QString> programTexts()
{
  const struct
  {
    const char* folder;
    QStringList files;
    QRegularExpression text;
  } sources[] = {
    { "forms",
      { QStringLiteral("*.ui") },
      QRegularExpression(QStringLiteral("<string[^>]*>([^<]*)</string>")) },
    { "resources/translations",
      { QStringLiteral("*.ts") },
      QRegularExpression(QStringLiteral("<translation[^>]*>([^<]*)</translation>")) },
  };
  QSet<QString> texts;
  for (const auto& source : sources) {
    QDirIterator files(QDir(sourceDir).filePath(QString::fromLatin1(source.folder)), source.files,
                       QDir::Files);
    while (files.hasNext())
      for (const QString& text : captures(readText(files.next()), source.text))
        texts.insert(text);
  }
  const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
  for (const char* folder : { "app", "scene", "design", "stages", "output", "dialogs", "online" }) {
    QDirIterator files(QDir(sourceDir).filePath(QString::fromLatin1(folder)),
                       { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
      for (const QString& text : captures(readText(files.next()), literal))
        texts.insert(text);
  }
  return texts;
}

} // namespace

TEST(ManualNames, everyQuotedNameIsATextTheProgramShows)
{
  const QString manual =
    readText(QDir(sourceDir).filePath(QStringLiteral("output/manual/manual.html")));
  const QStringList names = captures(manual, QRegularExpression(QStringLiteral("“([^”]+)”")));
  ASSERT_GT(names.size(), 20) << "the manual names the commands it describes in quotes";
  const QSet<QString> texts = programTexts();
  for (const QString& name : names)
    EXPECT_TRUE(texts.contains(name)) << qPrintable(name);
}
