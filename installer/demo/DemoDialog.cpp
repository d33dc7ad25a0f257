/*
 * Plays a scripted demonstration in a dialog that drives the calculator's window from outside, by
 * messages. Each press of Next, or a timer tick that acts as one, makes nextStep show the text of
 * the current step and hand its actions to perform in order. The steps are data, built once by
 * script(), and the step counter is the index into them. Steps depend on what earlier ones left
 * behind, such as an open menu, a kept rectangle or selected lines, so they cannot be reordered
 * freely.
 */
#include "installer/demo/DemoDialog.h"

#include <initializer_list>
#include <vector>

namespace {

// The calculator's internal commands and menu commands, as its window understands them.
constexpr WPARAM lockCommand = 2002;
constexpr WPARAM statisticsBar = 212;
constexpr WPARAM memoryBar = 213;
constexpr WPARAM financeBar = 214;
constexpr WPARAM functionsBar = 215;
constexpr WPARAM numberPad = 217;
constexpr WPARAM twoDecimals = 254;

constexpr int nextButton = 101;
constexpr int textId = 102;
constexpr UINT stepTimer = 1;
constexpr UINT stepMilliseconds = 3000;
// The number of entries in script(), whose indices run from 0 to 28; step 29 shows the closing
// text instead. Adding or removing a step means changing this too, or nextStep reads past the list
// or leaves its end out.
constexpr int lastStep = 29;

// Window rectangle of the calculator at step 4, whose height step 7 gives back.
RECT savedCalculatorRect;

// perform has one case for each kind and no default, so a new kind does nothing until it gets a
// case there.
enum class Kind {
  Wait,           // the next step comes with the timer's tick (or Next)
  WaitOrReturn,   // the same; without a timer, back to the dialog
  Back,           // the dialog active again, which closes an open menu
  Unlocked,       // messages sent with the calculator's lock lifted
  OpenMenu,       // the calculator's menu opened by posted keys
  SaveRect,       // the calculator's rectangle kept
  EntryLineOnly,  // the calculator made as small as it goes
  TapeBack,       // the calculator's kept height given back
  SelectLines,    // lines 8 to 10 of the tape selected
};

struct Message {
  UINT message;
  WPARAM wParam;
};

}  // namespace

struct DemoDialog::Action {
  Kind kind;
  std::vector<Message> messages{};  // Unlocked
  // Only the pointer is kept, so the text must outlive the action; the script passes string
  // literals.
  const char* keys = nullptr;       // OpenMenu: the access letters
  bool upArrow = false;             // OpenMenu: VK_UP after the letters
};

namespace {

using Action = DemoDialog::Action;

Action unlocked(std::initializer_list<Message> messages) {
  return Action{Kind::Unlocked, messages};
}
Action commands(std::initializer_list<WPARAM> ids) {
  Action action{Kind::Unlocked};
  for (WPARAM id : ids) action.messages.push_back({WM_COMMAND, id});
  return action;
}
// One WM_CHAR for each character, so "8%" gives two messages. The cast through unsigned char keeps
// a character above 0x7F from turning into a huge WPARAM where char is signed.
Action typed(const char* keys) {
  Action action{Kind::Unlocked};
  for (const char* key = keys; *key; ++key)
    action.messages.push_back({WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*key))});
  return action;
}
Action menu(const char* keys, bool upArrow = false) {
  return Action{Kind::OpenMenu, {}, keys, upArrow};
}
// Inside the methods of DemoDialog the plain name wait means the method, which hides this
// constant.
const Action wait{Kind::Wait};
const Action waitOrReturn{Kind::WaitOrReturn};
const Action back{Kind::Back};

struct Step {
  LPCSTR text;  // null: the text stays
  std::vector<Action> actions;
};

// The index of an entry is its step number. A menu takes two entries: step 1 opens it and starts
// the timer, and step 2 begins with back, which closes it before the next command goes out. A step
// without wait or waitOrReturn stays until Next is pressed. The Escape character stands in a
// literal of its own because a hex escape would take the digits of 20000 into itself.
const std::vector<Step>& script() {
  static const std::vector<Step> steps = {
      {"Maevo's Sumora allows you to decide what to display on the screen.  For example, you probably "
       "don't need to show the number pad.",
       {wait}},
      {nullptr, {menu("cc", true), waitOrReturn}},
      {nullptr, {back, commands({numberPad})}},
      {"Using the keyboard is generally much more efficient than selecting numbers with the mouse.",
       {typed("5+1+3+6=")}},
      {"In fact, you may not want to see anything other than the entry line and the tape.",
       {commands({financeBar, functionsBar, statisticsBar, memoryBar}), Action{Kind::SaveRect}}},
      {"The tape will scroll as you enter more numbers.  You can control the visible length of the tape by "
       "resizing the window.",
       {typed("+2+3+7-25=")}},
      {"At times you may want to display only the entry line.", {Action{Kind::EntryLineOnly}}},
      {"Normally, however, it's very useful to see the tape.  You can save, print, and later reuse tape "
       "files.",
       {Action{Kind::TapeBack}, wait}},
      {nullptr, {menu("f"), waitOrReturn}},
      {nullptr, {back}},
      {"You can also reuse tape entries.  Simply highlight the entries you want to reuse...",
       {unlocked({{WM_CHAR, '\t'}}), Action{Kind::SelectLines}, back}},
      {"And press the 'U' key or the <Use> button.", {typed("u")}},
      {"Maevo's Sumora also enables you to calculate statistics with selected tape entries.",
       {commands({statisticsBar})}},
      {"For example, you can calculate the average of the selected entries (even ones off screen).",
       {typed("a")}},
      {"You can also decide how many decimal places to show.", {commands({twoDecimals})}},
      {"Maevo's Sumora can behave like a calculator, adding machine, or scientific calculator.", {}},
      {nullptr, {menu("cy"), waitOrReturn}},
      {nullptr, {back}},
      {"You'll really appreciate this capability if you're familiar with one and not the others (there's a "
       "big "
       "difference!).",
       {}},
      {"Maevo's Sumora also supports financial functions (loan payments, investments, etc.).",
       {commands({financeBar})}},
      {"To calculate the payment on a loan, begin by entering the loan amount.",
       {typed("\x1b"
              "20000P"),
        back}},
      {"Next enter the interest rate...", {typed("8%")}},
      {"Finally, enter the term of the loan in years.  The answer is your monthly payment.", {typed("5\r")}},
      {"Maevo's Sumora lets you cut and paste between other applications (Word, Excel, Notepad, ...).",
       {wait}},
      {nullptr, {menu("e"), waitOrReturn}},
      {nullptr, {back}},
      {"It knows to align columns, ignore extra characters, and so forth.  You can even calculate with the "
       "pasted results.",
       {}},
      {"Maevo's Sumora provides MANY other capabilities (trigonometry, keep on top, screen position ...).",
       {}},
      {"We recommend reviewing the 'Getting Started' help section when you first run the program (Maevo's "
       "Sumora has an extensive help system).",
       {}},
  };
  return steps;
}

}  // namespace

DemoDialog::DemoDialog(HWND calculator) : calculatorWindow(calculator) {}

LRESULT DemoDialog::handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      handle = dialogWindow = dialog;
      textControl = GetDlgItem(dialog, textId);
      return TRUE;
    case WM_COMMAND:
      if (wParam == nextButton) {
        // A timer keeps ticking until it is killed. Without this, a press of Next during a wait
        // would leave the old timer running, and its tick would cut the new step short.
        KillTimer(dialogWindow, stepTimer);
        nextStep();
        return TRUE;
      }
      if (wParam == IDCANCEL) return handleMessage(dialog, WM_CLOSE, 0, 0);
      return FALSE;
    case WM_TIMER:
      // The tick acts as Next.
      KillTimer(dialogWindow, stepTimer);
      return handleMessage(dialog, WM_COMMAND, nextButton, 0);
    case WM_CLOSE:
      // Killed before the dialog ends, so that no tick starts another step while it closes.
      KillTimer(dialogWindow, stepTimer);
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void DemoDialog::nextStep() {
  const std::vector<Step>& steps = script();
  if (step >= lastStep) {
    SetWindowText(textControl, "Thank you for your time.  Demonstration complete.");
    EnableWindow(GetDlgItem(dialogWindow, nextButton), FALSE);
    // Disabling a button does not take the focus from it, and the keyboard would stay with a
    // control that no longer answers.
    SetFocus(dialogWindow);
  } else {
    const Step& current = steps[static_cast<size_t>(step)];
    if (current.text) SetWindowText(textControl, current.text);
    for (const Action& action : current.actions) perform(action);
  }
  ++step;
}

void DemoDialog::perform(const Action& action) {
  switch (action.kind) {
    case Kind::Wait:
      wait(false);
      break;
    case Kind::WaitOrReturn:
      wait(true);
      break;
    case Kind::Back:
      SetActiveWindow(dialogWindow);
      break;
    case Kind::Unlocked:
      sendUnlocked(action);
      break;
    case Kind::OpenMenu:
      openMenu(action.keys);
      if (action.upArrow) PostMessage(calculatorWindow, WM_KEYDOWN, VK_UP, 0);
      break;
    case Kind::SaveRect:
      // Must run before EntryLineOnly shrinks the window, or TapeBack would give back the small
      // height.
      GetWindowRect(calculatorWindow, &savedCalculatorRect);
      break;
    case Kind::EntryLineOnly:
      SetWindowPos(calculatorWindow, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case Kind::TapeBack:
      // The height is the difference of the edges: a top of 100 and a bottom of 400 give 300.
      // SWP_NOMOVE leaves the position alone, and SWP_NOACTIVATE keeps the calculator from
      // becoming the active window.
      SetWindowPos(calculatorWindow, 0, 0, 0, 0, savedCalculatorRect.bottom - savedCalculatorRect.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case Kind::SelectLines:
      selectTapeLines();
      break;
  }
}

void DemoDialog::wait(bool orReturn) {
  // Without a timer the next step waits for Next; an open menu closes first.
  if (!SetTimer(dialogWindow, stepTimer, stepMilliseconds, nullptr) && orReturn)
    SetActiveWindow(dialogWindow);
}

// Posted, not sent: the calculator's own loop opens its menus.
void DemoDialog::openMenu(const char* keys) {
  SetActiveWindow(calculatorWindow);
  // Sending this would not return until the menu had closed, so the letters would come too late
  // and the step's timer would not be set. Posted, they wait in the queue in order: for "cy" the
  // menu loop starts, then reads c, then y.
  PostMessage(calculatorWindow, WM_SYSCOMMAND, SC_KEYMENU, 0);
  for (const char* key = keys; *key; ++key)
    PostMessage(calculatorWindow, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*key)), 0);
}

void DemoDialog::sendUnlocked(const Action& action) {
  // The last parameter is the lock's new state, 0 to lift it and 1 to set it again. SendMessage
  // returns only when a message has been handled, so all of them are done before the lock is back;
  // posted ones would arrive after it.
  SendMessage(calculatorWindow, WM_COMMAND, lockCommand, 0);
  for (const Message& message : action.messages)
    SendMessage(calculatorWindow, message.message, message.wParam, 0);
  SendMessage(calculatorWindow, WM_COMMAND, lockCommand, 1);
}

// The focus is in the tape's list after the Tab: every line is cleared, then lines 8 to 10 are
// selected.
void DemoDialog::selectTapeLines() {
  // Relies on the Tab sent just before in the same step, and must run before back moves the
  // activation to the dialog, since the list is found only by its focus.
  HWND list = GetFocus();
  SendMessage(list, LB_SETSEL, 0, MAKELONG(0xFFFF, 0));
  // The low word is the first line of the range and the high word the last, both included, so
  // three lines are selected.
  SendMessage(list, LB_SELITEMRANGE, 1, MAKELONG(8, 10));
}
