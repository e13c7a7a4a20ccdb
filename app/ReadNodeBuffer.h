#pragma once

#include <QByteArray>

#include <streambuf>

// A read-only stream buffer over the bytes of a byte array, for the scene reader: reading starts
// at the first byte and ends after the last. It borrows the bytes, so the array must outlive it
// and stay unchanged.
class ReadNodeBuffer : public std::basic_streambuf<char>
{
public:
  explicit ReadNodeBuffer(const QByteArray& bytes);
  ~ReadNodeBuffer() override;
};
