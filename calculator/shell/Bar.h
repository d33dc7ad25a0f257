// A component bar: a row of buttons in a modeless child dialog, stacked by the main window's
// layout. A button's control id is its key code; a click sends it to the main window as if it
// had been typed. The bar's own state lives in the object, never only in its dialog.
#pragma once

#include <cstdint>

#include "calculator/shell/Component.h"
#include "framework/Subwindow.h"
#include "windows.h"

class Bar : public Component, public Subwindow {
 public:
  // templateName names the dialog template; heightUnits is the bar's height in dialog units.
  Bar(const char* settingsName, int16_t menuId, const char* templateName, int16_t heightUnits);

  // Creates the dialog as a child of the main window with its top edge at y and shows it.
  HWND create(int16_t y) override;
  // Destroys the dialog (and its procedure instance) when it exists.
  void destroy() override;

  // Every dialog message of the bar; nonzero counts as handled for the dialog manager.
  virtual LRESULT handleBarMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Shows the button with id code briefly pressed; 1 when the bar has such a button, else 0.
  virtual int16_t flashButton(int16_t code);

  // Both bases name the dialog window; the component's accessor is the one callers mean.
  using Component::handle;
  const char* templateName() const { return templateName_; }
  HWND dialog() const { return Component::handle_; }

 protected:
  // The Subwindow handler: hands every message to handleBarMessage.
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The bar's own step after its dialog was created, moved and shown.
  virtual void afterCreate() {}
  // Sends a key code to the main window and gives the focus back to it.
  LRESULT sendKey(WPARAM controlId);

 private:
  const char* templateName_;
  int16_t heightUnits_;
};
