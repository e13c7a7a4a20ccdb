#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace Poppler {
class Document;
class Page;
} // namespace Poppler

// One PDF opened with Poppler and its pages, ready to be shown. Bytes or a file that Poppler
// cannot open give a document without pages, which the view shows as empty.
class PDFDocument : public QObject
{
  Q_OBJECT

public:
  explicit PDFDocument(const QByteArray& data);
  explicit PDFDocument(const QString& fileName);
  ~PDFDocument() override;

  int numPages() const { return m_pages.size(); }
  // The page at `index`, 0 … numPages() - 1; null outside that range.
  Poppler::Page* page(int index) const;
  // Null when nothing could be opened.
  Poppler::Document* popplerDocument() const { return m_document.get(); }
  // Empty for a document made from bytes.
  const QString& fileName() const { return m_fileName; }

signals:
  void pdfLoaded();

private:
  void setupPages();

  std::unique_ptr<Poppler::Document> m_document;
  QString m_fileName;
  QList<Poppler::Page*> m_pages;
};
