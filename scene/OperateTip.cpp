/*
 * Builds a banner as an outer transparent widget around a styled frame that holds an icon and a
 * text label. The two public creators funnel into showTip, which fills a new tip, fixes its size
 * and shows it. The show event then places it and starts the hide timer. For a tip that is not
 * kept open, the timeout starts the slide, the end of the slide closes the widget, and closing
 * deletes it.
 */
#include "scene/OperateTip.h"

#include "styles/svgPixmaps.h"
#include "styles/widgetStyles.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPropertyAnimation>

#include <algorithm>

namespace {
constexpr int tipWidthPx = 250;
constexpr int tipHeightPx = 40;
constexpr int frameMinimumWidthPx = 130;
constexpr int shadowAlpha = 70;
constexpr int shadowBlurPx = 10;
constexpr int shadowOffsetPx = 4;
} // namespace

OperateTip::OperateTip(int keepOpen, QWidget* parent)
  : QWidget(parent)
  , m_keepOpen(keepOpen != 0)
{
  // Closing is enough to free the tip, so the animation's finished signal can be wired straight to
  // close. An open tip also never counts as the last window that keeps the application running.
  setAttribute(Qt::WA_DeleteOnClose, true);
  setAttribute(Qt::WA_QuitOnClose, false);

  auto* inner = new QHBoxLayout;
  inner->setContentsMargins(10, 4, 10, 6);
  inner->setSpacing(10);
  // Called from the constructor, this virtual call runs OperateTip's own version even if a
  // subclass overrides it.
  createLabels(inner);

  m_frame = new QWidget;
  // Setting the layout moves the labels from the tip into the frame, so they slide along with it.
  m_frame->setLayout(inner);

  auto* outer = new QHBoxLayout;
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(m_frame);
  setLayout(outer);

  m_slideAnimation = new QPropertyAnimation(this);
  m_slideAnimation->setTargetObject(this);
  // A kept-open tip starts the same timer when shown, but nothing is connected to its timeout, so
  // it stays.
  if (!m_keepOpen) {
    connect(m_slideAnimation, &QPropertyAnimation::finished, this, &QWidget::close);
    connect(&m_hideTimer, &QTimer::timeout, this, &OperateTip::slideOut);
  }

  m_shadow = new QGraphicsDropShadowEffect(this);
  m_shadow->setColor(QColor(0, 0, 0, shadowAlpha));
  m_shadow->setBlurRadius(shadowBlurPx);
  m_shadow->setOffset(shadowOffsetPx, shadowOffsetPx);
  setGraphicsEffect(m_shadow);

  m_frame->setMinimumWidth(frameMinimumWidthPx);
  m_hideTimer.setSingleShot(true);
}

OperateTip::~OperateTip() = default;

OperateTip* OperateTip::showSuccess(QWidget* parent, const QString& text, int keepOpen)
{
  return showTip(parent, text, keepOpen, *styles::successTipPixmap(), QStringLiteral("#12B33D"),
                 QStringLiteral("#2ABB51"));
}

OperateTip* OperateTip::showWarning(QWidget* parent, const QString& text, int keepOpen)
{
  return showTip(parent, text, keepOpen, *styles::warningTipPixmap(), QStringLiteral("#FF9830"),
                 QStringLiteral("#FF9326"));
}

OperateTip* OperateTip::showTip(QWidget* parent, const QString& text, int keepOpen,
                                const QPixmap& icon, const QString& background,
                                const QString& border)
{
  auto* tip = new OperateTip(keepOpen, parent);
  tip->m_iconLabel->setPixmap(icon);
  tip->m_iconLabel->setFixedWidth(icon.width());
  // Icon, style and text must be in place before the size hint is read below. A hint of 320 gives
  // a tip 320 wide, a hint of 180 still gives 250.
  tip->setStyleSheet(styles::tipFrameStyleSheet().arg(background, border));
  tip->m_textLabel->setText(text);
  tip->m_textLabel->setAlignment(Qt::AlignCenter);
  // Long texts widen the tip rather than lose their ends.
  tip->setFixedSize(std::max(tipWidthPx, tip->sizeHint().width()), tipHeightPx);
  tip->show();
  return tip;
}

void OperateTip::createLabels(QBoxLayout* layout)
{
  m_iconLabel = new QLabel(this);
  m_iconLabel->setStyleSheet(QStringLiteral("border:0px solid #FFFFFF;"));
  m_textLabel = new QLabel(QString(), this);
  m_textLabel->setStyleSheet(QStringLiteral("border:0px solid #FFFFFF;color: #FFFFFF;"
                                            "font-size: 14px;font-family:'Microsoft YaHei';"));
  layout->addWidget(m_iconLabel);
  layout->addWidget(m_textLabel);
}

bool OperateTip::event(QEvent* e)
{
  if (e->type() == QEvent::Show) {
    // The position is worked out once per showing, from the size fixed in showTip. In a parent of
    // 1000 by 800, a 250 wide tip goes to x = 375, y = 40.
    if (const QWidget* owner = parentWidget())
      move((owner->width() - width()) / 2, owner->height() / 20);
    m_hideTimer.start(m_hideDelay);
    return true;
  }
  // Everything else, the deferred delete after closing included, takes the widget's normal
  // road; swallowing it would leave every tip alive under the view.
  return QWidget::event(e);
}

void OperateTip::slideOut()
{
  // The frame moves up by the tip's full height, from (0, 0) to (0, -40), while the tip itself
  // stays put and clips it, so the banner seems to slide out under its top edge.
  m_slideAnimation->setDuration(m_slideDuration);
  m_slideAnimation->setTargetObject(m_frame);
  m_slideAnimation->setPropertyName("pos");
  m_slideAnimation->setStartValue(QPoint(0, 0));
  m_slideAnimation->setEndValue(QPoint(0, -height()));
  m_slideAnimation->start();
}
