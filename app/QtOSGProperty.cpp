/*
 * Fills a two-column table with case information taken from the descriptions of a scene group. A
 * refresh hides all rows, then writes each value through one path that finds or appends the row by
 * its name, makes it read-only and shows it, so rows are reused from one case to the next. A reset
 * drops the rows and restores the header labels.
 */
#include "app/QtOSGProperty.h"

#include <osg/Group>

#include <QHeaderView>

#include <array>

namespace {

constexpr int nameColumn = 0;
constexpr int valueColumn = 1;

// The rows filled from the case root's descriptions, indexed like those descriptions.
const std::array<const char*, 9> caseInfoRows = {
  "患者姓名",   "创建日期",   "牙齿数量", "前牙Bolton比", "全牙Bolton比",
  "上颌拥挤度", "下颌拥挤度", "治疗时间", "治疗意见",
};

const Qt::ItemFlags readOnlyFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

void setHeaderLabels(QTableWidget* table)
{
  table->setHorizontalHeaderLabels({ QStringLiteral("项目"), QStringLiteral("属性") });
}

} // namespace

QtOSGProperty::QtOSGProperty(QWidget* parent)
  : QTableWidget(parent)
{
  horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < rowCount(); ++row)
    hideRow(row);
}

QtOSGProperty::~QtOSGProperty() = default;

void QtOSGProperty::updateProperty(osg::ref_ptr<osg::Object> object)
{
  for (int row = 0; row < rowCount(); ++row)
    hideRow(row);
  if (auto* group = dynamic_cast<osg::Group*>(object.get()))
    showCaseInfo(group);
  horizontalHeader()->setStretchLastSection(true);
}

void QtOSGProperty::showCaseInfo(osg::Group* node)
{
  if (!node)
    return;
  const osg::Node::DescriptionList& descriptions = node->getDescriptions();
  for (std::size_t i = 0; i < caseInfoRows.size(); ++i) {
    // With seven descriptions, the first seven rows get theirs, while 治疗时间 and 治疗意见 are written
    // empty, which clears text left by an earlier case.
    const QString value =
      i < descriptions.size() ? QString::fromStdString(descriptions[i]) : QString();
    setItemValue(QString::fromUtf8(caseInfoRows[i]), value);
  }
}

void QtOSGProperty::setItemValue(const QString& name, const QString& value)
{
  QTableWidgetItem* item = valueItem(name);
  item->setText(value);
  item->setFlags(readOnlyFlags);
  // updateProperty may have hidden this row, and writing the text alone would not bring it back.
  showRow(item->row());
  resizeRowsToContents();
}

QTableWidgetItem* QtOSGProperty::valueItem(const QString& name)
{
  // Looking in the name column only, so a value that reads like a row name never redirects.
  for (int row = 0; row < rowCount(); ++row) {
    const QTableWidgetItem* nameCell = item(row, nameColumn);
    if (nameCell && nameCell->text().compare(name, Qt::CaseInsensitive) == 0)
      return cellItem(row, valueColumn);
  }
  // Read before the insertion, the old count is the index of the new row: with nine rows, the new
  // one is row 9.
  const int row = rowCount();
  insertRow(row);
  QTableWidgetItem* nameCell = cellItem(row, nameColumn);
  nameCell->setText(name);
  nameCell->setFlags(readOnlyFlags);
  return cellItem(row, valueColumn);
}

QTableWidgetItem* QtOSGProperty::cellItem(int row, int column)
{
  if (QTableWidgetItem* existing = item(row, column))
    return existing;
  auto* created = new QTableWidgetItem;
  created->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
  setItem(row, column, created); // the table owns it from here
  return created;
}

void QtOSGProperty::resetTable()
{
  // clear() also drops the header texts but keeps the row count, hence the two calls after it.
  clear();
  setRowCount(0);
  setHeaderLabels(this);
}
