#include "app/ReadNodeBuffer.h"

ReadNodeBuffer::ReadNodeBuffer(const QByteArray& bytes)
{
  // The get area is never written through; the standard interface just takes mutable pointers.
  char* begin = const_cast<char*>(bytes.constData());
  setg(begin, begin, begin + bytes.size());
}

ReadNodeBuffer::~ReadNodeBuffer() = default;
