// The number pad bar: digits, operators and the clear keys as buttons. Its decimal button
// shows the Windows decimal character; everything else is plain key codes.
#pragma once

#include "calculator/shell/Bar.h"

class NumberPadBar : public Bar {
 public:
  NumberPadBar();

  // Sets the caption of button 46 to the decimal character (nothing while the bar is hidden).
  void setDecimalCaption();

 protected:
  void afterCreate() override;
};
