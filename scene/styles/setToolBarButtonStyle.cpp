/*
 * Assembles the sheet from shared text pieces, keyed by the buttons' object names. One call on a
 * parent widget therefore styles the named tool buttons below it, and a button with another name
 * matches none of the rules.
 */
#include "scene/styles/setToolBarButtonStyle.h"

#include <QStringList>
#include <QWidget>

namespace scene {

void setToolBarButtonStyle(QWidget* widget, int padding)
{
  const QString p = QString::number(padding) + QStringLiteral("px");
  // The pieces fit only in order: start opens the brace and ends at "padding:", p gives the value,
  // and plain or checked begins with a semicolon and closes the brace. hover is a whole block by
  // itself.
  const QString plain = QStringLiteral(";background:rgba(100%,100%,100%,60%);}");
  const QString checked = QStringLiteral(
    ";background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 rgba(81%,64%,35%,100%),"
    "stop:1 rgba(81%,64%,35%,100%));}");
  const QString hover = QStringLiteral(
    "{background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 #FCFCFC,stop:1 #F7F7F7);}");
  const QString start = QStringLiteral("{border-style:none;padding:");

  // Each rounded group is the same three rules with its own corners on the plain look.
  const auto rounded = [&](const QString& name, const QString& corners) {
    // With padding 4, the first rule for "top-radius" becomes
    // QToolButton#top-radius{border-style:none;padding:4px;border-top-left-radius:3px;... The
    // checked rule stands after the hover rule: both are equally specific, so the later one wins
    // and a checked button keeps its colour under the mouse.
    return QStringList{
      QStringLiteral("QToolButton#") + name + start + p + corners +
        QStringLiteral(";background:rgba(100%,100%,100%,60%);}"),
      QStringLiteral("QToolButton:hover#") + name + hover,
      QStringLiteral("QToolButton:checked#") + name + start + p + checked,
    };
  };

  QStringList rules{
    QStringLiteral("QToolButton#general") + start + p + plain,
    QStringLiteral("QToolButton:hover#general") + hover,
    QStringLiteral("QToolButton:checked#general") + start + p + checked,
  };
  rules << rounded(QStringLiteral("top-radius"),
                   QStringLiteral(";border-top-left-radius:3px;border-top-right-radius:3px"))
        << rounded(QStringLiteral("bottom-radius"),
                   QStringLiteral(";border-bottom-left-radius:3px;border-bottom-right-radius:3px"))
        << rounded(QStringLiteral("left-radius"),
                   QStringLiteral(";border-top-left-radius:3px;border-bottom-left-radius:3px"))
        << rounded(QStringLiteral("right-radius"),
                   QStringLiteral(";border-top-right-radius:3px;border-bottom-right-radius:3px"));
  // This group has no checked rule; its plain look already carries the colour of the checked ones.
  rules << QStringLiteral("QToolButton#swap") + start + p +
             QStringLiteral(";border-radius:3px;background:rgba(81%,64%,35%,100%);}")
        << QStringLiteral("QToolButton:hover#swap") + hover;
  widget->setStyleSheet(rules.join(QString()));
}

} // namespace scene
