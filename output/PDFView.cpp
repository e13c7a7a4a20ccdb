/*
 * Lays out, rasterises and paints the pages of a PDF in a scrolling column. A new document or size
 * rebuilds the page rectangles and empties the image cache; scrolling merely asks for a repaint.
 * Painting then finds the current page from the scroll position, trims and fills the cache around
 * it, and draws the pages in sight.
 */
#include "output/PDFView.h"

#include "output/PDFDocument.h"
#include "output/pdfViewLayout.h"

#include <poppler-qt5.h>

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

PDFView::PDFView(QWidget* parent)
  : QAbstractScrollArea(parent)
  , m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
  m_scrollBar->setRange(0, 0);
  setVerticalScrollBar(m_scrollBar);
  connect(m_scrollBar, &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
}

PDFView::~PDFView() = default;

void PDFView::loadData(const QByteArray& data)
{
  setDocument(std::make_unique<PDFDocument>(data));
}

void PDFView::loadFile(const QString& fileName)
{
  setDocument(std::make_unique<PDFDocument>(fileName));
}

void PDFView::setDocument(std::unique_ptr<PDFDocument> document)
{
  // The cache is keyed by page index, so old images would pass for pages of the new document.
  m_pageImages.clear();
  m_document = std::move(document);
  m_currentPage = m_document->numPages() > 0 ? 0 : -1;
  updateLayout();
  renderPages();
}

int PDFView::layoutWidth() const
{
  // Layout, page lookup and resolution use this same width, which keeps images matched to their
  // rectangles.
  return viewport()->width() + m_scrollBar->width();
}

void PDFView::updateLayout()
{
  if (!m_document)
    return;
  // Cached images were rendered for the former width.
  m_pageImages.clear();
  QVector<QSize> sizes;
  for (int i = 0; i < m_document->numPages(); ++i)
    sizes.append(m_document->page(i)->pageSize());
  m_pageRects = pdfview::pageRects(sizes, layoutWidth());
  const int total = pdfview::contentHeight(m_pageRects);
  // Content 3000 high in a view of 800 scrolls from 0 to 2200; shorter content does not scroll.
  m_scrollBar->setRange(0, std::max(0, total - viewport()->height()));
  m_scrollBar->setPageStep(viewport()->height());
  viewport()->update();
}

void PDFView::updateCurrentPage()
{
  m_currentPage =
    pdfview::pageAt(m_pageRects, QPoint(layoutWidth() / 2, m_scrollBar->value()), m_currentPage);
}

void PDFView::renderPage(int index)
{
  if (m_pageImages.contains(index))
    return;
  Poppler::Page* page = m_document->page(index);
  if (!page)
    return;
  const double dpi = pdfview::renderDpi(layoutWidth(), page->pageSize().width());
  m_pageImages.insert(index, page->renderToImage(dpi, dpi));
}

void PDFView::renderPages()
{
  if (m_currentPage < 0)
    return;
  for (auto it = m_pageImages.begin(); it != m_pageImages.end();) {
    if (pdfview::keepCached(it.key(), m_currentPage))
      ++it;
    else
      it = m_pageImages.erase(it);
  }
  // Pages already cached return at once from renderPage.
  for (int index : pdfview::pagesToRender(m_currentPage, m_document->numPages()))
    renderPage(index);
}

void PDFView::paintEvent(QPaintEvent* event)
{
  if (m_currentPage < 0)
    return;
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::lightGray);
  // The current page must be known first, since renderPages keeps and drops images relative to it.
  updateCurrentPage();
  renderPages();

  const int top = m_scrollBar->value();
  const int viewHeight = viewport()->height();
  // Lets the page rectangles be used in content coordinates.
  painter.translate(5, -top);
  // The pages that reach into the view; the first whose lower edge lies in the lower half of
  // the view carries the outline.
  int outlined = -1;
  for (int i = m_currentPage; i < m_pageRects.size(); ++i) {
    const QRect& rect = m_pageRects.at(i);
    if (rect.top() - top >= viewHeight)
      break;
    // A tall view may reach pages beyond those renderPages prepared.
    renderPage(i);
    painter.drawImage(rect, m_pageImages.value(i));
    // In a view of 800, a page ending at 300 is passed over and one ending at 1100 is outlined;
    // the last page is taken if none qualified.
    if (outlined < 0 && (rect.bottom() - top >= viewHeight / 2 || i + 1 == m_pageRects.size()))
      outlined = i;
  }
  if (outlined >= 0) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_pageRects.at(outlined));
  }
  event->accept();
}

void PDFView::resizeEvent(QResizeEvent* event)
{
  QAbstractScrollArea::resizeEvent(event);
  updateLayout();
  renderPages();
}

void PDFView::wheelEvent(QWheelEvent* event)
{
  m_scrollBar->setValue(
    pdfview::wheelScroll(m_scrollBar->value(), m_scrollBar->singleStep(), event->angleDelta().y()));
  event->accept();
  viewport()->update();
}
