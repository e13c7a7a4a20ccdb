#pragma once

#include <QList>
#include <QMenu>

class QWidgetAction;

// The attachment size editor menu of the 调整附件 button: one editor panel per attachment shape,
// each in a widget action named after the shape's stored type name. No panel is in the menu until
// an attachment is picked.
class AttachmentMenu : public QMenu
{
  Q_OBJECT

public:
  explicit AttachmentMenu(QWidget* parent = nullptr);
  ~AttachmentMenu() override;

  // The panel actions in shape-code order, whether shown or not.
  const QList<QWidgetAction*>& panelActions() const { return m_actions; }

private:
  QList<QWidgetAction*> m_actions;
};
