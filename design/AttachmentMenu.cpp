/*
 * Builds one editing panel per attachment shape up front and shows the one that fits the
 * attachment at hand. Choosing an attachment swaps the shown action, while the design model and
 * the clearing of attachments go to all panels, shown or not.
 */
#include "design/AttachmentMenu.h"

#include "design/AttachmentShape.h"
#include "design/AttachmentWidget.h"
#include "design/OSGAttachmentModel.h"

#include <QWidgetAction>

AttachmentMenu::AttachmentMenu(QWidget* parent)
  : QMenu(parent)
{
  for (std::size_t code = 0; code < attachmentShapeNames.size(); ++code) {
    auto* action = new QWidgetAction(this);
    action->setObjectName(QString::fromLatin1(attachmentShapeNames[code]));
    // The index in attachmentShapeNames is also the shape code given to the panel, so reordering
    // that table changes both.
    auto* panel = new AttachmentWidget(static_cast<int>(code), this);
    action->setDefaultWidget(panel);
    // The signal carries references to values that live only while it is emitted.
    connect(panel, &AttachmentWidget::attachEdited, this, &AttachmentMenu::attachEdited,
            Qt::DirectConnection);
    m_actions.append(action);
  }
}

AttachmentMenu::~AttachmentMenu() = default;

void AttachmentMenu::setAttachment(OSGAttachmentModel* attachment)
{
  const QList<QAction*> shown = actions();
  // Only takes the action out of the menu; it stays in m_actions, owned by this menu, to be shown
  // again.
  if (!shown.isEmpty())
    removeAction(shown.first());
  if (!attachment)
    return;
  for (QWidgetAction* action : qAsConst(m_actions)) {
    // A type name that matches no shape leaves the menu empty.
    if (action->objectName() != attachment->typeName())
      continue;
    addAction(action);
    if (AttachmentWidget* panel = panelOf(action)) {
      panel->setAttachment(attachment);
      panel->loadOptions();
    }
  }
}

void AttachmentMenu::clearAttachments()
{
  // Hidden panels count too: setAttachment does not clear the panel it replaces.
  for (QWidgetAction* action : qAsConst(m_actions))
    if (AttachmentWidget* panel = panelOf(action))
      panel->clearAttachment();
}

void AttachmentMenu::setDesignModel(OSGDesignModel* design)
{
  for (QWidgetAction* action : qAsConst(m_actions))
    if (AttachmentWidget* panel = panelOf(action))
      panel->setDesignModel(design);
}

void AttachmentMenu::updateParFromDrag()
{
  const QList<QAction*> shown = actions();
  if (shown.isEmpty())
    return;
  if (AttachmentWidget* panel = panelOf(shown.first()))
    panel->on_cancel_clicked();
}

AttachmentWidget* AttachmentMenu::panelOf(QAction* action)
{
  auto* widgetAction = qobject_cast<QWidgetAction*>(action);
  return widgetAction ? qobject_cast<AttachmentWidget*>(widgetAction->defaultWidget()) : nullptr;
}
