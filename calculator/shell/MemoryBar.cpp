#include "calculator/shell/MemoryBar.h"

#include "calculator/shell/Commands.h"

MemoryBar::MemoryBar() : Bar("Memory", menu_id::MEMORY, "MEMBAR", 12) {}

void MemoryBar::memoryAdd(double x) {
  memoryValue = memoryValue + x;
  marked_ = true;
  showMark();
}

void MemoryBar::memoryClear() {
  memoryValue = 0.0;
  marked_ = false;
  showMark();
}

void MemoryBar::memoryStore(double x) {
  memoryValue = x;
  marked_ = true;
  showMark();
}

void MemoryBar::destroy() {
  Bar::destroy();
  indicator = 0;
}

// A bar shown again shows what the register holds, not the template's blank indicator.
void MemoryBar::afterCreate() {
  indicator = GetDlgItem(dialog(), 1000);
  showMark();
}

void MemoryBar::showMark() {
  if (dialog() && indicator) SetWindowText(indicator, marked_ ? "M" : "");
}
