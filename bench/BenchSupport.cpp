/*
 * Resets the process-wide state for each benchmark and plays both keyboard and message loop:
 * feedTyped puts a character in, pumpUntilIdle dispatches what follows.
 */
#include "bench/BenchSupport.h"

#include "calculator/engine/EngineState.h"
#include "calculator/shell/ShellState.h"
#include "calculator/tape/TapeState.h"
#include "platform/display/script/ScriptParser.h"

namespace bench {

platform::HeadlessDisplay& freshState() {
  platform::HeadlessDisplay& display = platform::installFreshHeadlessDisplay();
  shell::resetState();
  engine::resetState();
  tape::resetState();
  return display;
}

void pumpUntilIdle(HWND mainWindow, HACCEL keys) {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    // Already removed from the queue here, so skipping it lets the remaining messages drain.
    if (msg.message == WM_QUIT) continue;
    // A key taken as an accelerator must not also arrive as a character.
    if (!keys || !TranslateAccelerator(mainWindow, keys, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
}

void feedTyped(platform::HeadlessDisplay& display, HWND window, char character) {
  platform::script::KeyName key;
  if (platform::script::keyForCharacter(static_cast<BYTE>(character), &key))
    display.feedKeystroke(window, key.virtualKey, static_cast<BYTE>(character));
  else
    display.feedChar(window, static_cast<BYTE>(character));
}

}  // namespace bench
