// An engine fixture whose tape has its list box under a main window, so that lines can be
// selected as the user selects them and the engine reads them back through selectedLines.
#pragma once

#include <initializer_list>

#include "calculator/engine/tests/EngineFixture.h"
#include "framework/StartValues.h"

template <class SyntaxEngine>
class SelectionFixture : public EngineFixture<SyntaxEngine> {
 protected:
  void SetUp() override {
    EngineFixture<SyntaxEngine>::SetUp();
    startFramework(0, 0);
    shell::mainWindow =
        CreateWindow("Static", "main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 600, 0, 0, 0, nullptr);
    ASSERT_NE(shell::mainWindow, static_cast<HWND>(0));
    ASSERT_NE(this->tape_->create(0), static_cast<HWND>(0));
  }

  void TearDown() override {
    this->tape_->destroy();
    DestroyWindow(shell::mainWindow);
    EngineFixture<SyntaxEngine>::TearDown();
  }

  // Selects the lines at these tape positions (0 the oldest line).
  void select(std::initializer_list<int> indexes) {
    for (int index : indexes) SendMessage(this->tape_->handle(), LB_SETSEL, TRUE, index);
  }
  void selectNone() { SendMessage(this->tape_->handle(), LB_SETSEL, FALSE, -1); }
};
