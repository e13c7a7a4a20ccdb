#pragma once

// Which jaws the design and animation models show.
enum DisPlayMode : int
{
  LowerJawOnly = 0,
  UpperJawOnly = 1,
  BothJaws = 2,
};
