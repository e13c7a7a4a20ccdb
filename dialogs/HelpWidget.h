#pragma once

#include <QWidget>

// The quick guide: a static sheet of the program's commands, each with its icon, name and a
// one-line explanation, four to a row in the groups "基本功能", "视图管理", "设计工具" and
// "辅助工具". Short rows are filled with blank items so every row holds four. It reacts to nothing
// and emits nothing; its buttons only show their pressed look.
class HelpWidget : public QWidget
{
  Q_OBJECT

public:
  explicit HelpWidget(QWidget* parent = nullptr);
  ~HelpWidget() override;
};
