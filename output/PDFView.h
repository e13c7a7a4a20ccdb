#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QVector>

#include <memory>

class PDFDocument;
class QScrollBar;

// Shows a PDF as one scrollable column of pages, each scaled to the view's width, five pixels
// apart. Pages are rasterised when they come near the top of the view; only the pages near the
// current one stay cached. No zoom, no selection: the wheel and the scroll bar move it.
class PDFView : public QAbstractScrollArea
{
  Q_OBJECT

public:
  explicit PDFView(QWidget* parent = nullptr);
  ~PDFView() override;

  // Shows the PDF in `data` (a report composed in memory) or in the file `fileName`; the
  // previous document is released. Data that is no PDF shows as an empty view.
  void loadData(const QByteArray& data);
  void loadFile(const QString& fileName);

  // The shown document, or null before the first load.
  PDFDocument* document() const { return m_document.get(); }
  // The page at the top of the view, -1 while no page is shown.
  int currentPage() const { return m_currentPage; }
  const QVector<QRect>& pageRects() const { return m_pageRects; }
  // Indexes of the rendered pages held now.
  QList<int> cachedPages() const { return m_pageImages.keys(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void setDocument(std::unique_ptr<PDFDocument> document);
  int layoutWidth() const;
  void updateLayout();
  void updateCurrentPage();
  void renderPage(int index);
  // Renders the pages around the current one and drops those that have moved out of reach.
  void renderPages();

  std::unique_ptr<PDFDocument> m_document;
  QHash<int, QImage> m_pageImages;
  QVector<QRect> m_pageRects;
  int m_currentPage = -1;
  QScrollBar* m_scrollBar = nullptr;
};
