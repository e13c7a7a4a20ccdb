#pragma once

#include <QSize>

class QDialog;
class QWidget;

namespace dialogs {

// The quick-guide window's size for a desktop: 0.6 of its width and 0.8 of its height, each
// with the fraction dropped (1920 × 1080 gives 1152 × 864).
QSize quickGuideSize(const QSize& desktop);

// Builds a new quick-guide window over `parent`: a HelpWidget in a frameless scroll view, titled
// "快速指南", application-modal, sized for the desktop and deleted when closed. The caller shows
// it.
QDialog* createQuickGuideDialog(QWidget* parent);

} // namespace dialogs
