/*
 * Opens a PDF from bytes or a file through Poppler and fetches its pages once, so that they can be
 * handed out by index. Both constructors end in setupPages, which leaves the list empty for a
 * failed or locked document.
 */
#include "output/PDFDocument.h"

#include <poppler-qt5.h>

PDFDocument::PDFDocument(const QByteArray& data)
  : m_document(Poppler::Document::loadFromData(data))
{
  setupPages();
}

PDFDocument::PDFDocument(const QString& fileName)
  : m_document(Poppler::Document::load(fileName))
  , m_fileName(fileName)
{
  setupPages();
}

PDFDocument::~PDFDocument()
{
  // The pages belong to this object and go before m_document, which is destroyed only after this
  // body.
  qDeleteAll(m_pages);
}

Poppler::Page* PDFDocument::page(int index) const
{
  return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

void PDFDocument::setupPages()
{
  if (m_document && !m_document->isLocked()) {
    m_document->setRenderHint(Poppler::Document::Antialiasing, true);
    m_document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    m_document->setRenderHint(Poppler::Document::TextHinting, true);
    m_document->setRenderBackend(Poppler::Document::SplashBackend);
    for (int i = 0; i < m_document->numPages(); ++i) {
      // A page Poppler cannot give ends the list: the view counts on every index being there.
      Poppler::Page* page = m_document->page(i);
      if (!page)
        break;
      m_pages.append(page);
    }
  }
  emit pdfLoaded();
}
