#pragma once

#include <osg/ref_ptr>

#include <QTableWidget>

namespace osg {
class Group;
class Object;
} // namespace osg

// The case property table: name/value rows below the scene tree. A row is found by the text of
// its name cell (letter case ignored); rows are appended in the order their names are first
// written and can be hidden without being removed. Nothing in it is editable.
class QtOSGProperty : public QTableWidget
{
  Q_OBJECT

public:
  explicit QtOSGProperty(QWidget* parent = nullptr);
  ~QtOSGProperty() override;

  // Hides every row, then shows the nine case-information rows of `object` when it is a group
  // (the case root). Anything else, null included, leaves every row hidden.
  void updateProperty(osg::ref_ptr<osg::Object> object);
  // Writes descriptions 0 to 8 of `node` (UTF-8; a missing one as an empty value) into the rows
  // 患者姓名 … 治疗意见. A null node does nothing.
  void showCaseInfo(osg::Group* node);
  // Writes `value` into the row `name` (appended when missing), read-only, and shows the row.
  void setItemValue(const QString& name, const QString& value);
  // The value cell of the first row whose name matches `name` without regard to letter case;
  // appends a row named `name` when none does.
  QTableWidgetItem* valueItem(const QString& name);
  // The cell at (row, column), created when the position is empty.
  QTableWidgetItem* cellItem(int row, int column);
  // Removes every row and item and puts the two header labels back.
  void resetTable();
};
