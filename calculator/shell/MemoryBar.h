// The memory bar: the MS, MR, MC and M+ buttons, the memory register and its "M" indicator.
// The engine does the arithmetic of the keys; this class only keeps the value and shows the mark.
#pragma once

#include "calculator/shell/Bar.h"

class MemoryBar : public Bar {
 public:
  MemoryBar();

  void memoryAdd(double x);    // M+
  void memoryClear();          // MC
  void memoryStore(double x);  // MS

  // Read directly by the engine for MR.
  double memoryValue = 0.0;
  // Control 1000 of the dialog; 0 while the bar has no dialog.
  HWND indicator = 0;

  // Whether the indicator shows "M": after a store or an addition, also of 0, until MC.
  bool marked() const { return marked_; }

  void destroy() override;

 protected:
  void afterCreate() override;

 private:
  void showMark();
  bool marked_ = false;
};
