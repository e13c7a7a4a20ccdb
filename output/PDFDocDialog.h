#pragma once

#include "design/StageMaps.h"
#include "output/ReportOptions.h"

#include "design/QuadrantMap.h"

#include "geometry/MatrixTransformList.h"

#include <osg/Group>
#include <osg/ref_ptr>

#include <QDialog>
#include <QImage>
#include <QMap>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class OSGDesignModel;
class OffScreenRender;
class PDFView;
class QPainter;
class QPrinter;
class QPdfWriter;
class StageManageWidget;

namespace Ui {
class PDFDocDialog;
}

// What a case report is composed from: the open case's information and pictures, its design
// model, its stage tabs and the stage maps they work on. All belong to the main window.
struct ReportCase
{
  const QMap<QString, QString>* caseInfo = nullptr;
  const QMap<QString, QImage>* caseImages = nullptr;
  OSGDesignModel* designModel = nullptr;
  StageManageWidget* stageWidget = nullptr;
  StageMatrices* stageMatrices = nullptr;
  StageAttachments* stageAttachments = nullptr;
};

// The window in which the case report is composed and then read, saved, printed or handed to
// the desktop's PDF reader; with saving and printing hidden it shows the user manual. While a
// report is composed it shows a progress page; closing it then, Escape or 取消 stop composing.
class PDFDocDialog : public QDialog
{
  Q_OBJECT

public:
  explicit PDFDocDialog(QWidget* parent = nullptr);
  ~PDFDocDialog() override;

  // Composes the report of the open case in memory and shows it. The dialog must be shown and
  // application-modal already; user input waits until the report is done. The stage maps,
  // the working stage and the design's teeth and gums are as before afterwards, also when
  // composing fails. False when the user stopped composing: the dialog has shown nothing and
  // is closed by the caller.
  bool createReport(ReportOptions options, const ReportCase& reportCase);
  // Sizes the dialog to 0.6 of the desktop's width and 0.8 of its height.
  void fitToDesktop();
  // Shows the PDF file at `path` as the user manual.
  void showManual(const QString& path);
  // The folder of the open case, where the save dialog starts when the user chose no folder and
  // may not write in the program's folder.
  void setCaseFolder(const QString& folder) { m_caseFolder = folder; }

  // Prints the pages of the printer's page range (1-based; all pages when none is set), each
  // rendered at the printer's resolution but never above 600 dpi.
  void printDocument(QPrinter* printer) const;

  PDFView* pdfView() const;
  bool isComposing() const { return m_composing; }
  // Seconds the last composition spent per section.
  const QMap<QString, double>& sectionTimings() const { return m_timings; }

signals:
  void showMessage(const QString& text, int timeout);

public slots:
  void on_saveDoc_clicked();
  void on_printDoc_clicked();
  void on_defaultProg_clicked();
  void on_cancelReport_clicked();

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  void composeReport(const ReportOptions& options, const ReportCase& reportCase);
  void composeAttachmentSection(const ReportOptions& options, const MatrixTransformList& teeth,
                                osg::Group* teethGroup, const MatrixTransformList& attachmentCopies,
                                const std::array<QuadrantMap, 4>& quadrants,
                                const QStringList& stageKeys, const StageMatrices& matrices,
                                const StageAttachments& attachments, OSGDesignModel* model,
                                const std::vector<std::string>& descriptions,
                                const std::function<void(const QString&)>& lap);
  // Advances the progress bar and lets the dialog take events: the only input it reaches while
  // composing is the request to stop, on which it leaves the composition by an exception.
  void progressStep(int steps);

  // The file name the window title gives, safe to use in a path.
  QString documentFileName() const;

  // Page painters: none starts a page; each numbered page ends with its page frame.
  void drawCoverPage(const std::vector<std::string>& descriptions);
  void drawBasicInfoPage(const QMap<QString, QString>& caseInfo);
  void drawPhotoPage(const QMap<QString, QImage>& caseImages);
  void drawModelViewPage(osg::Group* teethGroup, osg::Group* upperStageGroup,
                         osg::Group* lowerStageGroup, const QString& stageKey, int beginStep,
                         int endStep);
  void drawAttachmentStrippingPage(osg::Group* teethGroup,
                                   const MatrixTransformList& visibleAttachments,
                                   OSGDesignModel* designModel,
                                   const std::vector<double>& upperStripping,
                                   const std::vector<double>& lowerStripping,
                                   const ReportOptions& options, const QString& stageKey,
                                   int beginStep, int endStep);
  void drawPageFrame();
  void drawSectionHeading(const QString& title, const QString& stageKey);
  // One tooth's picture for the attachment diagram, cropped to the tooth and scaled to 3/4;
  // null when nothing could be rendered.
  QImage renderToothPicture(osg::MatrixTransform* tooth, osg::Group* teethGroup);

  std::unique_ptr<Ui::PDFDocDialog> m_ui;
  // The folder the user chose for saving; empty for none.
  QString m_saveFolder;
  QString m_caseFolder;
  QString m_patientName;
  QPainter* m_painter = nullptr;
  QPdfWriter* m_writer = nullptr;
  int m_sectionNumber = 1;
  int m_pageNumber = 1;
  int m_pageCount = 0;
  bool m_skipSavePrompt = false;
  bool m_composing = false;
  bool m_stopRequested = false;
  // Per attachment node name: [bond stage, last stage], 1-based, 0 for none.
  std::map<QString, std::vector<int>> m_attachmentStages;
  std::vector<double> m_stageStartSteps;
  OffScreenRender* m_renderer = nullptr;
  QMap<QString, double> m_timings;
};
