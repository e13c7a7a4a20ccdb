#pragma once

// The open case as the crash report sees it: whether it holds changes that are not on disk, and
// the save of a recovery copy, after which the program starts again on that copy.
class RecoverableCase
{
public:
  virtual bool isModified() const = 0;
  virtual void saveRecoveryCopy() = 0;

protected:
  ~RecoverableCase() = default;
};
