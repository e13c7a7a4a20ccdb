#pragma once

#include "design/AttachmentModelPar.h"

#include <osg/Matrixd>

#include <QList>
#include <QMenu>

class AttachmentWidget;
class OSGAttachmentModel;
class OSGDesignModel;
class QAction;
class QWidgetAction;

// The attachment size editor menu of the 调整附件 button: one editor panel per attachment shape,
// each in a widget action named after the shape's stored type name. No panel is in the menu until
// an attachment is picked; then only the panel of its shape is.
class AttachmentMenu : public QMenu
{
  Q_OBJECT

public:
  explicit AttachmentMenu(QWidget* parent = nullptr);
  ~AttachmentMenu() override;

  // The panel actions in shape-code order, whether shown or not.
  const QList<QWidgetAction*>& panelActions() const { return m_actions; }

  // Takes the shown panel out of the menu and shows the one whose action is named after the
  // type name of `attachment` (not owned), bound to it and with the options read afresh. A null
  // attachment or an unknown type name leaves the menu empty.
  void setAttachment(OSGAttachmentModel* attachment);

  // Unbinds every panel, shown or not.
  void clearAttachments();

  // Every panel edits the attachments of `design` (see `AttachmentWidget::setDesignModel`).
  void setDesignModel(OSGDesignModel* design);

signals:
  // Relayed from the panels (see `AttachmentWidget::attachEdited`); connect directly.
  void attachEdited(OSGAttachmentModel* movedGeode, osg::Matrixd& movedFromMatrix,
                    AttachmentModelPar& editFromPar);

public slots:
  // The shown panel shows its attachment's stored parameters again, after a drag, a reset, an
  // undo or a redo changed them. Nothing happens when no panel is shown or it is unbound.
  void updateParFromDrag();

private:
  static AttachmentWidget* panelOf(QAction* action);

  QList<QWidgetAction*> m_actions;
};
