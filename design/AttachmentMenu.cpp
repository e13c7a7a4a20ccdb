#include "design/AttachmentMenu.h"

#include "design/AttachmentShape.h"
#include "design/AttachmentWidget.h"

#include <QWidgetAction>

AttachmentMenu::AttachmentMenu(QWidget* parent)
  : QMenu(parent)
{
  for (std::size_t code = 0; code < attachmentShapeNames.size(); ++code) {
    auto* action = new QWidgetAction(this);
    action->setObjectName(QString::fromLatin1(attachmentShapeNames[code]));
    action->setDefaultWidget(new AttachmentWidget(static_cast<int>(code), this));
    m_actions.append(action);
  }
}

AttachmentMenu::~AttachmentMenu() = default;
