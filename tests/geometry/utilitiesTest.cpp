/*
 * Tests four unrelated helpers: pinyin initials, filling a map from XML, a reversible text
 * scramble, and converting an OSG image to a QImage. Each is called directly with small in-memory
 * input. Besides the normal results, the tests fix what bad input does: characters without an
 * initial are skipped, a rejected XML document leaves the map as it was, and an unsupported image
 * gives a null QImage.
 */
#include "geometry/credentialScramble.h"
#include "geometry/imageToQImage.h"
#include "geometry/pinyinInitials.h"
#include "geometry/readXmlKeyValues.h"

#include "QtPrinters.h"

#include <osg/Image>

#include <QBuffer>
#include <gtest/gtest.h>

TEST(pinyinInitials, firstLevelCharactersOnly)
{
  struct Case
  {
    const char* text;
    const char* initials;
  };
  // Latin letters, digits, blanks, punctuation and emoji add nothing, so "李 小-龙2023" gives three
  // letters.
  const Case cases[] = {
    { "张三", "ZS" }, { "王ABC", "W" }, { "", "" },           { "李 小-龙2023", "LXL" },
    { "阿", "A" },    { "座", "Z" },    { "ASCII only", "" }, { "😀张", "Z" },
  };
  for (const Case& c : cases)
    EXPECT_EQ(geometry::pinyinInitials(QString::fromUtf8(c.text)), QString(c.initials)) << c.text;
}

TEST(readXmlKeyValues, fillsFromMatchingElementsAndAlwaysClosesTheDevice)
{
  // In order: the root element, the element to collect, its key attribute and its value attribute.
  const QStringList names = { "filelist", "file", "name", "version" };
  struct Case
  {
    QByteArray xml;
    QMap<QString, QString> expected;
  };
  // In the first row the later a.dll wins with 3, b is found inside dir, the file without a name
  // is skipped, and c without a version maps to an empty value.
  const Case cases[] = {
    { "<filelist><file name='a.dll' version='1'/><dir><file name='b' version='2'/></dir>"
      "<file name='a.dll' version='3'/><file version='9'/><file name='c'/></filelist>",
      { { "a.dll", "3" }, { "b", "2" }, { "c", "" }, { "old", "0" } } },
    { "<other><file name='a' version='1'/></other>", { { "old", "0" } } },
    { "<filelist><file name='a'", { { "old", "0" } } },
    { "", { { "old", "0" } } },
    // Nothing of a well-formed document nested deeper than the limit.
    { "<filelist><file name='a' version='1'/>" + QByteArray("<x>").repeated(40) +
        QByteArray("</x>").repeated(40) + "</filelist>",
      { { "old", "0" } } },
  };
  for (const Case& c : cases) {
    // QBuffer works on this array without copying it, so the array must outlive the buffer.
    QByteArray bytes(c.xml);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // The existing entry shows that reading adds to the map and does not clear it.
    QMap<QString, QString> map{ { "old", "0" } };
    geometry::readXmlKeyValues(&buffer, &map, names);
    EXPECT_EQ(map, c.expected) << c.xml.constData();
    EXPECT_FALSE(buffer.isOpen()) << c.xml.constData();
  }
}

TEST(credentialScramble, printablePasswordsSurviveTheRoundTrip)
{
  QString allPrintable;
  for (char c = ' '; c <= '~'; ++c)
    allPrintable += QLatin1Char(c);
  for (const QString& password : { QString(), QString("secret"), allPrintable }) {
    const QString stored = geometry::scrambleCredential(password);
    // A non-empty password must change; an empty one is compared with "x" and so is exempt.
    EXPECT_NE(stored, password.isEmpty() ? QString("x") : password);
    EXPECT_EQ(geometry::unscrambleCredential(stored), password);
  }
  EXPECT_EQ(geometry::unscrambleCredential(QString()), QString());
  EXPECT_EQ(geometry::unscrambleCredential("not base64 at all!"),
            geometry::unscrambleCredential("not base64 at all!")); // never fails
}

TEST(imageToQImage, flipsRowsSoTheTopComesFirst)
{
  osg::ref_ptr<osg::Image> image = new osg::Image;
  image->allocateImage(2, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE);
  const unsigned char bottomRed[] = { 255, 0, 0, 255, 255, 0, 0, 255 };
  const unsigned char topBlue[] = { 0, 0, 255, 255, 0, 0, 255, 255 };
  // OSG counts rows from the bottom, so row 0 is the red one; QImage counts from the top.
  std::copy(std::begin(bottomRed), std::end(bottomRed), image->data(0, 0));
  std::copy(std::begin(topBlue), std::end(topBlue), image->data(0, 1));

  const QImage result = geometry::imageToQImage(image);
  ASSERT_EQ(result.size(), QSize(2, 2));
  EXPECT_EQ(result.format(), QImage::Format_RGBA8888);
  EXPECT_EQ(result.pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(result.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(image->data(0, 0)[0], 255); // the scene image is left as it was

  osg::ref_ptr<osg::Image> rgb = new osg::Image;
  // Has pixels but no alpha channel; the next image has no pixels at all.
  rgb->allocateImage(2, 2, 1, GL_RGB, GL_UNSIGNED_BYTE);
  EXPECT_TRUE(geometry::imageToQImage(rgb).isNull());
  EXPECT_TRUE(geometry::imageToQImage(osg::ref_ptr<osg::Image>(new osg::Image)).isNull());
  EXPECT_TRUE(geometry::imageToQImage(nullptr).isNull());
}
