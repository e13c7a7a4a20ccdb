#pragma once

#include "output/print/PrintExport.h"

// Export progress nobody watches and nobody cancels.
class SilentProgress : public PrintProgress
{
public:
  void setRange(int) override {}
  void setText(const QString&) override {}
  void advance() override {}
  bool cancelRequested() const override { return false; }
};
