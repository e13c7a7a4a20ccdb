// The report's pages from the case record: cover, basic information and pictures, with the page
// frame every numbered page carries.
#include "output/PDFDocDialog.h"

#include "output/reportTables.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

const QColor black(0, 0, 0, 255);
const QColor grey(160, 160, 160, 255);
const QColor noteRed(230, 0, 0, 255);
constexpr int centredTop = Qt::AlignHCenter | Qt::AlignTop;

QFont titleFont(int pointSize)
{
  return QFont(QStringLiteral("微软雅黑"), pointSize);
}

// Point sizes become dots at the device's resolution: at the report's 300 dpi, 8 points are about
// 33 dots and 14 points about 58. The rectangles on these pages are fixed in dots, so a larger
// font needs them checked again.
QFont textFont(int pointSize, int weight = QFont::Normal)
{
  return QFont(QStringLiteral("宋体"), pointSize, weight);
}

// The day on which the page is drawn, unlike the case's own date, which the cover takes from the
// descriptions.
QString creationDateText()
{
  return QStringLiteral("创建日期：") + QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

const QString versionText = QStringLiteral("创建版本：Sorvane System 2.8.0");

} // namespace

void PDFDocDialog::drawSectionHeading(const QString& title, const QString& stageKey)
{
  m_painter->setPen(black);
  m_painter->setFont(titleFont(16));
  m_painter->drawText(QRect(0, 0, 2100, 200), centredTop, title);
  // Tests for null, not for empty: pages without a stage pass QString() and get no subtitle, while
  // an empty but non-null key would still draw one.
  if (!stageKey.isNull()) {
    m_painter->setFont(textFont(10));
    m_painter->drawText(QRect(0, 120, 2100, 200), centredTop, report::stageSubtitle(stageKey));
  }
}

// Draws no page frame and so shows no page number; numbering starts on the page after it. Missing
// descriptions only leave out their lines.
void PDFDocDialog::drawCoverPage(const std::vector<std::string>& descriptions)
{
  m_painter->drawImage(QRect(1700, 0, 200, 200),
                       QImage(QStringLiteral(":/Resources/sorvane-logo-gray.png")));
  m_painter->setFont(titleFont(32));
  m_painter->drawText(QRect(0, 1000, 2100, 200), centredTop,
                      QStringLiteral("Sorvane System病例报告"));
  m_painter->setFont(textFont(14));
  if (!descriptions.empty())
    m_painter->drawText(QRect(750, 2000, 2100, 60), Qt::AlignLeft,
                        QStringLiteral("患者姓名：") + QString::fromStdString(descriptions[0]));
  if (descriptions.size() > 1) {
    m_painter->drawText(QRect(750, 2100, 2100, 60), Qt::AlignLeft,
                        QStringLiteral("建档日期：") + QString::fromStdString(descriptions[1]));
    m_painter->setFont(textFont(8));
    m_painter->drawText(QRect(0, 2850, 2100, 50), Qt::AlignLeft, creationDateText());
    m_painter->drawText(QRect(0, 2900, 2100, 50), Qt::AlignLeft, versionText);
  }
}

void PDFDocDialog::drawBasicInfoPage(const QMap<QString, QString>& caseInfo)
{
  drawSectionHeading(report::sectionTitle(m_sectionNumber, report::basicInfoKey), QString());
  // Without case information the page still gets its heading and frame.
  if (!caseInfo.isEmpty()) {
    const report::InfoTable table = report::infoTable(caseInfo);
    m_painter->setPen(black);
    m_painter->setFont(textFont(8, QFont::Bold));
    for (const report::TextBox& label : table.labels)
      m_painter->drawText(label.rect, Qt::AlignLeft | Qt::AlignVCenter, label.text);
    m_painter->setFont(textFont(8));
    // TextSingleLine turns line breaks inside a value into spaces, so a value stays on one line.
    for (const report::TextBox& value : table.values)
      m_painter->drawText(value.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          value.text);
    m_painter->setPen(grey);
    // Without this a brush left on the painter would fill the rectangle over the text just drawn.
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(QRect(0, 250, 2000, table.bottom - 250));
    m_painter->drawLine(500, 250, 500, table.bottom);
    for (int end : table.rowEnds)
      m_painter->drawLine(0, end, 2000, end);
  }
  drawPageFrame();
}

void PDFDocDialog::drawPhotoPage(const QMap<QString, QImage>& caseImages)
{
  drawSectionHeading(report::sectionTitle(m_sectionNumber, QStringLiteral("X光及面部颌部照片")),
                     QString());
  QMap<QString, QSize> sizes;
  // A null picture is entered with an invalid size (-1 × -1), so the layout can tell it from a
  // real one without seeing the images.
  for (auto it = caseImages.begin(); it != caseImages.end(); ++it)
    sizes.insert(it.key(), it.value().isNull() ? QSize() : it.value().size());
  for (const report::PhotoCell& cell : report::photoCells(sizes))
    m_painter->drawImage(cell.rect, caseImages.value(cell.key));

  // The grid after the pictures, so that none is drawn over.
  m_painter->setPen(grey);
  m_painter->setBrush(Qt::NoBrush);
  // The grid runs from 250 to 2650 in three bands of 800, one for each kind of picture. The lines
  // at 650, 1450 and 2250 halve the bands right of x = 500, which gives 500 × 400 cells; the first
  // column stays whole for the band's label.
  m_painter->drawRect(QRect(0, 250, 2000, 2400));
  for (int y : { 1050, 1850 })
    m_painter->drawLine(0, y, 2000, y);
  for (int y : { 650, 1450, 2250 })
    m_painter->drawLine(500, y, 2000, y);
  for (int x : { 500, 1000, 1500 })
    m_painter->drawLine(x, 250, x, 2650);

  m_painter->setPen(black);
  m_painter->setFont(textFont(8));
  m_painter->drawText(QRect(0, 250, 500, 800), Qt::AlignCenter, QStringLiteral("X光照片"));
  m_painter->drawText(QRect(0, 1050, 500, 800), Qt::AlignCenter, QStringLiteral("面部照片"));
  m_painter->drawText(QRect(0, 1850, 500, 800), Qt::AlignCenter, QStringLiteral("颌部照片"));
  drawPageFrame();
}

// Reads m_pageNumber and m_pageCount as they stand: the count must be set before the first
// numbered page, and the number may be raised only after its page is drawn.
void PDFDocDialog::drawPageFrame()
{
  m_painter->setPen(black);
  m_painter->drawLine(0, 2820, 1980, 2820);
  m_painter->drawLine(0, 2825, 1980, 2825);
  m_painter->setFont(textFont(8));
  m_painter->drawText(QRect(0, 2860, 2100, 50), Qt::AlignLeft, creationDateText());
  m_painter->drawText(QRect(0, 2900, 2100, 50), Qt::AlignLeft, versionText);
  m_painter->drawText(QRect(1600, 2900, 300, 50), Qt::AlignLeft,
                      QStringLiteral("患者姓名：") + m_patientName);
  m_painter->setPen(noteRed);
  m_painter->drawText(QRect(0, 2970, 2100, 50), Qt::AlignLeft,
                      QStringLiteral("（牙齿移动为计算机模拟结果，实际矫治计划由医生决定）"));
  // Back to black, or the page number would be printed in the red of the note.
  m_painter->setPen(black);
  m_painter->drawText(QRect(0, 3050, 2000, 50), Qt::AlignCenter,
                      report::pageNumberText(m_pageNumber, m_pageCount));
}
